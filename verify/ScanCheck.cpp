#include "verify/ScanCheck.h"

#include "draw/RasterImage.h"

#include <QTransform>

#include <ZXing/ReadBarcode.h>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>
#include <utility>
#include <vector>

namespace verify {

namespace {

// The grey of each entry of a palette picture's table, as Qt converts the
// colour itself: the picture read directly and through Qt agree.
std::array<uchar, 256> paletteGreys(const QImage& image)
{
    // A batch reads thousands of pictures in the same colours: the last
    // table's greys are kept, per worker.
    thread_local QList<QRgb> lastTable;
    thread_local std::array<uchar, 256> lastLevels{};
    if (!lastTable.isEmpty() && image.colorTable() == lastTable)
        return lastLevels;
    QImage table(image.colorCount(), 1, QImage::Format_ARGB32);
    for (int i = 0; i < image.colorCount(); ++i)
        table.setPixel(i, 0, image.color(i));
    const QImage levels = table.convertToFormat(QImage::Format_Grayscale8);
    std::array<uchar, 256> level{};
    for (int i = 0; i < image.colorCount(); ++i)
        level[size_t(i)] = levels.constScanLine(0)[i];
    lastTable = image.colorTable();
    lastLevels = level;
    return level;
}

// Rows of palette indices become their greys, in place or into `grey`.
void indicesToGreys(const QImage& indices, QImage& grey, const std::array<uchar, 256>& level)
{
    const int width = indices.width();
    const int height = indices.height();
    // QImage's accessors are calls into the library: asked once, not per row.
    const uchar* from = indices.constBits();
    const qsizetype fromStride = indices.bytesPerLine();
    uchar* to = grey.bits();
    const qsizetype toStride = grey.bytesPerLine();
    // An export's palette of inks on white paper: each index is its grey's
    // complement, eight at a time.
    bool complement = true;
    for (int i = 0; i < 256 && complement; ++i)
        complement = level[size_t(i)] == 255 - i;
    for (int y = 0; y < height; ++y, from += fromStride, to += toStride) {
        if (complement) {
            draw::complementBytes(from, to, width);
            continue;
        }
        for (int x = 0; x < width; ++x)
            to[x] = level[from[x]];
    }
}

// An opaque colour picture holds few colours: two inks and the shades its
// label's edges blend between them. Each is converted once, as Qt converts it
// (Qt's colour-managed conversion of every pixel cost as much as the decode);
// a picture of more colours than a palette holds, or with any transparency,
// is left to Qt. Nothing when the picture is of another kind.
std::optional<QImage> greyOfFewColours(const QImage& image)
{
    if (image.format() != QImage::Format_RGB32 && image.format() != QImage::Format_ARGB32)
        return std::nullopt;
    QImage grey(image.size(), QImage::Format_Grayscale8);
    if (grey.isNull())
        return std::nullopt;
    // Each colour's index in the order first met, through a small open table
    // keyed by the colour; an opaque colour is never 0, the empty slot.
    constexpr size_t kSlots = 1024;
    std::array<QRgb, kSlots> keys{};
    std::array<uchar, kSlots> indexOf{};
    QList<QRgb> colours;
    colours.reserve(256);
    QRgb lastColour = 0;
    uchar lastIndex = 0;
    const int width = image.width();
    for (int y = 0; y < image.height(); ++y) {
        const auto* from = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        uchar* to = grey.scanLine(y);
        for (int x = 0; x < width; ++x) {
            const QRgb colour = from[x];
            if (colour != lastColour || colours.isEmpty()) {
                if (qAlpha(colour) != 255)
                    return std::nullopt;
                size_t slot = (colour * 2654435761u) >> 22; // the top 10 bits of a 32-bit hash
                while (keys[slot] != 0 && keys[slot] != colour)
                    slot = (slot + 1) % kSlots;
                if (keys[slot] == 0) {
                    if (colours.size() == 256)
                        return std::nullopt;
                    keys[slot] = colour;
                    indexOf[slot] = uchar(colours.size());
                    colours.append(colour);
                }
                lastColour = colour;
                lastIndex = indexOf[slot];
            }
            to[x] = lastIndex;
        }
    }
    QImage table(int(colours.size()), 1, QImage::Format_Indexed8);
    table.setColorTable(colours);
    indicesToGreys(grey, grey, paletteGreys(table));
    return grey;
}

// A colour picture drawn in black, white and greys between (a sheet's labels
// are) is its greys as they are: Qt converts an opaque grey colour to its own
// level. Nothing at the first pixel of another colour, or of another kind of
// picture.
std::optional<QImage> neutralGreys(const QImage& image)
{
    if (image.format() != QImage::Format_RGB32 && image.format() != QImage::Format_ARGB32)
        return std::nullopt;
    QImage grey(image.size(), QImage::Format_Grayscale8);
    if (grey.isNull())
        return std::nullopt;
    const int width = image.width();
    const uchar* fromRow = image.constBits();
    const qsizetype fromStride = image.bytesPerLine();
    uchar* to = grey.bits();
    const qsizetype toStride = grey.bytesPerLine();
    for (int y = 0; y < image.height(); ++y, fromRow += fromStride, to += toStride) {
        const auto* from = reinterpret_cast<const QRgb*>(fromRow);
        // Red, green and blue alike, and opaque (what Qt makes of a
        // translucent pixel is left to it): all pixels of a row are tested
        // before any is given up on, which the compiler can vectorise.
        QRgb mixed = 0;
        int x = 0;
#ifdef __SSE2__
        // Sixteen pixels at a time: each pixel's blue byte is its grey.
        const __m128i channels = _mm_set1_epi32(0xFFFF);
        const __m128i opaque = _mm_set1_epi32(int(0xFF000000u));
        const __m128i blue = _mm_set1_epi32(0xFF);
        __m128i mixedAll = _mm_setzero_si128();
        for (; x + 16 <= width; x += 16) {
            std::array<__m128i, 4> p;
            for (size_t i = 0; i < p.size(); ++i) {
                p[i] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + x + 4 * int(i)));
                const __m128i unlike = _mm_and_si128(_mm_xor_si128(p[i], _mm_srli_epi32(p[i], 8)), channels);
                const __m128i seeThrough = _mm_andnot_si128(p[i], opaque);
                mixedAll = _mm_or_si128(mixedAll, _mm_or_si128(unlike, seeThrough));
                p[i] = _mm_and_si128(p[i], blue);
            }
            const __m128i low = _mm_packs_epi32(p[0], p[1]);
            const __m128i high = _mm_packs_epi32(p[2], p[3]);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(to + x), _mm_packus_epi16(low, high));
        }
        alignas(16) std::array<QRgb, 4> lanes{};
        _mm_store_si128(reinterpret_cast<__m128i*>(lanes.data()), mixedAll);
        mixed = lanes[0] | lanes[1] | lanes[2] | lanes[3];
#endif
        for (; x < width; ++x) {
            const QRgb colour = from[x];
            mixed |= ((colour ^ (colour >> 8)) & 0xFFFF) | (~colour & 0xFF000000u);
            to[x] = uchar(colour);
        }
        if (mixed != 0)
            return std::nullopt;
    }
    return grey;
}

