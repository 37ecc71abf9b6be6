#pragma once

#include "jobs/Surfaces.h"
#include "zint/Symbols.h"

#include <QString>
#include <QStringList>
#include <QStringView>

#include <span>

namespace jobs {

// A symbology is its row of the kinds table (zint/Symbols.h) on every path.
// The window's own are rows too, which name the window's encoder (`own`).

// Those rows, in the order of the window's buttons; EAN-8, which has no
// button on view, last.
std::span<const zint::Kind* const> windowKinds();
// The row the window's encoder draws.
const zint::Kind& kindOf(zint::Own own);

// Among the window's, by display name or command-line name, either exactly
// as the table has it; nullptr when none is.
const zint::Kind* symbologyNamed(QStringView name);

// Among the window's with a button, by command-line name (code39, itf, ...)
// or display name, in any case, with spaces and punctuation left out
// ("Code-128" is code128); nullptr when none is.
const zint::Kind* symbologyFromName(const QString& name);

// Every symbology beyond these is libzint's (zint/Symbols.h), drawn on
// SurfaceId::picSymbol. By its name or title, in any case; nullptr for a name
// one of the window's buttons answers to, which keeps its own encoder.
const zint::Kind* libraryKindNamed(QStringView name);
std::span<const zint::Kind> libraryKinds();
// The names -t takes that are nearest to an unknown one, nearest first, for
// "did you mean".
QStringList closestSymbologyNames(QStringView name, int count = 5);

// Where the window's encoder of the kind draws it; picSymbol for libzint's.
SurfaceId surfaceFor(const zint::Kind& kind);

} // namespace jobs
