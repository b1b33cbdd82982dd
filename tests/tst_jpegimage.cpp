// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The VEZEZude developers
#include "JpegImage.h"
#include "VeskError.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImageWriter>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <jpeglib.h>

namespace {

// A picture of one colour, so any decoded pixel can be checked against it.
QImage filled(int width, int height, QColor colour, QImage::Format format = QImage::Format_RGB32)
{
    QImage image(width, height, format);
    image.fill(colour);
    return image;
}

// JPEG bytes written by Qt's own writer (only the tests use it).
QByteArray qtJpeg(const QImage &image, bool progressive = false)
{
    // Writing through a QBuffer over bytes collects the encoded file in memory.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "JPEG");
    writer.setQuality(95);
    writer.setProgressiveScanWrite(progressive);
    // A fixture that cannot be made stops the whole test run, not just one row.
    if (!writer.write(image))
        qFatal("cannot write a JPEG fixture: %s", qPrintable(writer.errorString()));
    return bytes;
}

// A CMYK JPEG of one ink colour, written with libjpeg. With the Adobe marker
// the inks are stored inverted, as Adobe's programs write them.
QByteArray cmykJpeg(int width, int height, const uchar ink[4], bool adobe)
{
    jpeg_compress_struct info;
    jpeg_error_mgr errors;
    // With libjpeg's standard error handler, a failure while compressing exits the process;
    // nothing here recovers from it.
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char *out = nullptr;
    unsigned long outSize = 0;
    // libjpeg allocates out and sets outSize when compression finishes; the buffer is copied and
    // then released with std::free.
    jpeg_mem_dest(&info, &out, &outSize);
    info.image_width = JDIMENSION(width);
    info.image_height = JDIMENSION(height);
    info.input_components = 4;
    info.in_color_space = JCS_CMYK;
    // jpeg_set_defaults reads in_color_space, so the colour space has to be set before this call.
    jpeg_set_defaults(&info);
    // Keeps the four components stored as CMYK instead of converting them.
    jpeg_set_colorspace(&info, JCS_CMYK);
    info.write_Adobe_marker = adobe;
    jpeg_set_quality(&info, 95, TRUE);
    jpeg_start_compress(&info, TRUE);
    QByteArray row;
    // One row of width × 4 ink bytes; with the Adobe marker each one is inverted, so ink 255 is
    // stored as 0.
    for (int x = 0; x < width; ++x) {
        for (int c = 0; c < 4; ++c)
            row += char(adobe ? 255 - ink[c] : ink[c]);
    }
    // The same row is written for every scanline, which gives a picture of one colour.
    while (info.next_scanline < info.image_height) {
        JSAMPROW rowPointer = reinterpret_cast<JSAMPROW>(row.data());
        jpeg_write_scanlines(&info, &rowPointer, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    const QByteArray bytes(reinterpret_cast<const char *>(out), qsizetype(outSize));
    std::free(out);
    return bytes;
}

// The bytes with the frame header's size set to width x height.
QByteArray withFrameSize(QByteArray bytes, int width, int height)
{
    // Finds the first baseline (FF C0) or progressive (FF C2) frame marker. Height and width
    // follow the two length bytes and one precision byte, big-endian, at offsets 5 to 8, and the
    // loop bound keeps all four written bytes inside the data.
    for (int i = 0; i + 8 < bytes.size(); ++i) {
        const uchar marker = uchar(bytes[i + 1]);
        if (uchar(bytes[i]) == 0xFF && (marker == 0xC0 || marker == 0xC2)) {
            bytes[i + 5] = char(height >> 8);
            bytes[i + 6] = char(height & 0xFF);
            bytes[i + 7] = char(width >> 8);
            bytes[i + 8] = char(width & 0xFF);
            return bytes;
        }
    }
    // qFatal does not return, so the function needs no value after it.
    qFatal("no frame header in the fixture");
}

// JPEG is lossy, so each channel may differ from the expected colour by up to 8.
bool near(QRgb actual, QColor expected)
{
    const int tolerance = 8;
    return qAbs(qRed(actual) - expected.red()) <= tolerance && qAbs(qGreen(actual) - expected.green()) <= tolerance
        && qAbs(qBlue(actual) - expected.blue()) <= tolerance;
}

// Returns the VeskError message, or a null string when DecodeJpeg accepts the data.
QString decodeFailure(const QByteArray &bytes, const QString &name)
{
    try {
        DecodeJpeg(bytes, name);
    } catch (const VeskError &error) {
        return error.message();
    }
    return QString();
}

} // namespace

// Checks DecodeJpeg on bytes and LoadJpegFile on files, both for pictures that must decode and for
// refusals whose messages are compared.
class TestJpegImage : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void decodesColours_data();
    void decodesColours();
    void refusesBadData_data();
    void refusesBadData();
    void loadsFiles();
    void refusesBadFiles_data();
    void refusesBadFiles();
};

void TestJpegImage::decodesColours_data()
{
    QTest::addColumn<QByteArray>("jpeg");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QColor>("colour");

    const QColor orange(230, 120, 30);
    // Cyan 0, magenta and yellow full, black 0 is red, so both CMYK rows expect (255, 0, 0), and
    // the Adobe row passes only if the decoder undoes the inversion.
    const uchar red[4] = {0, 255, 255, 0};
    QTest::newRow("colour") << qtJpeg(filled(24, 17, orange)) << QSize(24, 17) << orange;
    QTest::newRow("progressive") << qtJpeg(filled(40, 8, orange), true) << QSize(40, 8) << orange;
    QTest::newRow("grayscale") << qtJpeg(filled(9, 9, QColor(90, 90, 90), QImage::Format_Grayscale8)) << QSize(9, 9)
                               << QColor(90, 90, 90);
    QTest::newRow("CMYK with Adobe marker") << cmykJpeg(16, 8, red, true) << QSize(16, 8) << QColor(255, 0, 0);
    QTest::newRow("CMYK without Adobe marker") << cmykJpeg(16, 8, red, false) << QSize(16, 8) << QColor(255, 0, 0);
}

void TestJpegImage::decodesColours()
{
    QFETCH(QByteArray, jpeg);
    QFETCH(QSize, size);
    QFETCH(QColor, colour);

    // Whatever the source, gray, CMYK or colour, the result must be RGB888.
    const QImage image = DecodeJpeg(jpeg, QStringLiteral("fixture.jpg"));
    QCOMPARE(image.size(), size);
    QCOMPARE(image.format(), QImage::Format_RGB888);
    // The first pixel and the last are checked, the last lying at the far end of the picture.
    for (const QPoint corner : {QPoint(0, 0), QPoint(size.width() - 1, size.height() - 1)})
        QVERIFY2(near(image.pixel(corner), colour), qPrintable(QColor(image.pixel(corner)).name()));
}

void TestJpegImage::refusesBadData_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("reason");

