// The scan check: the decoder's verdict on drawn images, its reasons, the
// worker that keeps it off the keystroke path, and the mark under the picture.
#include "support/TestWindow.h"

#include "jobs/Surfaces.h"

#include "draw/PictureBox.h"
#include "ean/Ean.h"
#include "formats/Export.h"
#include "handout/ScanMark.h"
#include "linear/Codabar.h"
#include "linear/Code128.h"
#include "linear/Code39.h"
#include "linear/Interleaved2of5.h"
#include "verify/AsyncChecker.h"
#include "verify/ScanCheck.h"
#include "zint/Symbols.h"

#include <QAccessible>
#include <QCheckBox>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <future>

using testing::select;
using testing::Window;
using Outcome = verify::Verdict::Outcome;

Q_DECLARE_METATYPE(verify::Verdict::Outcome)

namespace {

// The kinds table's row of a symbology, by its command-line name.
const zint::Kind& kindRow(const char* name)
{
    const zint::Kind* found = zint::kindNamed(QString::fromLatin1(name));
    if (!found)
        qFatal("no kind %s", name);
    return *found;
}

draw::Surface makePicture1()
{
    return jobs::makeSurface(jobs::SurfaceId::Picture1);
}

// The picture as the window draws it for Code 128.
QImage code128(const QString& text)
{
    draw::Surface picture = makePicture1();
    linear::DrawCode128(picture, text, {});
    return picture.Image();
}

// The same picture with its black and white replaced by two greys.
QImage recoloured(const QImage& image, int dark, int light)
{
    QImage grey = image.convertToFormat(QImage::Format_Grayscale8);
    for (int y = 0; y < grey.height(); ++y) {
        uchar* row = grey.scanLine(y);
        for (int x = 0; x < grey.width(); ++x)
            row[x] = uchar(dark + (light - dark) * row[x] / 255);
    }
    return grey;
}

// A picture the decoder searches long and in vain.
QImage noise(int width, int height)
{
    QImage image(width, height, QImage::Format_Grayscale8);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.scanLine(y)[x] = uchar((x * 7919 + y * 104729 + (x * y) % 13) % 251);
    return image;
}

// A symbol libzint draws, as its export has it at `pixels` pixels a module.
struct LibraryPicture {
    QImage image;
    QString reading;
    const zint::Kind* kind;
};

LibraryPicture libraryPicture(const QString& kindName, const QString& data, int pixels)
{
    const zint::Kind* kind = zint::kindNamed(kindName);
    if (!kind)
        qFatal("no kind %s", qPrintable(kindName));
    draw::Surface surface = jobs::makeSurface(jobs::SurfaceId::picSymbol);
    const errors::Result<zint::Drawn> drawn = zint::draw(surface, *kind, data, {});
    if (!drawn)
        qFatal("%s not drawn: %s", qPrintable(kindName), qPrintable(drawn.error().text));
    formats::ExportSettings settings;
    settings.moduleMm = 0.254;
    settings.dpi = 100 * pixels;
    return {formats::render(surface, settings).image, drawn->reading, kind};
}

bool waitIdle(BarcodeGenerator* w)
{
    // The verdict travels through the event loop after the worker is done.
    const bool idle = QTest::qWaitFor([w] { return !w->scanMark->checker().busy(); }, 20000);
    QCoreApplication::processEvents();
    return idle;
}

QString pictureDescription(const BarcodeGenerator* w, const draw::Surface& surface)
{
    return QAccessible::queryAccessibleInterface(w->pictureBox(surface))->text(QAccessible::Description);
}

} // namespace

class TestVerify : public QObject {
    Q_OBJECT
  private slots:
    void linearSymbols_data();
    void linearSymbols();
    void eanSymbol();
    void sameReasonWhoeverDrewIt();
    void contrast_data();
    void contrast();
    void misreadNamesBoth();
    void imageLimits();
    void readAsDrawn_data();
    void readAsDrawn();
    void colourPictures_data();
    void colourPictures();
    void turnedReadQuickly_data();
    void turnedReadQuickly();
    void longCode128_data();
    void longCode128();
    void latestOnly_data();
    void latestOnly();
    void staleVerdictDropped();
    void endsWhileWaiting();
    void markInWindow_data();
    void markInWindow();
    void nothingWithoutSymbol_data();
    void nothingWithoutSymbol();
    void fastTypingEndsWithLastInput();
    void markStaysInFreeSpace();
};

