#pragma once

namespace draw {
class Surface;
}
namespace formats {
struct ExportSettings;
}

namespace desktop {

// Empties the clipboard, then offers the surface's image as a bitmap (Qt
// provides PNG and BMP from it) and the same drawing as SVG, which vector
// editors and office programs scale without loss.
void copySurface(const draw::Surface& surface);
// The same, sized and turned as the settings' shape says, at their module and
// resolution; a plain shape copies the surface as it is.
void copySymbol(const draw::Surface& surface, const formats::ExportSettings& settings);

} // namespace desktop
