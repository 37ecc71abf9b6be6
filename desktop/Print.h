#pragma once

#include "errors/Error.h"
#include "formats/Plan.h"

#include <QString>

#include <functional>
#include <optional>

class QPagedPaintDevice;
class QPrinter;

namespace draw {
class Surface;
}

namespace desktop {

struct PrintResult {
    std::optional<errors::Error> error;
    int dotsPerModuleX = 0;
    int dotsPerModuleY = 0;
    double moduleMm = 0; // across the bars, as obtained on that printer
    bool ok() const { return !error; }
};

// The picture at its true size on the page, at the top-left of the printable
// area: each module the whole number of printer dots nearest to `moduleMm`,
// the caption under it unless empty, sized and turned as `shape` says (with
// an overall width the module is the largest whole dots that fit). Nothing is
// printed when it does not fit.
PrintResult printSymbol(QPagedPaintDevice& device, const draw::Surface& surface, double moduleMm,
                        const QString& caption = QString(), const formats::Shape& shape = {});
// The same on a printer. One that writes a PDF file ("Print to File", or no
// printer installed) gets the file whole or not at all, as an export does: an
// older file stays when the new one cannot be written.
PrintResult printSymbol(QPrinter& printer, const draw::Surface& surface, double moduleMm,
                        const QString& caption = QString(), const formats::Shape& shape = {});
// Paints a document on a printer; why it failed, or nothing: the painting's
// own error as it was, or the file's. Printed to a PDF file, the pages are
// made into a hidden file beside it, put in place whole or not at all as an
// export is: a printer writing the file itself ignores failed writes, leaving
// an empty or cut file and an older one gone.
using PagePainter = std::function<std::optional<errors::Error>(QPagedPaintDevice&)>;
std::optional<errors::Error> printPages(QPrinter& printer, const PagePainter& paint);

} // namespace desktop