// The image in grey levels, one byte a pixel, as Qt converts it: shared, not
// copied, where it is grey already (the window's pictures are), and made
// directly for an export's palette or a colour picture of few colours.
QImage greyOf(const QImage& image)
{
    if (image.format() == QImage::Format_Grayscale8)
        return image;
    if (image.format() == QImage::Format_Indexed8 && image.colorCount() > 0) {
        QImage grey(image.size(), QImage::Format_Grayscale8);
        if (grey.isNull())
            return grey;
        indicesToGreys(image, grey, paletteGreys(image));
        return grey;
    }
    if (std::optional<QImage> grey = neutralGreys(image))
        return *grey;
    if (std::optional<QImage> grey = greyOfFewColours(image))
        return *grey;
    return image.convertToFormat(QImage::Format_Grayscale8);
}

// The darkest and the lightest grey of a grey picture, sixteen pixels at a time
// where the processor has the instructions for it.
std::pair<int, int> greyRange(const QImage& grey)
{
    const int width = grey.width();
    const uchar* row = grey.constBits();
    const qsizetype stride = grey.bytesPerLine();
    uchar darkest = 255;
    uchar lightest = 0;
    for (int y = 0; y < grey.height(); ++y, row += stride) {
        int x = 0;
#ifdef __SSE2__
        __m128i lo = _mm_set1_epi8(char(darkest));
        __m128i hi = _mm_set1_epi8(char(lightest));
        for (; x + 16 <= width; x += 16) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + x));
            lo = _mm_min_epu8(lo, v);
            hi = _mm_max_epu8(hi, v);
        }
        alignas(16) std::array<uchar, 16> los{};
        alignas(16) std::array<uchar, 16> his{};
        _mm_store_si128(reinterpret_cast<__m128i*>(los.data()), lo);
        _mm_store_si128(reinterpret_cast<__m128i*>(his.data()), hi);
        darkest = *std::min_element(los.begin(), los.end());
        lightest = *std::max_element(his.begin(), his.end());
