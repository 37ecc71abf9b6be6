#include "zint/Internal.h"

#include "ean/EanEncoder.h"
#include "ean/PrintedCode.h"

#include <zint.h>

#include <cstring>

namespace zint {

using ean::gs1CheckDigit;
using errors::refusedData;

namespace {

// The digits of a GTIN-14 or SSCC without its check digit, for the kinds
// that take the number alone and add the check digit; 0 for the rest.
int keyDigits(int id)
{
    switch (id) {
    case BARCODE_ITF14:
    case BARCODE_EAN14: return 13;
    case BARCODE_NVE18: return 17;
    default: return 0;
    }
}

// Codabar as libraries print it, within its start and stop letters
// ("A31234000123456B"), or without them as the main window takes it, which
// then gets A at both ends as the main window draws it.
Prepared prepareCodabar(const QString& data)
{
    const auto startStop = [](QChar c) { return c.toUpper() >= u'A' && c.toUpper() <= u'D'; };
    const bool starts = startStop(data.front());
    const bool stops = data.size() > 1 && startStop(data.back());
    if (starts && stops)
        return {data.front().toUpper() + data.mid(1, data.size() - 2) + data.back().toUpper(), {}, {}};
    if (starts != stops) {
        const qsizetype lone = starts ? 0 : data.size() - 1;
        return {{},
                {},
                refusedData(QStringLiteral("Codabar takes start and stop letters at both ends or at neither: "
                                           "\"%1\" %2 has no partner")
                                .arg(data[lone])
                                .arg(at(lone)),
                            lone)};
    }
    // Checked here, where the positions are the ones typed: libzint would
    // count from the start letter added.
    static const QString kBody = QStringLiteral("0123456789-$:/.+");
    for (qsizetype i = starts ? 1 : 0; i < data.size() - (stops ? 1 : 0); ++i)
        if (!kBody.contains(data[i]))
            return {
                {},
                {},
                refusedData(QStringLiteral("Invalid character %1 %2: Codabar takes digits and - $ : / . + "
                                           "between its start and stop letters")
                                .arg(charName(data[i]), at(i)),
                            i)};
    if (starts)
        return {data.front().toUpper() + data.mid(1, data.size() - 2) + data.back().toUpper(), {}, {}};
    return {QLatin1Char('A') + data + QLatin1Char('A'), {}, {}};
}

} // namespace

Prepared prepare(const Kind& kind, const QString& data, const Options& options)
{
    if (data.isEmpty())
        return {{}, {}, refusedData(QStringLiteral("There is no data to encode"))};
    if (data.size() > kMaxEncodedLength)
        return {{},
                {},
                refusedData(
                    QStringLiteral("Too long for %1: the data is %2 characters, more than any symbol holds")
                        .arg(title(kind))
                        .arg(data.size()))};
    if (kind.group == Group::Retail)
        return prepareRetail(kind, data, options);
    if (!options.addon.isEmpty() && !(kind.options & Addon))
        return {{}, {}, refusedData(QStringLiteral("%1 takes no add-on").arg(title(kind)))};
    if (kind.id == BARCODE_CODABAR)
        return prepareCodabar(data);
    if (const int digits = keyDigits(kind.id); digits > 0) {
        // The number as printed, spaced or hyphenated as the EAN family is.
        const ean::PrintedDigits printed = ean::printedDigits(data);
        if (printed.bad >= 0)
            return {{},
                    {},
                    refusedData(QStringLiteral("Invalid character %1 %2: %3 takes digits only")
                                    .arg(charName(data[printed.bad]), at(printed.bad), title(kind)),
                                printed.bad)};
        const QString& number = printed.digits;
        if (number.size() > digits + 1)
            return {
                {},
                {},
                refusedData(wrongLength(
                    kind, QStringLiteral("%1 digits, or %2 with the check digit").arg(digits).arg(digits + 1),
                    number.size()))};
        if (number.size() <= digits)
            return {number, {}, {}}; // libzint puts the zeros in front of a shorter one
        // With its check digit last: libzint adds the check digit itself, so
        // it is checked here and left off.
        const int check = gs1CheckDigit(QStringView(number).first(digits));
        if (number.back().unicode() - u'0' != check)
            return {
                {},
                {},
                refusedData(QStringLiteral("The check digit is %1, not %2").arg(check).arg(number.back()))};
        return {number.first(digits), {}, {}};
    }
    if (ZBarcode_Cap(kind.id, ZINT_CAP_COMPOSITE)) {
        const qsizetype bar = data.indexOf(u'|');
        if (bar < 0)
            return {{},
                    {},
                    refusedData(QStringLiteral("A composite symbol takes the linear data, then |, then the "
                                               "composite part's AIs in brackets"))};
        const Bracketed composite = bracketedAis(data.mid(bar + 1), bar + 1);
        if (composite.error)
            return {{}, {}, composite.error};
        if (auto bad = gs1Brackets(composite.data, bar + 1))
            return {{}, {}, bad};
        // The linear part holds AIs too where it is GS1-128 or DataBar Expanded.
        const Bracketed linearPart = bracketedAis(data.left(bar));
        if (linearPart.error)
            return {{}, {}, linearPart.error};
        const QString& linear = linearPart.data;
        if (auto bad = linear.startsWith(u'[') ? gs1CheckDigits(linear) : std::nullopt)
            return {{}, {}, bad};
        if (auto bad = gs1CheckDigits(composite.data, bar + 1))
            return {{}, {}, bad};
        return {composite.data, linear, {}};
    }
    if (kind.options & Gs1) {
        const Bracketed bracketed = bracketedAis(data);
        if (bracketed.error)
            return {{}, {}, bracketed.error};
        if (auto bad = gs1Brackets(bracketed.data))
            return {{}, {}, bad};
        if (auto bad = gs1CheckDigits(bracketed.data))
            return {{}, {}, bad};
        return {bracketed.data, {}, {}};
    }
    return {data, {}, {}};
}

SymbolPtr configured(const Kind& kind, const Prepared& prepared, const Options& options)
{
    SymbolPtr symbol(ZBarcode_Create());
    if (!symbol)
        return symbol;
    symbol->symbology = kind.id;
    // One vector unit a module; the standard's quiet zones and, for EAN/UPC
    // and the rest that have one, its bar height.
    symbol->scale = 0.5f;
    symbol->output_options = BARCODE_QUIET_ZONES | COMPLIANT_HEIGHT;
    symbol->show_hrt = options.showText ? 1 : 0;
    if (kind.options & Gs1) {
        symbol->input_mode = GS1_MODE;
        // libzint finds GS1 data that breaks the standard's rules (a month
        // 13, a character outside an AI's set, an unknown country) and only
        // warns; such a label fails where its data is read, so it is refused.
        symbol->warn_level = WARN_FAIL_ALL;
    } else {
        // Text beyond Latin-1 gets the ECI of a character set that holds it,
        // which libzint picks itself.
        symbol->input_mode = UNICODE_MODE;
    }
    // PDF417's level 0 is a level of its own, the least correction, not
    // libzint's default (which grows with the data): chosen, it is put.
    if (const int level = eccOption(kind, options.ecc); level > 0 || (level == 0 && !options.ecc.isEmpty()))
        symbol->option_1 = level;
    if (options.symbolSize > 0 && options.symbolSize <= sizeCount(kind.id))
        symbol->option_2 = options.symbolSize;
    if (!prepared.primary.isEmpty()) {
        const QByteArray primary = prepared.primary.toUtf8().left(sizeof symbol->primary - 1);
        std::memcpy(symbol->primary, primary.constData(), size_t(primary.size()));
        symbol->primary[primary.size()] = 0;
    }
    return symbol;
}

} // namespace zint
