/*
 * Maps symbology names and the window's encoders onto rows of zint's kinds table. windowKinds
 * builds the rows the lookups here walk, once and indexed by Own: exact name matching, matching on
 * normalised names among rows with a button, a libzint lookup that gives way to those buttons, and
 * edit-distance suggestions.
 */
#include "jobs/Symbologies.h"

#include "jobs/EditDistance.h"

#include <algorithm>
#include <array>
#include <vector>

namespace jobs {

using zint::Own;

std::span<const zint::Kind* const> windowKinds()
{
    // The table is built once, on the first call. Slot i holds the row whose own is Own(i), so
    // Own::None sizes the array and has no slot of its own.
    static const std::array<const zint::Kind*, size_t(Own::None)> rows = [] {
        std::array<const zint::Kind*, size_t(Own::None)> found{};
        for (const zint::Kind& kind : zint::kinds())
            if (kind.own != Own::None)
                found[size_t(kind.own)] = &kind;
        // libzint has every one of them, so the table always lists each.
        Q_ASSERT(std::ranges::none_of(found, [](const zint::Kind* kind) { return kind == nullptr; }));
        return found;
    }();
    return rows;
}

const zint::Kind& kindOf(Own own)
{
    // Only an own below Own::None has a slot here.
    return *windowKinds()[size_t(own)];
}

const zint::Kind* symbologyNamed(QStringView name)
{
    for (const zint::Kind* kind : windowKinds())
        if (name == QLatin1String(kind->title) || name == QLatin1String(kind->name))
            return kind;
    return nullptr;
}

const zint::Kind* symbologyFromName(const QString& name)
{
    // As people write them: "Code 128", "code-128" and "CODE128" are one.
    const QString key = zint::nameKey(name);
    // An empty key matches no row, and rows without a button are skipped even when the name fits
    // them.
    for (const zint::Kind* kind : windowKinds())
        if (kind->button && !key.isEmpty() &&
            (key == zint::nameKey(QString::fromLatin1(kind->name)) ||
             key == zint::nameKey(QString::fromLatin1(kind->title))))
            return kind;
    return nullptr;
}

const zint::Kind* libraryKindNamed(QStringView name)
{
    // The window's buttons answer first; its hidden EAN-8 takes no add-on,
    // libzint's does.
    if (symbologyFromName(name.toString()))
        return nullptr;
    return zint::kindNamed(name);
}

QStringList closestSymbologyNames(QStringView name, int count)
{
    const QString wanted = zint::nameKey(name);
    std::vector<std::pair<int, QString>> scored;
    // A candidate's distance is the smaller of its distances to the name and to the title, both
    // normalised by nameKey; it is listed under its short name.
    const auto score = [&](const char* shortName, const char* title) {
        const int distance = std::min(editDistance(wanted, zint::nameKey(QString::fromLatin1(shortName))),
                                      editDistance(wanted, zint::nameKey(QString::fromUtf8(title))));
        scored.emplace_back(distance, QString::fromLatin1(shortName));
    };
    for (const zint::Kind* kind : windowKinds())
        if (kind->button)
            score(kind->name, kind->title);
    // libzint's rows whose name a button already answers to are skipped, so such a symbology is
    // listed only once.
    for (const zint::Kind& kind : zint::kinds())
        if (kind.name && !symbologyFromName(QString::fromLatin1(kind.name)))
            score(kind.name, kind.title);
    // stable_sort keeps ties in insertion order, so at equal distance the window's buttons come
    // before libzint's rows.
    std::stable_sort(scored.begin(), scored.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    QStringList names;
    for (const auto& [distance, shortName] : scored) {
        if (names.size() >= count)
            break;
        names << shortName;
    }
    return names;
}

std::span<const zint::Kind> libraryKinds()
{
    return zint::kinds();
}

SurfaceId surfaceFor(const zint::Kind& kind)
{
    switch (kind.own) {
    case Own::Code39:
    case Own::Interleaved2of5:
    case Own::Code128:
    case Own::Codabar: return SurfaceId::Picture1;
    case Own::Ean13:
    case Own::Jan13:
    case Own::Isbn:
    case Own::Ean8: return SurfaceId::picEan;
    case Own::UpcA: return SurfaceId::picUPC;
    case Own::None: break;
    }
    // Own::None, the rows libzint encodes, leaves the switch and draws on picSymbol.
    return SurfaceId::picSymbol;
}

} // namespace jobs