#endif
        for (; x < width; ++x) {
            darkest = std::min(darkest, row[x]);
            lightest = std::max(lightest, row[x]);
        }
    }
    return {darkest, lightest};
}

// Paper around a printed symbol has the symbol's own background colour: the
// most common grey of the image's left edge, where every renderer leaves space.
uchar backgroundOf(const QImage& grey)
{
    std::array<int, 256> counts{};
    for (int y = 0; y < grey.height(); ++y)
        ++counts[grey.constScanLine(y)[0]];
    return uchar(std::max_element(counts.begin(), counts.end()) - counts.begin());
}

// The narrowest run of dark or light pixels between the first and the last
// dark one along a row and a column through the middle: a module's width in
// pixels, or less where a label's edge or a smoothed bar is crossed. 0 when
// neither crosses anything dark.
int narrowestRun(const QImage& grey)
{
    constexpr uchar kThreshold = 128;
    int narrowest = 0;
    const auto along = [&](auto level, int count) {
        int first = 0;
        while (first < count && level(first) >= kThreshold)
            ++first;
        int last = count - 1;
        while (last > first && level(last) >= kThreshold)
            --last;
        int run = 1;
        for (int i = first + 1; i <= last; ++i) {
            if ((level(i) < kThreshold) == (level(i - 1) < kThreshold)) {
                ++run;
                continue;
            }
            narrowest = narrowest == 0 ? run : std::min(narrowest, run);
            run = 1;
        }
        if (first <= last)
            narrowest = narrowest == 0 ? run : std::min(narrowest, run);
    };
    // A third of the way down, as the row of a linear symbol is read.
    const uchar* row = grey.constScanLine(grey.height() / 3);
    along([row](int x) { return row[x]; }, grey.width());
    const int x = grey.width() / 2;
    along([&grey, x](int y) { return grey.constScanLine(y)[x]; }, grey.height());
    return narrowest;
}

// A decoder finds modules of a single pixel unreliably; two are enough.
constexpr int kLeastModulePixels = 2;

// A scanner sees each module over several sensor pixels. Whole-pixel
// enlargement keeps every bar and space at the exact ratio the image has, so
// it adds nothing the image lacks; it is for modules under two pixels, and
// large images are read as they are.
int enlargementFor(const QImage& grey)
{
    const int narrowest = narrowestRun(grey);
    if (narrowest >= kLeastModulePixels)
        return 1;
    constexpr qint64 kPixelBudget = 8'000'000;
    const qint64 area = qint64(grey.width()) * grey.height();
    for (int factor = 3; factor > 1; --factor)
        if (area * factor * factor <= kPixelBudget)
            return factor;
    return 1;
}

// Ten modules of quiet zone at one pixel per module: the least any of these
// symbologies asks for.
constexpr int kQuietModules = 10;

