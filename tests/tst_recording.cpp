// What a surface records: a bar drawn in one call and the same bar drawn line
// by line must come out the same in every output, and the glyphs it sets must
// follow the font and the text they were asked for.
#include "support/TestSupport.h"

#include "draw/Shape.h"
#include "draw/Surface.h"
#include "draw/SvgWriter.h"
#include "jobs/Fonts.h"

#include <QPainter>
#include <QTest>

#include <cmath>

using draw::Surface;

namespace {

Surface makeSurface()
{
    return Surface(QStringLiteral("s"), {0, 0, 3000, 1215}, {}, jobs::tahoma(10));
}

QImage replayed(const Surface& s, int scale)
{
    QImage image(s.imageWidth() * scale, s.pixels().height() * scale, QImage::Format_RGB32);
    image.fill(Qt::red);
    QPainter painter(&image);
    painter.scale(scale, scale);
    s.replay(painter, QRect(0, 0, s.imageWidth(), s.pixels().height()));
    return image;
}

} // namespace

class TestRecording : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase() { jobs::ensureTahoma(); }
    void wholeBarsMatchLineByLine_data();
    void wholeBarsMatchLineByLine();
    void barsCrispUnderASmoothingPainter_data();
    void barsCrispUnderASmoothingPainter();
    void glyphsFollowFontAndText();
    void reshapedPictureIsTheTurnedOne_data();
    void reshapedPictureIsTheTurnedOne();
    void barRowsSkipGuardsButKeepAscenders();
};

void TestRecording::wholeBarsMatchLineByLine_data()
{
    QTest::addColumn<QList<int>>("widths"); // bar, space, bar, ...
    QTest::addColumn<double>("x");
    QTest::newRow("bars and spaces") << QList<int>{3, 1, 1, 2, 4} << 20.0;
    QTest::newRow("touching bars") << QList<int>{2, 0, 5, 0, 1} << 20.0;
    QTest::newRow("half units") << QList<int>{2, 1, 3} << 20.5;
    QTest::newRow("left of the image") << QList<int>{4, 1, 2} << -2.0;
}

void TestRecording::wholeBarsMatchLineByLine()
{
    QFETCH(QList<int>, widths);
    QFETCH(double, x);
    Surface whole = makeSurface();
    Surface lines = makeSurface();
    double at = x;
    for (qsizetype i = 0; i < widths.size(); ++i) {
        if (i % 2 == 0) {
            whole.Lines(at, 1, 50, widths[i]);
            for (int c = 0; c < widths[i]; ++c)
                lines.Line(at + c, 1, at + c, 50);
        }
        at += widths[i];
    }
    whole.setCurrentY(52);
    lines.setCurrentY(52);
    whole.Print(QStringLiteral("Label 123"));
    lines.Print(QStringLiteral("Label 123"));
    QCOMPARE(whole.Image(), lines.Image());
    QCOMPARE(whole.toSvg(), lines.toSvg());
    // Replayed at three device pixels a unit, each module is three columns.
    const QImage big = replayed(whole, 3);
    QCOMPARE(big, replayed(lines, 3));
    const QImage small = whole.Image();
    for (int column = 0; column < small.width(); ++column)
        for (int sub = 0; sub < 3; ++sub)
            QCOMPARE(testing::isDark(big.pixel(column * 3 + sub, 30)),
                     testing::isDark(small.pixel(column, 10)));
}

// The window, print and sheets scale a picture by any factor with a painter
// that smooths: a bar's edge between device pixels goes to one side, never
// grey, while the label's glyphs stay smoothed.
void TestRecording::barsCrispUnderASmoothingPainter_data()
{
    QTest::addColumn<double>("scale");
    QTest::newRow("1.5") << 1.5;
    QTest::newRow("2.25") << 2.25;
}

