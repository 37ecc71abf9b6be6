#pragma once

#include "errors/Error.h"
#include <QByteArray>
#include <QImage>

#include <optional>

namespace formats {

// PNG bytes of a grey, colour-table or colour image, with its dots per metre.
// Tuned for barcodes: each row is stored as its difference to the row above,
// which for bars is all zeros, and compressed as runs by a coder of its own;
// with a general-purpose compressor a batch spent most of its time here.
struct PngBytes {
    QByteArray bytes;
    std::optional<errors::Error> error;
};
PngBytes encodePng(const QImage& image);

} // namespace formats