QImage asScanned(const QImage& grey, int factor)
{
    const int quiet = kQuietModules * factor;
    QImage framed(grey.width() * factor + 2 * quiet, grey.height() * factor + 2 * quiet,
                  QImage::Format_Grayscale8);
    if (framed.isNull())
        return framed;
    framed.fill(backgroundOf(grey));
    for (int y = 0; y < grey.height(); ++y) {
        const uchar* from = grey.constScanLine(y);
        uchar* to = framed.scanLine(quiet + y * factor) + quiet;
        for (int x = 0; x < grey.width(); ++x)
            std::memset(to + x * factor, from[x], size_t(factor));
        for (int copy = 1; copy < factor; ++copy)
            std::memcpy(framed.scanLine(quiet + y * factor + copy) + quiet, to,
                        size_t(grey.width() * factor));
    }
    return framed;
}

// How a format is looked for beyond the defaults.
struct Reading {
    ZXing::BarcodeFormat format = ZXing::BarcodeFormat::None;
    bool addons = false;    // EAN/UPC add-ons read and appended
    bool fullAscii = false; // Code 39's shift pairs read as the ASCII they stand for
};

// The kind's decoder name as ZXing-cpp is set to read it: a format
// name, or one of the modes a format is read in.
Reading readingFor(const char* decoder)
{
    if (std::strcmp(decoder, "Code39Extended") == 0)
        return {ZXing::BarcodeFormat::Code39, false, true};
    const ZXing::BarcodeFormat format = ZXing::BarcodeFormatFromString(decoder);
    const bool retail = format == ZXing::BarcodeFormat::EAN13 || format == ZXing::BarcodeFormat::EAN8 ||
                        format == ZXing::BarcodeFormat::UPCA || format == ZXing::BarcodeFormat::UPCE;
    return {format, retail};
}

bool isLinear(ZXing::BarcodeFormat format)
{
    return (ZXing::BarcodeFormats(ZXing::BarcodeFormat::LinearCodes) & format) == format;
}

ZXing::DecodeHints hintsFor(const Reading& reading)
{
    ZXing::DecodeHints hints;
    hints.setFormats(reading.format);
    if (reading.addons)
        hints.setEanAddOnSymbol(ZXing::EanAddOnSymbol::Read);
    hints.setTryCode39ExtendedMode(reading.fullAscii);
    return hints;
}

QString textOf(const ZXing::Result& result)
{
    return result.isValid() ? QString::fromStdString(result.text()) : QString();
}

ZXing::ImageView viewOf(const QImage& grey)
{
    return {grey.constBits(), grey.width(), grey.height(), ZXing::ImageFormat::Lum, int(grey.bytesPerLine())};
}

// The decoder told what the picture is: one upright symbol, two colours, no
// blur, nothing else near it. It then measures the symbol instead of searching
// for it, and splits dark from light at the middle grey.
ZXing::DecodeHints pureHints(const Reading& reading)
{
    ZXing::DecodeHints hints = hintsFor(reading);
    hints.setIsPure(true);
    hints.setBinarizer(ZXing::Binarizer::FixedThreshold);
    hints.setTryHarder(false);
    hints.setTryRotate(false);
    hints.setTryDownscale(false);
    return hints;
}

// What one line across the bars gave: the text read, or the text whose check
// character the decoder refused.
struct RowRead {
    QString text;
    bool checkRefused = false;
};

// A line of pixels across a picture: a row, or a column for a symbol turned a
// quarter, read from its last pixel back where the symbol's start lies there.
struct Line {
    bool column = false;
    int index = 0;
    bool backwards = false;
};

// The greys along one line; only that line is made grey: here the exact shade
// of a label's edge does not matter, and a whole picture took longer than the
// read.
std::vector<uchar> levelsAlong(const QImage& image, const Line& line)
{
    const int count = line.column ? image.height() : image.width();
    std::vector<uchar> levels(static_cast<size_t>(count));
    const auto at = [&](int i) { return line.column ? QPoint(line.index, i) : QPoint(i, line.index); };
    if (image.format() == QImage::Format_Grayscale8 && !line.column) {
        std::memcpy(levels.data(), image.constScanLine(line.index), levels.size());
    } else if (image.format() == QImage::Format_Grayscale8) {
        for (int i = 0; i < count; ++i)
            levels[size_t(i)] = image.constScanLine(i)[line.index];
    } else if (image.format() == QImage::Format_Indexed8 && image.colorCount() > 0) {
        const std::array<uchar, 256> level = paletteGreys(image);
        for (int i = 0; i < count; ++i) {
            const QPoint p = at(i);
            levels[size_t(i)] = level[image.constScanLine(p.y())[p.x()]];
        }
    } else {
        const QImage strip =
            (line.column ? image.copy(line.index, 0, 1, count) : image.copy(0, line.index, count, 1))
                .convertToFormat(QImage::Format_RGB32);
        for (int i = 0; i < count; ++i) {
            const QPoint p = line.column ? QPoint(0, i) : QPoint(i, 0);
            levels[size_t(i)] =
                uchar(qGray(reinterpret_cast<const QRgb*>(strip.constScanLine(p.y()))[p.x()]));
        }
    }
    if (line.backwards)
        std::reverse(levels.begin(), levels.end());
    return levels;
}

