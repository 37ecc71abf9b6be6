// Linear symbologies: encoders against published patterns and a reference
// encoder, the drawn pixel columns of the worked examples, and decoding.
#include "support/TestSupport.h"

#include "draw/Geometry.h"
#include "draw/Surface.h"
#include "jobs/Fonts.h"
#include "jobs/Surfaces.h"
#include "linear/Codabar.h"
#include "linear/Code128.h"
#include "linear/Code39.h"
#include "linear/Interleaved2of5.h"

#include <QPainter>
#include <QSvgRenderer>
#include <QTest>

#include <zint.h>

using namespace linear;

namespace {

// Each test takes a fresh Picture1 surface from jobs::makeSurface, so no test sees what another
// drew.
draw::Surface makePicture1()
{
    return jobs::makeSurface(jobs::SurfaceId::Picture1);
}

using DrawFn = std::optional<double> (*)(draw::Surface&, const QString&, const Options&);

// Any name other than the first three falls through to Codabar, so a misspelt symbology in a data
// row quietly tests Codabar.
DrawFn drawFor(const QString& symbology)
{
    if (symbology == u"Code 39")
        return &DrawCode39;
    if (symbology == u"Interleaved 2 of 5")
        return &DrawInterleaved2of5;
    if (symbology == u"Code 128")
        return &DrawCode128;
    return &DrawCodabar;
}

// Turns each element character into its width through elementWidth under the symbol's notation,
// giving a list that compares element by element with zintRuns.
std::vector<int> runs(const std::string& elements, Notation notation)
{
    std::vector<int> widths;
    for (char e : elements)
        widths.push_back(elementWidth(e, notation));
    return widths;
}

// Bar and space widths of zint's module row, wide ones reported as 3 when the
// symbology has two widths (zint draws them 2:1 where this program uses 3:1).
std::vector<int> zintRuns(int symbology, const QByteArray& data, bool twoWidths)
{
    zint_symbol* symbol = ZBarcode_Create();
    symbol->symbology = symbology;
    std::vector<int> widths;
    // Results below ZINT_ERROR, warnings included, count as encoded; on an error the list stays
    // empty, which patternsMatchReferenceEncoder rejects with its non-empty check.
    if (ZBarcode_Encode(symbol, reinterpret_cast<const unsigned char*>(data.constData()), int(data.size())) <
        ZINT_ERROR) {
        int run = 0;
        // The row is read as starting with a bar, so the first run counts from column 0 as dark.
        bool dark = true;
        for (int col = 0; col < symbol->width; ++col) {
            // Module col of row 0 is bit (col & 7) of byte (col >> 3); for example, column 10 is
            // bit 2 of byte 1.
            const bool set = (symbol->encoded_data[0][col >> 3] >> (col & 7)) & 1;
            // A change of colour closes the run so far and starts counting the new colour from
            // this column.
            if (set != dark) {
                widths.push_back(run);
                run = 0;
                dark = set;
            }
            ++run;
        }
        if (dark)
            widths.push_back(run); // a trailing light module is quiet zone, not an element
    }
    ZBarcode_Delete(symbol);
    // Any run wider than one module becomes 3, so zint's 2 reads as 3 and 1 stays 1; Code 128,
    // with four widths, is passed false and compared as drawn.
    if (twoWidths)
        for (int& w : widths)
            w = w > 1 ? 3 : 1;
    return widths;
}

// The three ways a picture leaves the program: its bitmap (copy, save), its
// SVG (copy), and the recording drawn again at twice the pixels (scaled screens).
enum class Output { Bitmap, Svg, Replay2x };

// The factor by which rows, columns and label shifts are multiplied when reading the Replay2x
// raster; the bitmap and SVG use 1.
int outputScale(Output output)
{
    return output == Output::Replay2x ? 2 : 1;
}

// The bitmap is returned as the surface holds it; the other two outputs are painted onto a fresh
// white RGB32 raster `outputScale` times the bitmap's size.
QImage rendered(const draw::Surface& picture, Output output)
{
    const QImage image = picture.Image();
    if (output == Output::Bitmap)
        return image;
    const int k = outputScale(output);
    QImage raster(image.size() * k, QImage::Format_RGB32);
    // 3780 dots per metre is 96 dots per inch, so text sized in points resolves to the same pixel
    // size on this raster as on the surface.
    raster.setDotsPerMeterX(3780);
    raster.setDotsPerMeterY(3780);
    raster.fill(Qt::white);
    QPainter p(&raster);
    if (output == Output::Svg) {
        // The SVG is stretched over the whole raster, which at scale 1 is exactly the bitmap's
        // size.
        QSvgRenderer svg(picture.toSvg());
        svg.render(&p, QRectF(QPointF(0, 0), QSizeF(raster.size())));
    } else {
        // Scaling the painter first makes the recording, replayed over the bitmap's rectangle in
        // picture pixels, fill the doubled raster.
        p.scale(k, k);
        picture.replay(p, image.rect());
    }
    // The painter must end before the raster is returned, so all painting has reached the image.
    p.end();
    return raster;
}

// The text as a plain painter sets it at x = 0, at `scale` device pixels a
// pixel: where the first glyph's ink starts, apart from any surface.
QImage paintedAlone(const QString& text, int scale)
{
    // Kerning is off, so the first glyph's ink does not depend on the glyph after it.
    QFont font = jobs::tahoma(14.25);
    font.setKerning(false);
    // The image is 40×100 logical pixels; the device pixel ratio lets the drawing use picture
    // coordinates while inkBelow measures device pixels, 80×200 at scale 2.
    QImage image(QSize(40, 100) * scale, QImage::Format_RGB32);
    image.setDevicePixelRatio(scale);
    image.setDotsPerMeterX(3780);
    image.setDotsPerMeterY(3780);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setFont(font);
    p.setPen(Qt::black);
    // The text is set at kLabelY, the row the reference label is printed at on `alone`, so the
    // same row cut-off finds both.
    p.drawText(QRectF(0, kLabelY, 40, 50), Qt::AlignLeft | Qt::AlignTop, text);
    p.end();
    return image;
}

// First and last column with ink at or below `row`, or {-1, -1}.
std::pair<int, int> inkBelow(const QImage& image, int row)
{
    // Converting to 8-bit grey lets one threshold serve every input format; anti-aliased pixels at
    // or above 128 do not count as ink.
    const QImage grey = image.convertToFormat(QImage::Format_Grayscale8);
    std::pair<int, int> ink{-1, -1};
    // Every row from `row` down to the bottom is scanned, and the extremes are taken over all of
    // them, so the result spans the whole label, not a single line of it.
    for (int y = row; y < grey.height(); ++y) {
        const uchar* line = grey.constScanLine(y);
        for (int x = 0; x < grey.width(); ++x)
            if (line[x] < 128) {
                if (ink.first < 0 || x < ink.first)
                    ink.first = x;
                ink.second = std::max(ink.second, x);
            }
    }
    return ink;
}

// The message of a refused symbol, and where it says the character it names
// stands: in the input as typed, whatever the encoder did to the data first
// (upper case, a leading zero).
QString refusalAt(const QString& input, const LinearSymbol& s)
{
    // A valid symbol yields an empty string, matching the empty "error" column of the data rows.
    if (!s.error)
        return {};
    // Strips the fixed suffix to leave the named character: "! is Invalid" gives "!", and a
    // non-BMP message keeps both UTF-16 units.
    const QString named = s.error->text.chopped(QStringLiteral(" is Invalid").size());
    // The comparison ignores case because the encoder may have upper-cased the data. For "a:b",
    // the error ": is Invalid" at position 1 finds ":b" starting with ":" and returns the bare
    // message. A missing or wrong position returns the message with the position appended (-1 when
    // absent), so QCOMPARE shows the mismatch.
    if (!s.error->position || !input.mid(*s.error->position).startsWith(named, Qt::CaseInsensitive))
        return QStringLiteral("%1, not at position %2")
            .arg(s.error->text)
            .arg(s.error->position.value_or(-1));
    return s.error->text;
}

} // namespace

