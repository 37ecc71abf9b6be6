#pragma once

// Which item goes on which label of which page, and how large its symbol is
// drawn there.

#include "draw/Recording.h"
#include "draw/Shape.h"
#include "errors/Error.h"
#include "formats/Plan.h"
#include "jobs/Choice.h"
#include "jobs/SymbolJob.h"
#include "sheets/Labels.h"
#include "sheets/Sheet.h"

#include <QFont>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace sheets {

// Draws one item's symbol, as the window would with its symbology and
// options: jobs::drawSymbol for the window's own, the libzint adapter for
// the others. The surface stays valid until the next call.
using SymbolDrawer = std::function<jobs::SymbolResult(const QString& data)>;

// A sheet's captions: the family the window or --font gives, else Tahoma,
// at 8 points; the command line and Print Labels make the same file.
QFont captionFont(const QString& family);
// The printer a sheet is fitted for and read back at, unless told another.
inline constexpr int kSheetDpi = 300;
// The most --first-label and --copies (and the dialog's boxes) take.
inline constexpr int kMostFirstLabel = 10000;
inline constexpr int kMostCopies = 100000;

enum class BadLines {
    Empty, // a bad item's label is left empty
    Skip,  // the next item takes its label
};

struct LayoutOptions {
    int firstLabel = 1; // 1-based, on the first sheet only: a partly used sheet
    int copies = 1;     // labels each item fills, one after another
    BadLines badLines = BadLines::Empty;
    // 0: each symbol as large as its label's margin allows. Otherwise the module
    // asked for, in the nearest whole number of dots of the output's
    // resolution; a symbol that does not fit at it leaves its label empty.
    double moduleMm = 0;
    QFont captionFont; // its point size is the caption's
    // The resolution a module asked for is counted in whole dots of: the
    // printer a PDF is meant for. A symbol that does not fit its label at it
    // is a bad line.
    int dpi = kSheetDpi;
    // The bars' height asked for, in millimetres; 0: as the label leaves room for.
    double barHeightMm = 0;
    // Degrees clockwise; -1: turned a quarter on a tall label where that
    // gives a larger module.
    int rotation = -1;
    // Whether the symbols libzint draws have bars that take a height (a
    // stacked symbol's each row): their pictures do not say so, and a matrix
    // code's columns of modules look like bars. The window's own are bars.
    jobs::BarHeight libraryBars = jobs::BarHeight::None;
};

// The part of the picture a label shows: the rows that hold ink, and across,
// the inked columns (bars and their human-readable text), with blank beside
// them for the quiet zone the symbology asks beside its bars. The window's
// picture is far wider and taller than its symbol; on a label its blank
// margins would only make the symbol smaller. The blank is as wide on either
// side of the ink, so that the symbol is centred on its label as printed; it
// may reach past the picture, where the paper is as blank as its margin.
// A picture drawn with its quiet zones all round (libzint's) keeps them
// above and below as well: a matrix code needs them on all four sides.
struct Band {
    QRect ink;         // in surface pixels
    int quiet = 0;     // blank columns to keep on either side of it
    int quietRows = 0; // blank rows to keep above and below it
    QRect drawn() const { return ink.adjusted(-quiet, -quietRows, quiet, quietRows); }
};
Band symbolBand(const jobs::SymbolResult& symbol);

// The smallest module a symbol is still reliably read at, printed: below it
// a label gets a warning.
inline constexpr double kSmallestReadableModuleMm = formats::kLeastReadableModuleMm;

struct Slot {
    int page = 0;  // 0-based
    int spot = 0;  // into Sheet::spots
    int item = -1; // into the items; -1 for an empty label
};

// Every item placed on the sheets. Each item's symbol is drawn once here to
// find the bad ones; nothing drawn is kept, so the pages are painted one at a
// time in constant memory.
class SheetLayout {
  public:
    SheetLayout(Sheet sheet, std::vector<LabelItem> items, std::vector<BadItem> bad,
                const LayoutOptions& options, SymbolDrawer drawer);