// Every row across the bars of a drawn symbol is the same, so one is as good
// as all: a third of the way down crosses the bars of every symbol drawn
// here, above any label.
RowRead readLine(const Reading& reading, const QImage& image, const Line& line)
{
    const std::vector<uchar> levels = levelsAlong(image, line);
    // Framed by the paper's shade, as the line's first pixel shows it.
    const int width = int(levels.size()) + 2 * kQuietModules;
    std::vector<uchar> row(size_t(width), levels[0]);
    std::memcpy(row.data() + kQuietModules, levels.data(), levels.size());
    const ZXing::ImageView view(row.data(), width, 1, ZXing::ImageFormat::Lum);
    // The decoder's own threshold along the row: it costs nothing here, and
    // a light ink on white still reads at once.
    ZXing::DecodeHints hints = hintsFor(reading);
    hints.setTryHarder(false);
    hints.setTryRotate(false);
    hints.setIsPure(true);
    hints.setMinLineCount(1);
    hints.setReturnErrors(true);
    const ZXing::Result result = ZXing::ReadBarcode(view, hints);
    if (result.error() == ZXing::Error::Checksum)
        return {QString::fromStdString(result.text()), true};
    return {textOf(result)};
}

// The row a third of the way down the symbol as it was drawn, wherever an
// export turned it by quarter turns clockwise: upright first, then half
// turned, then a quarter either way.
std::array<Line, 4> symbolRows(const QImage& image)
{
    const int w = image.width();
    const int h = image.height();
    return {{{false, h / 3, false},
             {false, h - 1 - h / 3, true},
             {true, w - 1 - w / 3, false},
             {true, w / 3, true}}};
}

// The first of the symbol's rows that reads as expected, or nothing: a turned
// picture whose rows give something else is left to the closer look, as an
// upright one is.
RowRead readRow(const Reading& reading, const QImage& image, const QString& expected)
{
    for (const Line& line : symbolRows(image)) {
        if (line.column ? image.width() < 3 : image.height() < 3)
            continue;
        RowRead read = readLine(reading, image, line);
        if (read.text == expected)
            return read;
    }
    return {};
}

// Whether a corner of a QR Code's box of dark pixels holds a finder pattern:
// seven modules of dark along both edges from the corner, a light ring inside
// and a dark centre. `dx` and `dy` point from the corner into the symbol.
bool finderAt(const QImage& grey, const QRect& box, int dx, int dy)
{
    constexpr uchar kThreshold = 128;
    const int cx = dx > 0 ? box.left() : box.right();
    const int cy = dy > 0 ? box.top() : box.bottom();
    const auto dark = [&](int x, int y) {
        return box.contains(x, y) && grey.constScanLine(y)[x] < kThreshold;
    };
    int across = 0;
    while (dark(cx + dx * across, cy))
        ++across;
    int down = 0;
    while (dark(cx, cy + dy * down))
        ++down;
    if (across < 7 || across != down)
        return false;
    const double module = across / 7.0;
    const auto at = [&](double i, double j) {
        return dark(cx + dx * int(i * module), cy + dy * int(j * module));
    };
    return !at(1.5, 1.5) && !at(1.5, 3.5) && !at(3.5, 1.5) && at(3.5, 3.5) && at(0.5, 6.5) && at(6.5, 0.5);
}