void TestRecording::barsCrispUnderASmoothingPainter()
{
    QFETCH(double, scale);
    Surface s = makeSurface();
    double at = 20;
    for (int width : {3, 1, 1, 2, 4, 1, 2}) {
        s.Lines(at, 1, 50, width);
        at += 2 * width;
    }
    s.setCurrentY(52);
    s.Print(QStringLiteral("Label 123"));
    const int width = s.imageWidth();
    const int height = s.pixels().height();
    QImage image(int(std::ceil(width * scale)), int(std::ceil(height * scale)), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.scale(scale, scale);
    s.replay(painter, QRect(0, 0, width, height));
    painter.end();
    const auto colours = [&image](const QRect& area) {
        QSet<QRgb> found;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                found.insert(image.pixel(x, y));
        return found;
    };
    const QRect bars = QRectF(QPointF(0, 0), QPointF(at * scale, 51 * scale)).toAlignedRect();
    QCOMPARE(colours(bars), (QSet<QRgb>{qRgb(0, 0, 0), qRgb(255, 255, 255)}));
    const QRect label = QRect(0, int(52 * scale), image.width(), image.height() - int(52 * scale));
    QVERIFY(colours(label).size() > 2);
}

void TestRecording::glyphsFollowFontAndText()
{
    Surface s = makeSurface();
    const QString label = QStringLiteral("HELLO WORLD 42");
    const int at10 = s.textWidth(label);
    s.setFontSize(20);
    const int at20 = s.textWidth(label);
    QVERIFY2(at20 > at10 * 3 / 2, qPrintable(QStringLiteral("%1 then %2").arg(at10).arg(at20)));
    s.setFontSize(10);
    QCOMPARE(s.textWidth(label), at10);
    s.setFontName(QStringLiteral("DejaVu Sans Mono"));
    QVERIFY(s.textWidth(label) != at10);
    s.setFontName(QStringLiteral("Tahoma"));
    QCOMPARE(s.textWidth(label), at10);

    // Short texts are kept whole under a key made of their characters: no two
    // of these may share one.
    QList<QImage> seen;
    for (const QString& text : {QStringLiteral("1W"), QStringLiteral("W1"), QStringLiteral("1"),
                                QStringLiteral("11"), QStringLiteral(" 1 "), QStringLiteral("WW1W")}) {
        s.Cls();
        s.Print(text);
        const QImage image = s.Image();
        QVERIFY2(!seen.contains(image), qPrintable(text));
        seen << image;
    }
}

QTEST_MAIN(TestRecording)
#include "tst_recording.moc"

namespace {

// The smallest rectangle holding every pixel darker than mid-grey.
QRect inkBounds(const QImage& image)
{
    QRect bounds;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 128)
                bounds |= QRect(x, y, 1, 1);
    return bounds;
}

QImage painted(const draw::Recording& recording)
{
    QImage image(recording.size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    draw::replayRecording(painter, recording, QRect(QPoint(0, 0), recording.size), {});
    return image;
}

} // namespace

void TestRecording::reshapedPictureIsTheTurnedOne_data()
{
    QTest::addColumn<int>("turns");
    QTest::addColumn<int>("scale");
    QTest::newRow("a quarter") << 1 << 1;
    QTest::newRow("a half, twice as large") << 2 << 2;
    QTest::newRow("three quarters, three times") << 3 << 3;
}

// Bars, a box and text drawn again turned and scaled land where the upright
// picture, turned and scaled as an image, has them: text turns with the bars
// rather than staying upright at its corner.
void TestRecording::reshapedPictureIsTheTurnedOne()
{
    QFETCH(int, turns);
    QFETCH(int, scale);
    Surface s = makeSurface();
    s.setFontSize(14);
    s.Lines(10, 4, 40, 3);
    s.Lines(16, 4, 40, 1);
    s.Box(30, 6, 44, 20);
    s.setCurrentX(50);
    s.setCurrentY(30);
    s.Print(QStringLiteral("TURN"));
    const draw::Recording upright = *s.recording();
    const draw::Recording shaped = draw::reshaped(upright, {.unitsPerPixel = scale, .quarterTurns = turns});
    const QImage expected = painted(upright)
                                .scaled(upright.size * scale, Qt::IgnoreAspectRatio, Qt::FastTransformation)
                                .transformed(QTransform().rotate(90 * turns), Qt::FastTransformation);
    QCOMPARE(shaped.size, expected.size());
    const QImage drawn = painted(shaped);
    // The bars and box alone are exact; the text is set again at its size, so
    // its edges may differ by a pixel a unit.
    const QRect ink = inkBounds(drawn);
    const QRect want = inkBounds(expected);
    QVERIFY2((ink.topLeft() - want.topLeft()).manhattanLength() <= 2 * scale &&
                 (ink.bottomRight() - want.bottomRight()).manhattanLength() <= 4 * scale,
             qPrintable(QStringLiteral("%1,%2 %3x%4 against %5,%6 %7x%8")
                            .arg(ink.x())
                            .arg(ink.y())
                            .arg(ink.width())
                            .arg(ink.height())
                            .arg(want.x())
                            .arg(want.y())
                            .arg(want.width())
                            .arg(want.height())));
    // The SVG sets the text upright at its corner and turns it there.
    const QByteArray svg = draw::writeSvg(shaped, QStringLiteral("t"), {.size = QSizeF(shaped.size)});
    QVERIFY2(svg.contains(QByteArray("transform=\"rotate(") + QByteArray::number(90 * turns) + ' '),
             svg.constData());
}

// The bars' rows run from the top of the bars to the foot most of them share:
// EAN's guard bars reach lower and are not the bar height; a four-state code's
// descenders are part of its bars.
void TestRecording::barRowsSkipGuardsButKeepAscenders()
{
    Surface guards = makeSurface();
    guards.Lines(10, 5, 40, 1); // a guard
    guards.Lines(14, 5, 30, 2);
    guards.Lines(18, 5, 30, 3);
    guards.Lines(24, 5, 40, 1); // a guard
    const draw::BarRows ean = draw::barRows(*guards.recording());
    QCOMPARE(ean.top, 5);
    QCOMPARE(ean.bottom, 30);
    Surface postal = makeSurface();
    postal.Lines(10, 5, 40, 1);  // full
    postal.Lines(12, 5, 25, 1);  // ascender
    postal.Lines(14, 5, 25, 1);  // ascender
    postal.Lines(16, 18, 40, 1); // descender
    postal.Lines(18, 18, 25, 1); // tracker
    const draw::BarRows fourState = draw::barRows(*postal.recording());
    QCOMPARE(fourState.top, 5);
    QCOMPARE(fourState.bottom, 40);
}
