#pragma once

#include "errors/Error.h"
#include "formats/Plan.h"
#include "formats/SaveFile.h"

#include <QByteArray>
#include <QImage>
#include <QString>

#include <optional>

namespace draw {
class Surface;
}

namespace formats {

// A surface made into a file's contents as its plan (Plan.h) lays it out, in
// the chosen format and colours, and written whole.

// Refused data when the plan cannot draw the symbol so (too large for the
// memory or the size asked), I/O when its bytes could not be made.
struct Encoded {
    QByteArray bytes;
    std::optional<errors::Error> error;
    bool ok() const { return !error; }
};

struct Rendered {
    QImage image;
    std::optional<errors::Error> error;
    bool ok() const { return !error; }
};

// The whole picture drawn again at the plan's whole pixels per module: every
// bar a whole number of pixels, never resampled, the label set at that size.
// The image carries the chosen resolution; its pixels index a palette of the
// chosen colours, by how much ink each holds, or, in black on white for a PNG
// at the surface's own pixels, are the surface's greys, shared with it.
Rendered render(const draw::Surface& surface, const ExportSettings& settings);

// The file's contents, for a file, a drag or standard output alike.
Encoded encode(const draw::Surface& surface, const ExportSettings& settings);
// The contents of a pixel format's file from the picture render() made for it:
// a caller that also reads the picture back draws it once.
Encoded encodePicture(const QImage& picture, Format format);

// Writes the file whole or not at all: a failure leaves an existing file as it was.
SaveResult write(const draw::Surface& surface, const ExportSettings& settings, const QString& path);

} // namespace formats