// What the decoder makes of each linear symbol as the window draws it, with the
// data the encoder says it holds as the expectation.
void TestVerify::linearSymbols_data()
{
    QTest::addColumn<QString>("symbology"); // by its command-line name
    QTest::addColumn<QString>("input");
    QTest::addColumn<bool>("optimize");
    QTest::addColumn<bool>("check");
    QTest::addColumn<Outcome>("outcome");
    QTest::addColumn<QString>("reason"); // part of the reason; empty where the symbol reads
    const QString none;
    const QString widened = QStringLiteral("$ / + % are widened");
    QTest::newRow("Code 39") << QStringLiteral("code39") << "Hello-39" << true << false << Outcome::Read
                             << none;
    QTest::newRow("Code 39 check") << QStringLiteral("code39") << "ABC" << true << true << Outcome::Read
                                   << none;
    QTest::newRow("Code 39 $ plain") << QStringLiteral("code39") << "$" << false << false << Outcome::Read
                                     << none;
    QTest::newRow("Code 39 $ optimized")
        << QStringLiteral("code39") << "$" << true << false << Outcome::NotRead << widened;
    QTest::newRow("Code 39 A/B optimized")
        << QStringLiteral("code39") << "A/B" << true << false << Outcome::NotRead << widened;
    QTest::newRow("ITF 6 digits") << QStringLiteral("itf") << "123456" << true << false << Outcome::Read
                                  << none;
    QTest::newRow("ITF 5 + check") << QStringLiteral("itf") << "12345" << true << true << Outcome::Read
                                   << none;
    QTest::newRow("ITF 12") << QStringLiteral("itf") << "12" << true << false << Outcome::NotRead
                            << QStringLiteral("fewer than 6 digits");
    QTest::newRow("ITF 3 + check") << QStringLiteral("itf") << "123" << false << true << Outcome::NotRead
                                   << QStringLiteral("fewer than 6 digits");
    QTest::newRow("Code 128") << QStringLiteral("code128") << "Hello, World!" << true << false
                              << Outcome::Read << none;
    QTest::newRow("Codabar") << QStringLiteral("codabar") << "31117013206375" << true << false
                             << Outcome::Read << none;
    QTest::newRow("Codabar 2") << QStringLiteral("codabar") << "12" << true << false << Outcome::Read << none;
    QTest::newRow("Codabar 1") << QStringLiteral("codabar") << "1" << true << false << Outcome::NotRead
                               << QStringLiteral("fewer than 2 characters");
}

void TestVerify::linearSymbols()
{
    QFETCH(QString, symbology);
    QFETCH(QString, input);
    QFETCH(bool, optimize);
    QFETCH(bool, check);
    QFETCH(Outcome, outcome);
    QFETCH(QString, reason);
    draw::Surface picture = makePicture1();
    const linear::Options options{.optimize = optimize, .label = 1, .check = check};
    linear::LinearSymbol symbol;
    if (symbology == u"code39") {
        linear::DrawCode39(picture, input, options);
        symbol = linear::encodeCode39(input, check);
    } else if (symbology == u"itf") {
        linear::DrawInterleaved2of5(picture, input, options);
        symbol = linear::encodeInterleaved2of5(input, check);
    } else if (symbology == u"code128") {
        linear::DrawCode128(picture, input, options);
        symbol = linear::encodeCode128(input);
    } else {
        linear::DrawCodabar(picture, input, options);
        symbol = linear::encodeCodabar(input);
    }
    const verify::Verdict verdict = verify::check(kindRow(qPrintable(symbology)), picture.Image(),
                                                  {.expected = symbol.label(), .optimize = optimize});
    // A misreading is as bad as no reading: both must come with the reason.
    const Outcome seen = verdict.outcome == Outcome::Misread ? Outcome::NotRead : verdict.outcome;
    QCOMPARE(seen, outcome);
    if (outcome == Outcome::Read) {
        QCOMPARE(verdict.text, symbol.label());
        QCOMPARE(verdict.headline(), QStringLiteral("Scans as ") + symbol.label());
        QVERIFY(verdict.reason.isEmpty());
    } else {
        QVERIFY2(verdict.reason.contains(reason), qPrintable(verdict.reason));
        QVERIFY(verdict.details().contains(reason));
    }
}

void TestVerify::eanSymbol()
{
    draw::Surface picEan(jobs::makeSurface(jobs::SurfaceId::picEan));
    picEan.setFillSolid(true);
    ean::DrawEan(picEan, QStringLiteral("1234567890128"));
    const verify::Verdict verdict =
        verify::check(kindRow("ean13"), picEan.Image(), {.expected = QStringLiteral("1234567890128")});
    QCOMPARE(verdict.outcome, Outcome::Read);
    QCOMPARE(verdict.text, QStringLiteral("1234567890128"));
    // Restricted to one symbology: an EAN-13 is no UPC-A to the decoder.
    QCOMPARE(verify::check(kindRow("code128"), picEan.Image(), {}).outcome, Outcome::NotRead);
}

// The verdict follows the symbology, not the encoder that drew it: libzint's
// Interleaved 2 of 5 of two digits is refused for the reason the window's is.
void TestVerify::sameReasonWhoeverDrewIt()
{
    const LibraryPicture picture = libraryPicture(QStringLiteral("itf"), QStringLiteral("12"), 2);
    const verify::Verdict verdict =
        verify::check(*picture.kind, picture.image, {.expected = picture.reading});
    QCOMPARE(verdict.outcome, Outcome::NotRead);
    QVERIFY2(verdict.reason.contains(QStringLiteral("fewer than 6 digits")), qPrintable(verdict.reason));
}

