#include "zint/Internal.h"

#include <zint.h>

#include <QRegularExpression>

namespace zint {

namespace {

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

bool aboutLength(const QString& message)
{
    return (message.contains(QLatin1String("wrong length"), Qt::CaseInsensitive) ||
            message.contains(QLatin1String("length is not standard"), Qt::CaseInsensitive)) &&
           !lengthsTaken(message).isEmpty();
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
        if (code == ZINT_WARN_NONCOMPLIANT && aboutLength(message))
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
    if (aboutLength(message))
        return Finding::Length;
    if (code == ZINT_ERROR_TOO_LONG || message.contains(QLatin1String("too long"), Qt::CaseInsensitive))
        return Finding::TooLong;
    if (message.contains(QLatin1String("nvalid character")))
        return Finding::Character;
    return Finding::Other;
}

} // namespace

// The message after its number, as the program quotes it.
QString withoutNumber(QStringView message)
{
    if (messageNumber(message) == 0)
        return message.toString();
    const QStringView rest = message.mid(message.indexOf(u':') + 1);
    return (rest.startsWith(u' ') ? rest.mid(1) : rest).toString();
}

// The lengths the symbology takes, as a message of a wrong length names them
// in parentheses ("28 characters required", "should be between 7 and 18
// characters", "5, 9 or 11 characters"); empty when it names none.
QString lengthsTaken(const QString& message)
{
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

Finding findingOf(int code, QStringView message)
{
    if (const int number = messageNumber(message); number > 0)
        for (const Numbered& n : kNumbered)
            if (n.number == number)
                return n.finding;
    return findingByWording(code, withoutNumber(message));
}

} // namespace zint
