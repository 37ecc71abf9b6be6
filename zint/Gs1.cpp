#include "zint/Internal.h"

#include "ean/EanEncoder.h"

#include <zint.h>

#include <QHash>

#include <algorithm>

namespace zint {

using ean::gs1CheckDigit;

namespace {

// An AI's data ends with it where the GS1 standard fixes its length; any
// other is closed by a separator (GS) when another AI follows, which is how
// a scanner returns the element string.
bool fixedLength(QStringView ai)
{
    static const char* const kFixed[] = {"00", "01", "02", "03", "04", "11", "12", "13", "14", "15", "16",
                                         "17", "18", "19", "20", "31", "32", "33", "34", "35", "36", "41"};
    return ai.size() >= 2 &&
           std::ranges::any_of(kFixed, [&](const char* f) { return ai.first(2) == QLatin1String(f); });
}

// Where an AI's data ends in a modulo-10 check digit (GTINs, SSCCs, GLNs and
// the keys built on them): its place in the AI's data, from 1. A label with a
// wrong key fails at the scanner; libzint refuses it too, but counts the
// place in the AI's data alone, where the user looks for it in the whole.
int checkDigitPlace(QStringView ai)
{
    static const QHash<QString, int> kPlaces = {
        {QStringLiteral("00"), 18},   {QStringLiteral("01"), 14},   {QStringLiteral("02"), 14},
        {QStringLiteral("253"), 13},  {QStringLiteral("255"), 13},  {QStringLiteral("402"), 17},
        {QStringLiteral("410"), 13},  {QStringLiteral("411"), 13},  {QStringLiteral("412"), 13},
        {QStringLiteral("413"), 13},  {QStringLiteral("414"), 13},  {QStringLiteral("415"), 13},
        {QStringLiteral("416"), 13},  {QStringLiteral("417"), 13},  {QStringLiteral("8003"), 14},
        {QStringLiteral("8006"), 14}, {QStringLiteral("8017"), 18}, {QStringLiteral("8018"), 18},
        {QStringLiteral("8026"), 14},
    };
    return kPlaces.value(ai.toString(), 0);
}

} // namespace

Bracketed bracketedAis(const QString& data, qsizetype offset)
{
    if (!data.startsWith(u'('))
        return {data, {}};
    QString out = data;
    for (qsizetype i = 0; i < data.size(); ++i) {
        const QChar c = data[i];
        if (c == u'[' || c == u']')
            return {
                {},
                errors::refusedData(
                    QStringLiteral("GS1 data has its AIs in parentheses or in brackets, not both: \"%1\" %2")
                        .arg(c)
                        .arg(at(offset + i)),
                    offset + i)};
        if (c != u'(' && c != u')')
            continue;
        const qsizetype close = c == u'(' ? data.indexOf(u')', i + 1) : -1;
        const QStringView ai = close < 0 ? QStringView() : QStringView(data).mid(i + 1, close - i - 1);
        if (close < 0 || ai.size() < 2 || ai.size() > 4 || !isDigits(ai))
            return {{},
                    errors::refusedData(
                        QStringLiteral("\"%1\" %2 is no AI's: with the AIs in parentheses, the data can hold "
                                       "none; put the AIs in brackets, such as [10], to keep it")
                            .arg(c)
                            .arg(at(offset + i)),
                        offset + i)};
        out[i] = u'[';
        out[close] = u']';
        i = close;
    }
    return {out, {}};
}

// The GS1 data's brackets: every AI opened, closed, digits between.
std::optional<errors::Error> gs1Brackets(const QString& data, qsizetype offset)
{
    using errors::refusedData;
    if (!data.startsWith(u'['))
        return refusedData(
            QStringLiteral("GS1 data begins with an AI in brackets or parentheses, such as [01] or (01)"));
    for (qsizetype i = 0; i < data.size(); ++i) {
        const qsizetype typed = offset + i;
        if (data[i] == u']')
            return refusedData(QStringLiteral("Unbalanced bracket %1: \"]\" closes no AI").arg(at(typed)),
                               typed);
        if (data[i] != u'[')
            continue;
        const qsizetype close = data.indexOf(u']', i + 1);
        const qsizetype open = data.indexOf(u'[', i + 1);
        if (close < 0 || (open >= 0 && open < close))
            return refusedData(QStringLiteral("Unbalanced bracket %1: \"[\" is never closed").arg(at(typed)),
                               typed);
        const QStringView ai = QStringView(data).mid(i + 1, close - i - 1);
        if (ai.size() < 2 || ai.size() > 4 || !isDigits(ai))
            return refusedData(
                QStringLiteral("The AI %1 is not 2 to 4 digits: [%2]").arg(at(typed), ai.toString()), typed);
        i = close;
    }
    return {};
}

// "[01]…[10]AB" or "(01)…(10)AB" as a scanner returns the element string.
QString elementString(const QString& text, QChar open, QChar close)
{
    QString out;
    QString pendingAi;
    bool first = true;
    for (qsizetype i = 0; i < text.size();) {
        if (text[i] != open) {
            out += text[i++];
            continue;
        }
        const qsizetype end = text.indexOf(close, i + 1);
        if (end < 0)
            break;
        if (!first && !fixedLength(pendingAi))
            out += QChar(0x1D);
        first = false;
        pendingAi = text.mid(i + 1, end - i - 1);
        out += pendingAi;
        i = end + 1;
    }
    return out;
}

// The GS1 data's check digits, `data` standing at `offset` in what the user
// typed so the position points into that. Data too short or not digits is
// left to libzint, which says so.
std::optional<errors::Error> gs1CheckDigits(const QString& data, qsizetype offset)
{
    for (qsizetype i = data.indexOf(u'['); i >= 0; i = data.indexOf(u'[', i + 1)) {
        const qsizetype close = data.indexOf(u']', i + 1);
        if (close < 0)
            break;
        const QStringView ai = QStringView(data).mid(i + 1, close - i - 1);
        const int place = checkDigitPlace(ai);
        const qsizetype next = data.indexOf(u'[', close + 1);
        const QStringView value =
            QStringView(data).mid(close + 1, (next < 0 ? data.size() : next) - close - 1);
        if (place == 0 || value.size() < place || !isDigits(value.first(place)))
            continue;
        const int check = gs1CheckDigit(value.first(place - 1));
        const QChar given = value[place - 1];
        if (given.unicode() - u'0' != check)
            return errors::refusedData(QStringLiteral("The check digit of AI (%1) %2 is %3, not %4")
                                           .arg(ai.toString(), at(offset + close + place))
                                           .arg(check)
                                           .arg(given),
                                       offset + close + place);
    }
    return {};
}

QString gs1AsPrinted(const Kind& kind, const QString& data)
{
    // A composite's two parts are read apart, never as one text.
    if (!(kind.options & Gs1) || ZBarcode_Cap(kind.id, ZINT_CAP_COMPOSITE))
        return {};
    const Bracketed bracketed = bracketedAis(data);
    if (bracketed.error || gs1Brackets(bracketed.data))
        return {};
    return QString(bracketed.data).replace(u'[', u'(').replace(u']', u')');
}

} // namespace zint