// Two colours too close in lightness are refused, and the reason gives the
// measured contrast; a pair well apart still reads.
void TestVerify::contrast_data()
{
    QTest::addColumn<int>("dark");
    QTest::addColumn<int>("light");
    QTest::addColumn<Outcome>("outcome");
    QTest::addColumn<QString>("reason");
    QTest::newRow("black on white") << 0 << 255 << Outcome::Read << QString();
    QTest::newRow("dark grey on light grey") << 70 << 190 << Outcome::Read << QString();
    QTest::newRow("dark on white") << 150 << 255 << Outcome::Read << QString();
    QTest::newRow("grey on grey") << 120 << 140 << Outcome::NotRead << QStringLiteral("only 8% in lightness");
    QTest::newRow("white on white") << 250 << 255 << Outcome::NotRead
                                    << QStringLiteral("only 2% in lightness");
}

void TestVerify::contrast()
{
    QFETCH(int, dark);
    QFETCH(int, light);
    QFETCH(Outcome, outcome);
    QFETCH(QString, reason);
    const QImage image = recoloured(code128(QStringLiteral("Hello")), dark, light);
    QCOMPARE(verify::symbolContrast(image), (light - dark) / 255.0);
    const verify::Verdict verdict =
        verify::check(kindRow("code128"), image, {.expected = QStringLiteral("Hello")});
    QCOMPARE(verdict.outcome, outcome);
    if (outcome == Outcome::Read) {
        QCOMPARE(verdict.text, QStringLiteral("Hello"));
    } else {
        QCOMPARE(verdict.headline(), QStringLiteral("Not read by a standard decoder"));
        QVERIFY2(verdict.reason.contains(reason), qPrintable(verdict.reason));
    }
}

// A reading that differs from the data is no success, and says what it read.
void TestVerify::misreadNamesBoth()
{
    const verify::Verdict verdict = verify::check(kindRow("code128"), code128(QStringLiteral("ABC")),
                                                  {.expected = QStringLiteral("ABD")});
    QCOMPARE(verdict.outcome, Outcome::Misread);
    QVERIFY(!verdict.reads());
    QCOMPARE(verdict.text, QStringLiteral("ABC"));
    QCOMPARE(verdict.headline(), QStringLiteral("Scans as ABC, not as the data"));
    QVERIFY2(verdict.reason.contains(QStringLiteral("\"ABC\" where the data is \"ABD\"")),
             qPrintable(verdict.reason));
    // Without an expectation any reading counts.
    QCOMPARE(verify::check(kindRow("code128"), code128(QStringLiteral("ABC")), {}).outcome, Outcome::Read);
}

void TestVerify::imageLimits()
{
    const verify::Verdict none =
        verify::check(kindRow("code39"), QImage(), {.expected = QStringLiteral("A")});
    QCOMPARE(none.outcome, Outcome::NotRead);
    QVERIFY(!none.reason.isEmpty());
    // A blank page bound for a device whose dots are wider than a module.
    QImage blank(200, 60, QImage::Format_Grayscale8);
    blank.fill(255);
    const verify::Verdict narrow =
        verify::check(kindRow("code39"), blank, {.expected = QStringLiteral("A"), .dotsPerModule = 0.5});
    QCOMPARE(narrow.outcome, Outcome::NotRead);
    QVERIFY2(narrow.reason.contains(QStringLiteral("narrower than one dot")), qPrintable(narrow.reason));
    // Coloured images are read by their lightness, as a scanner sees them.
    QImage rgb = code128(QStringLiteral("Colour")).convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < rgb.height(); ++y)
        for (int x = 0; x < rgb.width(); ++x)
            rgb.setPixel(x, y, qGray(rgb.pixel(x, y)) < 128 ? qRgb(0, 0, 140) : qRgb(255, 255, 200));
    QCOMPARE(verify::check(kindRow("code128"), rgb, {.expected = QStringLiteral("Colour")}).text,
             QStringLiteral("Colour"));
}

// Pictures read at their own scale first must keep the verdict they always
// had: a quick read that finds other data than expected, or none, is no
// success, and modules under two pixels are read too.
void TestVerify::readAsDrawn_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("pixels");
    QTest::addColumn<QString>("expected"); // empty: the data drawn
    QTest::addColumn<bool>("covered");     // a white square over the top left corner
    QTest::addColumn<bool>("painted");     // in colour pixels, as a sheet paints its labels
    QTest::addColumn<Outcome>("outcome");
    const QString drawn;
    for (const char* kind : {"qr", "datamatrix", "pdf417"})
        QTest::addRow("%s at 1 px", kind)
            << QString::fromLatin1(kind) << 1 << drawn << false << false << Outcome::Read;
    QTest::newRow("Code 128 at 1 px") << "code128b" << 1 << drawn << false << false << Outcome::Read;
    for (const char* kind : {"qr", "datamatrix", "pdf417"})
        QTest::addRow("%s at 2 px, painted", kind)
            << QString::fromLatin1(kind) << 2 << drawn << false << true << Outcome::Read;
    for (const char* kind : {"qr", "datamatrix", "pdf417", "code128b", "ean13"})
        for (int pixels : {2, 6})
            QTest::addRow("%s at %d px, other data", kind, pixels)
                << QString::fromLatin1(kind) << pixels << QStringLiteral("other") << false << false
                << Outcome::Misread;
    QTest::newRow("QR Code, finder covered") << "qr" << 6 << drawn << true << false << Outcome::NotRead;
    QTest::newRow("Data Matrix, corner covered")
        << "datamatrix" << 2 << drawn << true << false << Outcome::NotRead;
}