// The quarter turns clockwise that bring a QR Code's finder patterns to the
// top left, top right and bottom left, where the decoder's pure read measures
// them from; nothing when no turn does. That read stops the program on a
// symbol turned otherwise (ZXing-cpp 1.4 asserts), so it is never given one.
std::optional<int> qrTurnsToUpright(const QImage& grey)
{
    constexpr uchar kThreshold = 128;
    int left = grey.width(), right = -1, top = grey.height(), bottom = -1;
    for (int y = 0; y < grey.height(); ++y) {
        const uchar* row = grey.constScanLine(y);
        for (int x = 0; x < grey.width(); ++x)
            if (row[x] < kThreshold) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    }
    if (right < 0)
        return std::nullopt;
    const QRect box(QPoint(left, top), QPoint(right, bottom));
    // Clockwise from the top left: which corners hold a finder.
    const std::array<bool, 4> finder = {finderAt(grey, box, 1, 1), finderAt(grey, box, -1, 1),
                                        finderAt(grey, box, -1, -1), finderAt(grey, box, 1, -1)};
    for (int turns = 0; turns < 4; ++turns) {
        // Turned `turns` quarters clockwise, the corner at `i` comes from
        // the one `turns` places before it.
        const auto holds = [&](int i) { return finder[size_t((i - turns + 4) % 4)]; };
        if (holds(0) && holds(1) && !holds(2) && holds(3))
            return turns;
    }
    return std::nullopt;
}

// The picture as drawn, read at its own scale; modules under two pixels are
// enlarged first, while that stays within a budget.
QString readPure(const Reading& reading, const QImage& grey)
{
    const int factor = enlargementFor(grey);
    if (factor == 1)
        return textOf(ZXing::ReadBarcode(viewOf(grey), pureHints(reading)));
    const QImage enlarged = asScanned(grey, factor);
    if (enlarged.isNull())
        return {};
    return textOf(ZXing::ReadBarcode(viewOf(enlarged), pureHints(reading)));
}

// The closer look, for a picture the direct reads did not give the data:
// enlarged where its modules are narrow, framed by its own background as a
// quiet zone, and searched for with the decoder's harder search.
std::atomic<quint64> closerLookCount{0};

QString readAsScanned(const Reading& reading, QImage grey)
{
    closerLookCount.fetch_add(1, std::memory_order_relaxed);
    const QImage framed = asScanned(grey, enlargementFor(grey));
    // The framed copy is all the decoder needs: a long symbol's picture is
    // held twice at most, not three times.
    grey = QImage();
    if (framed.isNull())
        return {};
    ZXing::DecodeHints hints = hintsFor(reading);
    hints.setTryHarder(true);
    // An export may be turned a quarter to fit its space; upright is tried first.
    hints.setTryRotate(true);
    return textOf(ZXing::ReadBarcode(viewOf(framed), hints));
}

// Symbols that this program draws as asked but that common decoders refuse,
// with the reason in the user's terms.
QString knownLimit(ZXing::BarcodeFormat format, const Context& context)
{
    const QString& data = context.expected;
    switch (format) {
    case ZXing::BarcodeFormat::ITF:
        if (!data.isEmpty() && data.size() < 6)
            return QStringLiteral("Interleaved 2 of 5 of fewer than 6 digits is refused by many scanners.");
        break;
    case ZXing::BarcodeFormat::Codabar:
        if (!data.isEmpty() && data.size() < 2)
            return QStringLiteral("Codabar of fewer than 2 characters is refused by many scanners.");
        break;
    case ZXing::BarcodeFormat::Code39:
        if (context.optimize && std::any_of(data.begin(), data.end(), [](QChar c) {
                return c == u'$' || c == u'/' || c == u'+' || c == u'%';
            }))
            return QStringLiteral("With \"Optimize for Printing\" the spaces of $ / + % are widened until a "
                                  "decoder takes narrow spaces for wide ones; clear that option.");
        break;
    default: break;
    }
    return {};
}

