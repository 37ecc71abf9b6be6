#pragma once

#include "draw/Shape.h"
#include "errors/Error.h"
#include "formats/Format.h"

#include <QColor>
#include <QSize>
#include <QSizeF>
#include <QString>

#include <initializer_list>
#include <optional>
#include <utility>

namespace draw {
class Surface;
}

namespace formats {

// One surface pixel is one module on every surface the renderers draw on: the
// narrow element of the linear symbols is one pixel wide, and the EAN and UPC-A
// surfaces place one module per horizontal unit of one pixel. A module width in
// millimetres therefore scales the whole picture, label and quiet space included,
// so that the file matches the window exactly, only larger.

inline constexpr double kMmPerInch = 25.4;
// A PDF page is measured in these.
inline constexpr double kPointsPerInch = 72.0;

// The sizes both front ends take, the Export dialog's boxes and the command line
// alike: a plan refuses anything outside them.
inline constexpr double kMinModuleMm = 0.01; // finer than any printer's dot
inline constexpr double kMaxModuleMm = 25.4; // one module an inch wide is already a poster
inline constexpr int kMinDpi = 1;
inline constexpr int kMaxDpi = 9600;

// How a symbol is sized and turned to fit its space. The default draws it as
// the window does, only at the module width asked.
struct Shape {
    double barHeightMm = 0; // the bars, without their text; 0 keeps the drawing's
    int rotation = 0;       // degrees clockwise: 0, 90, 180 or 270
    // The whole picture at most this wide, at the largest module: its own
    // width, along its modules, before the rotation turns it. 0: the module decides.
    double widthMm = 0;
    bool perRow = false; // a stacked symbol: the height is each row's
    // The blank the symbol's standard asks beside its bars, in modules, when
    // the picture's margins are not it: an overall width is then the ink and
    // these, whatever margins the window draws. -1: the picture is the symbol.
    int quietLeft = -1;
    int quietRight = -1;
    bool isPlain() const { return barHeightMm == 0 && rotation == 0 && widthMm == 0; }
};

inline constexpr double kMinBarHeightMm = 0.5;
inline constexpr double kMaxBarHeightMm = 1000;
inline constexpr double kMaxWidthMm = 5000;
// A vector file's bars are this many units a module: a bar height is kept
// to a hundredth of a module.
inline constexpr int kVectorUnitsPerModule = 100;

struct ExportSettings {
    Format format = Format::Png;
    double moduleMm = 0.33;
    int dpi = 300; // pixel formats only
    // Used opaque: a background is either painted or, with `transparent`, left out.
    QColor foreground = Qt::black;
    QColor background = Qt::white;
    bool transparent = false; // PNG, SVG and PDF only
    Shape shape;
};

// What a file will be, before it is written. A vector file has no pixels; it
// gets the module width exactly as asked, and its page is the symbol's size.
struct ExportPlan {
    // Why it cannot be written: a size, resolution or format outside what any
    // file takes is the request's fault (Usage); a symbol that does not fit
    // settings that are each within range is its data's (RefusedData).
    std::optional<errors::Error> error;
    QString warning; // written as asked, but it may not scan
    // An overall width that gives a module scanners may not read: what would help.
    QString smallModule;
    int pixelsPerModule = 0;
    double moduleMm = 0; // as obtained after rounding to whole pixels
    QSize sizePixels;    // empty for vector formats
    QSizeF sizeMm;
    // How the surface's recording is drawn again for this file; identity for
    // a plain shape. Its units are pixels for a pixel format, and
    // `moduleMm / reshape.unitsPerPixel` millimetres for a vector one.
    draw::Reshape reshape;
    bool ok() const { return !error.has_value(); }
};

// Below this module scanners do not read a symbol reliably.
inline constexpr double kLeastReadableModuleMm = 0.19;

// What would give a symbol a larger module or bars as tall as their standard
// asks, in the order they are offered.
enum class Remedy {
    ShorterBars,
    QuarterTurn,
    Upright, // a symbol turned a quarter is better not turned
    LargerLabel,
    ShorterData,
    LargerWidth,
    HigherResolution,
    TallerBars
};
// "a shorter bar or shorter data would help": only the remedies that apply.
QString whatHelps(std::initializer_list<std::pair<Remedy, bool>> remedies);
// The warning of a module below kLeastReadableModuleMm, with what would help.
QString smallModuleWarning(double moduleMm, std::initializer_list<std::pair<Remedy, bool>> remedies);

// Why a shape cannot be drawn (a rotation not a quarter turn, a height or
// width out of range), or nothing.
QString checkShape(const Shape& shape);

// Why a module this wide cannot be drawn, or nothing.
QString checkModule(double moduleMm);
// The whole number of dots, at least one, nearest to a module at `dpi`.
int wholeDots(double moduleMm, double dpi);

// The pixels of the picture that export scales: the surface's whole image.
QSize surfaceSize(const draw::Surface& surface);

// The columns of a picture an overall width measures: its ink and the quiet
// zones beside the bars, in recorded pixels; `width` 0 is the whole picture.
struct Columns {
    int left = 0;
    int width = 0;
};

// `bars` are the surface's bar rows (draw::barRows), needed for a bar height.
// `columns`, when set, are those of `surfacePixels` kept for an overall width.
ExportPlan plan(QSize surfacePixels, const ExportSettings& settings, draw::BarRows bars = {},
                Columns columns = {});
ExportPlan plan(const draw::Surface& surface, const ExportSettings& settings);

// A decoder finds modules of a single dot unreliably: a vector file, which
// has no dots of its own, is read back from a picture of at least this many
// dots a module.
inline constexpr int kReadBackDotsPerModule = 2;

// The settings of the picture a file is read back from: a pixel format's own;
// for a vector file a PNG at `settings.dpi`, or at the least resolution above
// it that draws each module kReadBackDotsPerModule dots wide, so that a good
// file is not doubted for the read-back's coarse picture of it.
ExportSettings readBackSettings(const draw::Surface& surface, const ExportSettings& settings);

// "3 pixels per module, so a module 0.254 mm wide.": what a pixel format's plan
// makes of the module width, as the Export dialog shows it.
QString pixelsPerModuleText(const ExportPlan& plan);
// The same words when the whole pixels per module make a module more than a
// tenth wider or narrower than `askedMm`; empty when they do not, and for vector
// formats, which are exact.
QString moduleRounding(const ExportPlan& plan, double askedMm);

} // namespace formats
