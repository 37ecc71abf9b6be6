#include "zint/Internal.h"

#include <zint.h>

#include <QRegularExpression>

#include <algorithm>

namespace zint {

using errors::Error;
using errors::refusedData;

// Positions are counted from 1, as people count characters.
QString at(qsizetype index)
{
    return QStringLiteral("at position %1").arg(index + 1);
}

QString charName(QChar c)
{
    if (c.isPrint() && c != u' ')
        return QStringLiteral("\"%1\"").arg(c);
    return QStringLiteral("U+%1").arg(c.unicode(), 4, 16, QChar(u'0')).toUpper();
}

// The character at `index` whole: an emoji is two UTF-16 units, and naming
// its first alone names no character anyone typed.
QString charNameAt(const QString& data, qsizetype index)
{
    const QChar c = data[index];
    if (!c.isHighSurrogate() || index + 1 >= data.size() || !data[index + 1].isLowSurrogate())
        return charName(c);
    const char32_t code = QChar::surrogateToUcs4(c, data[index + 1]);
    if (QChar::isPrint(code))
        return QStringLiteral("\"%1\"").arg(data.mid(index, 2));
    return QStringLiteral("U+%1").arg(quint32(code), 4, 16, QChar(u'0')).toUpper();
}

namespace {

// The first character of `data` that the set libzint names in its message
// ("digits only", "digits and \"-\" only", "digits, \"X\" and \"+\" only")
// leaves out; -1 when the set is not one of those or all are in it.
qsizetype firstOutside(const QString& data, const QString& message)
{
    static const QRegularExpression set(QStringLiteral("\\(([^()]*) only\\)"));
    const QRegularExpressionMatch m = set.match(message);
    if (!m.hasMatch())
        return -1;
    const QString allowed = m.captured(1);
    const bool digits = allowed.contains(QLatin1String("digits"));
    QString chars;
    static const QRegularExpression quoted(QStringLiteral("\"([^\"]+)\""));
    for (auto it = quoted.globalMatch(allowed); it.hasNext();) {
        const QString q = it.next().captured(1);
        if (q.size() == 3 && q[1] == u'-') {
            for (char16_t c = q[0].unicode(); c <= q[2].unicode(); ++c)
                chars += QChar(c);
        } else {
            chars += q;
        }
    }
    if (!digits && chars.isEmpty())
        return -1;
    for (qsizetype i = 0; i < data.size(); ++i) {
        const QChar c = data[i];
        if (!(digits && c >= u'0' && c <= u'9') && !chars.contains(c))
            return i;
    }
    return -1;
}

// The first character outside what an ASCII-only symbology takes.
qsizetype firstNonAscii(const QString& data)
{
    for (qsizetype i = 0; i < data.size(); ++i)
        if (data[i].unicode() > 0x7E)
            return i;
    return -1;
}

int encodeOnly(const Kind& kind, const Prepared& prepared, const Options& options)
{
    SymbolPtr symbol = configured(kind, prepared, options);
    if (!symbol)
        return ZINT_ERROR_MEMORY;
    const QByteArray bytes = prepared.data.toUtf8();
    const int code = ZBarcode_Encode(symbol.get(), reinterpret_cast<const unsigned char*>(bytes.constData()),
                                     int(bytes.size()));
    // A size chosen and enlarged holds less than this data.
    const bool enlarged = options.symbolSize > 0 && code > 0 && code < ZINT_ERROR &&
                          findingOf(code, QString::fromUtf8(symbol->errtxt)) == Finding::SizeEnlarged;
    return enlarged ? ZINT_ERROR_TOO_LONG : code;
}

// The most characters of this data that the symbol at these options holds:
// its prefixes tried, since how much fits depends on the characters.
qsizetype mostThatFits(const Kind& kind, const Prepared& prepared, const Options& options)
{
    qsizetype lo = 0;                    // fits (an empty prefix is taken as fitting)
    qsizetype hi = prepared.data.size(); // does not fit
    while (hi - lo > 1) {
        const qsizetype mid = lo + (hi - lo) / 2;
        Prepared prefix = prepared;
        prefix.data.truncate(mid);
        if (prefix.data.back().isHighSurrogate())
            prefix.data.chop(1);
        if (encodeOnly(kind, prefix, options) < ZINT_ERROR)
            lo = mid;
        else
            hi = mid;
    }
    return lo;
}

Error lengthRefused(const Kind& kind, const Prepared& prepared, const QString& lengths)
{
    const QString unit =
        lengths.endsWith(QLatin1String("digits")) ? QStringLiteral("digits") : QStringLiteral("characters");
    return refusedData(QStringLiteral("%1 takes %2; this is %3 %4")
                           .arg(title(kind), lengths)
                           .arg(prepared.data.size())
                           .arg(unit));
}

} // namespace

Error tooLong(const Kind& kind, const Prepared& prepared, const Options& options, const QString& message)
{
    QString where = title(kind);
    if (!options.ecc.isEmpty())
        where += QStringLiteral(" at level %1").arg(options.ecc);
    if (options.symbolSize > 0) {
        const QStringList sizes = symbolSizes(kind);
        if (options.symbolSize <= sizes.size())
            where += QStringLiteral(" at size %1").arg(sizes[options.symbolSize - 1]);
    }
    static const QRegularExpression maximum(QStringLiteral("(\\d+) (?:character|digit)s? maximum"));
    if (const QRegularExpressionMatch m = maximum.match(message); m.hasMatch())
        return refusedData(
            QStringLiteral("Too long for %1: at most %2 characters").arg(where, m.captured(1)));
    // GS1 data cut short is no longer GS1 data, and a composite's parts are
    // two: the limit is not a character count there.
    if (kind.options & Gs1 || !prepared.primary.isEmpty())
        return refusedData(QStringLiteral("Too long for %1").arg(where));
    const qsizetype most = mostThatFits(kind, prepared, options);
    if (most == 0) {
        // Not even its first character fits: what is wrong is that
        // character, which libzint checks only after the length.
        Prepared first = prepared;
        first.data.truncate(first.data.front().isHighSurrogate() ? 2 : 1);
        SymbolPtr symbol = configured(kind, first, options);
        const QByteArray bytes = first.data.toUtf8();
        const int code =
            symbol ? ZBarcode_Encode(symbol.get(), reinterpret_cast<const unsigned char*>(bytes.constData()),
                                     int(bytes.size()))
                   : ZINT_ERROR_MEMORY;
        if (code >= ZINT_ERROR && code != ZINT_ERROR_TOO_LONG && code != ZINT_ERROR_MEMORY)
            return plainError(kind, first, options, code, QString::fromUtf8(symbol->errtxt));
        return refusedData(QStringLiteral("Too long for %1").arg(where));
    }
    return refusedData(
        QStringLiteral("Too long for %1: at most %2 characters of this data").arg(where).arg(most));
}

namespace {

// libzint's finding against a GS1 rule ("AI (17) position 3: Invalid month
// '13'"), its position counted in the AI's data and of a composite's part,
// put as where it is in the data as typed.
std::optional<Error> gs1Rule(const Prepared& prepared, const QString& message)
{
    static const QRegularExpression rule(
        QStringLiteral("^AI \\((\\d+)\\) position (\\d+): (.+?)( in (?:linear|2D) component)?$"));
    const QRegularExpressionMatch m = rule.match(message);
    if (!m.hasMatch())
        return {};
    const bool linear = m.captured(4).contains(QLatin1String("linear"));
    // The composite part follows the linear part and its "|".
    const QString& part = linear ? prepared.primary : prepared.data;
    const qsizetype offset = !linear && !prepared.primary.isEmpty() ? prepared.primary.size() + 1 : 0;
    QString what = m.captured(3);
    // GS1 names its character sets by number, which a user does not know.
    static const QRegularExpression cset(QStringLiteral("^Invalid CSET \\d+ character"));
    const bool outsideSet = what.contains(cset);
    what.replace(cset, QStringLiteral("Invalid character"));
    const qsizetype bracket = part.indexOf(QStringLiteral("[%1]").arg(m.captured(1)));
    if (bracket < 0)
        return refusedData(QStringLiteral("%1 in AI (%2)").arg(what, m.captured(1)));
    const qsizetype index = offset + bracket + m.captured(1).size() + 2 + m.captured(2).toInt() - 1;
    return refusedData(
        QStringLiteral("%1 in AI (%2) %3%4")
            .arg(what, m.captured(1), at(index),
                 outsideSet ? QStringLiteral(": GS1 allows no such character there") : QString()),
        index);
}

} // namespace

namespace {

// A character outside the set the message names, where it is in the data;
// none when the message names no set that finds one.
std::optional<Error> characterRefused(const Kind& kind, const Prepared& prepared, const QString& message)
{
    // A set that holds for the first characters alone, as Australia Post's
    // DPID: "Invalid character in DPID (first 8 characters) (digits only)".
    static const QRegularExpression firstPart(
        QStringLiteral("\\(first (\\d+) characters\\) \\(([^()]*) only\\)"));
    if (const QRegularExpressionMatch m = firstPart.match(message); m.hasMatch()) {
        const qsizetype count = m.captured(1).toInt();
        const qsizetype bad =
            firstOutside(prepared.data.left(count), QStringLiteral("(%1 only)").arg(m.captured(2)));
        if (bad >= 0)
            return refusedData(
                QStringLiteral("Invalid character %1 %2: %3 takes %4 only in its first %5 characters")
                    .arg(charNameAt(prepared.data, bad), at(bad), title(kind), m.captured(2))
                    .arg(count),
                bad);
    }
    qsizetype bad = firstOutside(prepared.data, message);
    if (bad < 0 && message.contains(QLatin1String("ASCII")))
        bad = firstNonAscii(prepared.data);
    if (bad < 0 && message.contains(QLatin1String("8859-1")))
        bad = std::ranges::find_if(prepared.data, [](QChar c) { return c.unicode() > 0xFF; }) -
              prepared.data.begin();
    if (bad < 0 || bad >= prepared.data.size())
        return {};
    static const QRegularExpression set(QStringLiteral("\\(([^()]*)\\)"));
    const QRegularExpressionMatch m = set.match(message);
    return refusedData(m.hasMatch()
                           ? QStringLiteral("Invalid character %1 %2: %3 takes %4")
                                 .arg(charNameAt(prepared.data, bad), at(bad), title(kind), m.captured(1))
                           : QStringLiteral("Invalid character %1 %2 for %3")
                                 .arg(charNameAt(prepared.data, bad), at(bad), title(kind)),
                       bad);
}

} // namespace

// libzint's message in the program's words: what is wrong and where.
Error plainError(const Kind& kind, const Prepared& prepared, const Options& options, int code,
                 const QString& raw)
{
    QString message = withoutNumber(raw);
    switch (findingOf(code, raw)) {
    case Finding::CheckDigit: {
        static const QRegularExpression checkDigit(QStringLiteral("'(.)', expecting '(.)'"));
        if (const QRegularExpressionMatch m = checkDigit.match(message); m.hasMatch())
            return refusedData(
                QStringLiteral("The check digit is %1, not %2").arg(m.captured(2), m.captured(1)));
        break;
    }
    case Finding::Gs1Rule:
        if (std::optional<Error> rule = gs1Rule(prepared, message))
            return *rule;
        break;
    case Finding::Length:
        if (const QString lengths = lengthsTaken(message); !lengths.isEmpty())
            return lengthRefused(kind, prepared, lengths);
        break;
    case Finding::TooLong: return tooLong(kind, prepared, options, message);
    case Finding::Character:
        if (std::optional<Error> bad = characterRefused(kind, prepared, message))
            return *bad;
        break;
    case Finding::SizeEnlarged: // a warning, refused before the symbol is laid out
    case Finding::Other: break;
    }
    if (message.isEmpty())
        return refusedData(QStringLiteral("%1 cannot encode this data").arg(title(kind)));
    message[0] = message[0].toUpper();
    return refusedData(QStringLiteral("%1: %2").arg(title(kind), message));
}

// What libzint only warns about but a user would not want written: a
// larger symbol than the size chosen, and a length the symbology's standard
// does not have (a POSTNET of 6 digits, which no sorting machine takes).
std::optional<Error> refusedWarning(const Kind& kind, const Prepared& prepared, const Options& options,
                                    int code, const char* message)
{
    if (code <= 0 || code >= ZINT_ERROR)
        return {};
    const QString text = QString::fromUtf8(message);
    switch (findingOf(code, text)) {
    case Finding::SizeEnlarged:
        if (options.symbolSize > 0)
            return tooLong(kind, prepared, options, QString());
        break;
    case Finding::Length:
        if (const QString lengths = lengthsTaken(withoutNumber(text)); !lengths.isEmpty())
            return lengthRefused(kind, prepared, lengths);
        break;
    default: break;
    }
    return {};
}

} // namespace zint
