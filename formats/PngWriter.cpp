#include "formats/PngWriter.h"

#include <zlib.h>

#include <algorithm>

#include <array>
#include <cstring>
#include <memory>
#include <vector>

namespace formats {

namespace {

// The zlib stream of a filtered picture, as run-length matches and fixed
// Huffman codes. Rows stored as their difference to the row above are zeros
// across the bars: such a row is written as runs without being read, and other
// runs are found eight bytes at a time, where a general compressor weighs
// every byte. A label's
// file comes out about a third larger than zlib's run-length mode makes it
// (3.5 KB against 2.6 KB for a 24-character Code 128), in a tenth of the time.
class RunLengthDeflate {
  public:
    // Rows of `rowBytes` bytes, each after its filter byte, written as they
    // come: the filtered picture is never held whole, only the stream.
    RunLengthDeflate(QByteArray& out, size_t rowBytes, size_t rows) : m_out(out), m_rowBytes(rowBytes)
    {
        const size_t size = (rowBytes + 1) * rows;
        const qsizetype start = out.size();
        // Nine bits for a literal at worst, and the header, the block's ends
        // and the checksum. Only what is written is ever touched.
        out.resize(start + qsizetype(size + size / 8 + 16));
        m_at = reinterpret_cast<unsigned char*>(out.data() + start);
        put(0x0178, 16); // zlib header: deflate, 32 KB window, no dictionary ("78 01")
        put(0b011, 3);   // the final block, with fixed codes
    }

    // A row that repeats the one above (all zeros after its filter), written
    // as runs without being looked at.
    void repeatedRow(unsigned char filter)
    {
        literal(filter);
        literal(0); // a run repeats the byte before it: the first zero is a literal
        run(0, m_rowBytes - 1);
        m_last = 0;
        m_first = false;
    }

    // A row: its filter byte, then its bytes. Runs may start from the last
    // byte of the row before, as they would in one buffer of all rows, which
    // is put in the byte before the filter: `row` must have room there.
    void row(unsigned char* row)
    {
        unsigned char* data = row - 1;
        data[0] = m_last;
        size_t i = 1;
        const size_t end = m_rowBytes + 2;
        while (i < end) {
            const size_t run = m_first && i == 1 ? 0 : runOf(data, i, end);
            if (run >= 3) {
                this->run(data[i - 1], run);
                i += run;
            } else {
                literal(data[i]);
                ++i;
            }
        }
        m_last = data[end - 1];
        m_first = false;
    }

    void finish()
    {
        put(0, 7); // end of block
        flushToByte();
        const quint32 adler = quint32(m_b % kAdlerBase) << 16 | quint32(m_a % kAdlerBase);
        for (int shift = 24; shift >= 0; shift -= 8)
            *m_at++ = static_cast<unsigned char>(adler >> shift);
        m_out.resize(m_at - reinterpret_cast<unsigned char*>(m_out.data()));
    }

  private:
    static constexpr quint64 kAdlerBase = 65521;
    static constexpr size_t kLongestMatch = 258;

    // Bytes from `i` on, before `end`, that repeat the byte before `i`.
    static size_t runOf(const unsigned char* data, size_t i, size_t end)
    {
        const size_t limit = end - i;
        const quint64 pattern = quint64(data[i - 1]) * 0x0101010101010101ULL;
        size_t n = 0;
        while (n + 8 <= limit) {
            quint64 word;
            std::memcpy(&word, data + i + n, 8);
            if (const quint64 differ = word ^ pattern)
                return n + size_t(__builtin_ctzll(differ) / 8); // the first differing byte (little-endian)
            n += 8;
        }
        while (n < limit && data[i + n] == data[i - 1])
            ++n;
        return n;
    }

    // Codes go into the stream from their least significant bit; Huffman codes
    // are defined from their most significant one, hence the reversal.
    static quint32 reversed(quint32 code, int bits)
    {
        quint32 r = 0;
        for (int b = 0; b < bits; ++b)
            r |= ((code >> b) & 1U) << (bits - 1 - b);
        return r;
    }

    struct Code {
        quint32 bits;
        int length;
    };
    struct Tables {
        std::array<Code, 256> literal{};
        std::array<Code, kLongestMatch + 1> match{}; // length code, its extra bits and distance 1
        Tables()
        {
            for (quint32 v = 0; v < 256; ++v)
                literal[v] = v < 144 ? Code{reversed(0x30 + v, 8), 8} : Code{reversed(0x190 + v - 144, 9), 9};
            static constexpr int base[29] = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                             31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
            static constexpr int extra[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                              2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
            for (int symbol = 0; symbol < 29; ++symbol) {
                const quint32 code = quint32(257 + symbol);
                const Code huffman =
                    code < 280 ? Code{reversed(code - 256, 7), 7} : Code{reversed(code - 280 + 0xC0, 8), 8};
                const int last = symbol + 1 < 29 ? base[symbol + 1] - 1 : 258;
                for (int length = base[symbol]; length <= last && length <= 258; ++length) {
                    const quint32 extraBits = quint32(length - base[symbol]) << huffman.length;
                    // Distance 1 is the 5-bit code 0: zeros after the length.
                    match[size_t(length)] = {huffman.bits | extraBits, huffman.length + extra[symbol] + 5};
                }
            }
        }
    };
    static const Tables& tables()
    {
        static const Tables t;
        return t;
    }

