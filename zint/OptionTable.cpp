/*
 * Holds the table of option rows, with the functions that read and refuse each row's values, and
 * hands the table out in order or looks a row up by its command-line name. A row's parse turns the
 * text given into the form the options hold, badValue words the refusal when parse gives nothing,
 * and set stores an accepted value into the options. The error-correction and size rows draw both
 * their offered choices and the values they accept from eccLevels and symbolSizes, so the two
 * always agree.
 */
#include "zint/OptionTable.h"

#include <QRegularExpression>

#include <algorithm>

namespace zint {

namespace {

std::optional<QString> parseAddon(const Kind&, const QString& asked)
{
    // Anchored at both ends, so only exactly 2 or 5 digits pass: "12" and "12345" are taken, "123"
    // is refused, though the typing pattern lets up to 5 digits through one at a time.
    static const QRegularExpression digits(QStringLiteral("^(\\d{2}|\\d{5})$"));
    if (!digits.match(asked).hasMatch())
        return std::nullopt;
    // The kind is not consulted, so every symbology that takes an add-on accepts the same values,
    // and they are kept as given.
    return asked;
}

QString badAddon(const Kind&, const QString&, const QString& asked)
{
    return QStringLiteral("2 or 5 digits, not '%1'").arg(asked);
}

std::optional<QString> parseEcc(const Kind& kind, const QString& asked)
{
    // Matching ignores case but returns the list's own spelling, so "h" becomes "H" for qr. A kind
    // without the Ecc flag gets an empty list, and any value is refused.
    for (const QString& level : eccLevels(kind))
        if (level.compare(asked, Qt::CaseInsensitive) == 0)
            return level;
    return std::nullopt;
}

QString badEcc(const Kind& kind, const QString& title, const QString& asked)
{
    return QStringLiteral("%1 for %2, not '%3'")
        .arg(eccLevels(kind).join(QStringLiteral(", ")), title, asked);
}

// A size by its number from 1, by its whole name ("21x21 (version 1)"), or by
// the name before its note ("21x21").
std::optional<QString> parseSize(const Kind& kind, const QString& given)
{
    const QStringList sizes = symbolSizes(kind);
    // Trimmed once, so the number and name tests below both ignore surrounding spaces.
    const QString asked = given.trimmed();
    bool number = false;
    // A value that reads as an integer is judged only as a number and never as a name. With 4
    // sizes, "4" gives "4", " 07" gives "7", and "0" or "5" is refused.
    const int n = asked.toInt(&number);
    if (number)
        return n >= 1 && n <= sizes.size() ? std::optional(QString::number(n)) : std::nullopt;
    for (qsizetype i = 0; i < sizes.size(); ++i) {
        const QString& size = sizes.at(i);
        // section() keeps the text before " (", so "21x21 (version 1)" also matches "21x21". If
        // two sizes share a name, the first one found is the one chosen.
        if (size.compare(asked, Qt::CaseInsensitive) == 0 ||
            size.section(QStringLiteral(" ("), 0, 0).compare(asked, Qt::CaseInsensitive) == 0)
            return QString::number(i + 1);
    }
    return std::nullopt;
}

QString badSize(const Kind& kind, const QString& title, const QString& asked)
{
    // The asked value is trimmed as parseSize compared it, and the refusal lists every size name,
    // so its length grows with the symbology's sizes.
    const QStringList sizes = symbolSizes(kind);
    return QStringLiteral("1 to %1 or a size's name for %2 (%3), not '%4'")
        .arg(sizes.size())
        .arg(title, sizes.join(QStringLiteral(", ")), asked.trimmed());
}

// clang-format off
constexpr OptionRow kRows[] = {
    {
        .name = "addon",
        .valueName = "DIGITS",
        .help = "A 2- or 5-digit add-on (EAN-13, JAN-13, ISBN, UPC-A, EAN-8, UPC-E); the symbol is drawn "
                "in the standard proportions.",
        .key = "addon",
        .label = "&Add-on:",
        .toolTip = "A 2- or 5-digit add-on printed to the right of the symbol: a periodical's issue "
                   "number (2 digits) or a book's price (5 digits). Leave empty for none.",
        .takenBy = Addon,
        .choices = nullptr,
        .unset = "none",
        // A digit at a time: the drawing says what a wrong count is.
        .typing = "\\d{0,5}",
        .byNumber = false,
        .parse = parseAddon,
        .badValue = badAddon,
        .notTaken = "only EAN-13, JAN-13, ISBN, UPC-A, EAN-8 and UPC-E take an add-on",
        .set = [](Options& o, const QString& value) { o.addon = value; },
    },
    {
        .name = "ecc",
        .valueName = "LEVEL",
        .help = "Error correction level where the symbology has a choice: L, M, Q or H for qr; "
                "--list-types names the symbologies and their levels.",
        .key = "ecc",
        .label = "&Error correction:",
        .toolTip = "How much of the symbol may be damaged or covered and still read. A higher level "
                   "makes a larger symbol for the same data.",
        .takenBy = Ecc,
        .choices = eccLevels,
        .unset = "Default",
        .typing = nullptr,
        .byNumber = false,
        .parse = parseEcc,
        .badValue = badEcc,
        .notTaken = "it has no error correction level to choose",
        .set = [](Options& o, const QString& value) { o.ecc = value; },
    },
    {
        .name = "symbol-size",
        .valueName = "N",
        .help = "A 2D symbol's version or size: its number from 1, or its name such as 21x21 (default: "
                "the smallest that holds the data).",
        .key = "symbolSize",
        .label = "Symbol si&ze:",
        .toolTip = "The symbol's size or version. Automatic takes the smallest that holds the "
                   "data; a fixed size keeps a series of symbols alike, and is refused when the "
                   "data does not fit in it.",
        .takenBy = SymbolSize,
        .choices = symbolSizes,
        .unset = "Automatic",
        .typing = nullptr,
        .byNumber = true,
        .parse = parseSize,
        .badValue = badSize,
        .notTaken = "it has no choice of size",
        .set = [](Options& o, const QString& value) { o.symbolSize = value.toInt(); },
    },
};
// clang-format on

} // namespace

QString OptionRow::choiceValue(const Kind& kind, int index) const
{
    // A size carries its number from 1, whatever its name, so index 0 gives "1". A level carries
    // its name, and an index out of range gives an empty string through QStringList::value.
    return byNumber ? QString::number(index + 1) : choices(kind).value(index);
}

std::span<const OptionRow> optionRows()
{
    // The span covers the whole array, so the rows' order above is the order callers see.
    return kRows;
}

const OptionRow* optionRow(QStringView name)
{
    // A linear search comparing the name exactly and with case, so "ECC" finds no row.
    const auto row =
        std::ranges::find_if(kRows, [&](const OptionRow& r) { return name == QLatin1String(r.name); });
    return row == std::end(kRows) ? nullptr : row;
}

} // namespace zint
