// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The VEZEZude developers
#include "JpegImage.h"

#include "ContentFile.h"
#include "VeskError.h"

#include <csetjmp>
#include <cstdio> // jpeglib.h needs FILE and size_t declared first

#include <jerror.h>
#include <jpeglib.h>

namespace {

// Picture files larger than this are refused before they are read.
constexpr qint64 MaxJpegFileSize = 64 * 1024 * 1024;
// Memory libjpeg may claim for whole-image buffers (progressive and
// multi-scan pictures); above it the picture is refused.
constexpr long MaxDecoderMemory = 256L * 1024 * 1024;

// Everything the libjpeg calls work on. It is a plain C record that lives in
// the caller's frame, so a longjmp out of libjpeg leaves nothing half
// destroyed and no local of the jumping frame is read afterwards.
struct DecodeSession
{
    jpeg_decompress_struct info;
    jpeg_error_mgr errors;
    std::jmp_buf failed;
    char message[JMSG_LENGTH_MAX];
};

[[noreturn]] void stopDecoding(j_common_ptr info)
{
    auto *session = static_cast<DecodeSession *>(info->client_data);
    (*info->err->format_message)(info, session->message);
    std::longjmp(session->failed, 1);
}

// Warnings that say nothing about the pixels; every other warning means
// missing or garbled picture data (a file cut short, a broken scan), and the
// picture is refused rather than shown half grey.
bool isHarmlessWarning(int code)
{
    return code == JWRN_JFIF_MAJOR || code == JWRN_ADOBE_XFORM || code == JWRN_EXTRANEOUS_DATA
        || code == JWRN_BOGUS_ICC;
}

void onMessage(j_common_ptr info, int level)
{
    const bool warning = level < 0;
    if (warning && !isHarmlessWarning(info->err->msg_code))
        stopDecoding(info);
    // Trace messages and harmless warnings are dropped.
}

// libjpeg would print to stderr; the program reports through its own messages.
void discardOutput(j_common_ptr)
{}

enum class DecodeOutcome { Done, Failed, TooLarge, OutOfMemory };

bool isCmyk(J_COLOR_SPACE space)
{
    return space == JCS_CMYK || space == JCS_YCCK;
}

// Adobe writes CMYK inverted (0 = full ink); other writers store plain ink.
void cmykToRgb(const JSAMPLE *cmyk, uchar *rgb, JDIMENSION width, bool inverted)
{
    for (JDIMENSION x = 0; x < width; ++x, cmyk += 4, rgb += 3) {
        const int c = inverted ? cmyk[0] : 255 - cmyk[0];
        const int m = inverted ? cmyk[1] : 255 - cmyk[1];
        const int y = inverted ? cmyk[2] : 255 - cmyk[2];
        const int k = inverted ? cmyk[3] : 255 - cmyk[3];
        rgb[0] = uchar(c * k / 255);
        rgb[1] = uchar(m * k / 255);
        rgb[2] = uchar(y * k / 255);
    }
}

// The libjpeg part. No object with a destructor lives in this frame while
// libjpeg runs: on an error libjpeg jumps back to the setjmp below.
DecodeOutcome runDecoder(DecodeSession *session, const unsigned char *data, unsigned long size, QImage *image)
{
    j_decompress_ptr info = &session->info;
    info->err = jpeg_std_error(&session->errors);
    session->errors.error_exit = stopDecoding;
    session->errors.emit_message = onMessage;
    session->errors.output_message = discardOutput;
    info->client_data = session; // kept by jpeg_create_decompress
    if (setjmp(session->failed)) {
        jpeg_destroy_decompress(&session->info);
        return DecodeOutcome::Failed;
    }
    jpeg_create_decompress(info);
    info->mem->max_memory_to_use = MaxDecoderMemory;
    jpeg_mem_src(info, data, size);
    jpeg_read_header(info, TRUE);
    if (info->image_width > JDIMENSION(MaxJpegSide) || info->image_height > JDIMENSION(MaxJpegSide)) {
        jpeg_destroy_decompress(info);
        return DecodeOutcome::TooLarge;
    }
    const bool cmyk = isCmyk(info->jpeg_color_space);
    info->out_color_space = cmyk ? JCS_CMYK : JCS_RGB;
    jpeg_start_decompress(info);

    *image = QImage(int(info->output_width), int(info->output_height), QImage::Format_RGB888);
    if (image->isNull()) {
        jpeg_destroy_decompress(info);
        return DecodeOutcome::OutOfMemory;
    }
    JSAMPARRAY cmykRow = cmyk
        ? (*info->mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(info), JPOOL_IMAGE, info->output_width * 4, 1)
        : nullptr;
    while (info->output_scanline < info->output_height) {
        uchar *line = image->scanLine(int(info->output_scanline));
        if (cmyk) {
            jpeg_read_scanlines(info, cmykRow, 1);
            cmykToRgb(cmykRow[0], line, info->output_width, info->saw_Adobe_marker);
        } else {
            JSAMPROW row = line;
            jpeg_read_scanlines(info, &row, 1);
        }
    }
    jpeg_finish_decompress(info);
    jpeg_destroy_decompress(info);
    return DecodeOutcome::Done;
}

[[noreturn]] void refuse(const QString &name, const QString &reason)
{
    throw VeskError(QStringLiteral("Cannot load picture \"%1\": %2").arg(name, reason));
}

bool startsLikeJpeg(const QByteArray &bytes)
{
    return bytes.size() >= 2 && uchar(bytes[0]) == 0xFF && uchar(bytes[1]) == 0xD8;
}

QString failureReason(const DecodeSession &session)
{
    if (session.errors.msg_code == JERR_NO_BACKING_STORE)
        return QStringLiteral("the picture needs too much memory to decode.");
    return QStringLiteral("the JPEG data cannot be decoded (%1).").arg(QString::fromLocal8Bit(session.message));
}

} // namespace

QImage DecodeJpeg(const QByteArray &bytes, const QString &name)
{
    if (!startsLikeJpeg(bytes))
        refuse(name, QStringLiteral("it is not JPEG data."));
    DecodeSession session{};
    QImage image;
    const auto outcome = runDecoder(&session, reinterpret_cast<const unsigned char *>(bytes.constData()),
                                    static_cast<unsigned long>(bytes.size()), &image);
    switch (outcome) {
    case DecodeOutcome::Done:
        return image;
    case DecodeOutcome::TooLarge:
        refuse(name, QStringLiteral("the picture is larger than %1 x %1 pixels.").arg(MaxJpegSide));
    case DecodeOutcome::OutOfMemory:
        refuse(name, QStringLiteral("there is not enough memory to show it."));
    case DecodeOutcome::Failed:
        break;
    }
    refuse(name, failureReason(session));
}

QImage LoadJpegFile(const QString &path)
{
    return DecodeJpeg(ReadLimitedFile(path, MaxJpegFileSize, QStringLiteral("Cannot load picture")), path);
}
