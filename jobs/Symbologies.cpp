#include "jobs/Symbologies.h"

#include "jobs/EditDistance.h"

#include <algorithm>
#include <ranges>
#include <vector>

namespace output {

// Looked up by its enum's value.
static_assert(std::ranges::all_of(std::views::iota(size_t(0), kSymbologies.size()),
                                  [](size_t i) { return size_t(kSymbologies[i].symbology) == i; }));

const SymbologyInfo& symbologyInfo(Symbology symbology)
{
    return kSymbologies[size_t(symbology)];
}

std::optional<Symbology> symbologyNamed(QStringView name)
{
    for (const SymbologyInfo& info : kSymbologies)
        if (name == QLatin1String(info.displayName) || name == QLatin1String(info.cliName))
            return info.symbology;
    return std::nullopt;
}

std::optional<Symbology> symbologyFromName(const QString& name)
{
    // As people write them: "Code 128", "code-128" and "CODE128" are one.
    const QString key = zintsym::nameKey(name);
    for (const SymbologyInfo& s : kSymbologies)
        if (s.visible && !key.isEmpty() &&
            (key == zintsym::nameKey(QString::fromLatin1(s.cliName)) ||
             key == zintsym::nameKey(QString::fromLatin1(s.displayName))))
            return s.symbology;
    return std::nullopt;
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
    for (const SymbologyInfo& s : kSymbologies)
        if (s.visible)
            score(s.cliName, s.displayName);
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

const zintsym::Kind& kindOf(Symbology symbology)
{
    // The table lists the window's nine under the window's names.
    static const std::array<const zintsym::Kind*, kSymbologies.size()> rows = [] {
        std::array<const zintsym::Kind*, kSymbologies.size()> found{};
        for (size_t i = 0; i < found.size(); ++i) {
            found[i] = zintsym::kindNamed(QString::fromLatin1(kSymbologies[i].cliName));
            Q_ASSERT(found[i]);
        }
        return found;
    }();
    return *rows[size_t(symbology)];
}

QString symbologyTitle(Symbology symbology)
{
    return QString::fromLatin1(symbologyInfo(symbology).displayName);
}

} // namespace output
