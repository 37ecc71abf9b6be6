#include "zint/Internal.h"

#include "ean/EanEncoder.h"

#include <zint.h>

#include <algorithm>

namespace zint {

using ean::gs1CheckDigit;

namespace {

// HIBC's data as its carrier holds it: upper case, after the "+" flag, and
// closed by the modulo-43 check character of Code 39's character values.
QString hibcReading(const QString& data)
{
    static const QLatin1String kValues("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-. $/+%");
    const QString text = u'+' + data.toUpper();
    int sum = 0;
    for (QChar c : text)
        sum += std::max<qsizetype>(0, kValues.indexOf(c));
    return text + QChar(kValues[sum % 43]);
}

// Deutsche Post's Identcode and Leitcode are Interleaved 2 of 5 of the number,
// filled with zeros in front to its length, and a check digit weighted 4, 9,
// 4, ... from the left.
QString deutschePostReading(const QString& data, qsizetype length)
{
    const QString number = data.rightJustified(length, u'0');
    int sum = 0;
    for (qsizetype i = 0; i < number.size(); ++i)
        sum += (number[i].unicode() - u'0') * (i % 2 ? 9 : 4);
    return number + QChar(u'0' + (10 - sum % 10) % 10);
}

// Code 32 is Code 39 of the number with its check digit (as libzint's text
// shows it after the "A"), written in base 32 in six characters of an
// alphabet without vowels.
QString code32Reading(const QString& text)
{
    static const QLatin1String kDigits("0123456789BCDFGHJKLMNPQRSTUVWXYZ");
    qint64 number = 0;
    for (QChar c : text)
        if (c.isDigit() && c.unicode() <= u'9')
            number = number * 10 + (c.unicode() - u'0');
    QString out(6, u'0');
    for (qsizetype i = 5; i >= 0; --i, number /= 32)
        out[i] = QChar(kDigits[number % 32]);
    return out;
}

} // namespace

// What a decoder returns for the symbol libzint made.
QString readingOf(const Kind& kind, const zint_symbol& symbol, const Prepared& prepared)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(symbol.text));
    const QLatin1String decoder(kind.decoder ? kind.decoder : "");
    if (kind.options & Addon)
        return QString(text).replace(u'+', u' ');
    if (decoder == QLatin1String("DataBarExpanded"))
        return text.isEmpty() ? QString(prepared.data).replace(u'[', u'(').replace(u']', u')') : text;
    if (decoder == QLatin1String("DataBar")) {
        if (!text.isEmpty())
            return QString(text).remove(QStringLiteral("(01)"));
        // Stacked symbols show no text: the GTIN with its check digit.
        QString gtin = prepared.data.rightJustified(13, u'0');
        if (gtin.size() == 13)
            gtin += QChar(u'0' + gs1CheckDigit(gtin));
        return gtin;
    }
    if (kind.id == BARCODE_ITF14)
        return text;
    // An odd count of digits goes in with a 0 in front, which the symbol carries.
    if (kind.id == BARCODE_C25INTER && prepared.data.size() % 2 == 1)
        return QLatin1Char('0') + prepared.data;
    // Decoders leave Codabar's start and stop letters out.
    if (kind.id == BARCODE_CODABAR)
        return prepared.data.mid(1).chopped(1);
    if (kind.options & Gs1)
        return elementString(prepared.data, u'[', u']');
    if (kind.id == BARCODE_EAN14 || kind.id == BARCODE_NVE18)
        return elementString(text, u'(', u')');
    switch (kind.id) {
    case BARCODE_HIBC_128:
    case BARCODE_HIBC_39:
    case BARCODE_HIBC_DM:
    case BARCODE_HIBC_QR:
    case BARCODE_HIBC_PDF:
    case BARCODE_HIBC_MICPDF:
    case BARCODE_HIBC_BLOCKF:
    case BARCODE_HIBC_AZTEC: return hibcReading(prepared.data);
    case BARCODE_DPIDENT: return deutschePostReading(prepared.data, 11);
    case BARCODE_DPLEIT: return deutschePostReading(prepared.data, 13);
    // The PZN's own "-" flag is data; the "PZN" before it is only printed.
    case BARCODE_PZN: return QString(text).remove(QStringLiteral("PZN")).remove(u' ');
    case BARCODE_CODE32: return code32Reading(text);
    case BARCODE_DPD: return prepared.data.toUpper();
    default: return prepared.data;
    }
}

} // namespace zint
