/*
 * Encodes the surface as PNG and as SVG from the same settings, saves the PNG bytes to `pngPath`,
 * and packs both encodings with that file's URL into one mime object; the first step that fails
 * returns its error and no mime.
 */
#include "desktop/DragData.h"

#include <QMimeData>
#include <QUrl>

namespace desktop {

DragData dragData(const draw::Surface& surface, const formats::ExportSettings& settings,
                  const QString& pngPath)
{
    // The two copies differ only in format, so both pictures share the asked module, resolution
    // and shape.
    formats::ExportSettings png = settings;
    png.format = formats::Format::Png;
    formats::ExportSettings svg = settings;
    svg.format = formats::Format::Svg;
    const formats::Encoded pixels = formats::encode(surface, png);
    if (!pixels.ok())
        return {nullptr, pixels.error};
    const formats::Encoded vector = formats::encode(surface, svg);
    if (!vector.ok())
        return {nullptr, vector.error};
    // Saved only once both encodings succeeded, so a failed encoding writes nothing at `pngPath`.
    const formats::SaveResult file = formats::saveBytes(pixels.bytes, pngPath);
    if (!file.saved)
        return {nullptr, file.error};
    auto mime = std::make_unique<QMimeData>();
    mime->setData(QStringLiteral("image/png"), pixels.bytes);
    mime->setData(QStringLiteral("image/svg+xml"), vector.bytes);
    mime->setUrls({QUrl::fromLocalFile(pngPath)});
    return {std::move(mime), {}};
}

} // namespace desktop