// Qt Test runs each private slot as a test; a slot ending in _data fills the table of rows its
// partner fetches with QFETCH.
class TestLinear : public QObject {
    Q_OBJECT
  private slots:
    // Runs once before any test, so the Tahoma face that labels and paintedAlone use is in place
    // before any glyph ink is measured.
    void initTestCase() { jobs::ensureTahoma(); }
    void code39_data();
    void code39();
    void interleaved_data();
    void interleaved();
    void code128CheckValues_data();
    void code128CheckValues();
    void codabar_data();
    void codabar();
    void patternsMatchReferenceEncoder_data();
    void patternsMatchReferenceEncoder();
    void workedExamples_data();
    void workedExamples();
    void labelLiesWholeWhereItsRuleSays_data();
    void labelLiesWholeWhereItsRuleSays();
    void invalidInputPrintsOnlyTheMessage_data();
    void invalidInputPrintsOnlyTheMessage();
    void everySymbolDecodes_data();
    void everySymbolDecodes();
};

void TestLinear::code39_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<bool>("check");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("error");
    // The label is the data followed by its check character, here "AA".
    QTest::newRow("A checks to A (row 10)") << "A" << true << "A" + QString("A") << "";
    QTest::newRow("HELLO sums 97, checks to B") << "HELLO" << true << "HELLOB"
                                                << "";
    QTest::newRow("Z3 sums 38, a blank check") << "Z3" << true << "Z3 "
                                               << "";
    QTest::newRow("lower case drawn as upper") << "abc" << false << "ABC"
                                               << "";
    QTest::newRow("spaces only are valid") << "   " << false << "   "
                                           << "";
    // The star is refused as data, and refusalAt also confirms the message's position points at it
    // in the input.
    QTest::newRow("star is the frame, not data") << "A*B" << false << ""
                                                 << "* is Invalid";
    QTest::newRow("colon outside the set") << "a:b" << false << ""
                                           << ": is Invalid";
    QTest::newRow("leftmost bad one reported") << "A!B?" << false << ""
                                               << "! is Invalid";
    QTest::newRow("non-BMP character named whole") << QString::fromUtf8("A\xF0\x9F\x98\x80") << false << ""
                                                   << QString::fromUtf8("\xF0\x9F\x98\x80 is Invalid");
}