    const Sheet& sheet() const { return m_sheet; }
    const LayoutOptions& options() const { return m_options; }
    const std::vector<LabelItem>& items() const { return m_items; }
    // The source's bad lines and the items whose symbols could not be drawn,
    // in line order, each saying whether its label stays empty or is skipped.
    const std::vector<BadItem>& bad() const { return m_bad; }
    int pageCount() const { return m_pages; }
    int labelCount() const; // labels that get a symbol
    // The labels of a page that are filled or left empty for a bad item, in
    // filling order; the labels before the first label are not among them.
    std::vector<Slot> slotsOnPage(int page) const;
    const SymbolDrawer& drawer() const { return m_drawer; }
    // The module every label is drawn at most at when none is asked for: the
    // largest at which every item fits, so that a sheet looks alike
    // throughout; not held to whole dots, which the output decides. 0 when
    // no item fits at all.
    double sheetModuleMm() const { return m_sheetModuleMm; }
    // A label's small-module `warning` at `dpi`, when a few long items hold
    // the sheet's module below the readable one for all: names their lines
    // and what the others would print at without them, the same words for
    // every label so that the sheet says it once. `warning` otherwise.
    QString sheetModuleWarning(const QString& warning, double moduleMm, double dpi) const;
    // Why nothing can be printed (no labels at all), or nothing.
    std::optional<errors::Error> error() const;

  private:
    Sheet m_sheet;
    std::vector<LabelItem> m_items;
    std::vector<BadItem> m_bad;
    LayoutOptions m_options;
    SymbolDrawer m_drawer;
    std::vector<int> m_slotItems; // by slot number from the first label on; -1 empty
    int m_firstSlot = 0;
    int m_pages = 0;
    double m_sheetModuleMm = 0;
    // Each fitted item's line and the module it gets on its own, at options' dpi.
    std::vector<std::pair<qint64, double>> m_ownModuleMm;
    qint64 m_tooMany = 0; // the labels asked for, beyond kMostLabels; 0 when within
};

// Where a symbol and its caption go on one label, in millimetres on the page.
struct Fit {
    double moduleMm = 0;   // as drawn
    int dotsPerModule = 0; // at the resolution fitted for
    QRectF symbolMm;       // the symbol's ink with its quiet zones beside it
    QRectF captionMm;      // empty without a caption
    std::optional<errors::Error> error; // does not fit even at one dot a module
    QString warning;       // fits only below the smallest readable module
    double largestMm = 0;  // the largest module that fits, not held to whole dots
    int droppedRows = 0;   // of the flexible rows: the bars shortened by this many modules
    bool ok() const { return !error; }
};

// Fits a symbol of `modules` (the surface's inked pixels) with `captionLines`
// of the font under it into a label: centred in the label's margin, each
// module the largest whole number of dots at `dpi` that fits, or `askedMm`
// in whole dots at `dpi` (an error when the symbol does not fit at it).
// `quiet` modules of blank on either side of the ink, and `quietRows` above
// and below it, stay on the label, though they may lie in its margin: the
// margin keeps ink from the label's edge, and a quiet zone holds none. A
// caption goes below the lower quiet zone.
//
// Up to `flexibleRows` of the symbol's rows (its bars' height beyond the
// least they keep) may be dropped so that the module can grow: a short label
// takes shorter bars, not a smaller module. `mostMm` caps the module chosen.
// On a CD or an oval label the symbol, quiet zones and caption go in the
// largest rectangle of their shape that keeps the margin from the label's
// edge and hole (Sheet::placeBlock).
Fit fitSymbol(const Sheet& sheet, int spot, QSize modules, const QStringList& captionLines, const QFont& font,
              double askedMm, double dpi, int quiet = 0, int flexibleRows = 0, double mostMm = 0,
              int quietRows = 0);

// A symbol as it goes on a label: its recording with the bars shortened as
// the fit asks, the part of it the label shows, the caption's lines and the
// fit. The window's human-readable line is the caption's first line there,
// in the caption's font: a label's module would scale it with the symbol. The sheet's pages and the
// read-back replay this same recording, the read-back turned as printed.
// A turned symbol is fitted upright to `frameMm`, the label turned back, and
// painted turned by `quarterTurns` clockwise about the label's centre.
struct ShapedSymbol {
    std::shared_ptr<const draw::Recording> recording; // upright
    Band band;
    Fit fit;                  // in the frame's millimetres
    int quarterTurns = 0;     // clockwise
    QRectF frameMm;           // the label, upright for the symbol
    draw::Reshape reshape;    // the bars' rows as shortened, and the turn
    QStringList captionLines; // as painted under the symbol
    // The recording's pixels a module: bars of a height asked for are drawn
    // to the dot of the resolution fitted for, each pixel a dot, the band
    // counted in them.
    int unitsPerModule = 1;
};
ShapedSymbol shapeSymbol(const Sheet& sheet, int spot, const jobs::SymbolResult& symbol,
                         const QStringList& captionLines, const LayoutOptions& options, double dpi,
                         double mostMm = 0);

} // namespace sheets