QString imageLimits(const QImage& image, const Context& context)
{
    QStringList reasons;
    const double contrast = symbolContrast(image);
    if (contrast < kMinimumContrast)
        reasons << QStringLiteral(
                       "The bars and the background differ by only %1% in lightness; print-quality "
                       "grading asks for at least %2%.")
                       .arg(std::lround(contrast * 100))
                       .arg(std::lround(kMinimumContrast * 100));
    if (context.dotsPerModule > 0 && context.dotsPerModule < 1)
        reasons << QStringLiteral("A module is narrower than one dot of the output (%1 dots).")
                       .arg(context.dotsPerModule, 0, 'g', 2);
    return reasons.join(u' ');
}

} // namespace

double symbolContrast(const QImage& image)
{
    if (image.isNull())
        return 0;
    // An export's palette pictures are measured by the greys of the entries
    // they use, without a grey copy of the picture.
    if (image.format() == QImage::Format_Indexed8 && image.colorCount() > 0) {
        std::array<bool, 256> used{};
        for (int y = 0; y < image.height(); ++y) {
            const uchar* row = image.constScanLine(y);
            for (int x = 0; x < image.width(); ++x)
                used[row[x]] = true;
        }
        const std::array<uchar, 256> level = paletteGreys(image);
        int darkest = 255;
        int lightest = 0;
        for (size_t i = 0; i < used.size(); ++i)
            if (used[i]) {
                darkest = std::min(darkest, int(level[i]));
                lightest = std::max(lightest, int(level[i]));
            }
        return std::max(0, lightest - darkest) / 255.0;
    }
    const auto [darkest, lightest] = greyRange(greyOf(image));
    return std::max(0, lightest - darkest) / 255.0;
}

namespace {

// What the decoder made of a picture: the text it read, or why it took none.
struct Found {
    QString text;
    QString reason;
    // The decoder cannot tell whether the symbol reads: past a limit of its own.
    bool beyondDecoder = false;
};

// The least weighted sum of characters a Code 128 of `text` can have, with
// whatever code sets an encoder chose: a digit may share a symbol character
// of set C with its neighbour (worth as little as 0), every other character
// takes a symbol character of its own, worth its value in set A or B; a shift
// or a change of set only adds characters and weight. Start A, the least
// start, weighs 1.
qint64 leastCode128Sum(const QString& text)
{
    qint64 sum = 103;
    qint64 before = 0; // symbol characters before this one, at the least
    qint64 digits = 0; // digits since the last other character
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u >= u'0' && u <= u'9') {
            ++digits;
            continue;
        }
        before += digits / 2;
        digits = 0;
        const int value = u < 32 ? u + 64 : u < 128 ? u - 32 : 0;
        sum += (before + 1) * value;
        ++before;
    }
    return sum;
}

// The reads in order of cost; the quicker ones only confirm the data, so that
// a picture they read otherwise, or not at all, gets the closer look and its
// verdict is the one it always had.
Found readAsDrawn(const Reading& reading, const QImage& image, const QString& expected)
{
    if (!expected.isEmpty() && isLinear(reading.format)) {
        const RowRead row = readRow(reading, image, expected);
        if (row.text == expected && !row.checkRefused)
            return {expected};
        // Every character as drawn, and the check refused: every other row
        // is the same and gives the same.
        if (row.text == expected) {
            QString reason =
                QStringLiteral("The decoder read every character but refused the check character.");
            // ZXing-cpp 1.4 adds up a Code 128's check in 32 bits: past
            // them it refuses every check, right or wrong, so the symbol
            // is not checked rather than unreadable.
            if (reading.format == ZXing::BarcodeFormat::Code128 &&
                leastCode128Sum(expected) > std::numeric_limits<qint32>::max())
                return {{},
                        reason +
                            QStringLiteral(" It does so for every Code 128 whose weighted sum of characters "
                                           "passes 2,147,483,647, as this one's does."),
                        true};
            return {{}, reason};
        }
    }
    QImage grey = greyOf(image);
    if (grey.isNull())
        return {};
    // A threshold fixed at the middle grey splits even two close greys
    // cleanly, which no scanner does: a picture that print-quality grading
    // would fail for its contrast is left to the closer look.
    if (!expected.isEmpty() && symbolContrast(grey) >= kMinimumContrast &&
        reading.format == ZXing::BarcodeFormat::QRCode) {
        if (const std::optional<int> turns = qrTurnsToUpright(grey)) {
            const QImage upright = *turns ? grey.transformed(QTransform().rotate(90.0 * *turns)) : grey;
            if (readPure(reading, upright) == expected)
                return {expected};
        }
    } else if (!expected.isEmpty() && symbolContrast(grey) >= kMinimumContrast) {
        if (readPure(reading, grey) == expected)
            return {expected};
        // The decoder measures a pure symbol from its upright corners: an
        // export turned to fit its space is turned back, half a turn first
        // as it keeps the picture's shape. A line across the bars already
        // read a turned linear symbol.
        if (!isLinear(reading.format))
            for (int degrees : {180, 90, 270})
                if (readPure(reading, grey.transformed(QTransform().rotate(degrees))) == expected)
                    return {expected};
    }
    return {readAsScanned(reading, std::move(grey))};
}