void TestLinear::code39()
{
    QFETCH(QString, input);
    QFETCH(bool, check);
    QFETCH(QString, label);
    QFETCH(QString, error);
    const LinearSymbol s = encodeCode39(input, check);
    QCOMPARE(refusalAt(input, s), error);
    // Label and element checks apply only to rows that encode; refused rows stop after the message
    // check.
    if (!error.isEmpty())
        return;
    QCOMPARE(s.label(), label);
    // Start and stop "*" frame every symbol; each character is 9 elements + a gap.
    const auto chars = s.text.size() + (s.check.isEmpty() ? 0 : 1);
    // Each character, start included, takes 10 elements (9 plus the narrow gap), and the stop adds
    // 9 with no gap: "A" with check A gives 10 × 3 + 9 = 39.
    QCOMPARE(qsizetype(s.elements.size()), 10 * (chars + 1) + 9);
    // The start pattern 010010100 plus its gap, and at the end the same pattern as the stop.
    QVERIFY(s.elements.starts_with("0100101000"));
    QVERIFY(s.elements.ends_with("010010100"));
}

void TestLinear::interleaved_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<bool>("check");
    QTest::addColumn<QString>("data");
    QTest::addColumn<QString>("error");
    // An odd digit count gets a leading zero so the digits pair into bars and spaces.
    QTest::newRow("odd count padded") << "5" << false << "05"
                                      << "";
    QTest::newRow("1234 + check: padded, sum 22, check 8") << "1234" << true << "012348"
                                                           << "";
    QTest::newRow("123 padded without check") << "123" << false << "0123"
                                              << "";
    QTest::newRow("123 with check: sum 14, check 6") << "123" << true << "1236"
                                                     << "";
    QTest::newRow("sum a multiple of 10 checks to 0") << "55" << true << "0550"
                                                      << "";
    QTest::newRow("letter reported") << "12a4" << false << ""
                                     << "a is Invalid";
    QTest::newRow("blank reported") << "1 2" << false << ""
                                    << "  is Invalid";
    QTest::newRow("full-width digit is not a digit")
        << QString::fromUtf8("1\xEF\xBC\x92") << false << "" << QString::fromUtf8("\xEF\xBC\x92 is Invalid");
}

