#pragma once

#include "errors/Error.h"
#include "formats/Export.h"

#include <QString>

#include <memory>
#include <optional>

class QMimeData;

namespace draw {
class Surface;
}

namespace desktop {

struct DragData {
    std::unique_ptr<QMimeData> mime; // null when nothing could be made
    std::optional<errors::Error> error;
};

// What dragging a picture out offers, from the export's settings: the PNG and
// the SVG themselves, for editors and chat windows, and the PNG written to
// `pngPath` as a file's address, for a file manager, which copies the file.
DragData dragData(const draw::Surface& surface, const formats::ExportSettings& settings,
                  const QString& pngPath);

} // namespace desktop