void TestVerify::readAsDrawn()
{
    QFETCH(QString, kind);
    QFETCH(int, pixels);
    QFETCH(QString, expected);
    QFETCH(bool, covered);
    QFETCH(bool, painted);
    QFETCH(Outcome, outcome);
    const QString data =
        kind == u"ean13" ? QStringLiteral("501234567890") : QStringLiteral("Asset 4711, Room 17");
    LibraryPicture picture = libraryPicture(kind, data, pixels);
    QVERIFY(!picture.image.isNull());
    if (covered) {
        // Over the quiet zone and well into the symbol: a QR Code's finder
        // pattern, a Data Matrix's solid edges.
        QImage image = picture.image.convertToFormat(QImage::Format_RGB32);
        QPainter painter(&image);
        painter.fillRect(0, 0, image.width() / 3, image.height() / 3, Qt::white);
        painter.end();
        picture.image = image;
    }
    if (painted)
        picture.image = picture.image.convertToFormat(QImage::Format_RGB32);
    const QString wanted = expected.isEmpty() ? picture.reading : expected;
    const verify::Verdict verdict = verify::check(*picture.kind, picture.image, {.expected = wanted});
    QCOMPARE(verdict.outcome, outcome);
    switch (outcome) {
    case Outcome::Read: QCOMPARE(verdict.headline(), QStringLiteral("Scans as ") + picture.reading); break;
    case Outcome::Misread:
        QCOMPARE(verdict.text, picture.reading);
        QCOMPARE(verdict.headline(), QStringLiteral("Scans as %1, not as the data").arg(picture.reading));
        break;
    default:
        QCOMPARE(verdict.headline(), QStringLiteral("Not read by a standard decoder"));
        QVERIFY(verdict.text.isEmpty());
        break;
    }
}

// A colour picture is read by its lightness as Qt works it out, however
// many colours it has and whether or not any is transparent.
void TestVerify::colourPictures_data()
{
    QTest::addColumn<bool>("navy");        // or black, in greys only
    QTest::addColumn<int>("extraColours"); // in a row below the symbol
    QTest::addColumn<bool>("translucent");
    QTest::newRow("two colours") << true << 0 << false;
    QTest::newRow("a few hundred colours") << true << 400 << false;
    QTest::newRow("one translucent pixel") << true << 0 << true;
    QTest::newRow("greys") << false << 0 << false;
    QTest::newRow("greys, one translucent pixel") << false << 0 << true;
}

void TestVerify::colourPictures()
{
    QFETCH(bool, navy);
    QFETCH(int, extraColours);
    QFETCH(bool, translucent);
    const QImage drawn = code128(QStringLiteral("Colour"));
    QImage image(drawn.width(), drawn.height() + 1, QImage::Format_ARGB32);
    image.fill(Qt::white);
    for (int y = 0; y < drawn.height(); ++y)
        for (int x = 0; x < drawn.width(); ++x) {
            // Navy on white, and the label's smoothed edges between.
            const int v = qGray(drawn.pixel(x, y));
            image.setPixel(x, y, navy ? qRgb(v, v, 140 + v * 115 / 255) : qRgb(v, v, v));
        }
    for (int i = 0; i < extraColours; ++i)
        image.setPixel(i % image.width(), drawn.height(), qRgb(200 + i % 56, 200 + (i / 56) % 56, 255));
    if (translucent)
        image.setPixel(0, drawn.height(), qRgba(40, 40, 40, 128));
    const QImage qtGrey = image.convertToFormat(QImage::Format_Grayscale8);
    int darkest = 255;
    int lightest = 0;
    for (int y = 0; y < qtGrey.height(); ++y)
        for (int x = 0; x < qtGrey.width(); ++x) {
            darkest = std::min(darkest, int(qtGrey.constScanLine(y)[x]));
            lightest = std::max(lightest, int(qtGrey.constScanLine(y)[x]));
        }
    QCOMPARE(verify::symbolContrast(image), (lightest - darkest) / 255.0);
    const verify::Verdict verdict =
        verify::check(kindRow("code128"), image, {.expected = QStringLiteral("Colour")});
    QCOMPARE(verdict.outcome, Outcome::Read);
}