void TestLinear::interleaved()
{
    QFETCH(QString, input);
    QFETCH(bool, check);
    QFETCH(QString, data);
    QFETCH(QString, error);
    const LinearSymbol s = encodeInterleaved2of5(input, check);
    QCOMPARE(refusalAt(input, s), error);
    if (error.isEmpty()) {
        QCOMPARE(s.label(), data);
        // Four start elements, five per digit and three for the stop: "5" padded to "05" gives 4 +
        // 10 + 3 = 17.
        QCOMPARE(qsizetype(s.elements.size()), 4 + 5 * data.size() + 3);
    }
}

void TestLinear::code128CheckValues_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<int>("check");
    // The row name's arithmetic: 33 + 104 = 137, and 137 mod 103 = 34.
    QTest::newRow("A: (33 + 104) mod 103") << "A" << 34;
    QTest::newRow("A~: check falls on row 16") << "A~" << 16;
    QTest::newRow("~: check falls on row 95") << "~" << 95;
    QTest::newRow("blank is value 0") << " " << 1;
}

void TestLinear::code128CheckValues()
{
    QFETCH(QString, input);
    QFETCH(int, check);
    // The check value is compared directly, then the whole symbol is encoded to confirm its
    // layout.
    QCOMPARE(code128CheckValue(input), check);
    const LinearSymbol s = encodeCode128(input);
    QVERIFY(s.valid());
    // Start B, one character per input character, the check, the 7-element stop.
    QCOMPARE(qsizetype(s.elements.size()), 6 * (input.size() + 2) + 7);
    // Start B's pattern opens every symbol and the stop pattern closes it.
    QVERIFY(s.elements.starts_with("211214"));
    QVERIFY(s.elements.ends_with("2331112"));
}

void TestLinear::codabar_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("elements");
    QTest::addColumn<QString>("error");
    // 23 elements: start, "1" and stop at 7 each, with a narrow gap between neighbours, 3 × 7 + 2.
    QTest::newRow("1") << "1"
                       << "00110100000011000011010"
                       << "";
    // An empty elements column means only the message is checked, here that the six signs are
    // accepted.
    QTest::newRow("signs are data") << "-$:/.+"
                                    << ""
                                    << "";
    QTest::newRow("upper case A") << "A"
                                  << ""
                                  << "A is Invalid";
    QTest::newRow("start/stop letter inside the data") << "1a2"
                                                       << ""
                                                       << "a is Invalid";
    QTest::newRow("lone start/stop letter") << "d"
                                            << ""
                                            << "d is Invalid";
    QTest::newRow("blank") << "1 2"
                           << ""
                           << "  is Invalid";
}

void TestLinear::codabar()
{
    QFETCH(QString, input);
    QFETCH(QString, elements);
    QFETCH(QString, error);
    const LinearSymbol s = encodeCodabar(input);
    QCOMPARE(refusalAt(input, s), error);
    // Element strings are compared only for rows that give one.
    if (!elements.isEmpty())
        QCOMPARE(QString::fromStdString(s.elements), elements);
}

void TestLinear::patternsMatchReferenceEncoder_data()
{
    QTest::addColumn<QString>("symbology");
    QTest::addColumn<QString>("input");
    // Two halves: the reference encoder limits the length of one symbol.
    QString low, high;
    // Codes 32 to 79 make 48 characters and 80 to 126 make 47, so together the halves cover all
    // printable ASCII.
    for (char16_t c = 32; c < 80; ++c)
        low += QChar(c);
    for (char16_t c = 80; c < 127; ++c)
        high += QChar(c);
    QTest::newRow("Code 128, blank to O") << "Code 128" << low;
    QTest::newRow("Code 128, P to tilde") << "Code 128" << high;
    QTest::newRow("Code 128, check on row 95") << "Code 128"
                                               << "~";
    QTest::newRow("Code 39, whole alphabet") << "Code 39"
                                             << "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-. $/+%";
    QTest::newRow("Codabar, digits and signs") << "Codabar"
                                               << "0123456789-$:/.+";
    QTest::newRow("Interleaved 2 of 5, every digit in bars and spaces") << "Interleaved 2 of 5"
                                                                        << "01234567899876543210";
}

