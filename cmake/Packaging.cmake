# SPDX-License-Identifier: GPL-3.0-or-later
# Copyright (C) 2026 The VEZEZude developers

# The Debian package: `cpack -G DEB` in a build configured with
# -DCMAKE_INSTALL_PREFIX=/usr gives vezezude_<version>_<arch>.deb
# (scripts/package builds and checks it).

# The package's documents, installed by every install: the copyright, the
# licence's full text and, compressed as Debian wants it (best compression,
# no time stamp), the changelog, named as that of a package made by its own
# upstream.
set(VESK_DEBIAN_DIR ${PROJECT_SOURCE_DIR}/packaging/debian)
set(VESK_DOC_DIR ${CMAKE_INSTALL_DATADIR}/doc/${PROJECT_NAME})
set(VESK_CHANGELOG_GZ ${CMAKE_CURRENT_BINARY_DIR}/changelog.gz)
add_custom_command(OUTPUT ${VESK_CHANGELOG_GZ}
                   COMMAND gzip -9 -n -c ${VESK_DEBIAN_DIR}/changelog > ${VESK_CHANGELOG_GZ}
                   DEPENDS ${VESK_DEBIAN_DIR}/changelog VERBATIM)
add_custom_target(vesk_changelog ALL DEPENDS ${VESK_CHANGELOG_GZ})
install(FILES ${VESK_DEBIAN_DIR}/copyright ${PROJECT_SOURCE_DIR}/COPYING ${VESK_CHANGELOG_GZ}
        DESTINATION ${VESK_DOC_DIR})

# The maintainer scripts record the program folder in the machine hive and
# remove that hive on purge; both paths follow this build's install folders.
set(VESK_PROGRAM_FOLDER ${CMAKE_INSTALL_FULL_DATADIR}/vezezude)
set(VESK_MACHINE_HIVE_FOLDER ${CMAKE_INSTALL_FULL_SYSCONFDIR}/vezezude)
foreach(script postinst postrm)
  configure_file(${VESK_DEBIAN_DIR}/${script}.in ${CMAKE_CURRENT_BINARY_DIR}/debian/${script} @ONLY)
endforeach()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ${PROJECT_NAME})
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.${PROJECT_VERSION_PATCH})
set(CPACK_PACKAGE_VENDOR "The VEZEZude developers")
set(CPACK_PACKAGE_CONTACT "The VEZEZude developers <${VESK_CONTACT}>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "practice program for a school reading exam")
set(CPACK_PACKAGE_DESCRIPTION
    "VESK Voda lets pupils practise for a school reading examination: they pick a
player name, one of six game types (Pictures, One Word, Five Words, Synonyms,
Emotive Word, Phrase Style) and a game, and answer multiple-choice reading
questions against the clock. The best result of every game is kept for each
player, summed per game type and saved as CSV for a spreadsheet.

Teachers write their own games as plain text files; the command vezezude-check
finds every faulty line before a pupil meets it.")
# The install step writes into the staging folder through DESTDIR, so that it
# leaves the machine hive to the package's own set-up script.
set(CPACK_SET_DESTDIR ON)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION education)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE https://vezezude.example.org/)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Not found by the libraries: libpq, loaded only where a results server is set
# (store/LibPq.h); the metric twins of the fonts the fixed window
# layouts were made for, and what opens the help page and the web site.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libpq5, fonts-liberation2, xdg-utils")
# The fonts made for easy reading that the settings window offers where they
# are installed, and the speech that reads the instructions aloud: Qt's
# engine for speech-dispatcher and the daemon (which brings a voice). Qt's
# speech library itself is a dependency of the speech module, so the
# libraries name it; the program loads that module only for a pupil who has
# the instructions read aloud.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS
    "fonts-sil-andika, fonts-opendyslexic, qt6-speech-speechd-plugin, speech-dispatcher")
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA
    ${CMAKE_CURRENT_BINARY_DIR}/debian/postinst ${CMAKE_CURRENT_BINARY_DIR}/debian/postrm)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

include(CPack)
