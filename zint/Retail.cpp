#include "zint/Internal.h"

#include "ean/PrintedCode.h"

#include <zint.h>

#include <cstring>
#include <optional>

namespace zint {

QString wrongLength(const Kind& kind, const QString& wanted, qsizetype got)
{
    return QStringLiteral("%1 takes %2; this is %3 digits").arg(title(kind), wanted).arg(got);
}

namespace {

std::optional<errors::Error> notDigit(const Kind& kind, const QString& text)
{
    for (qsizetype i = 0; i < text.size(); ++i)
        if (!text[i].isDigit() || text[i].unicode() > u'9')
            return errors::refusedData(QStringLiteral("Invalid character %1 %2: %3 takes digits only")
                                           .arg(charName(text[i]), at(i), title(kind)),
                                       i);
    return {};
}

// The number as printed that an EAN/UPC kind takes; nothing for the rest.
std::optional<ean::PrintedForm> printedFormOf(const Kind& kind)
{
    // EAN-8 and JAN-13 are libzint's EAN-13 symbology: only their names tell.
    if (named(kind, "ean8"))
        return ean::PrintedForm::Ean8;
    if (named(kind, "jan13"))
        return ean::PrintedForm::Jan13;
    switch (kind.id) {
    case BARCODE_EANX: return ean::PrintedForm::Ean13;
    case BARCODE_UPCA: return ean::PrintedForm::UpcA;
    case BARCODE_UPCE: return ean::PrintedForm::UpcE;
    case BARCODE_ISBNX: return ean::PrintedForm::Isbn;
    default: return std::nullopt;
    }
}

} // namespace

// The EAN/UPC family as users type it: checked as the command line and both
// windows check a number as printed (one check, one wording), the add-on
// after "+" or in its own box.
Prepared prepareRetail(const Kind& kind, const QString& data, const Options& options)
{
    QString main = data;
    QString addon = options.addon;
    const qsizetype plus = data.indexOf(u'+');
    if (plus >= 0) {
        main = data.left(plus);
        if (addon.isEmpty())
            addon = data.mid(plus + 1);
    }
    if (const std::optional<ean::PrintedForm> form = printedFormOf(kind)) {
        const ean::PrintedCode printed = ean::printedCode(*form, main);
        if (!printed.ok())
            return {{}, {}, printed.error};
        // libzint takes eight digits as an EAN-13 to be padded, so EAN-8 goes
        // without the check digit it adds again; an ISBN-10 goes as its EAN.
        main = *form == ean::PrintedForm::Ean8 ? printed.withoutCheck() : printed.code;
    } else if (auto bad = notDigit(kind, main)) {
        return {{}, {}, bad};
    }
    if (!addon.isEmpty()) {
        if (!isDigits(addon) || (addon.size() != 2 && addon.size() != 5))
            return {{},
                    {},
                    errors::refusedData(QStringLiteral("An add-on is 2 or 5 digits, not \"%1\"").arg(addon))};
        main += u'+' + addon;
    }
    return {main, {}, {}};
}

} // namespace zint
