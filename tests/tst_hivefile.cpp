// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The VEZEZude developers
#include "HiveFile.h"

#include <QTest>

// The rules a hive file's size keeps with its pages, without a file: the
// damage found in real files is in tst_hive.
class TestHiveFile : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void sizeAgainstPages_data();
    void sizeAgainstPages();
    void pagesReadFromHeader_data();
    void pagesReadFromHeader();
};

// Each row gives a file size, a page size and the page count read from the header, with the exact
// fault text pagesSizeFault must return. The lambdas below build those texts, so each row's
// numbers are given only once.
void TestHiveFile::sizeAgainstPages_data()
{
    QTest::addColumn<qint64>("size");
    QTest::addColumn<qint64>("pageSize");
    // As the header gives it: 0 where it does not keep the number.
    QTest::addColumn<qint64>("pages");
    // The fault in words; null for a size that fits.
    QTest::addColumn<QString>("fault");

    // Used when the header keeps a page count: the size must then equal pages times pageSize
    // exactly.
    const auto notFitting = [](qint64 size, qint64 pages, qint64 pageSize) {
        return QStringLiteral("its size, %1 bytes, does not fit its %2 pages of %3 bytes")
            .arg(size)
            .arg(pages)
            .arg(pageSize);
    };
    // Used when the count is 0, so all that can be checked is that the size is a whole number of
    // pages.
    const auto notWhole = [](qint64 size, qint64 pageSize) {
        return QStringLiteral("its size, %1 bytes, is not a whole number of pages of %2 bytes").arg(size).arg(pageSize);
    };
    // Used for page sizes outside the powers of two from 512 to 65536, as the last four rows show.
    const auto noPageSize = [](qint64 pageSize) {
        return QStringLiteral("its header gives %1 bytes as the size of its pages, which no database has")
            .arg(pageSize);
    };
    QTest::newRow("size of its pages") << 3 * 4096LL << 4096LL << 3LL << QString();
    // 3 × 4096 − 1 = 12287 bytes against 3 pages of 4096, which is 12288, so one byte off either
    // way is a fault.
    QTest::newRow("one byte short") << 3 * 4096LL - 1 << 4096LL << 3LL << notFitting(3 * 4096 - 1, 3, 4096);
    QTest::newRow("one byte over") << 3 * 4096LL + 1 << 4096LL << 3LL << notFitting(3 * 4096 + 1, 3, 4096);
    QTest::newRow("a page extra") << 4 * 4096LL << 4096LL << 3LL << notFitting(4 * 4096, 3, 4096);
    QTest::newRow("a page missing") << 2 * 4096LL << 4096LL << 3LL << notFitting(2 * 4096, 3, 4096);
    // With no count kept and no bytes, zero is a whole number of pages and nothing is reported.
    QTest::newRow("empty file") << 0LL << 4096LL << 0LL << QString();
    // 5 × 4096 = 20480 is whole pages, so it passes even though no count is kept to check it
    // against.
    QTest::newRow("number not kept, whole pages") << 5 * 4096LL << 4096LL << 0LL << QString();
    QTest::newRow("number not kept, part of a page")
        << 5 * 4096LL + 100 << 4096LL << 0LL << notWhole(5 * 4096 + 100, 4096);
    QTest::newRow("smallest pages") << 7 * 512LL << 512LL << 7LL << QString();
    QTest::newRow("largest pages") << 2 * 65536LL << 65536LL << 2LL << QString();
    QTest::newRow("largest pages, one byte short")
        << 2 * 65536LL - 1 << 65536LL << 2LL << notFitting(2 * 65536 - 1, 2, 65536);
    // More bytes than 32 bits count.
    QTest::newRow("largest file") << 0xffffffffLL * 65536 << 65536LL << 0xffffffffLL << QString();
    QTest::newRow("no page size") << 4096LL << 0LL << 1LL << noPageSize(0);
    // 3000 would be exactly 3 pages of 1000, yet the page size fault is the one returned.
    QTest::newRow("page size not a power of two") << 3000LL << 1000LL << 3LL << noPageSize(1000);
    QTest::newRow("page size below 512") << 256LL << 256LL << 1LL << noPageSize(256);
    QTest::newRow("page size above 65536") << 131072LL << 131072LL << 1LL << noPageSize(131072);
}

