#include "jobs/Symbologies.h"

#include "jobs/EditDistance.h"

#include <algorithm>
#include <array>
#include <vector>

namespace output {

using zintsym::Own;

std::span<const zintsym::Kind* const> windowKinds()
{
    static const std::array<const zintsym::Kind*, size_t(Own::None)> rows = [] {
        std::array<const zintsym::Kind*, size_t(Own::None)> found{};
        for (const zintsym::Kind& kind : zintsym::kinds())
            if (kind.own != Own::None)
                found[size_t(kind.own)] = &kind;
        // libzint has every one of them, so the table always lists each.
        Q_ASSERT(std::ranges::none_of(found, [](const zintsym::Kind* kind) { return kind == nullptr; }));
        return found;
    }();
    return rows;
}

const zintsym::Kind& kindOf(Own own)
{
    return *windowKinds()[size_t(own)];
}

const zintsym::Kind* symbologyNamed(QStringView name)
{
    for (const zintsym::Kind* kind : windowKinds())
        if (name == QLatin1String(kind->title) || name == QLatin1String(kind->name))
            return kind;
    return nullptr;
}

const zintsym::Kind* symbologyFromName(const QString& name)
{
    // As people write them: "Code 128", "code-128" and "CODE128" are one.
    const QString key = zintsym::nameKey(name);
    for (const zintsym::Kind* kind : windowKinds())
        if (kind->button && !key.isEmpty() &&
            (key == zintsym::nameKey(QString::fromLatin1(kind->name)) ||
             key == zintsym::nameKey(QString::fromLatin1(kind->title))))
            return kind;
    return nullptr;
}

const zintsym::Kind* libraryKindNamed(QStringView name)
{
    // The window's buttons answer first; its hidden EAN-8 takes no add-on,
    // libzint's does.
    if (symbologyFromName(name.toString()))
        return nullptr;
    return zintsym::kindNamed(name);
}

QStringList closestSymbologyNames(QStringView name, int count)
{
    const QString wanted = zintsym::nameKey(name);
    std::vector<std::pair<int, QString>> scored;
    const auto score = [&](const char* shortName, const char* title) {
        const int distance = std::min(editDistance(wanted, zintsym::nameKey(QString::fromLatin1(shortName))),
                                      editDistance(wanted, zintsym::nameKey(QString::fromUtf8(title))));
        scored.emplace_back(distance, QString::fromLatin1(shortName));
    };
    for (const zintsym::Kind* kind : windowKinds())
        if (kind->button)
            score(kind->name, kind->title);
    for (const zintsym::Kind& kind : zintsym::kinds())
        if (kind.name && !symbologyFromName(QString::fromLatin1(kind.name)))
            score(kind.name, kind.title);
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

std::span<const zintsym::Kind> libraryKinds()
{
    return zintsym::kinds();
}

SurfaceId surfaceFor(const zintsym::Kind& kind)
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
    return SurfaceId::picSymbol;
}

} // namespace output