// An export turned to fit its space is confirmed by one line across its bars,
// as an upright one is, without the decoder's harder search; a turned picture
// of other data still gets that search and its verdict.
void TestVerify::turnedReadQuickly_data()
{
    QTest::addColumn<QString>("kind"); // empty: the window's own Code 128
    QTest::addColumn<int>("rotation");
    QTest::addColumn<bool>("otherData");
    QTest::addColumn<int>("pixels"); // a module
    for (const char* kind : {"", "code128b", "code39", "ean13", "itf", "qr", "datamatrix", "pdf417"})
        for (int rotation : {0, 90, 180, 270})
            QTest::addRow("%s %d", *kind ? kind : "Code 128", rotation)
                << QString::fromLatin1(kind) << rotation << false << 2;
    // At a pixel a module a turned QR Code once stopped the program in the
    // decoder's pure read.
    for (int rotation : {0, 90, 180, 270})
        QTest::addRow("qr %d at 1 px", rotation) << QStringLiteral("qr") << rotation << false << 1;
    for (int rotation : {90, 180, 270})
        QTest::addRow("Code 128 %d, other data", rotation) << QString() << rotation << true << 2;
    for (int rotation : {90, 180, 270})
        QTest::addRow("qr %d, other data", rotation) << QStringLiteral("qr") << rotation << true << 1;
}

void TestVerify::turnedReadQuickly()
{
    QFETCH(QString, kind);
    QFETCH(int, rotation);
    QFETCH(bool, otherData);
    QFETCH(int, pixels);
    formats::ExportSettings settings;
    settings.moduleMm = 0.254;
    settings.dpi = 100 * pixels;
    settings.shape.rotation = rotation;
    // Short bars, as a spine label has them, so that a quarter turn makes the
    // picture tall; EAN-13 keeps the height its standard gives it, and a
    // matrix symbol has no bars.
    const bool linear = kind.isEmpty() || kind == u"code128b" || kind == u"code39" || kind == u"itf";
    settings.shape.barHeightMm = linear ? 10 : 0;
    draw::Surface surface =
        jobs::makeSurface(kind.isEmpty() ? jobs::SurfaceId::Picture1 : jobs::SurfaceId::picSymbol);
    QString data = kind == u"ean13" ? QStringLiteral("501234567890")
                   : kind == u"itf" ? QStringLiteral("12345678")
                   // Data whose QR Code, turned, once stopped the program.
                   : kind == u"qr" && pixels == 1 ? QStringLiteral("1XG3UF8F1--53")
                                                  : QStringLiteral("TURN-42");
    const zint::Kind* library = nullptr;
    if (kind.isEmpty()) {
        linear::DrawCode128(surface, data, {});
    } else {
        const zint::Kind* found = zint::kindNamed(kind);
        QVERIFY(found);
        const errors::Result<zint::Drawn> drawn = zint::draw(surface, *found, data, {});
        QVERIFY2(drawn.ok(), drawn.ok() ? "" : qPrintable(drawn.error().text));
        data = drawn->reading;
        library = found;
    }
    const formats::Rendered rendered = formats::render(surface, settings);
    QVERIFY2(rendered.ok(), qPrintable(errors::textOf(rendered.error)));
    const QImage& image = rendered.image;
    if (linear)
        QCOMPARE(image.width() > image.height(), rotation % 180 == 0);
    const QString expected = otherData ? QStringLiteral("TURN-43") : data;
    const quint64 before = verify::closerLooks();
    const verify::Verdict verdict = library
                                        ? verify::check(*library, image, {.expected = expected})
                                        : verify::check(kindRow("code128"), image, {.expected = expected});
    const quint64 looks = verify::closerLooks() - before;
    if (otherData) {
        QCOMPARE(verdict.outcome, Outcome::Misread);
        QCOMPARE(verdict.text, data);
        QCOMPARE(looks, quint64(1));
    } else {
        QCOMPARE(verdict.outcome, Outcome::Read);
        QCOMPARE(verdict.text, data);
        QCOMPARE(looks, quint64(0));
    }
}

// A very long Code 128 is read from one row. Past what the decoder can add up
// for its check character (a weighted sum of 2^31 - 1: 6,985 x's of value 88
// after Start B) it refuses every check, right or wrong: such a symbol is said
// to be not checked, at once, rather than searched for row by row. A check
// character that is wrong is refused as before.
void TestVerify::longCode128_data()
{
    QTest::addColumn<int>("length");
    QTest::addColumn<bool>("wrongCheck");
    QTest::addColumn<Outcome>("outcome");
    QTest::newRow("6,000 characters") << 6000 << false << Outcome::Read;
    QTest::newRow("the longest the decoder adds up") << 6985 << false << Outcome::Read;
    QTest::newRow("one more") << 6986 << false << Outcome::NotChecked;
    QTest::newRow("10,000 characters") << 10000 << false << Outcome::NotChecked;
    QTest::newRow("a wrong check character, short") << 100 << true << Outcome::NotRead;
    QTest::newRow("a wrong check character, long") << 6000 << true << Outcome::NotRead;
}