    const QByteArray good = qtJpeg(filled(64, 64, QColor(10, 200, 40)));
    // Three fifths of the file is kept and an end marker is added, so the data ends properly but
    // its scan does not.
    QByteArray endsEarly = good.left(good.size() * 3 / 5);
    endsEarly.append("\xFF\xD9");

    QTest::newRow("empty") << QByteArray() << "it is not JPEG data.";
    QTest::newRow("text") << QByteArray("cat|dog|cow\r\n") << "it is not JPEG data.";
    // This reason is libjpeg's own warning text, which the message is expected to carry.
    QTest::newRow("only the start marker") << QByteArray("\xFF\xD8") << "Premature end of JPEG file";
    QTest::newRow("cut short") << good.left(good.size() / 2) << "the JPEG data cannot be decoded";
    QTest::newRow("scan ends early") << endsEarly << "the JPEG data cannot be decoded";
    // The expected text is fixed at 10000 while the sizes follow MaxJpegSide, so both must change
    // together.
    QTest::newRow("wider than the limit")
        << withFrameSize(good, MaxJpegSide + 1, 64) << "the picture is larger than 10000 x 10000 pixels.";
    // Only the frame header of a 16 × 16 file is changed, so the refusal must come from the sizes
    // in that header and not from the scan data, which is far too short.
    QTest::newRow("higher than the limit")
        << withFrameSize(good, 64, MaxJpegSide + 1) << "the picture is larger than 10000 x 10000 pixels.";
    // A progressive picture keeps all its coefficients; this one would need
    // some 300 MB of them before the first line.
    QTest::newRow("progressive and huge")
        << withFrameSize(qtJpeg(filled(16, 16, Qt::blue), true), MaxJpegSide, MaxJpegSide)
        << "the picture needs too much memory to decode.";
}

void TestJpegImage::refusesBadData()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, reason);

    // The path is used only in the message; no file is read.
    const QString message = decodeFailure(bytes, QStringLiteral("/pics/cat.jpg"));
    // Every refusal shares this prefix; the reason after it only has to appear as part of the
    // message, not match it whole.
    QVERIFY2(message.startsWith(QStringLiteral("Cannot load picture \"/pics/cat.jpg\": ")), qPrintable(message));
    QVERIFY2(message.contains(reason), qPrintable(message));
}

void TestJpegImage::loadsFiles()
{
    // The content decides, not the extension.
    QTemporaryDir dir;
    // The name says PNG but the content is JPEG.
    const QString path = dir.filePath(QStringLiteral("cat.png"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(qtJpeg(filled(200, 150, Qt::yellow)));
    file.close();
    QCOMPARE(LoadJpegFile(path).size(), QSize(200, 150));
}

void TestJpegImage::refusesBadFiles_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("content"); // empty: no file of that name is written
    QTest::addColumn<QString>("reason");

    QTest::newRow("missing") << "gone.jpg" << QByteArray() << "the file does not exist.";
    QTest::newRow("folder") << "folder.jpg" << QByteArray() << "it is a folder, not a file.";
    QTest::newRow("not JPEG") << "note.jpg" << QByteArray("just words") << "it is not JPEG data.";
}

void TestJpegImage::refusesBadFiles()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, content);
    QFETCH(QString, reason);

    QTemporaryDir dir;
    const QString path = dir.filePath(name);
    // The folder row is told apart by its name; a directory of that name is made where the file
    // would be.
    if (name == QStringLiteral("folder.jpg"))
        QVERIFY(QDir(dir.path()).mkdir(name));
    // The two rows without content leave no file at the path, so the missing row finds nothing
    // there.
    if (!content.isEmpty()) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    // A load that does not throw fails the row.
    try {
        LoadJpegFile(path);
        QFAIL("no error");
    } catch (const VeskError &error) {
        // Unlike the data rows, the whole message must match exactly, with the full temporary
        // path.
        QCOMPARE(error.message(), QStringLiteral("Cannot load picture \"%1\": %2").arg(path, reason));
    }
}

QTEST_GUILESS_MAIN(TestJpegImage)
#include "tst_jpegimage.moc"
