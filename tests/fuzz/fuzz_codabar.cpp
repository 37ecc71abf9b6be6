// Codabar: data characters from the set between the "a" start and stop, seven
// elements each with a narrow gap, or the message naming the first bad one.
#include "FuzzInput.h"
#include "linear/CodabarEncoder.h"

#include <cstdio>
#include <cstdlib>

// Runs once per fuzz input. Each run either checks that the refusal message names the first
// character outside the set, or checks the shape of the symbol: its length, each character's wide
// count and the start and stop patterns.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const fuzz::Input in = fuzz::read(data, size);
    const linear::LinearSymbol s = linear::encodeCodabar(in.text);
    static const QString set = QStringLiteral("0123456789-$:/.+");
    if (!s.valid()) {
        FUZZ_REQUIRE(s.error->text.endsWith(QStringLiteral(" is Invalid")));
        // chopped(11) drops the eleven characters of " is Invalid", leaving the character the
        // message names; it must occur in the input, lie outside the set, and every character
        // before its first occurrence must be in the set.
        const QString bad = s.error->text.chopped(11);
        const qsizetype at = in.text.indexOf(bad);
        FUZZ_REQUIRE(at >= 0 && !set.contains(bad.at(0)));
        for (qsizetype i = 0; i < at; ++i)
            FUZZ_REQUIRE(set.contains(in.text.at(i)));
        return 0;
    }
    for (const QChar c : in.text)
        FUZZ_REQUIRE(set.contains(c));
    // The data characters plus the start and stop take seven elements each, with a narrow gap
    // between characters but not after the last, so "12" makes 4 characters and 4 * 8 - 1 = 31
    // elements.
    const qsizetype characters = in.text.size() + 2;
    FUZZ_REQUIRE(qsizetype(s.elements.size()) == characters * 8 - 1);
    for (qsizetype c = 0; c < characters; ++c) {
        int wide = 0;
        for (size_t j = 0; j < 7; ++j) {
            const char e = s.elements[size_t(c * 8) + j];
            FUZZ_REQUIRE(e == '0' || e == '1');
            wide += e == '1';
        }
        // Each character has two or three wide elements among its seven.
        FUZZ_REQUIRE(wide == 2 || wide == 3);
        if (c + 1 < characters)
            FUZZ_REQUIRE(s.elements[size_t(c * 8 + 7)] == '0');
    }
    // The start and the stop share one pattern.
    FUZZ_REQUIRE(s.elements.substr(0, 7) == "0011010");
    FUZZ_REQUIRE(s.elements.substr(s.elements.size() - 7) == "0011010");
    return 0;
}