void TestLinear::patternsMatchReferenceEncoder()
{
    QFETCH(QString, symbology);
    QFETCH(QString, input);
    LinearSymbol s;
    std::vector<int> expected;
    if (symbology == u"Code 128") {
        s = encodeCode128(input);
        // Code B is the subset whose characters this encoder's start B pattern selects, and its
        // four widths are compared unmapped.
        expected = zintRuns(BARCODE_CODE128B, input.toLatin1(), false);
    } else if (symbology == u"Code 39") {
        s = encodeCode39(input, false);
        expected = zintRuns(BARCODE_CODE39, input.toLatin1(), true);
    } else if (symbology == u"Codabar") {
        s = encodeCodabar(input);
        // zint is given an explicit "A" start and stop; the runs agree only if this encoder frames
        // the data with A as well.
        expected = zintRuns(BARCODE_CODABAR, ("A" + input + "A").toLatin1(), true);
    } else {
        s = encodeInterleaved2of5(input, false);
        expected = zintRuns(BARCODE_C25INTER, input.toLatin1(), true);
    }
    QVERIFY(s.valid());
    QVERIFY(!expected.empty());
    // Gaps between characters are elements too, so the comparison also checks the narrow space
    // after each character.
    QCOMPARE(runs(s.elements, s.notation), expected);
}

void TestLinear::workedExamples_data()
{
    QTest::addColumn<QString>("symbology");
    QTest::addColumn<QString>("input");
    QTest::addColumn<int>("optimize");
    QTest::addColumn<int>("label");
    QTest::addColumn<QList<int>>("lines");
    QTest::addColumn<double>("width");

    // Elements 010010100 0 100001001 0 010010100; spaces 2 or 4 pixels when optimised.
    const QList<int> code39A{20, 25, 28, 29, 30, 33, 34, 35, 38, 41, 42, 43, 46, 49,
                             54, 57, 58, 59, 62, 67, 70, 71, 72, 75, 76, 77, 80};
    // With optimisation, narrow and wide bars are 1 and 3 pixels and spaces 2 and 4: bar at 20,
    // wide space 21 to 24, bar at 25, narrow space 26 to 27, wide bar 28 to 30, and so on.
    QTest::newRow("Code 39 A, optimised, labelled") << "Code 39"
                                                    << "A" << 1 << 1 << code39A << 1715.0;
    QTest::newRow("I2of5 5, no boxes")
        << "Interleaved 2 of 5"
        << "5" << 0 << 0 << QList<int>{20, 22, 24, 28, 30, 31, 32, 36, 37, 38, 40, 42, 43, 44, 46} << 1299.0;
    QTest::newRow("I2of5 5, labelled")
        << "Interleaved 2 of 5"
        << "5" << 0 << 1 << QList<int>{20, 22, 24, 28, 30, 31, 32, 36, 37, 38, 40, 42, 43, 44, 46} << 1299.0;
    const QList<int> code128A{20, 21, 23, 26, 31, 33, 37, 38, 42, 46, 48, 49, 53, 54, 58, 59, 60, 62, 64, 65};
    // One pixel per module: start B 211214 gives bar 20 to 21, space 22, bar 23, space 24 to 25,
    // bar 26, then a four-pixel space before the next character at 31.
    QTest::newRow("Code 128 A, no boxes") << "Code 128"
                                          << "A" << 0 << 0 << code128A << 1490.0;
    // Printing optimisation leaves Code 128 spaces alone: same columns.
    QTest::newRow("Code 128 A, optimised, labelled") << "Code 128"
                                                     << "A" << 1 << 1 << code128A << 1490.0;
    QTest::newRow("Codabar 1, no boxes")
        << "Codabar"
        << "1" << 0 << 0 << QList<int>{20, 22, 23, 24, 28, 32, 34, 36, 38, 39, 40, 44, 46, 48, 49, 50, 54, 58}
        << 1385.0;
    // Optimised Codabar widens its spaces too, so the columns spread out and the set width grows
    // from 1385 to 1550.
    QTest::newRow("Codabar 1, optimised, labelled")
        << "Codabar"
        << "1" << 1 << 1 << QList<int>{20, 23, 24, 25, 30, 35, 38, 41, 44, 45, 46, 51, 54, 57, 58, 59, 64, 69}
        << 1550.0;
}

