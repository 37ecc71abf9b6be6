#include "zint/Internal.h"

#include <zint.h>

#include <QRegularExpression>

#include <algorithm>

namespace zintsym {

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

// libzint 2.11's numbered messages, each for one finding: the number says
// what is wrong even where the wording would mislead (libzint's "Input too
// short" comes with the code of "too long"). Only the details, the lengths
// and character sets a message names, are still read from its words.
struct Numbered {
    int number;
    Finding finding;
};

constexpr Numbered kNumbered[] = {
    // A check digit not the data's.
    {270, Finding::CheckDigit},
    {274, Finding::CheckDigit},
    {275, Finding::CheckDigit},
    {276, Finding::CheckDigit},
    {280, Finding::CheckDigit},
    {281, Finding::CheckDigit},
    // An AI's data against a rule of GS1's, at a position in the AI's data.
    {261, Finding::Gs1Rule},
    // The lengths the symbology takes, refused or (the 47x and 780) warned of.
    {278, Finding::Length},
    {336, Finding::Length},
    {349, Finding::Length},
    {401, Finding::Length},
    {478, Finding::Length},
    {479, Finding::Length},
    {780, Finding::Length},
    {790, Finding::Length},
    // More than the symbol holds, at the size or level asked or at all.
    {202, Finding::TooLong},
    {283, Finding::TooLong},
    {290, Finding::TooLong},
    {301, Finding::TooLong},
    {303, Finding::TooLong},
    {305, Finding::TooLong},
    {307, Finding::TooLong},
    {309, Finding::TooLong},
    {311, Finding::TooLong},
    {313, Finding::TooLong},
    {315, Finding::TooLong},
    {320, Finding::TooLong},
    {322, Finding::TooLong},
    {323, Finding::TooLong},
    {325, Finding::TooLong},
    {328, Finding::TooLong},
    {330, Finding::TooLong},
    {333, Finding::TooLong},
    {340, Finding::TooLong},
    {342, Finding::TooLong},
    {345, Finding::TooLong},
    {347, Finding::TooLong},
    {350, Finding::TooLong},
    {354, Finding::TooLong},
    {356, Finding::TooLong},
    {360, Finding::TooLong},
    {370, Finding::TooLong},
    {372, Finding::TooLong},
    {380, Finding::TooLong},
    {382, Finding::TooLong},
    {390, Finding::TooLong},
    {392, Finding::TooLong},
    {403, Finding::TooLong},
    {413, Finding::TooLong},
    {450, Finding::TooLong},
    {463, Finding::TooLong},
    {464, Finding::TooLong},
    {467, Finding::TooLong},
    {474, Finding::TooLong},
    {480, Finding::TooLong},
    {482, Finding::TooLong},
    {484, Finding::TooLong},
    {486, Finding::TooLong},
    {488, Finding::TooLong},
    {490, Finding::TooLong},
    {492, Finding::TooLong},
    {494, Finding::TooLong},
    {496, Finding::TooLong},
    {505, Finding::TooLong},
    {507, Finding::TooLong},
    {522, Finding::TooLong},
    {531, Finding::TooLong},
    {534, Finding::TooLong},
    {541, Finding::TooLong},
    {542, Finding::TooLong},
    {553, Finding::TooLong},
    {561, Finding::TooLong},
    {562, Finding::TooLong},
    {569, Finding::TooLong},
    {573, Finding::TooLong},
    {578, Finding::TooLong},
    {580, Finding::TooLong},
    {760, Finding::TooLong},
    {777, Finding::TooLong},
    // A character outside the symbology's set (405: in its first characters).
    {203, Finding::Character},
    {204, Finding::Character},
    {284, Finding::Character},
    {285, Finding::Character},
    {300, Finding::Character},
    {302, Finding::Character},
    {304, Finding::Character},
    {306, Finding::Character},
    {308, Finding::Character},
    {310, Finding::Character},
    {312, Finding::Character},
    {314, Finding::Character},
    {316, Finding::Character},
    {321, Finding::Character},
    {324, Finding::Character},
    {326, Finding::Character},
    {331, Finding::Character},
    {334, Finding::Character},
    {346, Finding::Character},
    {348, Finding::Character},
    {351, Finding::Character},
    {355, Finding::Character},
    {357, Finding::Character},
    {361, Finding::Character},
    {371, Finding::Character},
    {377, Finding::Character},
    {381, Finding::Character},
    {383, Finding::Character},
    {393, Finding::Character},
    {404, Finding::Character},
    {405, Finding::Character},
    {451, Finding::Character},
    {481, Finding::Character},
    {483, Finding::Character},
    {485, Finding::Character},
    {487, Finding::Character},
    {489, Finding::Character},
    {491, Finding::Character},
    {493, Finding::Character},
    {495, Finding::Character},
    {497, Finding::Character},
    {508, Finding::Character},
    {581, Finding::Character},
    {791, Finding::Character},
    // Warnings of a larger symbol than the size asked: rows, columns or version.
    {469, Finding::SizeEnlarged},
    {470, Finding::SizeEnlarged},
    {748, Finding::SizeEnlarged},
    // Said in libzint's words: GS1 data it cannot take, values out of range, a
    // mail piece's fields, the ECI it added (a warning, and no fault).
    {222, Finding::Other},
    {251, Finding::Other},
    {252, Finding::Other},
    {259, Finding::Other},
    {352, Finding::Other},
    {353, Finding::Other},
    {358, Finding::Other},
    {362, Finding::Other},
    {411, Finding::Other},
    {445, Finding::Other},
    {452, Finding::Other},
    {582, Finding::Other},
    {583, Finding::Other},
    {584, Finding::Other},
    {586, Finding::Other},
    {587, Finding::Other},
};

// The number libzint puts before its message, "Error 336: " or "Warning
// 748: "; 0 when there is none.
int messageNumber(QStringView message)
{
    const qsizetype space = message.indexOf(u' ');
    const qsizetype colon = message.indexOf(u':');
    if (space <= 0 || colon <= space + 1)
        return 0;
    const QStringView digits = message.mid(space + 1, colon - space - 1);
    return isDigits(digits) && digits.size() <= 4 ? digits.toInt() : 0;
}

QString lengthsTaken(const QString& message);

// The message after its number, as the program quotes it.
QString withoutNumber(QStringView message)
{
    if (messageNumber(message) == 0)
        return message.toString();
    const QStringView rest = message.mid(message.indexOf(u':') + 1);
    return (rest.startsWith(u' ') ? rest.mid(1) : rest).toString();
}

// For a number of no libzint this program knows: its words, in the order
// that tells the more particular findings first.
Finding findingByWording(int code, const QString& message)
{
    if (code < ZINT_ERROR) {
        if (code == ZINT_WARN_INVALID_OPTION &&
            (message.contains(QLatin1String("size"), Qt::CaseInsensitive) ||
             message.contains(QLatin1String("Columns increased"), Qt::CaseInsensitive)))
            return Finding::SizeEnlarged;
        if (code == ZINT_WARN_NONCOMPLIANT && !lengthsTaken(message).isEmpty())
            return Finding::Length;
        return Finding::Other;
    }
    static const QRegularExpression checkDigit(
        QStringLiteral("[Ii]nvalid (?:\\w+ )?check digit '(.)', expecting '(.)'"));
    static const QRegularExpression rule(QStringLiteral("^AI \\(\\d+\\) position \\d+: "));
    if (checkDigit.match(message).hasMatch())
        return Finding::CheckDigit;
    if (rule.match(message).hasMatch())
        return Finding::Gs1Rule;
    if (!lengthsTaken(message).isEmpty())
        return Finding::Length;
    if (code == ZINT_ERROR_TOO_LONG || message.contains(QLatin1String("too long"), Qt::CaseInsensitive))
        return Finding::TooLong;
    if (message.contains(QLatin1String("nvalid character")))
        return Finding::Character;
    return Finding::Other;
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

// libzint's "wrong length" and "length is not standard": the lengths the
// symbology takes, as its message names them in parentheses ("28 characters
// required", "should be between 7 and 18 characters", "5, 9 or 11
// characters"); empty when the message is not about the length.
QString lengthsTaken(const QString& message)
{
    if (!message.contains(QLatin1String("wrong length"), Qt::CaseInsensitive) &&
        !message.contains(QLatin1String("length is not standard"), Qt::CaseInsensitive))
        return {};
    static const QRegularExpression named(
        QStringLiteral("\\(([^()]*\\d[^()]*(?:characters|digits)[^()]*)\\)"));
    QString lengths;
    for (auto it = named.globalMatch(message); it.hasNext();)
        lengths = it.next().captured(1);
    if (lengths.isEmpty())
        return {};
    static const QRegularExpression between(QStringLiteral("between (\\d+) and (\\d+)"));
    lengths.replace(between, QStringLiteral("\\1 to \\2"));
    static const QRegularExpression noise(QStringLiteral("^should be |\\s*\\b(?:required|only)\\b"));
    return lengths.remove(noise).trimmed();
}

QString lengthRefused(const Kind& kind, const Prepared& prepared, const QString& lengths)
{
    const QString unit =
        lengths.endsWith(QLatin1String("digits")) ? QStringLiteral("digits") : QStringLiteral("characters");
    return QStringLiteral("%1 takes %2; this is %3 %4")
        .arg(title(kind), lengths)
        .arg(prepared.data.size())
        .arg(unit);
}

} // namespace

QString tooLong(const Kind& kind, const Prepared& prepared, const Options& options, const QString& message)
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
        return QStringLiteral("Too long for %1: at most %2 characters").arg(where, m.captured(1));
    // GS1 data cut short is no longer GS1 data, and a composite's parts are
    // two: the limit is not a character count there.
    if (kind.options & Gs1 || !prepared.primary.isEmpty())
        return QStringLiteral("Too long for %1").arg(where);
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
        return QStringLiteral("Too long for %1").arg(where);
    }
    return QStringLiteral("Too long for %1: at most %2 characters of this data").arg(where).arg(most);
}