void TestHiveFile::sizeAgainstPages()
{
    QFETCH(qint64, size);
    QFETCH(qint64, pageSize);
    QFETCH(qint64, pages);
    QFETCH(QString, fault);
    const QString found = HiveDetail::pagesSizeFault(size, pageSize, pages);
    // QString equality holds between a null and an empty string, so nullness is compared first: a
    // size that fits must give a null string, not an empty message.
    QCOMPARE(found.isNull(), fault.isNull());
    QCOMPARE(found, fault);
}

// Each row writes raw header fields and gives the page size and page count that pagesInHeader
// should derive from them.
void TestHiveFile::pagesReadFromHeader_data()
{
    // Big-endian fields of a database header: the page size (1 for 65536),
    // the change counter, the counter at which the number of pages was last
    // kept, and that number.
    QTest::addColumn<quint32>("pageSizeField");
    QTest::addColumn<quint32>("counter");
    QTest::addColumn<quint32>("keptAt");
    QTest::addColumn<quint32>("pagesField");
    QTest::addColumn<qint64>("pageSize");
    QTest::addColumn<qint64>("pages");

    QTest::newRow("number kept") << 4096u << 7u << 7u << 3u << 4096LL << 3LL;
    // The field value 1 must come back as 65536, which two bytes cannot hold.
    QTest::newRow("pages of 65536 bytes") << 1u << 7u << 7u << 2u << 65536LL << 2LL;
    // The change counter has moved past the one at which the count was kept, so the count is taken
    // as not kept and read as 0.
    QTest::newRow("number left by an older writer") << 4096u << 8u << 7u << 3u << 4096LL << 0LL;
    // The low bytes match, so this row passes only if all four bytes of both counters are
    // compared.
    QTest::newRow("counters differing in a high byte") << 512u << 0x01000007u << 0x02000007u << 5u << 512LL << 0LL;
    // The count is read unsigned: 0x80000001 must come back as 2147483649, not as a negative
    // number.
    QTest::newRow("number beyond 31 bits") << 4096u << 1u << 1u << 0x80000001u << 4096LL << 0x80000001LL;
}

void TestHiveFile::pagesReadFromHeader()
{
    QFETCH(quint32, pageSizeField);
    QFETCH(quint32, counter);
    QFETCH(quint32, keptAt);
    QFETCH(quint32, pagesField);
    QFETCH(qint64, pageSize);
    QFETCH(qint64, pages);

    // Every byte the rows do not set stays zero.
    QByteArray header(100, '\0');
    // Writes value big-endian into the given number of bytes, filling from the last byte backwards
    // and shifting right by 8 each step: 4096 in two bytes gives 0x10, then 0x00.
    const auto put = [&header](int offset, int bytes, quint32 value) {
        for (int i = bytes - 1; i >= 0; --i, value >>= 8)
            header[offset + i] = char(value & 0xff);
    };
    put(16, 2, pageSizeField);
    put(24, 4, counter);
    put(28, 4, pagesField);
    put(92, 4, keptAt);
    // pagesInHeader takes unsigned bytes, so the char buffer is viewed as such; header must
    // outlive the call.
    const auto *bytes = reinterpret_cast<const unsigned char *>(header.constData());
    const HiveDetail::PagesInHeader read = HiveDetail::pagesInHeader(bytes);
    QCOMPARE(read.pageSize, pageSize);
    QCOMPARE(read.pages, pages);
}

QTEST_GUILESS_MAIN(TestHiveFile)
#include "tst_hivefile.moc"