Verdict checkAs(const Reading& reading, const QImage& image, const Context& context)
{
    Verdict verdict;
    if (image.isNull() || image.width() < 1 || image.height() < 1) {
        verdict.reason = QStringLiteral("There is no image to read.");
        return verdict;
    }
    const Found found = readAsDrawn(reading, image, context.expected);
    if (found.beyondDecoder) {
        verdict.outcome = Verdict::Outcome::NotChecked;
        verdict.reason = found.reason;
        return verdict;
    }
    verdict.text = found.text;
    if (verdict.text.isEmpty())
        verdict.outcome = Verdict::Outcome::NotRead;
    else if (context.expected.isEmpty() || verdict.text == context.expected)
        verdict.outcome = Verdict::Outcome::Read;
    else
        verdict.outcome = Verdict::Outcome::Misread;
    if (verdict.reads()) {
        if (!context.shown.isEmpty() && verdict.text == context.expected)
            verdict.text = context.shown;
        return verdict;
    }

    QStringList reasons;
    if (!found.reason.isEmpty())
        reasons << found.reason;
    if (verdict.outcome == Verdict::Outcome::Misread)
        reasons
            << QStringLiteral("It read \"%1\" where the data is \"%2\".").arg(verdict.text, context.expected);
    for (const QString& reason : {knownLimit(reading.format, context), imageLimits(image, context)})
        if (!reason.isEmpty())
            reasons << reason;
    verdict.reason = reasons.join(u' ');
    return verdict;
}

} // namespace

Verdict check(const zint::Kind& kind, const QImage& image, const Context& context)
{
    const QString title = QString::fromUtf8(kind.title);
    if (!kind.decoder)
        return Verdict::notChecked(title);
    const Reading reading = readingFor(kind.decoder);
    if (reading.format == ZXing::BarcodeFormat::None)
        return Verdict::notChecked(title);
    return checkAs(reading, image, context);
}

Verdict check(const Request& request)
{
    if (!request.kind) {
        Verdict verdict;
        verdict.reason = QStringLiteral("There is no symbology to read it as.");
        return verdict;
    }
    return check(*request.kind, request.image, request.context);
}

quint64 closerLooks()
{
    return closerLookCount.load(std::memory_order_relaxed);
}

Verdict Verdict::notChecked(const QString& title)
{
    Verdict verdict;
    verdict.outcome = Outcome::NotChecked;
    verdict.symbology = title;
    return verdict;
}

QString Verdict::headline() const
{
    switch (outcome) {
    case Outcome::Read: return QStringLiteral("Scans as ") + text;
    case Outcome::Misread: return QStringLiteral("Scans as %1, not as the data").arg(text);
    case Outcome::NotChecked:
        // A symbology no decoder reads, or a symbol past the decoder's own limits (the reason says which).
        return symbology.isEmpty() ? QStringLiteral("Not checked by a standard decoder")
                                   : QStringLiteral("Not checked: no decoder reads ") + symbology;
    case Outcome::NotRead: break;
    }
    // Other scanners may still read it: say what this decoder did, no more.
    return QStringLiteral("Not read by a standard decoder");
}

QString Verdict::details() const
{
    return reason.isEmpty() ? headline() : headline() + QStringLiteral(". ") + reason;
}

} // namespace verify
