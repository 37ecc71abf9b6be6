/*
 * Gives, for each of the library's symbology ids, the error-correction levels and sizes it offers,
 * and turns a chosen level's name into its option_1 value. sizeCount gives how many option_2 sizes
 * there are, and sizeName names each one by encoding a single character at that size and reading
 * the result's rows and width. symbolSizes builds those names once per id and keeps them behind a
 * mutex. eccLevels and symbolSizes return empty lists for a kind whose options lack the matching
 * flag.
 */
#include "zint/Internal.h"

#include <zint.h>

#include <map>
#include <mutex>

namespace zint {

// How many sizes option_2 offers, from 1.
int sizeCount(int id)
{
    // Ids not listed give 0, so symbolSizes builds an empty list for them.
    switch (id) {
    case BARCODE_QRCODE:
    case BARCODE_HIBC_QR: return 40;
    case BARCODE_MICROQR: return 4;
    case BARCODE_DATAMATRIX:
    case BARCODE_HIBC_DM: return 30; // the ISO sizes, square then rectangular
    case BARCODE_AZTEC:
    case BARCODE_HIBC_AZTEC: return 36;
    case BARCODE_PDF417:
    case BARCODE_PDF417COMP:
    case BARCODE_HIBC_PDF: return 30;
    case BARCODE_MICROPDF417:
    case BARCODE_HIBC_MICPDF: return 4;
    case BARCODE_HANXIN: return 84;
    case BARCODE_GRIDMATRIX: return 13;
    case BARCODE_CODEONE: return 8; // A to H; S and T take digits only
    case BARCODE_RMQR: return 32;   // the rectangular sizes of the standard
    default: return 0;
    }
}

namespace {

// The levels as people name them, with libzint's option_1 for each.
struct Level {
    const char* name;
    int value;
};

// The order returned is the order in which the levels are offered and listed in refusals.
std::vector<Level> levelsOf(int id)
{
    switch (id) {
    case BARCODE_QRCODE:
    case BARCODE_HIBC_QR: return {{"L", 1}, {"M", 2}, {"Q", 3}, {"H", 4}};
    case BARCODE_MICROQR: return {{"L", 1}, {"M", 2}, {"Q", 3}};
    case BARCODE_AZTEC:
    case BARCODE_HIBC_AZTEC: return {{"10%", 1}, {"23%", 2}, {"36%", 3}, {"50%", 4}};
    case BARCODE_PDF417:
    case BARCODE_PDF417COMP:
    case BARCODE_HIBC_PDF:
        return {{"0", 0}, {"1", 1}, {"2", 2}, {"3", 3}, {"4", 4}, {"5", 5}, {"6", 6}, {"7", 7}, {"8", 8}};
    case BARCODE_HANXIN: return {{"L1", 1}, {"L2", 2}, {"L3", 3}, {"L4", 4}};
    case BARCODE_GRIDMATRIX: return {{"L1", 1}, {"L2", 2}, {"L3", 3}, {"L4", 4}, {"L5", 5}};
    case BARCODE_ULTRA: return {{"EC0", 1}, {"EC1", 2}, {"EC2", 3}, {"EC3", 4}, {"EC4", 5}, {"EC5", 6}};
    default: return {};
    }
}

// For these ids option_2 counts data columns, so they are named by that count and need no trial
// encoding.
bool columnsSized(int id)
{
    return id == BARCODE_PDF417 || id == BARCODE_PDF417COMP || id == BARCODE_HIBC_PDF ||
           id == BARCODE_MICROPDF417 || id == BARCODE_HIBC_MICPDF;
}

// The size libzint makes at option_2 = n, as people name it.
QString sizeName(int id, int n)
{
    if (columnsSized(id))
        return n == 1 ? QStringLiteral("1 data column") : QStringLiteral("%1 data columns").arg(n);
    // Encoding one character at size n lets the library report the dimensions, so the names follow
    // its own layouts.
    SymbolPtr symbol(ZBarcode_Create());
    symbol->symbology = id;
    symbol->option_2 = n;
    const char* data = id == BARCODE_HIBC_DM || id == BARCODE_HIBC_QR || id == BARCODE_HIBC_AZTEC ? "A" : "1";
    // If the encode fails, the size is still offered under a plain "size n" name.
    if (ZBarcode_Encode(symbol.get(), reinterpret_cast<const unsigned char*>(data), 1) >= ZINT_ERROR)
        return QStringLiteral("size %1").arg(n);
    const QString dims = QStringLiteral("%1x%2").arg(symbol->rows).arg(symbol->width);
    switch (id) {
    case BARCODE_QRCODE:
    case BARCODE_HIBC_QR:
    case BARCODE_HANXIN:
    case BARCODE_GRIDMATRIX: return QStringLiteral("%1 (version %2)").arg(dims).arg(n);
    case BARCODE_MICROQR: return QStringLiteral("%1 (M%2)").arg(dims).arg(n);
    case BARCODE_AZTEC:
    case BARCODE_HIBC_AZTEC:
        // Sizes 1 to 4 are compact with n layers, and later sizes restart the count: n=5 is named
        // "(1 layers)".
        return n <= 4 ? QStringLiteral("%1 (compact, %2 layers)").arg(dims).arg(n)
                      : QStringLiteral("%1 (%2 layers)").arg(dims).arg(n - 4);
    // The version letter counts from A, so n=3 gives "version C".
    case BARCODE_CODEONE: return QStringLiteral("%1 (version %2)").arg(dims).arg(QChar(u'A' + n - 1));
    default: return dims;
    }
}

} // namespace

// Returns 0 both when no level matches and for PDF417's level "0". The caller tells these apart by
// whether a level was given at all.
int eccOption(const Kind& kind, const QString& level)
{
    for (const Level& l : levelsOf(kind.id))
        if (level.compare(QLatin1String(l.name), Qt::CaseInsensitive) == 0)
            return l.value;
    return 0;
}

QStringList eccLevels(const Kind& kind)
{
    if (!(kind.options & Ecc))
        return {};
    QStringList levels;
    for (const Level& l : levelsOf(kind.id))
        levels << QString::fromLatin1(l.name);
    return levels;
}

QStringList symbolSizes(const Kind& kind)
{
    if (!(kind.options & SymbolSize))
        return {};
    // Worked out once per symbology, by encoding at each size.
    static std::mutex mutex;
    // Filled lazily, one entry per id. The lock is held during the trial encodings, so the first
    // call for an id blocks other callers until every size has been named.
    static std::map<int, QStringList> known;
    const std::lock_guard lock(mutex);
    auto it = known.find(kind.id);
    if (it == known.end()) {
        QStringList sizes;
        for (int n = 1; n <= sizeCount(kind.id); ++n)
            sizes << sizeName(kind.id, n);
        // emplace returns an iterator to the new entry, and the list it holds is then handed out
        // as a copy.
        it = known.emplace(kind.id, sizes).first;
    }
    return it->second;
}

} // namespace zint
