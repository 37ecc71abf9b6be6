#include "zint/Encode.h"

#include "zint/Internal.h"

#include <zint.h>

#include <cmath>

namespace zint {

void SymbolDeleter::operator()(zint_symbol* symbol) const
{
    ZBarcode_Delete(symbol);
}

bool drawnFromBitmap(const Kind& kind)
{
    return !ZBarcode_Cap(kind.id, ZINT_CAP_HRT) && kind.id != BARCODE_MAXICODE &&
           kind.id != BARCODE_DOTCODE && kind.id != BARCODE_ULTRA;
}

bool printsText(const Kind& kind)
{
    return ZBarcode_Cap(kind.id, ZINT_CAP_HRT) != 0;
}

namespace {

errors::Error refused(const QString& message)
{
    return errors::refusedData(message);
}

// The paper libzint's bitmap puts around the kinds drawn from their module
// rows, in modules on every side (the standards' quiet zones); -1 for the
// rest, drawn from the bitmap.
int gridQuietZone(int id)
{
    switch (id) {
    case BARCODE_QRCODE:
    case BARCODE_HIBC_QR:
    case BARCODE_UPNQR: return 4;
    case BARCODE_MICROQR:
    case BARCODE_RMQR: return 2;
    case BARCODE_DATAMATRIX:
    case BARCODE_HIBC_DM: return 1;
    case BARCODE_AZTEC:
    case BARCODE_HIBC_AZTEC:
    case BARCODE_AZRUNE:
    case BARCODE_CODEONE: return 0;
    case BARCODE_HANXIN: return 3;
    case BARCODE_GRIDMATRIX: return 6;
    case BARCODE_PDF417:
    case BARCODE_PDF417COMP:
    case BARCODE_HIBC_PDF: return 2;
    case BARCODE_MICROPDF417:
    case BARCODE_HIBC_MICPDF: return 1;
    default: return -1;
    }
}

// Each row's height in whole modules as the bitmap makes it: a row of no
// height of its own shares what the symbol's height leaves (a PDF417's rows
// are 3 modules high, a MicroPDF417's 2). Empty when any is not whole, which
// the bitmap would round.
std::vector<int> wholeRowHeights(const zint_symbol& symbol)
{
    if (symbol.rows <= 0 || symbol.rows > int(std::size(symbol.row_height)))
        return {};
    double fixed = 0;
    int shared = 0;
    for (int r = 0; r < symbol.rows; ++r) {
        if (symbol.row_height[r] > 0)
            fixed += symbol.row_height[r];
        else
            ++shared;
    }
    const double each = shared ? (symbol.height - fixed) / shared : 0;
    std::vector<int> heights;
    heights.reserve(size_t(symbol.rows));
    for (int r = 0; r < symbol.rows; ++r) {
        const double h = symbol.row_height[r] > 0 ? symbol.row_height[r] : each;
        const long whole = std::lround(h);
        if (whole < 1 || std::abs(h - double(whole)) > 1e-4)
            return {};
        heights.push_back(int(whole));
    }
    return heights;
}

} // namespace

errors::Result<Encoding> encode(const Kind& kind, const QString& data, const Options& options, bool fromGrid)
{
    Encoding result;
    const Prepared prepared = prepare(kind, data, options);
    if (prepared.error)
        return *prepared.error;
    if (!options.ecc.isEmpty() && eccLevels(kind).isEmpty())
        return refused(QStringLiteral("%1 has no error correction levels to choose").arg(title(kind)));
    if (!options.ecc.isEmpty() && !eccLevels(kind).contains(options.ecc, Qt::CaseInsensitive))
        return refused(QStringLiteral("%1 has no level \"%2\"; its levels are %3")
                           .arg(title(kind), options.ecc, eccLevels(kind).join(QStringLiteral(", "))));
    if (options.symbolSize < 0 || (options.symbolSize > 0 && options.symbolSize > sizeCount(kind.id)))
        return refused(sizeCount(kind.id) == 0 ? QStringLiteral("%1 has no sizes to choose").arg(title(kind))
                                               : QStringLiteral("%1 has sizes 1 to %2, not %3")
                                                     .arg(title(kind))
                                                     .arg(sizeCount(kind.id))
                                                     .arg(options.symbolSize));
    SymbolPtr symbol = configured(kind, prepared, options);
    if (!symbol)
        return refused(QStringLiteral("There is not enough memory to encode the data"));
    const QByteArray bytes = prepared.data.toUtf8();
    bool bitmap = drawnFromBitmap(kind);
    int code = ZBarcode_Encode(symbol.get(), reinterpret_cast<const unsigned char*>(bytes.constData()),
                               int(bytes.size()));
    if (std::optional<errors::Error> why = refusedWarning(kind, prepared, options, code, symbol->errtxt))
        return *why;
    // Postal bars stand at heights of their standard that are no whole number
    // of modules (Australia Post's 10, 6.3 and 2.6): the bitmap rounded them
    // to whole modules, 7 % short to 15 % long. Its vector layout keeps them
    // for every writer to draw at its own resolution.
    if (code < ZINT_ERROR && bitmap && kind.group == Group::Postal && wholeRowHeights(*symbol).empty())
        bitmap = false;
    const int quietZone = gridQuietZone(kind.id);
    if (code < ZINT_ERROR && fromGrid && bitmap && quietZone >= 0) {
        result.rowHeights = wholeRowHeights(*symbol);
        if (!result.rowHeights.empty() && symbol->width > 0 &&
            symbol->width <= 8 * int(std::size(symbol->encoded_data[0]))) {
            result.layout = Layout::Grid;
            result.quietZone = quietZone;
            result.reading = readingOf(kind, *symbol, prepared);
            result.symbol = std::move(symbol);
            return result;
        }
        result.rowHeights.clear();
    }
    // The bitmap as a byte a pixel, libzint's own colour codes: it skips
    // making three bytes of every pixel, which cost as much as the drawing.
    if (bitmap)
        symbol->output_options |= OUT_BUFFER_INTERMEDIATE;
    if (code < ZINT_ERROR)
        code = bitmap ? ZBarcode_Buffer(symbol.get(), 0) : ZBarcode_Buffer_Vector(symbol.get(), 0);
    if (code >= ZINT_ERROR || (bitmap ? !symbol->bitmap : !symbol->vector))
        return plainError(kind, prepared, options, code, QString::fromUtf8(symbol->errtxt));
    result.layout = bitmap ? Layout::Bitmap : Layout::Vector;
    result.reading = readingOf(kind, *symbol, prepared);
    result.symbol = std::move(symbol);
    return result;
}

} // namespace zint