namespace {

// libzint's finding against a GS1 rule ("AI (17) position 3: Invalid month
// '13'"), its position counted in the AI's data and of a composite's part,
// put as where it is in the data as typed.
QString gs1Rule(const Prepared& prepared, const QString& message)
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
        return QStringLiteral("%1 in AI (%2)").arg(what, m.captured(1));
    const qsizetype index = offset + bracket + m.captured(1).size() + 2 + m.captured(2).toInt() - 1;
    return QStringLiteral("%1 in AI (%2) %3%4")
        .arg(what, m.captured(1), at(index),
             outsideSet ? QStringLiteral(": GS1 allows no such character there") : QString());
}

} // namespace

namespace {

// A character outside the set the message names, where it is in the data;
// empty when the message names no set that finds one.
QString characterRefused(const Kind& kind, const Prepared& prepared, const QString& message)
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
            return QStringLiteral("Invalid character %1 %2: %3 takes %4 only in its first %5 characters")
                .arg(charNameAt(prepared.data, bad), at(bad), title(kind), m.captured(2))
                .arg(count);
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
    return m.hasMatch() ? QStringLiteral("Invalid character %1 %2: %3 takes %4")
                              .arg(charNameAt(prepared.data, bad), at(bad), title(kind), m.captured(1))
                        : QStringLiteral("Invalid character %1 %2 for %3")
                              .arg(charNameAt(prepared.data, bad), at(bad), title(kind));
}

} // namespace