    void put(quint64 bits, int count)
    {
        m_bits |= bits << m_count;
        m_count += count;
        if (m_count >= 32) {
            const quint32 low = quint32(m_bits);
            for (int b = 0; b < 4; ++b)
                *m_at++ = static_cast<unsigned char>(low >> (8 * b));
            m_bits >>= 32;
            m_count -= 32;
        }
    }
    void literal(unsigned char v)
    {
        const Code c = tables().literal[v];
        put(c.bits, c.length);
        adlerByte(v);
    }
    // `n` more bytes of `v`, the byte just written: matches at distance 1, the
    // last one or two as literals.
    void run(unsigned char v, size_t n)
    {
        while (n >= 3) {
            const size_t length = std::min(n, kLongestMatch);
            const Code c = tables().match[length];
            put(c.bits, c.length);
            adlerRun(v, length);
            n -= length;
        }
        for (; n > 0; --n)
            literal(v);
    }
    void flushToByte()
    {
        while (m_count > 0) {
            *m_at++ = static_cast<unsigned char>(m_bits);
            m_bits >>= 8;
            m_count -= 8;
        }
        m_count = 0;
    }

    // Adler-32 of the data, a run at a time: n bytes of v add n*v to the sum
    // and n*a plus v*n(n+1)/2 to the sum of sums.
    void adlerByte(unsigned char v)
    {
        m_a += v;
        m_b += m_a;
        if (++m_sinceReduced == 4096) {
            m_a %= kAdlerBase;
            m_b %= kAdlerBase;
            m_sinceReduced = 0;
        }
    }
    void adlerRun(unsigned char v, size_t n)
    {
        m_b = (m_b + n * m_a + v * (n * (n + 1) / 2)) % kAdlerBase;
        m_a = (m_a + n * v) % kAdlerBase;
        m_sinceReduced = 0;
    }

    QByteArray& m_out;
    size_t m_rowBytes;
    unsigned char* m_at = nullptr;
    unsigned char m_last = 0;
    bool m_first = true;
    quint64 m_bits = 0;
    int m_count = 0;
    quint64 m_a = 1;
    quint64 m_b = 0;
    int m_sinceReduced = 0;
};

void putBigEndian(QByteArray& out, quint32 value)
{
    const char bytes[4] = {char(value >> 24), char(value >> 16), char(value >> 8), char(value)};
    out.append(bytes, 4);
}

// A chunk is its length, its type, its data and the checksum of type and data.
class Chunk {
  public:
    Chunk(QByteArray& out, const char (&type)[5]) : m_out(out)
    {
        putBigEndian(m_out, 0); // the length, known at the end
        m_start = m_out.size();
        m_out.append(type, 4);
    }
    void finish()
    {
        const qsizetype length = m_out.size() - m_start - 4;
        const quint32 n = quint32(length);
        char* at = m_out.data() + m_start - 4;
        at[0] = char(n >> 24);
        at[1] = char(n >> 16);
        at[2] = char(n >> 8);
        at[3] = char(n);
        putBigEndian(m_out, quint32(crc32(0, reinterpret_cast<const Bytef*>(m_out.constData() + m_start),
                                          uInt(length + 4))));
    }