void TestVerify::longCode128()
{
    QFETCH(int, length);
    QFETCH(bool, wrongCheck);
    QFETCH(Outcome, outcome);
    const QString data(length, u'x');
    QImage image = code128(data);
    if (wrongCheck) {
        // The check character of another last character painted over this
        // one's: every character reads, the check does not.
        const QImage other = code128(QString(data).replace(length - 1, 1, u'y'));
        QCOMPARE(other.size(), image.size());
        int first = image.width(), last = -1;
        const int row = image.height() / 3;
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, row)) < 128)
                first = std::min(first, x), last = x;
        // Start, the data, the check, and the stop of 13 modules.
        const double module = (last - first + 1) / double(11 * (length + 2) + 13);
        const int from = first + int(std::lround(module * 11 * (length + 1)));
        const int to = from + int(std::lround(module * 11));
        for (int y = 0; y < image.height(); ++y)
            for (int x = from; x < to; ++x)
                image.setPixel(x, y, other.pixel(x, y));
        QVERIFY(image != code128(data));
    }
    const verify::Verdict verdict = verify::check(kindRow("code128"), image, {.expected = data});
    QCOMPARE(verdict.outcome, outcome);
    QCOMPARE(verdict.text, outcome == Outcome::Read ? data : QString());
    if (outcome != Outcome::Read)
        QVERIFY2(verdict.reason.contains(QStringLiteral("refused the check character")),
                 qPrintable(verdict.reason));
    // Only a symbol past the decoder's sum is said to be past it.
    QCOMPARE(verdict.reason.contains(QStringLiteral("passes 2,147,483,647")), outcome == Outcome::NotChecked);
    if (outcome == Outcome::NotChecked)
        QVERIFY2(verdict.details().startsWith(QStringLiteral("Not checked by a standard decoder. ")),
                 qPrintable(verdict.details()));
}

// While one decode runs, a burst of requests is worth one more decode, and only
// the last one's verdict arrives.
void TestVerify::latestOnly_data()
{
    QTest::addColumn<int>("settle");
    QTest::newRow("at once") << 0;
    QTest::newRow("once typing pauses") << int(verify::AsyncChecker::kSettle.count());
}

void TestVerify::latestOnly()
{
    QFETCH(int, settle);
    verify::AsyncChecker checker(nullptr, std::chrono::milliseconds(settle));
    QSignalSpy spy(&checker, &verify::AsyncChecker::checked);
    const QImage slow = noise(6000, 1500);
    constexpr int kBurst = 30;
    std::vector<QImage> burst;
    for (int i = 0; i < kBurst; ++i)
        burst.push_back(code128(QStringLiteral("Burst %1").arg(i)));
    checker.check({&kindRow("code128"), slow, {}});
    for (int i = 0; i < kBurst; ++i)
        checker.check(
            {&kindRow("code128"), burst[size_t(i)], {.expected = QStringLiteral("Burst %1").arg(i)}});
    QTRY_VERIFY_WITH_TIMEOUT(!checker.busy(), 60000);
    QTRY_COMPARE(spy.count(), 1);
    QCOMPARE(spy.front().front().value<verify::Verdict>().text, QStringLiteral("Burst %1").arg(kBurst - 1));
    QVERIFY2(checker.decodesStarted() <= 2, qPrintable(QString::number(checker.decodesStarted())));
    // Cancelled before its picture was fetched: nothing arrives.
    checker.check({&kindRow("code128"), code128(QStringLiteral("Late")), {}});
    checker.cancel();
    QTRY_VERIFY(!checker.busy());
    QCoreApplication::processEvents();
    QCOMPARE(spy.count(), 1);
}

// A newer request arrives while the worker reads an older picture: the older
// verdict, already on its way, is never delivered.
void TestVerify::staleVerdictDropped()
{
    // The worker is held inside the old picture's decode until the next
    // keystroke's request is in: its verdict must be dropped, the new one kept.
    std::promise<void> oldStarted, newRequested;
    std::shared_future<void> mayFinish = newRequested.get_future().share();
    verify::AsyncChecker checker(nullptr, std::chrono::milliseconds(0), [&](const verify::Request& r) {
        if (r.context.expected == u"Old") {
            oldStarted.set_value();
            mayFinish.wait();
        }
        return verify::check(r);
    });
    QSignalSpy spy(&checker, &verify::AsyncChecker::checked);
    std::future<void> started = oldStarted.get_future();
    checker.check({&kindRow("code128"), code128(QStringLiteral("Old")), {.expected = QStringLiteral("Old")}});
    // The worker asks the event loop for the picture before it decodes.
    QTRY_VERIFY(started.wait_for(std::chrono::seconds(0)) == std::future_status::ready);
    checker.check({&kindRow("code128"), code128(QStringLiteral("New")), {.expected = QStringLiteral("New")}});
    newRequested.set_value();
    QTRY_VERIFY_WITH_TIMEOUT(spy.count() > 0 && !checker.busy(), 60000);
    QCoreApplication::processEvents();
    QCOMPARE(checker.decodesStarted(), 2);
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.front().front().value<verify::Verdict>().text, QStringLiteral("New"));
}

