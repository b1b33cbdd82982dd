// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 The VEZEZude developers
#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

// Pictures wider or higher than this are refused, so that a damaged or
// hostile file cannot make the decoder claim gigabytes.
constexpr int MaxJpegSide = 10000;

// Decodes JPEG data into an RGB888 image; grayscale pictures come out grey,
// CMYK pictures are converted to RGB. name is how messages call the picture
// (its file path). Throws VeskError naming the picture and the reason when
// the data is not JPEG, is cut short or damaged, or the picture is too large.
QImage DecodeJpeg(const QByteArray &bytes, const QString &name);

// Reads a picture file and decodes it as JPEG, whatever its extension.
// Throws VeskError naming the file when it is missing, unreadable or not a
// decodable JPEG picture.
QImage LoadJpegFile(const QString &path);
