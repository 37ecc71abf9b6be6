// The data-to-encoder adapter: any bytes, as UTF-8 (invalid sequences
// included) or as UTF-16 (lone surrogates included), repeated into huge
// inputs, with any option, for any symbology. Whatever comes in, libzint is
// handed only what it takes, a refusal is the program's own words and never
// comes with a symbol, and a symbol always has something a decoder reads.
#include "FuzzInput.h"
#include "zint/Encode.h"
#include "zint/Symbols.h"

#include <zint.h>

#include <algorithm>

#include <QRegularExpression>



extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 3)
        return 0;
    const auto all = zint::kinds();
    const zint::Kind& kind = all[data[0] % all.size()];
    const std::uint8_t flags = data[1];
    data += 2;
    size -= 2;
    QString text;
    if (flags & 1) {
        text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    } else {
        text.resize(qsizetype(size / 2));
        for (std::size_t i = 0; i + 1 < size; i += 2)
            text[qsizetype(i / 2)] = QChar(char16_t(data[i] | (data[i + 1] << 8)));
    }
    // Huge inputs: the same data again and again, past what any symbol holds
    // or past what the adapter hands to libzint at all.
    if (flags & 2 && !text.isEmpty()) {
        const qsizetype target = flags & 4 ? zint::kMaxEncodedLength + 1 : 3000;
        const QString unit = text;
        while (text.size() < target)
            text += unit;
    }
    zint::Options options;
    const QStringList levels = zint::eccLevels(kind);
    if (flags & 8)
        options.ecc = levels.isEmpty() ? QStringLiteral("H") : levels[(flags >> 4) % levels.size()];
    if (flags & 16)
        options.symbolSize = (flags >> 5) % 8;
    if (flags & 32)
        options.addon = (flags & 64) ? QStringLiteral("12") : QStringLiteral("12345");
    options.showText = !(flags & 128);

    const errors::Result<zint::Encoding> encoded = zint::encode(kind, text, options);
    if (!encoded) {
        const errors::Error& error = encoded.error();
        static const QRegularExpression numbered(QStringLiteral("(Error|Warning) \\d"));
        FUZZ_REQUIRE(!error.text.contains(numbered));
        FUZZ_REQUIRE(error.kind == errors::Error::Kind::RefusedData);
        // A position is one the text names, and inside the data.
        if (error.position)
            FUZZ_REQUIRE(*error.position >= 0 && *error.position < text.size() &&
                         error.text.contains(QStringLiteral("at position %1").arg(*error.position + 1)));
        return 0;
    }
    const zint::Encoding& result = *encoded;
    FUZZ_REQUIRE(result.symbol);
    FUZZ_REQUIRE(text.size() <= zint::kMaxEncodedLength);
    if (result.layout == zint::Layout::Grid)
        FUZZ_REQUIRE(result.symbol->width > 0 && result.rowHeights.size() == size_t(result.symbol->rows) &&
                     std::ranges::all_of(result.rowHeights, [](int h) { return h > 0; }));
    else if (result.layout == zint::Layout::Bitmap)
        FUZZ_REQUIRE(result.symbol->bitmap && result.symbol->bitmap_width > 0 &&
                     result.symbol->bitmap_height > 0);
    else
        FUZZ_REQUIRE(result.symbol->vector && result.symbol->vector->width > 0 &&
                     result.symbol->vector->height > 0);
    FUZZ_REQUIRE(!result.reading.isEmpty());
    return 0;
}