// Destroyed while its worker waits for the picture that only the event loop
// could hand over: it must neither hang nor deliver.
void TestVerify::endsWhileWaiting()
{
    auto checker = std::make_unique<verify::AsyncChecker>(nullptr, std::chrono::milliseconds(0));
    QSignalSpy spy(checker.get(), &verify::AsyncChecker::checked);
    checker->check({&kindRow("code128"), code128(QStringLiteral("Bye")), {}});
    QTest::qSleep(50); // the worker is now waiting; no event is processed
    QVERIFY(checker->busy());
    checker.reset();
    QCoreApplication::processEvents();
    QCOMPARE(spy.count(), 0);
}

// The window checks exactly the picture that Copy and File Save would hand
// out: for EAN and UPC-A that is not the linear picture drawn alongside.
void TestVerify::markInWindow_data()
{
    QTest::addColumn<QString>("symbology");
    QTest::addColumn<QString>("input");
    QTest::addColumn<bool>("optimize");
    QTest::addColumn<bool>("check");
    QTest::addColumn<QString>("headline");
    QTest::addColumn<QString>("reason");
    const QString unread = QStringLiteral("Not read by a standard decoder");
    QTest::newRow("Code 39") << "Code 39"
                             << "Hello" << true << false << "Scans as HELLO" << QString();
    QTest::newRow("Code 39 check") << "Code 39"
                                   << "ABC" << true << true << "Scans as ABCX" << QString();
    QTest::newRow("Code 39 $ optimized") << "Code 39"
                                         << "$" << true << false << unread << "\"Optimize for Printing\"";
    QTest::newRow("Code 39 $ plain") << "Code 39"
                                     << "$" << false << false << "Scans as $" << QString();
    QTest::newRow("ITF 12") << "Interleaved 2 of 5"
                            << "12" << true << false << unread
                            << "Interleaved 2 of 5 of fewer than 6 digits is refused by many scanners";
    QTest::newRow("ITF 7") << "Interleaved 2 of 5"
                           << "1234567" << true << false << "Scans as 01234567" << QString();
    QTest::newRow("Code 128") << "Code 128"
                              << "Label 42" << true << false << "Scans as Label 42" << QString();
    QTest::newRow("Codabar") << "Codabar"
                             << "12-$:/.+" << true << false << "Scans as 12-$:/.+" << QString();
    QTest::newRow("EAN-13") << "EAN-13"
                            << "123456789012" << true << false << "Scans as 1234567890128" << QString();
    QTest::newRow("JAN-13") << "JAN-13"
                            << "490123456789" << true << false << "Scans as 4901234567894" << QString();
    QTest::newRow("ISBN") << "ISBN"
                          << "978030640615" << true << false << "Scans as 9780306406157" << QString();
    QTest::newRow("UPC-A") << "UPC-A"
                           << "09736339584" << true << false << "Scans as 097363395843" << QString();
}

void TestVerify::markInWindow()
{
    QFETCH(QString, symbology);
    QFETCH(QString, input);
    QFETCH(bool, optimize);
    QFETCH(bool, check);
    QFETCH(QString, headline);
    QFETCH(QString, reason);
    Window w;
    select(w.w.get(), symbology);
    w->Check1[0]->setChecked(optimize);
    w->Check1[2]->setChecked(check);
    w->Text1->setText(input);
    QTRY_COMPARE_WITH_TIMEOUT(w->scanMark->text(), headline, 20000);
    QVERIFY(w->scanMark->isVisibleTo(w.w.get()));
    const QString tip = w->scanMark->toolTip();
    QVERIFY2(tip.startsWith(headline), qPrintable(tip));
    if (!reason.isEmpty())
        QVERIFY2(tip.contains(reason), qPrintable(tip));
    // A screen reader hears it with what the picture shows.
    const draw::Surface& shown =
        symbology == u"UPC-A"                                                            ? w->picUPC()
        : symbology.startsWith(u"EAN") || symbology == u"JAN-13" || symbology == u"ISBN" ? w->picEan()
                                                                                         : w->Picture1();
    QCOMPARE(pictureDescription(w.w.get(), shown), shown.description() + QStringLiteral(". ") + headline);
    QCOMPARE(QAccessible::queryAccessibleInterface(w->scanMark)->text(QAccessible::Description), tip);
}

// Empty input, a message in place of the symbol and a hint in place of the
// EAN picture: the mark goes, and a verdict still on its way does not bring it back.
void TestVerify::nothingWithoutSymbol_data()
{
    QTest::addColumn<QString>("symbology");
    QTest::addColumn<QString>("input");
    QTest::newRow("empty input") << "Code 39"
                                 << "";
    QTest::newRow("Code 39 message") << "Code 39"
                                     << "a*c";
    QTest::newRow("Code 128 message") << "Code 128" << QString::fromUtf8("caf\u00e9");
    QTest::newRow("ITF message") << "Interleaved 2 of 5"
                                 << "12a4";
    QTest::newRow("EAN hint") << "EAN-13"
                              << "123";
    QTest::newRow("ISBN hint") << "ISBN"
                               << "123456789012";
    QTest::newRow("UPC-A hint") << "UPC-A"
                                << "0973633958";
}