void TestLinear::workedExamples()
{
    QFETCH(QString, symbology);
    QFETCH(QString, input);
    QFETCH(int, optimize);
    QFETCH(int, label);
    QFETCH(QList<int>, lines);
    QFETCH(double, width);
    draw::Surface picture = makePicture1();
    // The options are {optimize, label, check}; the returned value is the width the drawing set,
    // which must also be the picture's new Width().
    const auto set = drawFor(symbology)(picture, input, {optimize, label, 0});
    QVERIFY(set.has_value());
    QCOMPARE(*set, width);
    QCOMPARE(picture.Width(), width);
    const QImage image = picture.Image();
    const std::vector<int> columns = testing::darkColumns(image, 10);
    // The whole list is compared, so a bar one pixel too wide or a space one pixel too narrow
    // fails.
    QCOMPARE(QList<int>(columns.begin(), columns.end()), lines);
    // With a label, the bars stop at row 50 to leave room for the text below; without one, they
    // run to row 58.
    const int bottom = label ? 50 : 58;
    for (int x : lines) {
        // Row 0 above every bar stays light and row 1 is the first dark one.
        QVERIFY2(!testing::isDark(image.pixel(x, 0)), "bars start at y 1");
        QVERIFY(testing::isDark(image.pixel(x, 1)));
        QVERIFY(testing::isDark(image.pixel(x, bottom)));
    }
    // Only unlabelled symbols are checked for light below the bars, since with a label the text
    // may lie under a bar.
    if (!label)
        for (int x : lines)
            QVERIFY2(!testing::isDark(image.pixel(x, bottom + 1)), "bars end at y 58");
    // The whole symbol lies in the image, which is as wide as the picture's interior.
    QCOMPARE(image.width(), draw::twipsToPixels(width) - 2 * draw::Surface::kBorder);
}

void TestLinear::labelLiesWholeWhereItsRuleSays_data()
{
    QTest::addColumn<QString>("symbology");
    QTest::addColumn<QString>("alphabet");
    QTest::addColumn<int>("optimize");
    QTest::addColumn<int>("label");
    QTest::addColumn<int>("check");
    // Digits first: their glyphs are wider than many characters' bars, so a
    // long run of them is the longest label a symbol gets.
    QString ascii = QStringLiteral("0123456789");
    // Digits come first, then every other printable character from 32 to 126, so short inputs are
    // all digits.
    for (char16_t c = 32; c < 127; ++c)
        if (c < u'0' || c > u'9')
            ascii += QChar(c);
    const std::pair<const char*, QString> symbologies[] = {
        {"Code 39", QStringLiteral("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-. $/+%")},
        {"Interleaved 2 of 5", QStringLiteral("0123456789")},
        {"Code 128", ascii},
        {"Codabar", QStringLiteral("0123456789-$:/.+")},
    };
    for (const auto& [symbology, alphabet] : symbologies)
        for (int bits = 0; bits < 8; ++bits) {
            // The three low bits of 0 to 7 give every combination: bits 5 is optimise on, label
            // off, check on.
            const int optimize = bits & 1, label = (bits >> 1) & 1, check = (bits >> 2) & 1;
            QTest::addRow("%s o%d l%d c%d", symbology, optimize, label, check)
                << symbology << alphabet << optimize << label << check;
        }
}