  private:
    QByteArray& m_out;
    qsizetype m_start = 0;
};

// to[i] = a[i] - b[i], modulo 256, eight bytes at a time: the filter runs
// over every byte of every picture.
void subtractBytes(unsigned char* to, const unsigned char* a, const unsigned char* b, size_t n)
{
    constexpr quint64 kHigh = 0x8080808080808080ULL;
    size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        quint64 x;
        quint64 y;
        std::memcpy(&x, a + i, 8);
        std::memcpy(&y, b + i, 8);
        // Each byte's top bit is set aside so that no borrow crosses into the next byte.
        const quint64 d = ((x | kHigh) - (y & ~kHigh)) ^ ((x ^ ~y) & kHigh);
        std::memcpy(to + i, &d, 8);
    }
    for (; i < n; ++i)
        to[i] = static_cast<unsigned char>(a[i] - b[i]);
}

enum ColourType : char { kGrey = 0, kPalette = 3, kRgba = 6 };

// Every row is filtered by its difference to the row above.
constexpr unsigned char kUp = 2;

} // namespace

PngBytes encodePng(const QImage& source)
{
    QImage image = source;
    // A colour table is what a palette file is written from; without one the
    // pixels are written as colours.
    const bool tabled = image.format() == QImage::Format_Indexed8 && !image.colorTable().isEmpty();
    if (image.format() != QImage::Format_Grayscale8 && !tabled)
        image = image.convertToFormat(QImage::Format_ARGB32);
    if (image.isNull() || image.width() < 1 || image.height() < 1)
        return {{}, errors::ioError(QStringLiteral("There is no picture to write."))};
    // Black ink on white paper indexes a palette of greys from white to black:
    // stored as grey levels it needs no palette in every file.
    const QList<QRgb> inks = image.colorTable();
    bool inkOnWhite = image.format() == QImage::Format_Indexed8 && inks.size() == 256;
    for (int i = 0; inkOnWhite && i < 256; ++i)
        inkOnWhite = inks[i] == qRgb(255 - i, 255 - i, 255 - i);
    const ColourType type = image.format() == QImage::Format_Grayscale8 || inkOnWhite ? kGrey
                            : image.format() == QImage::Format_Indexed8               ? kPalette
                                                                                      : kRgba;
    const int width = image.width();
    const int height = image.height();
    const size_t rowBytes = size_t(width) * (type == kRgba ? 4 : 1);

    // Each row is a filter byte and the row's difference to the one above
    // (the "up" filter; the first row's "above" is zeros, or full ink below),
    // made a row at a time beside the stream: a long symbol's picture is not
    // held a second time, filtered.
    thread_local std::vector<unsigned char> buffer;
    buffer.resize(4 * rowBytes + 2);
    unsigned char* const filtered = buffer.data() + 1; // room for the byte before the filter
    unsigned char* const firstAbove = filtered + rowBytes + 1;
    unsigned char* const converted = firstAbove + rowBytes;
    // Grey levels stored for ink levels are the ink's complement; their
    // difference is the rows' difference taken the other way round, and the
    // first row's "above" is all ink.
    std::memset(firstAbove, inkOnWhite ? 255 : 0, rowBytes);
    PngBytes out;
    out.bytes.reserve(qsizetype(64 + 4 * 256 + (rowBytes + 1) * size_t(height) / 4));
    out.bytes.append("\x89PNG\r\n\x1a\n", 8);
    {
        Chunk header(out.bytes, "IHDR");
        putBigEndian(out.bytes, quint32(width));
        putBigEndian(out.bytes, quint32(height));
        const char rest[5] = {8, type, 0, 0,
                              0}; // 8 bits, deflate, adaptive filters (the up filter here), not interlaced
        out.bytes.append(rest, 5);
        header.finish();
    }
    if (type == kPalette) {
        Chunk plte(out.bytes, "PLTE");
        bool translucent = false;
        for (const QRgb c : inks) {
            const char rgb[3] = {char(qRed(c)), char(qGreen(c)), char(qBlue(c))};
            out.bytes.append(rgb, 3);
            translucent = translucent || qAlpha(c) != 255;
        }
        plte.finish();
        if (translucent) {
            Chunk alpha(out.bytes, "tRNS");
            for (const QRgb c : inks)
                out.bytes.append(char(qAlpha(c)));
            alpha.finish();
        }
    }
    {
        Chunk resolution(out.bytes, "pHYs");
        putBigEndian(out.bytes, quint32(std::max(0, image.dotsPerMeterX())));
        putBigEndian(out.bytes, quint32(std::max(0, image.dotsPerMeterY())));
        out.bytes.append(char(1)); // per metre
        resolution.finish();
    }
    {
        Chunk data(out.bytes, "IDAT");
        RunLengthDeflate deflate(out.bytes, rowBytes, size_t(height));
        const unsigned char* above = firstAbove;
        for (int y = 0; y < height; ++y) {
            const uchar* row = image.constScanLine(y);
            // Across the bars every row is the one above: nothing to subtract or to look at.
            if (y > 0 && type != kRgba && std::memcmp(row, above, rowBytes) == 0) {
                deflate.repeatedRow(kUp);
                continue;
            }
            filtered[0] = kUp;
            unsigned char* const to = filtered + 1;
            if (type == kRgba) {
                // QImage keeps ARGB32 as B, G, R, A bytes on little-endian machines.
                unsigned char* bytes =
                    converted + (y % 2) * rowBytes; // the row above stays in the other half
                const auto* pixels = reinterpret_cast<const QRgb*>(row);
                for (int x = 0; x < width; ++x) {
                    bytes[size_t(x) * 4] = uchar(qRed(pixels[x]));
                    bytes[size_t(x) * 4 + 1] = uchar(qGreen(pixels[x]));
                    bytes[size_t(x) * 4 + 2] = uchar(qBlue(pixels[x]));
                    bytes[size_t(x) * 4 + 3] = uchar(qAlpha(pixels[x]));
                }
                subtractBytes(to, bytes, above, rowBytes);
                above = bytes;
            } else {
                if (inkOnWhite)
                    subtractBytes(to, above, row, rowBytes);
                else
                    subtractBytes(to, row, above, rowBytes);
                above = row;
            }
            deflate.row(filtered);
        }
        deflate.finish();
        data.finish();
    }
    Chunk(out.bytes, "IEND").finish();
    return out;
}

} // namespace formats