void TestVerify::nothingWithoutSymbol()
{
    QFETCH(QString, symbology);
    QFETCH(QString, input);
    Window w;
    select(w.w.get(), symbology);
    // A symbol first, so that the mark has something to take away.
    const QString valid = symbology == u"UPC-A"  ? QStringLiteral("09736339584")
                          : symbology == u"ISBN" ? QStringLiteral("978030640615")
                                                 : QStringLiteral("123456789012");
    w->Text1->setText(valid);
    QTRY_VERIFY_WITH_TIMEOUT(w->scanMark->text().startsWith(u"Scans as"), 20000);
    // The next symbol goes to the decoder; the input after it shows none.
    w->Text1->setText(valid.left(valid.size() - 1) + QStringLiteral("7"));
    w->Text1->setText(input);
    QTRY_VERIFY_WITH_TIMEOUT(w->scanMark->isHidden(), 20000);
    QVERIFY(waitIdle(w.w.get()));
    QVERIFY(w->scanMark->isHidden());
    QCOMPARE(w->scanMark->text(), QString());
    QVERIFY(w->scanMark->toolTip().isEmpty());
    for (const draw::Surface* s : {&w->Picture1(), &w->picEan(), &w->picUPC()})
        QCOMPARE(pictureDescription(w.w.get(), *s), s->description());
}

// Typing quickly: keystrokes come faster than the decoder reads, with pauses
// now and then in which it starts on an earlier input. The mark ends with the
// last input, and nothing older is shown once the last key is in.
void TestVerify::fastTypingEndsWithLastInput()
{
    Window w;
    select(w.w.get(), QStringLiteral("Code 128"));
    const verify::AsyncChecker& checker = w->scanMark->checker();
    QSignalSpy spy(w->scanMark, &ScanMark::shown);
    const QString typed = QStringLiteral("The quick brown fox jumps over the lazy dog 0123456789");
    for (qsizetype i = 0; i + 1 < typed.size(); ++i) {
        QTest::keyClick(w->Text1, typed.at(i).toLatin1());
        // The event loop runs between keystrokes, as it does for a person.
        QCoreApplication::processEvents();
        // A pause: verdicts of earlier inputs arrive while the typing goes on.
        if (i % 16 == 15)
            QTest::qWait(int(verify::AsyncChecker::kSettle.count()) * 2);
    }
    // The last key goes in right after a pause in which the decoder started on
    // the input before it; that verdict must not be shown once the key is in.
    const int decodes = checker.decodesStarted();
    QVERIFY(QTest::qWaitFor([&] { return checker.decodesStarted() > decodes; }, 20000));
    QTest::keyClick(w->Text1, typed.back().toLatin1());
    QCOMPARE(w->Text1->text(), typed);
    const qsizetype afterLastKey = spy.count();
    QVERIFY(spy.count() > 0);
    QVERIFY(waitIdle(w.w.get()));
    QTRY_COMPARE_WITH_TIMEOUT(w->scanMark->text(), QStringLiteral("Scans as ") + typed, 20000);
    QCOMPARE(spy.count(), afterLastKey + 1);
    QCOMPARE(spy.back().front().value<verify::Verdict>().text, typed);
    // Far fewer decodes than keystrokes: the rest were dropped unread.
    QVERIFY2(checker.decodesStarted() < typed.size() / 4,
             qPrintable(QString::number(checker.decodesStarted())));
    // Erasing back to a shorter input is checked the same way.
    for (int i = 0; i < 10; ++i)
        QTest::keyClick(w->Text1, Qt::Key_Backspace);
    const QString shorter = typed.left(typed.size() - 10);
    QTRY_COMPARE_WITH_TIMEOUT(w->scanMark->text(), QStringLiteral("Scans as ") + shorter, 20000);
    QCOMPARE(spy.back().front().value<verify::Verdict>().text, shorter);
}

// The mark lies in space no control of the window uses, inside the client area.
void TestVerify::markStaysInFreeSpace()
{
    Window w;
    w->show();
    w->Text1->setText(QStringLiteral("Hello"));
    QTRY_VERIFY_WITH_TIMEOUT(!w->scanMark->isHidden(), 20000);
    const QRect mark = w->scanMark->geometry();
    QVERIFY(w->centralWidget()->rect().contains(mark));
    for (QWidget* child : w->centralWidget()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (child == w->scanMark || child->isHidden())
            continue;
        // The help panel lies beside the picture when it is on; the mark stays clear of it too.
        QVERIFY2(!child->geometry().intersects(mark), qPrintable(child->objectName()));
    }
    w->Check2->setChecked(true);
    QVERIFY(!w->HelpT->geometry().intersects(mark));
}

QTEST_MAIN(TestVerify)
#include "tst_verify.moc"