void TestLinear::labelLiesWholeWhereItsRuleSays()
{
    QFETCH(QString, symbology);
    QFETCH(QString, alphabet);
    QFETCH(int, optimize);
    QFETCH(int, label);
    QFETCH(int, check);
    draw::Surface picture = makePicture1();
    // A second surface on which the label is printed by itself, to learn where its own ink falls.
    draw::Surface alone = makePicture1();
    for (int n = 1; n <= 80; ++n) {
        QString input;
        // The input repeats the alphabet: n = 12 over the digits gives "012345678901".
        for (int i = 0; i < n; ++i)
            input += alphabet.at(i % alphabet.size());
        QVERIFY(drawFor(symbology)(picture, input, {optimize, label, check}).has_value());
        // Where each renderer's rule puts the label; Code 128 draws the symbol
        // without widened spaces whatever the box says, and places its label so.
        LinearSymbol symbol;
        double labelX = 0;
        if (symbology == u"Code 39") {
            symbol = encodeCode39(input, check);
            // For example, three characters optimised gives 3 × 7 + 35 = 56.
            labelX = n * (5 + 2 * optimize) + 35;
        } else if (symbology == u"Interleaved 2 of 5") {
            symbol = encodeInterleaved2of5(input, check);
            // Uses the label's length after padding and check: "123" with check gives "1236", so
            // optimised it is 3.3 × 4 + 20 = 33.2, rounded to 33.
            labelX = (1.3 * optimize + 2) * symbol.label().size() + 20;
        } else if (symbology == u"Code 128") {
            symbol = encodeCode128(input);
            // Independent of optimize, since Code 128 keeps its spaces.
            labelX = n * 3 + 30;
        } else {
            symbol = encodeCodabar(input);
            labelX = n * (2 * optimize + 3) + 30;
        }
        QVERIFY(symbol.valid());
        // Cleared on each length so only this label's ink is measured, printed from the same row
        // the picture's label uses.
        alone.Cls();
        alone.setCurrentY(kLabelY);
        alone.Print(symbol.label());
        for (const Output output : {Output::Bitmap, Output::Svg, Output::Replay2x}) {
            // Every length on the bitmap; the slower vector outputs over the
            // same range, every fourth length and the longest.
            if (output != Output::Bitmap && n % 4 != 1 && n != 80)
                continue;
            const int k = outputScale(output);
            const QImage image = rendered(picture, output);
            // The label is the only ink below the bars (rows 1 to 50).
            const std::pair<int, int> ink = inkBelow(image, 51 * k);
            const char* where = output == Output::Bitmap ? "bitmap"
                                : output == Output::Svg  ? "SVG"
                                                         : "replay x2";
            // Without a label nothing may lie below the bars' last row, 58.
            if (!label) {
                QVERIFY2(inkBelow(image, 59 * k).first < 0, where);
                continue;
            }
            const std::pair<int, int> own = inkBelow(rendered(alone, output), 51 * k);
            // The label's start in output pixels: the rule's x rounded to a whole pixel, times the
            // output's scale.
            const int shift = int(std::lround(labelX)) * k;
            const QString context = QStringLiteral("%1, %2 characters: ink %3 to %4 of %5, expected %6 to %7")
                                        .arg(where)
                                        .arg(n)
                                        .arg(ink.first)
                                        .arg(ink.second)
                                        .arg(image.width())
                                        .arg(own.first + shift)
                                        .arg(own.second + shift);
            // The surface must set text from x 0 exactly as a plain painter would, so the label's
            // first ink matches the first glyph painted alone.
            QVERIFY2(own.first == inkBelow(paintedAlone(symbol.label().left(1), k), 51 * k).first,
                     qPrintable(context));
            // The label starts exactly where its rule puts it.
            QVERIFY2(ink.first == own.first + shift, qPrintable(context));
            // Whole: it ends where the same text set alone ends. The SVG renderer
            // places a long text's glyphs at fractions of a pixel of its own, so
            // its last anti-aliased column may fall one pixel either side.
            const int slack = output == Output::Svg ? 1 : 0;
            // The last column must stay inside the image too, so a label running off the right
            // edge fails even if its start is right.
            QVERIFY2(std::abs(ink.second - (own.second + shift)) <= slack && ink.second < image.width() - 1,
                     qPrintable(context));
        }
    }
}

void TestLinear::invalidInputPrintsOnlyTheMessage_data()
{
    QTest::addColumn<QString>("symbology");
    QTest::addColumn<QString>("input");
    QTest::newRow("Code 39") << "Code 39"
                             << "A*B";
    QTest::newRow("Interleaved 2 of 5") << "Interleaved 2 of 5"
                                        << "12a4";
    QTest::newRow("Code 128 tab") << "Code 128"
                                  << "A\tB";
    QTest::newRow("Code 128 accented") << "Code 128" << QString::fromUtf8("caf\xC3\xA9");
    QTest::newRow("Codabar") << "Codabar"
                             << "A";
}

