#pragma once

// What the adapter's own files hand each other, and nothing outside zint/
// but its tests includes: the data on its way to libzint, and the steps that
// check it, translate libzint's findings and say what a scanner reads.

#include "zint/Encode.h"
#include "zint/Symbols.h"

#include <QString>
#include <QStringView>

#include <algorithm>
#include <cstring>
#include <optional>

namespace zint {

inline bool named(const Kind& kind, const char* name)
{
    return std::strcmp(kind.name, name) == 0;
}

inline bool isDigits(QStringView text)
{
    return std::ranges::all_of(text, [](QChar c) { return c >= u'0' && c <= u'9'; });
}

inline QString title(const Kind& kind)
{
    return QString::fromUtf8(kind.title);
}

// ---- The data as libzint takes it (Prepare.cpp, Retail.cpp) ----

struct Prepared {
    QString data;    // as libzint takes it
    QString primary; // a composite symbol's linear part
    std::optional<errors::Error> error;
};

Prepared prepare(const Kind& kind, const QString& data, const Options& options);
// The EAN/UPC family, ISBN among it, with its add-on.
Prepared prepareRetail(const Kind& kind, const QString& data, const Options& options);
QString wrongLength(const Kind& kind, const QString& wanted, qsizetype got);
// A symbol set up with the options and the composite's linear part; null
// when there is no memory for one.
SymbolPtr configured(const Kind& kind, const Prepared& prepared, const Options& options);

// How many sizes option_2 offers, from 1; 0 where there is no choice (Options.cpp).
int sizeCount(int id);

// ---- GS1 data (Gs1.cpp) ----

// GS1 data as printed under the bars, "(01)09501101530003(17)261231", put in
// the brackets libzint takes. Taken only where every parenthesis opens or
// closes an AI, since GS1 lets parentheses stand in an AI's data too, and a
// guess would encode other data than the label's. Character for character the
// same length, so every position said stays the one typed.
struct Bracketed {
    QString data;
    std::optional<errors::Error> error;
};
Bracketed bracketedAis(const QString& data, qsizetype offset = 0);
// The brackets' faults: an AI never closed, a "]" closing none, an AI not 2
// to 4 digits; `data` standing at `offset` in what the user typed.
std::optional<errors::Error> gs1Brackets(const QString& data, qsizetype offset = 0);
// The first wrong check digit of an AI's key, `data` standing at `offset`
// in what the user typed so the position points into that.
std::optional<errors::Error> gs1CheckDigits(const QString& data, qsizetype offset = 0);
// "[01]…[10]AB" or "(01)…(10)AB" as a scanner returns the element string.
QString elementString(const QString& text, QChar open, QChar close);

// ---- libzint's findings: what each is about (Findings.cpp), in the program's words (Refusals.cpp) ----

// Positions are counted from 1, as people count characters.
QString at(qsizetype index);
// An error whose text says at(index) carries that index as its position.
QString charName(QChar c);

// What a finding of libzint's is about, which decides how it is said.
enum class Finding {
    Other,        // said in libzint's words, after the symbology's name
    CheckDigit,   // a check digit that is not the one the data gives
    Gs1Rule,      // an AI's data against a rule of GS1's
    Length,       // a length the symbology does not have
    TooLong,      // more than the symbol (at the size and level asked) holds
    Character,    // a character outside the symbology's set
    SizeEnlarged, // a warning: libzint made a larger symbol than the size asked
};

// The finding of libzint's return code and message: by the number libzint
// puts before its message ("Error 336: ..."), and by its wording only where
// the number is none libzint 2.11 is known to give for it.
Finding findingOf(int code, QStringView message);
// The message after libzint's number, as the program quotes it.
QString withoutNumber(QStringView message);
// The lengths a message of a wrong or non-standard length names ("28
// characters", "7 to 18 characters"); empty where it names none.
QString lengthsTaken(const QString& message);

errors::Error plainError(const Kind& kind, const Prepared& prepared, const Options& options, int code,
                         const QString& raw);
errors::Error tooLong(const Kind& kind, const Prepared& prepared, const Options& options,
                      const QString& message);
// A warning that means the symbol is not the one asked for; none for the rest.
std::optional<errors::Error> refusedWarning(const Kind& kind, const Prepared& prepared,
                                            const Options& options, int code, const char* message);

// ---- What a scanner reads (Readings.cpp) ----

QString readingOf(const Kind& kind, const zint_symbol& symbol, const Prepared& prepared);

} // namespace zint