Finding findingOf(int code, QStringView message)
{
    if (const int number = messageNumber(message); number > 0)
        for (const Numbered& n : kNumbered)
            if (n.number == number)
                return n.finding;
    return findingByWording(code, withoutNumber(message));
}

// libzint's message in the program's words: what is wrong and where.
QString plainError(const Kind& kind, const Prepared& prepared, const Options& options, int code,
                   const QString& raw)
{
    QString message = withoutNumber(raw);
    switch (findingOf(code, raw)) {
    case Finding::CheckDigit: {
        static const QRegularExpression checkDigit(QStringLiteral("'(.)', expecting '(.)'"));
        if (const QRegularExpressionMatch m = checkDigit.match(message); m.hasMatch())
            return QStringLiteral("The check digit is %1, not %2").arg(m.captured(2), m.captured(1));
        break;
    }
    case Finding::Gs1Rule:
        if (const QString rule = gs1Rule(prepared, message); !rule.isEmpty())
            return rule;
        break;
    case Finding::Length:
        if (const QString lengths = lengthsTaken(message); !lengths.isEmpty())
            return lengthRefused(kind, prepared, lengths);
        break;
    case Finding::TooLong: return tooLong(kind, prepared, options, message);
    case Finding::Character:
        if (const QString bad = characterRefused(kind, prepared, message); !bad.isEmpty())
            return bad;
        break;
    case Finding::SizeEnlarged: // a warning, refused before the symbol is laid out
    case Finding::Other: break;
    }
    if (message.isEmpty())
        return QStringLiteral("%1 cannot encode this data").arg(title(kind));
    message[0] = message[0].toUpper();
    return QStringLiteral("%1: %2").arg(title(kind), message);
}

// What libzint only warns about but a user would not want written: a
// larger symbol than the size chosen, and a length the symbology's standard
// does not have (a POSTNET of 6 digits, which no sorting machine takes).
QString refusedWarning(const Kind& kind, const Prepared& prepared, const Options& options, int code,
                       const char* message)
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

} // namespace zintsym