void TestLinear::invalidInputPrintsOnlyTheMessage()
{
    QFETCH(QString, symbology);
    QFETCH(QString, input);
    draw::Surface picture = makePicture1();
    // A valid "1" is drawn first to give the picture a width to compare against.
    drawFor(symbology)(picture, "1", {1, 1, 0});
    const double width = picture.Width();
    // Options {1, 1, 0}: optimised and labelled, so a refused input must print only its message
    // even when a label would be drawn.
    QVERIFY(!drawFor(symbology)(picture, input, {1, 1, 0}).has_value());
    // A refused input must leave the picture's width as it was.
    QCOMPARE(picture.Width(), width);
    const QImage image = picture.Image();
    // The message sits at the top left; there are no bars in the bar rows.
    QVERIFY(testing::anyDark(image, QRect(0, 0, 20, 20)));
    // Rows 30 to 49 across the whole width are where bars would be; any dark pixel there fails.
    QVERIFY(!testing::anyDark(image, QRect(0, 30, image.width(), 20)));
}

void TestLinear::everySymbolDecodes_data()
{
    QTest::addColumn<QString>("symbology");
    QTest::addColumn<QString>("input");
    QTest::addColumn<int>("optimize");
    QTest::addColumn<int>("label");
    QTest::addColumn<int>("check");
    QTest::addColumn<QString>("decoded");
    struct Case {
        const char* symbology;
        const char* input;
        const char* plain;
        const char* checked;
    };
    // What the decoder returns: Code 39 with its check character, Interleaved 2
    // of 5 with padding and check digit, Codabar without start and stop.
    const Case cases[] = {
        {"Code 39", "Hello-39 .", "HELLO-39 .", "HELLO-39 .5"},
        {"Code 39", "$/+%", "$/+%", "$/+%X"},
        {"Interleaved 2 of 5", "1234567", "01234567", "12345670"},
        {"Interleaved 2 of 5", "98765432100", "098765432100", "987654321005"},
        {"Code 128", "Hello, World!", "Hello, World!", "Hello, World!"},
        {"Code 128", "~{|}` \"'", "~{|}` \"'", "~{|}` \"'"},
        {"Codabar", "31117013206375", "31117013206375", "31117013206375"},
        {"Codabar", "12-$:/.+", "12-$:/.+", "12-$:/.+"},
        {"Codabar", "0123456789", "0123456789", "0123456789"},
    };
    // Each case runs under all eight combinations of optimize, label and check, as in
    // labelLiesWholeWhereItsRuleSays_data.
    for (const Case& c : cases)
        for (int bits = 0; bits < 8; ++bits) {
            const int optimize = bits & 1, label = (bits >> 1) & 1, check = (bits >> 2) & 1;
            QTest::addRow("%s %s o%d l%d c%d", c.symbology, c.input, optimize, label, check)
                << c.symbology << c.input << optimize << label << check << (check ? c.checked : c.plain);
        }
}

void TestLinear::everySymbolDecodes()
{
    QFETCH(QString, symbology);
    QFETCH(QString, input);
    QFETCH(int, optimize);
    QFETCH(int, label);
    QFETCH(int, check);
    QFETCH(QString, decoded);
    // Any name other than the first three maps to Codabar, as in drawFor.
    const auto format = symbology == u"Code 39"              ? ZXing::BarcodeFormat::Code39
                        : symbology == u"Interleaved 2 of 5" ? ZXing::BarcodeFormat::ITF
                        : symbology == u"Code 128"           ? ZXing::BarcodeFormat::Code128
                                                             : ZXing::BarcodeFormat::Codabar;
    // A known limit of "Optimize for Printing", whose widths the window keeps: the
    // four Code 39 characters whose bars are all narrow get spaces of 2 and 4
    // pixels beside 1-pixel bars, and a decoder with one threshold for bars and
    // spaces reads the narrow space as wide (zbar, measuring them apart, reads them).
    draw::Surface picture = makePicture1();
    QVERIFY(drawFor(symbology)(picture, input, {optimize, label, check}).has_value());
    // Only this input with widened spaces is marked as an expected failure, and Continue lets the
    // comparison still run and report.
    if (symbology == u"Code 39" && input == u"$/+%" && optimize)
        QEXPECT_FAIL("", "Code 39 $ / + % with widened spaces", Continue);
    // The decoder reads the picture's bitmap with the format fixed, so a symbol that decodes only
    // as another symbology still fails.
    QCOMPARE(QString::fromStdString(testing::decode(picture.Image(), format)), decoded);
}

// Creates the application Qt Test needs and runs every slot; the moc include supplies the
// meta-object code for a Q_OBJECT class defined in this .cpp.
QTEST_MAIN(TestLinear)
#include "tst_linear.moc"
