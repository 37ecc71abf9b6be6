#include "ean/UpcCheck.h"

#include "ean/EanEncoder.h"

#include <QStringBuilder>

qint16 GetUPCCheckNumber(const QString& code)
{
    constexpr qsizetype kCounted = 21;
    QString counted = code.left(kCounted);
    for (QChar& c : counted)
        if (c.unicode() < u'0' || c.unicode() > u'9')
            c = u'0';
    // Weighed from the left, odd positions 3: the same as the standard rule
    // from the right for an odd count (eleven digits), and kept so for an even
    // one by a trailing 0, which adds nothing. The rule is reduced twice; the
    // last digit of 210 - sum, an older shortcut, is wrong once the sum passes
    // 210 (twelve nines sum to 216: it gives 6, the rule 4).
    if (counted.size() % 2 == 0)
        counted += u'0';
    return static_cast<qint16>(ean::gs1CheckDigit(counted));
}

QString withUPCCheckDigit(const QString& code)
{
    // One string made, not a number's and then the sum.
    return code % QChar(char16_t(u'0' + GetUPCCheckNumber(code)));
}
