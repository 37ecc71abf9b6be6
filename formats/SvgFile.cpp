/*
 * Turns a drawing surface's recording into SVG bytes, sized in millimetres, with one surface pixel
 * drawn `moduleMm` millimetres wide.
 */
#include "formats/SvgFile.h"

#include "draw/Surface.h"
#include "draw/SvgWriter.h"

namespace formats {

QByteArray svgFile(const draw::Surface& surface, double moduleMm, QSizeF sizeMm,
                   const draw::Recolour& recolour)
{
    return draw::writeSvg(*surface.recording(), surface.description(),
                          {.size = sizeMm, .unit = "mm", .scale = moduleMm}, recolour);
}

} // namespace formats
