#pragma once

#include "draw/Recording.h"

#include <QSize>

namespace draw {

// The rows a picture's bars take, top to bottom inclusive, in recorded pixels.
struct BarRows {
    int top = 0;
    int bottom = -1;
    // The rows of modules a stacked symbol's bars make: the bars' different
    // tops, separators (a module or two high) not counted.
    int rows = 1;
    // The bars' extent across, first bar's left to last bar's right, inclusive.
    int left = 0;
    int right = -1;
    // The bars' exact top and foot, where they lie between pixels (libzint's
    // layout sets some bars a fraction of a module off the grid); 0 and 0 for
    // the rows' own edges.
    double topEdge = 0;
    double footEdge = 0;
    bool empty() const { return bottom < top; }
    int height() const { return bottom - top + 1; }
    double exactTop() const { return footEdge > topEdge ? topEdge : double(top); }
    double exactFoot() const { return footEdge > topEdge ? footEdge : double(bottom + 1); }
    // The recorded pixels a bar height replaces: what the stretch maps onto it.
    double span() const { return exactFoot() - exactTop(); }
};

// Where the bars of a recording lie: from the highest bar's top to the foot
// the most bars share. Guard bars reaching lower (EAN, UPC) keep their
// extension below that foot; bars of several lengths with no common top (a
// four-state postal code) are measured to the lowest foot. Empty when the
// picture has no bars.
BarRows barRows(const Recording& recording);

// How a recording is drawn again at another size and turned: every
// recorded pixel becomes `unitsPerPixel` units across and down, except the
// bars' rows, which become `barUnits` units together; then the whole is
// turned by quarter turns clockwise.
struct Reshape {
    int unitsPerPixel = 1;
    BarRows bars;
    int barUnits = 0; // 0 keeps the bars as the scale makes them
    int quarterTurns = 0;
    // The recorded columns kept, `cropWidth` of them from `cropLeft`: the
    // symbol and its quiet zones without the rest of the window's margins.
    // They may reach beyond the recording, where the background continues.
    // 0 keeps every column.
    int cropLeft = 0;
    int cropWidth = 0;
    bool isIdentity() const
    {
        return unitsPerPixel == 1 && (barUnits == 0 || bars.empty()) && quarterTurns % 4 == 0 &&
               cropWidth == 0;
    }
};

QSize reshapedSize(QSize recorded, const Reshape& reshape);

// The recording drawn again through the reshape, as a recording of its own in
// the new units: every output (a file's pixels or vectors, the printer, the
// clipboard, the read-back) replays it as it replays any symbol. Layers are
// flattened; text keeps its font, scaled, and turns with the picture.
Recording reshaped(const Recording& recording, const Reshape& reshape);

} // namespace draw
