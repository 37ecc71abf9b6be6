#pragma once

#include "ean/PrintedCode.h"
#include "jobs/SymbolJob.h"
#include "zint/Symbols.h"

#include <optional>

namespace jobs {

// How a symbology is drawn beyond its own data: libzint's options, and
// whether libzint draws one of the window's own symbologies (its EAN-13 family
// with an add-on or in the standard proportions, or any of them when asked
// for by libzint's drawing, as the All Symbologies window and an EAN-8 named
// on the command line are). Nothing of the window's own drawing changes.
struct LibraryChoice {
    zint::Options options;
    bool standardProportions = false;
    bool byLibrary = false;
};

// The window's EAN-13, JAN-13, ISBN and UPC-A: the ones the library can draw
// to the standard's proportions and with an add-on.
bool isEanFamily(const zint::Kind& kind);

// The kind when libzint draws it so chosen, or nullptr when the window's own
// encoder does.
const zint::Kind* drawingKind(const zint::Kind& kind, const LibraryChoice& library);

// The printed form whose numbers the data is, for the window's EAN/UPC symbologies.
std::optional<ean::PrintedForm> printedFormOf(const zint::Kind& kind);

// Whether the choice's bars take a height (a stacked symbol's each row), or,
// for a matrix symbol, it has no bars to set.
enum class BarHeight { None, Bars, Rows };
BarHeight barHeightOf(const zint::Kind& kind, const LibraryChoice& library);

// Why bars this high (the plan's, for the symbol on `surface`) fall short of
// what the symbology's standard asks, or nothing: as the small module warns,
// written as asked.
QString barHeightWarning(const zint::Kind& kind, const LibraryChoice& library,
                         const formats::ExportPlan& plan, const formats::Shape& shape);
// The same of a label's symbol, `moduleMm` wide with bars `barHeightMm` high
// as `reshape` draws them: what a sheet says of each label.
std::function<QString(double moduleMm, double barHeightMm, const draw::Reshape& reshape)>
barHeightNote(const zint::Kind& kind, const LibraryChoice& library);

// Draws the data as the window does, or through the library where the choice
// says so. EAN/UPC data is taken as printed (printedCode()): a wrong check
// digit is refused with the right one named.
SymbolResult drawChosen(SymbolSurfaces& surfaces, const zint::Kind& kind, const linear::Options& options,
                        const LibraryChoice& library, const QString& data);

} // namespace jobs
