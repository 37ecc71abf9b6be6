// Export to files and printing at a true size: what a scanner reads from each
// file, the module width a ruler would measure in it, its colours, and what a
// failed write leaves behind.
#include "support/TestWindow.h"

#include "desktop/Clipboard.h"
#include "desktop/Print.h"
#include "formats/Export.h"
#include "formats/PngWriter.h"
#include "jobs/Surfaces.h"
#include "linear/Code128.h"

#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QImageReader>
#include <QLineEdit>
#include <QMimeData>
#include <QPainter>
#include <QPrinter>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>

#include <ZXing/ReadBarcode.h>

#include <cmath>
#include <csignal>
#include <cstring>
#include <linux/capability.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

using formats::ExportSettings;
using formats::Format;
using testing::readAll;
using testing::select;
using testing::TinyFileLimit;
using testing::Window;
using testing::writeFile;

Q_DECLARE_METATYPE(formats::Format)
Q_DECLARE_METATYPE(errors::Error::Kind)

namespace {

constexpr double kMmPerInch = 25.4;
// A row of the surfaces that crosses every bar and no label.
constexpr int kBarRow = 20;

struct Symbol {
    const char* symbology;
    const char* input;
    ZXing::BarcodeFormat format;
    const char* decoded;
};
// The window's defaults draw them; the decoder returns Interleaved 2 of 5
// padded to an even count and EAN/UPC with the check digit.
const Symbol kSymbols[] = {
    {"Code 39", "EXPORT-39", ZXing::BarcodeFormat::Code39, "EXPORT-39"},
    {"Interleaved 2 of 5", "1234567", ZXing::BarcodeFormat::ITF, "01234567"},
    {"Code 128", "Size 42 mm", ZXing::BarcodeFormat::Code128, "Size 42 mm"},
    {"Codabar", "31117013206375", ZXing::BarcodeFormat::Codabar, "31117013206375"},
    {"EAN-13", "123456789012", ZXing::BarcodeFormat::EAN13, "1234567890128"},
    {"JAN-13", "451234567890", ZXing::BarcodeFormat::EAN13, "4512345678906"},
    {"ISBN", "978020137962", ZXing::BarcodeFormat::EAN13, "9780201379624"},
    {"UPC-A", "09736339584", ZXing::BarcodeFormat::UPCA, "097363395843"},
};

const draw::Surface& shown(const Window& w, const QString& symbology)
{
    if (symbology == u"UPC-A")
        return w->picUPC();
    if (symbology == u"EAN-13" || symbology == u"JAN-13" || symbology == u"ISBN")
        return w->picEan();
    return w->Picture1();
}

// Each dark column of a surface row as `scale` file columns.
std::vector<int> widened(const std::vector<int>& columns, int scale, int offset = 0)
{
    std::vector<int> out;
    for (const int x : columns)
        for (int i = 0; i < scale; ++i)
            out.push_back(offset + x * scale + i);
    return out;
}

// The file row through the middle of surface row kBarRow.
int barRow(const QImage& file, const QImage& surface)
{
    return int((kBarRow + 0.5) * file.height() / surface.height());
}

// File pixels per module, from the outer edges of the bars: the span a ruler
// would measure, divided by the modules it covers on the surface.
double measuredPixelsPerModule(const QImage& file, int fileRow, const QImage& surface)
{
    const std::vector<int> bars = testing::darkColumns(surface, kBarRow);
    const std::vector<int> printed = testing::darkColumns(file, fileRow);
    if (bars.empty() || printed.empty())
        return 0;
    return double(printed.back() + 1 - printed.front()) / double(bars.back() + 1 - bars.front());
}

bool near(QRgb a, QRgb b, int tolerance)
{
    return std::abs(qRed(a) - qRed(b)) <= tolerance && std::abs(qGreen(a) - qGreen(b)) <= tolerance &&
           std::abs(qBlue(a) - qBlue(b)) <= tolerance && std::abs(qAlpha(a) - qAlpha(b)) <= tolerance;
}

// The first pixel between the outer bars, rows 10 to 30 of the surface, that is
// neither colour; an empty string when there is none.
QString impurePixel(const QImage& file, const QImage& surface, QRgb fg, QRgb bg, int tolerance)
{
    const std::vector<int> bars = testing::darkColumns(surface, kBarRow);
    const double scale = double(file.height()) / surface.height();
    const int left = int(bars.front() * scale), right = int((bars.back() + 1) * scale) - 1;
    const QImage argb = file.convertToFormat(QImage::Format_ARGB32);
    for (int y = int(10 * scale); y < int(30 * scale); ++y)
        for (int x = left; x <= right; ++x) {
            const QRgb p = argb.pixel(x, y);
            if (!near(p, fg, tolerance) && !near(p, bg, tolerance))
                return QStringLiteral("(%1, %2) is #%3").arg(x).arg(y).arg(p, 8, 16, QChar(u'0'));
        }
    return {};
}

// What a scanner reads from a file's picture: already several pixels a module,
// so it is only framed in white, not enlarged (the decoder gives up on
// pictures enlarged that far).
std::string scan(const QImage& image, ZXing::BarcodeFormat format)
{
    return testing::decode(image, format, 1);
}

struct Run {
    int exitCode = -1;
    QByteArray output;
};

Run run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(60000))
        return {};
    return {process.exitCode(), process.readAllStandardOutput()};
}

// A page rendered without antialiasing, so edges fall on whole pixels.
QImage renderPdf(const QString& pdf, int dpi, const QString& stem, bool transparent = false,
                 const QRect& crop = QRect())
{
    QStringList args{QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-png"),
                     QStringLiteral("-singlefile")};
    if (transparent) {
        // Only the cairo renderer keeps a page without a background transparent.
        args << QStringLiteral("-transp") << QStringLiteral("-antialias") << QStringLiteral("none");
    } else {
        args << QStringLiteral("-aa") << QStringLiteral("no") << QStringLiteral("-aaVector")
             << QStringLiteral("no");
    }
    if (!crop.isNull())
        args << QStringLiteral("-x") << QString::number(crop.x()) << QStringLiteral("-y")
             << QString::number(crop.y()) << QStringLiteral("-W") << QString::number(crop.width())
             << QStringLiteral("-H") << QString::number(crop.height());
    args << pdf << stem;
    if (run(transparent ? QStringLiteral("pdftocairo") : QStringLiteral("pdftoppm"), args).exitCode != 0)
        return {};
    return QImage(stem + QStringLiteral(".png"));
}

QSizeF pdfPageSizePoints(const QString& pdf)
{
    const QString info = QString::fromLatin1(run(QStringLiteral("pdfinfo"), {pdf}).output);
    const auto m = QRegularExpression(QStringLiteral("Page size:\\s+([0-9.]+) x ([0-9.]+) pts")).match(info);
    return m.hasMatch() ? QSizeF(m.captured(1).toDouble(), m.captured(2).toDouble()) : QSizeF();
}

struct SvgFacts {
    QSizeF sizeMm; // the width and height attributes
    QRectF viewBox;
    QSet<QString> fills; // every fill colour named, "none" left out
};

SvgFacts readSvg(const QByteArray& svg)
{
    SvgFacts facts;
    QXmlStreamReader xml(svg);
    const auto mm = [](QStringView v) { return v.endsWith(u"mm") ? v.chopped(2).toDouble() : -1.0; };
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        const QXmlStreamAttributes a = xml.attributes();
        if (xml.name() == u"svg") {
            facts.sizeMm =
                QSizeF(mm(a.value(QStringLiteral("width"))), mm(a.value(QStringLiteral("height"))));
            const QStringList box =
                a.value(QStringLiteral("viewBox")).toString().split(u' ', Qt::SkipEmptyParts);
            if (box.size() == 4)
                facts.viewBox =
                    QRectF(box[0].toDouble(), box[1].toDouble(), box[2].toDouble(), box[3].toDouble());
        }
        const QString fill = a.value(QStringLiteral("fill")).toString().toLower();
        if (!fill.isEmpty() && fill != u"none")
            facts.fills.insert(fill);
    }
    return facts;
}

QImage renderSvg(const QByteArray& svg, QSize size)
{
    QSvgRenderer renderer(svg);
    QImage image(size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    renderer.render(&p, QRectF(QPointF(0, 0), QSizeF(size)));
    return image;
}

// Root writes into a read-only folder; for the length of a write this thread
// gives up the capabilities that let it.
class WithoutFileOverride {
  public:
    WithoutFileOverride()
    {
        m_header = {_LINUX_CAPABILITY_VERSION_3, 0};
        syscall(SYS_capget, &m_header, m_saved);
        __user_cap_data_struct reduced[2] = {m_saved[0], m_saved[1]};
        reduced[0].effective &=
            ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH) | (1u << CAP_FOWNER));
        syscall(SYS_capset, &m_header, reduced);
    }
    ~WithoutFileOverride() { syscall(SYS_capset, &m_header, m_saved); }
    WithoutFileOverride(const WithoutFileOverride&) = delete;
    WithoutFileOverride& operator=(const WithoutFileOverride&) = delete;

  private:
    __user_cap_header_struct m_header{};
    __user_cap_data_struct m_saved[2]{};
};

} // namespace

class TestExport : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase();
    void planRoundsToWholePixels_data();
    void planRoundsToWholePixels();
    void filesScanAtTheirSize_data();
    void filesScanAtTheirSize();
    void pixelFilesCarryTheirResolution_data();
    void pixelFilesCarryTheirResolution();
    void labelIsSetAtTheNewSizeNotEnlarged();
    void vectorLabelSitsWhereTheWindowShowsIt_data();
    void vectorLabelSitsWhereTheWindowShowsIt();
    void wideSymbolsKeepEveryBar();
    void coloursAndTransparencyReachTheFile_data();
    void coloursAndTransparencyReachTheFile();
    void refusesWhatItCannotWrite_data();
    void refusesWhatItCannotWrite();
    void tooLargeSaysWhatWouldHelp_data();
    void tooLargeSaysWhatWouldHelp();
    void failedWriteKeepsTheOldFile_data();
    void failedWriteKeepsTheOldFile();
    void printsAtTrueSize_data();
    void printsAtTrueSize();
    void printFailuresAreReported();
    void printedPdfIsWholeOrAbsent_data();
    void printedPdfIsWholeOrAbsent();
    void onePixelIsOneModule_data();
    void onePixelIsOneModule();
    void pngHoldsEveryPixel_data();
    void pngHoldsEveryPixel();
    void pictureAtItsOwnPixelsIsTheSurfaces_data();
    void pictureAtItsOwnPixelsIsTheSurfaces();
    void bmpRowsEndInZeros_data();
    void bmpRowsEndInZeros();
    void turnedFilesHoldTheTurnedSymbol_data();
    void turnedFilesHoldTheTurnedSymbol();
    void barHeightIsMeasuredInTheFile_data();
    void barHeightIsMeasuredInTheFile();
    void overallWidthOutOfReachNamesTheWidth_data();
    void overallWidthOutOfReachNamesTheWidth();
    void overallWidthFits_data();
    void overallWidthFits();
    void smallModuleSaysWhatHelps_data();
    void smallModuleSaysWhatHelps();
    void pdfPageIsTheSymbol_data();
    void pdfPageIsTheSymbol();
    void shapedSvgHasOneBackground_data();
    void shapedSvgHasOneBackground();
    void copiedSymbolIsTheShapedOne();

  private:
    QTemporaryDir m_dir;
    QString path(const QString& name) const { return QDir(m_dir.path()).filePath(name); }
};

void TestExport::initTestCase()
{
    QVERIFY(m_dir.isValid());
}

void TestExport::planRoundsToWholePixels_data()
{
    QTest::addColumn<Format>("format");
    QTest::addColumn<double>("moduleMm");
    QTest::addColumn<int>("dpi");
    QTest::addColumn<int>("pixelsPerModule");
    QTest::addColumn<double>("obtainedMm");
    // 0.33 mm is 3.90 dots at 300 dpi: nearest, not truncated.
    QTest::newRow("0.33 mm at 300 dpi: 4") << Format::Png << 0.33 << 300 << 4 << 4 * kMmPerInch / 300;
    QTest::newRow("0.5 mm at 203 dpi: 4") << Format::Png << 0.5 << 203 << 4 << 4 * kMmPerInch / 203;
    QTest::newRow("0.25 mm at 203 dpi: 2") << Format::Bmp << 0.25 << 203 << 2 << 2 * kMmPerInch / 203;
    // 2.24 dots: nearest is down, not up.
    QTest::newRow("0.19 mm at 300 dpi: 2") << Format::Png << 0.19 << 300 << 2 << 2 * kMmPerInch / 300;
    // A third of a dot still gets one.
    QTest::newRow("0.1 mm at 96 dpi: 1") << Format::Png << 0.1 << 96 << 1 << kMmPerInch / 96;
    // Vector files take the width as asked; their resolution plays no part.
    QTest::newRow("SVG 0.33 mm") << Format::Svg << 0.33 << 0 << 0 << 0.33;
    QTest::newRow("PDF 0.5 mm") << Format::Pdf << 0.5 << 203 << 0 << 0.5;
}

void TestExport::planRoundsToWholePixels()
{
    QFETCH(Format, format);
    QFETCH(double, moduleMm);
    QFETCH(int, dpi);
    QFETCH(int, pixelsPerModule);
    QFETCH(double, obtainedMm);
    const QSize surface(131, 77);
    ExportSettings settings;
    settings.format = format;
    settings.moduleMm = moduleMm;
    settings.dpi = dpi;
    const formats::ExportPlan plan = formats::plan(surface, settings);
    QVERIFY2(plan.ok(), qPrintable(errors::textOf(plan.error)));
    QCOMPARE(plan.pixelsPerModule, pixelsPerModule);
    QVERIFY(std::abs(plan.moduleMm - obtainedMm) < 1e-9);
    QCOMPARE(plan.sizePixels, formats::isVector(format) ? QSize() : surface * pixelsPerModule);
    QVERIFY(std::abs(plan.sizeMm.width() - surface.width() * obtainedMm) < 1e-9);
    QVERIFY(std::abs(plan.sizeMm.height() - surface.height() * obtainedMm) < 1e-9);
    QVERIFY(plan.warning.isEmpty()); // black on white
}

void TestExport::filesScanAtTheirSize_data()
{
    QTest::addColumn<QString>("symbology");
    QTest::addColumn<QString>("input");
    QTest::addColumn<int>("barcodeFormat");
    QTest::addColumn<QString>("decoded");
    QTest::addColumn<Format>("format");
    QTest::addColumn<double>("moduleMm");
    QTest::addColumn<int>("dpi");
    for (const Symbol& s : kSymbols)
        for (const Format f : {Format::Png, Format::Tiff, Format::Svg, Format::Pdf})
            for (const auto& [mm, dpi] : {std::pair{0.33, 300}, std::pair{0.5, 203}})
                QTest::addRow("%s %s %.2f mm %d dpi", s.symbology, qPrintable(formats::formatName(f)), mm,
                              dpi)
                    << QString::fromLatin1(s.symbology) << QString::fromLatin1(s.input) << int(s.format)
                    << QString::fromLatin1(s.decoded) << f << mm << dpi;
}

void TestExport::filesScanAtTheirSize()
{
    QFETCH(QString, symbology);
    QFETCH(QString, input);
    QFETCH(int, barcodeFormat);
    QFETCH(QString, decoded);
    QFETCH(Format, format);
    QFETCH(double, moduleMm);
    QFETCH(int, dpi);
    Window w(m_dir.path());
    select(w.w.get(), symbology);
    w->Text1->setText(input);
    const draw::Surface& surface = shown(w, symbology);
    const QImage source = surface.Image();
    QVERIFY(!testing::darkColumns(source, kBarRow).empty());

    ExportSettings settings;
    settings.format = format;
    settings.moduleMm = moduleMm;
    settings.dpi = dpi;
    const QString file = path(QStringLiteral("scan.") + formats::formatSuffix(format));
    const formats::SaveResult saved = formats::write(surface, settings, file);
    QVERIFY2(saved.saved && !saved.error, qPrintable(errors::textOf(saved.error)));
    const double dotMm = kMmPerInch / dpi; // one device dot at the chosen resolution
    const QRgb black = qRgb(0, 0, 0), white = qRgb(255, 255, 255);

    QImage picture; // the file as a scanner sees it
    double moduleInFile = 0;
    if (format == Format::Png || format == Format::Tiff) {
        QImageReader reader(file);
        QCOMPARE(reader.format(), formats::formatSuffix(format).toLatin1());
        picture = reader.read();
        const int k = formats::plan(surface, settings).pixelsPerModule;
        QCOMPARE(picture.size(), source.size() * k);
        // Every bar exactly k pixels per module, none resampled.
        QCOMPARE(testing::darkColumns(picture, kBarRow * k + k / 2),
                 widened(testing::darkColumns(source, kBarRow), k));
        const double fileDpi = picture.dotsPerMeterX() * kMmPerInch / 1000.0;
        QVERIFY2(std::abs(fileDpi - dpi) < 0.01, qPrintable(QString::number(fileDpi)));
        moduleInFile = measuredPixelsPerModule(picture, kBarRow * k + k / 2, source) * kMmPerInch / fileDpi;
        QCOMPARE(impurePixel(picture, source, black, white, 0), QString());
    } else if (format == Format::Svg) {
        const QByteArray svg = readAll(file);
        const SvgFacts facts = readSvg(svg);
        // The file says its size in millimetres and draws in millimetres.
        QVERIFY(std::abs(facts.sizeMm.width() - source.width() * moduleMm) < 0.01);
        QVERIFY(std::abs(facts.sizeMm.height() - source.height() * moduleMm) < 0.01);
        QVERIFY(std::abs(facts.viewBox.width() - source.width() * moduleMm) < 1e-6);
        QVERIFY(std::abs(facts.viewBox.height() - source.height() * moduleMm) < 1e-6);
        QCOMPARE(facts.fills, (QSet<QString>{QStringLiteral("#000000"), QStringLiteral("#ffffff")}));
        moduleInFile = facts.sizeMm.width() / source.width();
        // Rasterised at whole pixels per module it gives the surface's bars back.
        constexpr int k = 3;
        picture = renderSvg(svg, source.size() * k);
        QCOMPARE(testing::darkColumns(picture, kBarRow * k + 1),
                 widened(testing::darkColumns(source, kBarRow), k));
    } else {
        const QSizeF page = pdfPageSizePoints(file);
        // The page is the symbol's size exactly, not rounded to whole points,
        // which added paper on two sides.
        QVERIFY2(std::abs(page.width() - source.width() * moduleMm / kMmPerInch * 72) < 0.01,
                 qPrintable(QString::number(page.width())));
        QVERIFY2(std::abs(page.height() - source.height() * moduleMm / kMmPerInch * 72) < 0.01,
                 qPrintable(QString::number(page.height())));
        constexpr int renderDpi = 600;
        picture = renderPdf(file, renderDpi, path(QStringLiteral("scan-pdf")));
        QVERIFY(!picture.isNull());
        const int row = int((kBarRow + 0.5) * moduleMm / kMmPerInch * renderDpi);
        moduleInFile = measuredPixelsPerModule(picture, row, source) * kMmPerInch / renderDpi;
        QCOMPARE(impurePixel(picture, source, black, white, 0), QString());
    }
    QVERIFY2(std::abs(moduleInFile - moduleMm) <= dotMm,
             qPrintable(QStringLiteral("module %1 mm in the file").arg(moduleInFile)));
    QCOMPARE(QString::fromStdString(scan(picture, ZXing::BarcodeFormat(barcodeFormat))), decoded);
}

void TestExport::pixelFilesCarryTheirResolution_data()
{
    QTest::addColumn<Format>("format");
    QTest::addColumn<int>("dpi");
    for (const Format f : {Format::Png, Format::Bmp, Format::Tiff})
        for (const int dpi : {203, 300, 600})
            QTest::addRow("%s %d dpi", qPrintable(formats::formatName(f)), dpi) << f << dpi;
}

void TestExport::pixelFilesCarryTheirResolution()
{
    QFETCH(Format, format);
    QFETCH(int, dpi);
    // Every format the help and the README name; TIFF is Qt's image-formats plugin.
    QVERIFY2(formats::isAvailable(format),
             "no writer: scripts/install-deps.sh installs qt6-image-formats-plugins");
    Window w(m_dir.path());
    w->Text1->setText(QStringLiteral("DPI"));
    ExportSettings settings;
    settings.format = format;
    settings.moduleMm = 0.25;
    settings.dpi = dpi;
    const QString file = path(QStringLiteral("dpi.") + formats::formatSuffix(format));
    QVERIFY(formats::write(w->Picture1(), settings, file).saved);
    QImageReader reader(file);
    QCOMPARE(reader.format(), formats::formatSuffix(format).toLatin1());
    const QImage image = reader.read();
    const int k = formats::plan(w->Picture1(), settings).pixelsPerModule;
    QCOMPARE(image.size(), w->Picture1().Image().size() * k);
    // Stored as dots per metre (PNG, BMP) or per inch (TIFF): the nearest either way.
    QVERIFY(std::abs(image.dotsPerMeterX() - dpi / kMmPerInch * 1000) <= 1);
    QVERIFY(std::abs(image.dotsPerMeterY() - dpi / kMmPerInch * 1000) <= 1);
}

void TestExport::labelIsSetAtTheNewSizeNotEnlarged()
{
    Window w(m_dir.path());
    select(w.w.get(), QStringLiteral("Code 128"));
    w->Text1->setText(QStringLiteral("Sharp label"));
    const QImage source = w->Picture1().Image();
    ExportSettings settings;
    settings.moduleMm = 0.33;
    settings.dpi = 300;
    const formats::Rendered r = formats::render(w->Picture1(), settings);
    QVERIFY(r.ok());
    constexpr int k = 4;
    QCOMPARE(r.image.size(), source.size() * k);
    const QImage enlarged = source.convertToFormat(QImage::Format_RGB32)
                                .scaled(source.size() * k, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    // The bars are the window's, pixel for pixel, only larger.
    QVERIFY(testing::samePixels(r.image.copy(0, 0, r.image.width(), 48 * k),
                                enlarged.copy(0, 0, enlarged.width(), 48 * k)));
    // The label has ink, and finer detail than k x k blocks could give.
    const QRect label(0, 52 * k, r.image.width(), r.image.height() - 52 * k);
    QVERIFY(testing::anyDark(r.image, label));
    bool finer = false;
    for (int y = label.top(); y + k <= label.bottom() && !finer; y += k)
        for (int x = 0; x + k <= label.right() && !finer; x += k)
            for (int i = 0; i < k * k && !finer; ++i)
                finer = r.image.pixel(x + i % k, y + i / k) != r.image.pixel(x, y);
    QVERIFY(finer);
    QCOMPARE(r.image.dotsPerMeterX(), 11811);
}

void TestExport::vectorLabelSitsWhereTheWindowShowsIt_data()
{
    QTest::addColumn<QString>("symbology");
    QTest::addColumn<QString>("input");
    QTest::newRow("Code 128") << "Code 128"
                              << "Sharp label";
    QTest::newRow("EAN-13, digits one by one") << "EAN-13"
                                               << "123456789012";
    QTest::newRow("UPC-A, over its background picture") << "UPC-A"
                                                        << "09736339584";
}

// The SVG writes text as text: at the window's size it must cover the rows and
// columns the window's own label covers (a baseline or a font size in the
// wrong unit moves or shrinks it by many pixels).
void TestExport::vectorLabelSitsWhereTheWindowShowsIt()
{
    QFETCH(QString, symbology);
    QFETCH(QString, input);
    Window w(m_dir.path());
    select(w.w.get(), symbology);
    w->Text1->setText(input);
    const draw::Surface& surface = symbology == u"UPC-A"    ? w->picUPC()
                                   : symbology == u"EAN-13" ? w->picEan()
                                                            : w->Picture1();
    const QImage source = surface.Image();
    ExportSettings settings;
    settings.format = Format::Svg;
    settings.moduleMm = 0.5;
    const formats::Encoded svg = formats::encode(surface, settings);
    QVERIFY(svg.ok());
    const QImage picture = renderSvg(svg.bytes, source.size());
    // Ink below the tallest bars' bottom half: label and guard-bar ends alone.
    const auto inkBelow = [](const QImage& image, int top) {
        QRect box;
        for (int y = top; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (qAlpha(image.pixel(x, y)) > 128 && qGray(image.pixel(x, y)) < 128)
                    box |= QRect(x, y, 1, 1);
        return box;
    };
    const QRect want = inkBelow(source.convertToFormat(QImage::Format_ARGB32), source.height() * 3 / 4);
    const QRect got = inkBelow(picture, source.height() * 3 / 4);
    QVERIFY(!want.isEmpty());
    QVERIFY2(testing::edgesWithinAPixel(got, want),
             qPrintable(QStringLiteral("label ink at %1 in the file, %2 in the window")
                            .arg(testing::corners(got), testing::corners(want))));
}

void TestExport::wideSymbolsKeepEveryBar()
{
    // Far beyond 16-bit coordinates: the last bars must land as the first did.
    Window w(m_dir.path());
    select(w.w.get(), QStringLiteral("Code 128"));
    QString data;
    for (int i = 0; i < 800; ++i)
        data += QChar(u'!' + (i * 7) % 90);
    w->Text1->setText(data);
    const QImage source = w->Picture1().Image();
    ExportSettings settings;
    settings.moduleMm = 0.33;
    settings.dpi = 300; // 4 pixels a module
    const formats::Rendered r = formats::render(w->Picture1(), settings);
    QVERIFY(r.ok());
    QVERIFY(r.image.width() > 32768);
    QCOMPARE(testing::darkColumns(r.image, kBarRow * 4 + 2),
             widened(testing::darkColumns(source, kBarRow), 4));
}

void TestExport::coloursAndTransparencyReachTheFile_data()
{
    QTest::addColumn<Format>("format");
    QTest::addColumn<QColor>("foreground");
    QTest::addColumn<QColor>("background");
    QTest::addColumn<bool>("transparent");
    QTest::addColumn<bool>("warned");
    const QColor navy(0x10, 0x20, 0x60), cream(0xff, 0xf0, 0xc0);
    const QColor grey(0x80, 0x80, 0x80), lighter(0x90, 0x90, 0x90);
    for (const Format f : {Format::Png, Format::Svg, Format::Pdf, Format::Bmp}) {
        const QByteArray name = formats::formatName(f).toLatin1();
        QTest::addRow("%s navy on cream", name.data()) << f << navy << cream << false << false;
        QTest::addRow("%s grey on grey, written anyway", name.data())
            << f << grey << lighter << false << true;
        QTest::addRow("%s cream on navy, written anyway", name.data()) << f << cream << navy << false << true;
        if (formats::allowsTransparency(f))
            QTest::addRow("%s navy on nothing", name.data()) << f << navy << cream << true << false;
    }
}

void TestExport::coloursAndTransparencyReachTheFile()
{
    QFETCH(Format, format);
    QFETCH(QColor, foreground);
    QFETCH(QColor, background);
    QFETCH(bool, transparent);
    QFETCH(bool, warned);
    Window w(m_dir.path());
    select(w.w.get(), QStringLiteral("EAN-13"));
    w->Text1->setText(QStringLiteral("123456789012"));
    const draw::Surface& surface = w->picEan();
    const QImage source = surface.Image();
    ExportSettings settings;
    settings.format = format;
    settings.moduleMm = 0.254;
    settings.dpi = 300; // 3 pixels a module
    settings.foreground = foreground;
    settings.background = background;
    settings.transparent = transparent;
    const formats::ExportPlan plan = formats::plan(surface, settings);
    QVERIFY(plan.ok());
    QCOMPARE(!plan.warning.isEmpty(), warned);
    const QString file = path(QStringLiteral("colours.") + formats::formatSuffix(format));
    QVERIFY(formats::write(surface, settings, file).saved);

    const QRgb fg = foreground.rgb();
    const QRgb bg = transparent ? qRgba(0, 0, 0, 0) : background.rgb();
    constexpr int k = 3;
    QImage picture;
    int tolerance = 0;
    if (format == Format::Svg) {
        const QByteArray svg = readAll(file);
        // Nothing is painted in the background colour when it is left out.
        QSet<QString> expected{foreground.name()};
        if (!transparent)
            expected << background.name();
        QCOMPARE(readSvg(svg).fills, expected);
        picture = renderSvg(svg, source.size() * k);
        tolerance = 1; // the renderer's edges
    } else if (format == Format::Pdf) {
        picture = renderPdf(file, 300, path(QStringLiteral("colours-pdf")), transparent);
        tolerance = 1; // colours pass through fractions in the file
    } else {
        picture = QImage(file);
        QCOMPARE(picture.hasAlphaChannel(), transparent);
    }
    QVERIFY(!picture.isNull());
    if (format == Format::Pdf) {
        // The page is whole points, up to one more than the symbol.
        QVERIFY(picture.width() >= source.width() * k &&
                picture.width() <= source.width() * k + 300 / 72 + 1);
        QVERIFY(picture.height() >= source.height() * k &&
                picture.height() <= source.height() * k + 300 / 72 + 1);
    } else {
        QCOMPARE(picture.size(), source.size() * k);
    }
    const QImage argb = picture.convertToFormat(QImage::Format_ARGB32);
    // Pixels of the middle of a bar and of a space, read off the window's picture.
    const std::vector<int> bars = testing::darkColumns(source, kBarRow);
    int space = bars.front() + 1;
    while (std::find(bars.begin(), bars.end(), space) != bars.end())
        ++space;
    const int y = kBarRow * k + 1;
    const auto fgTransparentZero = [&](QRgb p) { return transparent && qAlpha(p) == 0; };
    QVERIFY2(near(argb.pixel(bars.front() * k + 1, y), fg, tolerance),
             qPrintable(QString::number(argb.pixel(bars.front() * k + 1, y), 16)));
    const QRgb gap = argb.pixel(space * k + 1, y);
    QVERIFY2(fgTransparentZero(gap) || near(gap, bg, tolerance), qPrintable(QString::number(gap, 16)));
    // Far from the symbol: background or nothing.
    const QRgb corner = argb.pixel(argb.width() - 2, 1);
    QVERIFY2(fgTransparentZero(corner) || near(corner, bg, tolerance),
             qPrintable(QString::number(corner, 16)));
    if (!transparent)
        QCOMPARE(impurePixel(picture, source, fg, bg, tolerance), QString());
}

void TestExport::refusesWhatItCannotWrite_data()
{
    QTest::addColumn<Format>("format");
    QTest::addColumn<double>("moduleMm");
    QTest::addColumn<int>("dpi");
    QTest::addColumn<bool>("transparent");
    QTest::addColumn<QString>("reason"); // part of the message; empty when it is written
    // A setting no file takes is the request's fault; settings each sound
    // that this symbol does not fit are its data's.
    QTest::addColumn<errors::Error::Kind>("kind");
    constexpr auto usage = errors::Error::Kind::Usage;
    constexpr auto refused = errors::Error::Kind::RefusedData;
    QTest::newRow("no module") << Format::Png << 0.0 << 300 << false << "module width" << usage;
    QTest::newRow("negative module") << Format::Svg << -0.33 << 300 << false << "module width" << usage;
    QTest::newRow("module not a number")
        << Format::Pdf << std::nan("") << 300 << false << "module width" << usage;
    QTest::newRow("module over an inch") << Format::Png << 30.0 << 300 << false << "module width" << usage;
    // Below what a file can show; a vector file would get a page of nothing.
    QTest::newRow("module under the floor")
        << Format::Svg << 0.009 << 300 << false << "module width" << usage;
    QTest::newRow("module at the floor") << Format::Pdf << 0.01 << 300 << false << "" << refused;
    QTest::newRow("no resolution") << Format::Png << 0.33 << 0 << false << "resolution" << usage;
    QTest::newRow("transparent bitmap") << Format::Bmp << 0.33 << 300 << true << "transparent" << usage;
    QTest::newRow("SVG needs no resolution") << Format::Svg << 0.33 << 0 << false << "" << refused;
    QTest::newRow("transparent PNG") << Format::Png << 0.33 << 300 << true << "" << refused;
    // About 50,000 x 12,000 pixels.
    QTest::newRow("too many pixels") << Format::Png << 25.0 << 600 << false << "too large" << refused;
    // Over 200 inches wide, the largest page a PDF reader must take; SVG has no such limit.
    QTest::newRow("PDF page too long") << Format::Pdf << 25.0 << 300 << false << "PDF page" << refused;
    QTest::newRow("SVG of any length") << Format::Svg << 25.0 << 300 << false << "" << refused;
}

void TestExport::refusesWhatItCannotWrite()
{
    QFETCH(Format, format);
    QFETCH(double, moduleMm);
    QFETCH(int, dpi);
    QFETCH(bool, transparent);
    QFETCH(QString, reason);
    QFETCH(errors::Error::Kind, kind);
    Window w(m_dir.path());
    w->Text1->setText(QStringLiteral("REFUSED"));
    ExportSettings settings;
    settings.format = format;
    settings.moduleMm = moduleMm;
    settings.dpi = dpi;
    settings.transparent = transparent;
    const formats::ExportPlan plan = formats::plan(w->Picture1(), settings);
    QVERIFY2(reason.isEmpty() ? plan.ok() : errors::textOf(plan.error).contains(reason),
             qPrintable(errors::textOf(plan.error)));
    const QString file = path(QStringLiteral("refused.") + formats::formatSuffix(format));
    QFile::remove(file);
    const formats::SaveResult saved = formats::write(w->Picture1(), settings, file);
    QCOMPARE(saved.saved, reason.isEmpty());
    QCOMPARE(errors::textOf(saved.error), errors::textOf(plan.error));
    // The plan's kind reaches the file unchanged: never the disk's.
    if (saved.error)
        QCOMPARE(int(saved.error->kind), int(kind));
    if (plan.error)
        QCOMPARE(int(plan.error->kind), int(kind));
    QCOMPARE(QFileInfo::exists(file), reason.isEmpty());
    QCOMPARE(formats::encode(w->Picture1(), settings).bytes.isEmpty(), !reason.isEmpty());
}

void TestExport::tooLargeSaysWhatWouldHelp_data()
{
    QTest::addColumn<Format>("format");
    QTest::addColumn<double>("moduleMm");
    QTest::addColumn<int>("dpi");
    QTest::addColumn<QSize>("surface");
    QTest::addColumn<QString>("advice");
    // 80 million pixels fit at one pixel a module, not at two.
    QTest::newRow("two pixels a module")
        << Format::Png << 0.5 << 96 << QSize(8000, 10000) << "choose a narrower module or a lower resolution";
    // Fewer than one pixel a module there is not: only another format helps.
    QTest::newRow("one pixel a module, PNG")
        << Format::Png << 0.2 << 96 << QSize(2000000, 100) << "the symbol is too long for a PNG file";
    QTest::newRow("one pixel a module, BMP")
        << Format::Bmp << 0.01 << 1 << QSize(2000000, 100) << "the symbol is too long for a BMP file";
}

void TestExport::tooLargeSaysWhatWouldHelp()
{
    QFETCH(Format, format);
    QFETCH(double, moduleMm);
    QFETCH(int, dpi);
    QFETCH(QSize, surface);
    QFETCH(QString, advice);
    const formats::ExportPlan plan = formats::plan(surface, {format, moduleMm, dpi});
    QVERIFY2(errors::textOf(plan.error).contains(advice), qPrintable(errors::textOf(plan.error)));
    QVERIFY2(errors::textOf(plan.error).contains(QLatin1String("too large")),
             qPrintable(errors::textOf(plan.error)));
    if (plan.pixelsPerModule == 1)
        QVERIFY2(!errors::textOf(plan.error).contains(QLatin1String("narrower")),
                 qPrintable(errors::textOf(plan.error)));
}

// A width the symbol cannot be drawn at is refused in the words of the width
// asked for, with what would do, never as a module the user did not give.
void TestExport::overallWidthOutOfReachNamesTheWidth_data()
{
    QTest::addColumn<Format>("format");
    QTest::addColumn<double>("widthMm");
    QTest::addColumn<int>("dpi");
    QTest::addColumn<QString>("refusal");
    // 154 modules at 0.01 mm, the narrowest module drawn, are 1.54 mm.
    QTest::newRow("SVG too narrow") << Format::Svg << 0.5 << 300
                                    << "An overall width of 0.5 mm is too narrow for this symbol: its 154 "
                                       "modules need at least 1.54 mm";
    QTest::newRow("PDF too narrow") << Format::Pdf << 1.5 << 300
                                    << "An overall width of 1.5 mm is too narrow for this symbol: its 154 "
                                       "modules need at least 1.54 mm";
    // 154 dots of 300 dpi are 13.04 mm.
    QTest::newRow("PNG too narrow")
        << Format::Png << 0.5 << 300
        << "An overall width of 0.5 mm is too narrow for this symbol: it needs at "
           "least 13.0 mm at one dot a module at 300 dpi";
    QTest::newRow("BMP a dot short") << Format::Bmp << 13.0 << 300
                                     << "it needs at least 13.0 mm at one dot a module at 300 dpi";
    // The module stops at an inch, 300 dots: 46200 pixels across.
    QTest::newRow("PNG too large") << Format::Png << 4000.0 << 300
                                   << "too large; choose a smaller overall width or a lower resolution";
}

void TestExport::overallWidthOutOfReachNamesTheWidth()
{
    QFETCH(Format, format);
    QFETCH(double, widthMm);
    QFETCH(int, dpi);
    QFETCH(QString, refusal);
    ExportSettings settings{.format = format, .moduleMm = 0.33, .dpi = dpi};
    settings.shape.widthMm = widthMm;
    const formats::ExportPlan p = formats::plan(QSize(154, 77), settings);
    QVERIFY2(errors::textOf(p.error).contains(refusal), qPrintable(errors::textOf(p.error)));
    QVERIFY2(!errors::textOf(p.error).contains(QLatin1String("module width")) &&
                 !errors::textOf(p.error).contains(QLatin1String("narrower")),
             qPrintable(errors::textOf(p.error)));
    // Each setting was sound: it is this symbol that does not fit them.
    QCOMPARE(int(p.error->kind), int(errors::Error::Kind::RefusedData));
}

void TestExport::failedWriteKeepsTheOldFile_data()
{
    QTest::addColumn<Format>("format");
    QTest::addColumn<QString>("cause");
    for (const Format f : {Format::Png, Format::Svg, Format::Pdf, Format::Bmp})
        for (const char* cause : {"full disk", "read-only folder", "missing folder"})
            QTest::addRow("%s, %s", qPrintable(formats::formatName(f)), cause)
                << f << QString::fromLatin1(cause);
}

void TestExport::failedWriteKeepsTheOldFile()
{
    QFETCH(Format, format);
    QFETCH(QString, cause);
    Window w(m_dir.path());
    w->Text1->setText(QStringLiteral("KEEP"));
    ExportSettings settings;
    settings.format = format;
    QTemporaryDir folder;
    const QString name = QStringLiteral("old.") + formats::formatSuffix(format);
    QString file = QDir(folder.path()).filePath(name);
    QVERIFY(writeFile(file, "previous contents"));
    formats::SaveResult saved;
    if (cause == u"full disk") {
        TinyFileLimit limit;
        saved = formats::write(w->Picture1(), settings, file);
    } else if (cause == u"read-only folder") {
        QVERIFY(QFile::setPermissions(folder.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner));
        {
            WithoutFileOverride notRoot;
            saved = formats::write(w->Picture1(), settings, file);
        }
        QVERIFY(QFile::setPermissions(folder.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                         QFileDevice::ExeOwner));
    } else {
        file = QDir(folder.path()).filePath(QStringLiteral("gone/") + name);
        saved = formats::write(w->Picture1(), settings, file);
    }
    QVERIFY(!saved.saved);
    QVERIFY(saved.error);
    QCOMPARE(readAll(QDir(folder.path()).filePath(name)), QByteArray("previous contents"));
    // No temporary file left beside it, no folder made.
    QCOMPARE(QDir(folder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{name});
}

void TestExport::printsAtTrueSize_data()
{
    QTest::addColumn<QString>("symbology");
    QTest::addColumn<QString>("input");
    QTest::addColumn<int>("barcodeFormat");
    QTest::addColumn<QString>("decoded");
    QTest::addColumn<double>("moduleMm");
    QTest::addColumn<int>("dots"); // per module at 600 dpi
    QTest::addColumn<QString>("caption");
    QTest::newRow("Code 128, 0.33 mm, captioned")
        << "Code 128"
        << "Print 42" << int(ZXing::BarcodeFormat::Code128) << "Print 42" << 0.33 << 8 << "Print 42";
    QTest::newRow("EAN-13, 0.5 mm") << "EAN-13"
                                    << "123456789012" << int(ZXing::BarcodeFormat::EAN13) << "1234567890128"
                                    << 0.5 << 12 << "";
    QTest::newRow("UPC-A, 0.25 mm, captioned") << "UPC-A"
                                               << "09736339584" << int(ZXing::BarcodeFormat::UPCA)
                                               << "097363395843" << 0.25 << 6 << "UPC-A 097363395843";
}

void TestExport::printsAtTrueSize()
{
    QFETCH(QString, symbology);
    QFETCH(QString, input);
    QFETCH(int, barcodeFormat);
    QFETCH(QString, decoded);
    QFETCH(double, moduleMm);
    QFETCH(int, dots);
    QFETCH(QString, caption);
    Window w(m_dir.path());
    select(w.w.get(), symbology);
    w->Text1->setText(input);
    const draw::Surface& surface = shown(w, symbology);
    const QImage source = surface.Image();

    constexpr int dpi = 600;
    const QString pdf = path(QStringLiteral("print.pdf"));
    QFile::remove(pdf);
    w.platform->pdfPath = pdf;
    const std::unique_ptr<QPrinter> device = w.platform->printer();
    QPrinter& printer = *device;
    printer.setResolution(dpi);
    const desktop::PrintResult printed = desktop::printSymbol(printer, surface, moduleMm, caption);
    QVERIFY2(printed.ok(), qPrintable(errors::textOf(printed.error)));
    QCOMPARE(printed.dotsPerModuleX, dots);
    QCOMPARE(printed.dotsPerModuleY, dots);
    QVERIFY(std::abs(printed.moduleMm - dots * kMmPerInch / dpi) < 1e-9);

    // The symbol's corner is the printable area's.
    const QPoint margin = printer.pageLayout().paintRectPixels(dpi).topLeft();
    const QSize symbol = source.size() * dots;
    const QRect area(margin, QSize(symbol.width() + 200, symbol.height() + 200));
    const QImage page = renderPdf(pdf, dpi, path(QStringLiteral("print-page")), false, area);
    QVERIFY(!page.isNull());
    const int row = kBarRow * dots + dots / 2;
    const std::vector<int> expected = widened(testing::darkColumns(source, kBarRow), dots);
    const std::vector<int> got = testing::darkColumns(page, row);
    QVERIFY(!got.empty());
    // Within a printer dot of where whole dots per module put them.
    QVERIFY2(std::abs(got.front() - expected.front()) <= 1 && std::abs(got.back() - expected.back()) <= 1,
             qPrintable(QStringLiteral("%1..%2, not %3..%4")
                            .arg(got.front())
                            .arg(got.back())
                            .arg(expected.front())
                            .arg(expected.back())));
    const double measured = measuredPixelsPerModule(page, row, source) * kMmPerInch / dpi;
    QVERIFY2(std::abs(measured - moduleMm) <= kMmPerInch / dpi, qPrintable(QString::number(measured)));
    QCOMPARE(QString::fromStdString(scan(page, ZXing::BarcodeFormat(barcodeFormat))), decoded);
    // The caption sits under the symbol, and only when asked for.
    const QRect under(0, symbol.height(), page.width(), page.height() - symbol.height());
    QCOMPARE(testing::anyDark(page, under), !caption.isEmpty());
    const QString text =
        QString::fromUtf8(run(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")}).output);
    if (!caption.isEmpty())
        QVERIFY2(text.contains(caption), qPrintable(text));
    QCOMPARE(QString::fromLatin1(run(QStringLiteral("pdfinfo"), {pdf}).output)
                 .contains(QStringLiteral("Pages:           1")),
             true);
}

void TestExport::printFailuresAreReported()
{
    Window w(m_dir.path());
    select(w.w.get(), QStringLiteral("Code 128"));
    w->Text1->setText(QStringLiteral("Far too wide for any page at two millimetres a module"));
    const QString pdf = path(QStringLiteral("too-wide.pdf"));
    w.platform->pdfPath = pdf;
    std::unique_ptr<QPrinter> printer = w.platform->printer();
    printer->setResolution(600);
    const desktop::PrintResult tooWide = desktop::printSymbol(*printer, w->Picture1(), 2.0);
    QVERIFY(!tooWide.ok());
    QVERIFY2(errors::textOf(tooWide.error).contains(QStringLiteral("printable area")),
             qPrintable(errors::textOf(tooWide.error)));
    QVERIFY(!QFileInfo::exists(pdf));
    QVERIFY(!desktop::printSymbol(*printer, w->Picture1(), 0.0).ok());
    QVERIFY(!QFileInfo::exists(pdf));
    // Narrow enough, the same symbol prints.
    QVERIFY(desktop::printSymbol(*printer, w->Picture1(), 0.2).ok());
    QVERIFY(QFileInfo::exists(pdf));

    w.platform->brokenPrinter = true;
    printer = w.platform->printer();
    const desktop::PrintResult broken = desktop::printSymbol(*printer, w->Picture1(), 0.2);
    QVERIFY(!broken.ok());
    QVERIFY(broken.error);
}

void TestExport::printedPdfIsWholeOrAbsent_data()
{
    QTest::addColumn<int>("stopOnPage"); // 0: all three pages are painted
    QTest::addColumn<QByteArray>("old"); // what the PDF's path held before; empty for nothing
    QTest::newRow("three pages") << 0 << QByteArray();
    QTest::newRow("three pages over an older file") << 0 << QByteArray("old");
    QTest::newRow("stopped on the third page") << 3 << QByteArray();
    QTest::newRow("stopped on the second page, an older file there") << 2 << QByteArray("old");
}

// A printer set to write a PDF file gets its pages in a file of its own
// beside the target, and the target only when every page is made: one that
// stops half-way (a cancel, a label that fails) leaves what was there before.
void TestExport::printedPdfIsWholeOrAbsent()
{
    QFETCH(int, stopOnPage);
    QFETCH(QByteArray, old);
    QTemporaryDir folder;
    const QString pdf = folder.filePath(QStringLiteral("printed.pdf"));
    if (!old.isEmpty())
        QVERIFY(testing::writeFile(pdf, old));
    const auto files = [&folder] { return QDir(folder.path()).entryList(QDir::Files | QDir::Hidden); };
    const qsizetype before = files().size();
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    QStringList painting; // what was wrong in the folder while a page was painted
    const QString error = errors::textOf(
        desktop::printPages(printer, [&](QPagedPaintDevice& device) -> std::optional<errors::Error> {
            QPainter painter(&device);
            for (int page = 1; page <= 3; ++page) {
                if (page > 1 && !device.newPage())
                    return errors::ioError(QStringLiteral("page %1 not started").arg(page));
                if (page == stopOnPage)
                    return errors::ioError(QStringLiteral("Cancelled on page %1").arg(page));
                painter.fillRect(QRect(0, 0, 100 * page, 100), Qt::black);
                if (testing::readAll(pdf) != old)
                    painting << QStringLiteral("page %1: the target changed").arg(page);
                if (files().size() != before + 1)
                    painting << QStringLiteral("page %1: %2").arg(page).arg(files().join(u','));
            }
            return std::nullopt;
        }));
    QVERIFY2(painting.isEmpty(), qPrintable(painting.join(u'\n')));
    if (stopOnPage > 0) {
        QCOMPARE(error, QStringLiteral("Cancelled on page %1").arg(stopOnPage));
        QCOMPARE(files(), old.isEmpty() ? QStringList() : QStringList{QStringLiteral("printed.pdf")});
        QCOMPARE(testing::readAll(pdf), old);
        return;
    }
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QCOMPARE(files(), QStringList{QStringLiteral("printed.pdf")});
    const QString info = QString::fromLatin1(run(QStringLiteral("pdfinfo"), {pdf}).output);
    QVERIFY2(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+3\\n"))), qPrintable(info));
}

void TestExport::onePixelIsOneModule_data()
{
    QTest::addColumn<QString>("symbology");
    QTest::addColumn<QString>("input");
    QTest::addColumn<int>("modules"); // from the first bar to the end of the last
    // Start, ten characters and the check of 11 modules each, then the stop's 13.
    QTest::newRow("Code 128") << "Code 128"
                              << "Size 42 mm" << 12 * 11 + 13;
    QTest::newRow("EAN-13") << "EAN-13"
                            << "123456789012" << 95;
    QTest::newRow("UPC-A") << "UPC-A"
                           << "09736339584" << 95;
}

// The module width given in millimetres is the width of one surface pixel:
// that holds only while every renderer draws a module one pixel wide.
void TestExport::onePixelIsOneModule()
{
    QFETCH(QString, symbology);
    QFETCH(QString, input);
    QFETCH(int, modules);
    Window w(m_dir.path());
    select(w.w.get(), symbology);
    w->Text1->setText(input);
    const std::vector<int> bars = testing::darkColumns(shown(w, symbology).Image(), kBarRow);
    QVERIFY(!bars.empty());
    QCOMPARE(bars.back() + 1 - bars.front(), modules);
}

namespace {

// A picture that mixes long runs (bars), runs just around the matcher's
// limits, and noise with every byte value (antialiased text at its worst).
QImage pngSample(QImage::Format format, int width, int height, bool noise, const QList<QRgb>& table = {})
{
    QImage image(width, height, format);
    if (!table.isEmpty())
        image.setColorTable(table);
    QRandomGenerator random(7);
    for (int y = 0; y < height; ++y) {
        uchar* row = image.scanLine(y);
        const int bytes = int(image.bytesPerLine());
        for (int x = 0; x < bytes; ++x) {
            const int stripe = (x / (y % 5 + 1)) % 2; // runs of 1 to 5 bytes
            row[x] = noise ? uchar(random.bounded(256))
                           : uchar(y < height / 2 ? (x < width * 3 / 4 ? 0 : 255) : stripe * 200);
        }
    }
    image.setDotsPerMeterX(11811);
    image.setDotsPerMeterY(11811);
    return image;
}

QList<QRgb> inkOnWhite()
{
    QList<QRgb> table;
    for (int i = 0; i < 256; ++i)
        table << qRgb(255 - i, 255 - i, 255 - i);
    return table;
}

} // namespace

void TestExport::pngHoldsEveryPixel_data()
{
    QTest::addColumn<QImage>("image");
    QList<QRgb> colours;
    for (int i = 0; i < 256; ++i)
        colours << qRgba(i, 255 - i, i / 2, i % 3 ? 255 : i); // some translucent: a tRNS chunk
    QTest::newRow("ink on white, bars") << pngSample(QImage::Format_Indexed8, 1000, 40, false, inkOnWhite());
    QTest::newRow("ink on white, noise") << pngSample(QImage::Format_Indexed8, 301, 9, true, inkOnWhite());
    QTest::newRow("narrower than a word") << pngSample(QImage::Format_Indexed8, 7, 5, true, inkOnWhite());
    QTest::newRow("one pixel") << pngSample(QImage::Format_Indexed8, 1, 1, false, inkOnWhite());
    QTest::newRow("grey") << pngSample(QImage::Format_Grayscale8, 517, 33, true);
    QTest::newRow("palette with alpha") << pngSample(QImage::Format_Indexed8, 259, 20, true, colours);
    QTest::newRow("colour, translucent") << pngSample(QImage::Format_ARGB32, 70, 11, true);
    // Sums of a megabyte: the checksum is reduced as it goes, never overflows.
    QTest::newRow("large") << pngSample(QImage::Format_Indexed8, 4000, 300, false, inkOnWhite());
}

// The writer compresses with its own run-length coder: every pixel comes back
// through a standard reader, and zlib accepts the stream and its checksum.
void TestExport::pngHoldsEveryPixel()
{
    QFETCH(QImage, image);
    const formats::PngBytes png = formats::encodePng(image);
    QCOMPARE(errors::textOf(png.error), QString());
    QImage back;
    QVERIFY(back.loadFromData(png.bytes, "PNG"));
    QCOMPARE(back.size(), image.size());
    QCOMPARE(back.dotsPerMeterX(), image.dotsPerMeterX());
    const QImage want = image.convertToFormat(QImage::Format_ARGB32);
    const QImage got = back.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < want.height(); ++y)
        for (int x = 0; x < want.width(); ++x)
            if (want.pixel(x, y) != got.pixel(x, y))
                QFAIL(qPrintable(QStringLiteral("pixel %1,%2: %3 for %4")
                                     .arg(x)
                                     .arg(y)
                                     .arg(got.pixel(x, y), 8, 16)
                                     .arg(want.pixel(x, y), 8, 16)));
    // A row that repeats the one above is not filtered byte by byte; the row
    // after it must not see bytes an earlier picture left in the buffer.
    QImage earlier(3, 2, QImage::Format_Grayscale8);
    earlier.fill(0);
    earlier.scanLine(1)[2] = 2;
    QVERIFY(!formats::encodePng(earlier).error);
    QImage repeated(3, 3, QImage::Format_Grayscale8);
    repeated.fill(0);
    std::memset(repeated.scanLine(2), 2, 3);
    QImage again;
    QVERIFY(again.loadFromData(formats::encodePng(repeated).bytes, "PNG"));
    QVERIFY(testing::samePixels(again.convertToFormat(QImage::Format_ARGB32),
                                repeated.convertToFormat(QImage::Format_ARGB32)));
    // The image data on its own, through zlib, which checks the Adler-32 sum.
    const qsizetype at = png.bytes.indexOf("IDAT");
    QVERIFY(at > 4);
    const uchar* length = reinterpret_cast<const uchar*>(png.bytes.constData() + at - 4);
    const qsizetype size = qsizetype(length[0]) << 24 | length[1] << 16 | length[2] << 8 | length[3];
    const int bytesPerPixel = image.format() == QImage::Format_ARGB32 ? 4 : 1;
    const qsizetype raw = (qsizetype(image.width()) * bytesPerPixel + 1) * image.height();
    QByteArray withSize(4, 0);
    for (int b = 0; b < 4; ++b)
        withSize[b] = char(raw >> (24 - 8 * b));
    QCOMPARE(qUncompress(withSize + png.bytes.mid(at + 4, size)).size(), raw);
}

void TestExport::pictureAtItsOwnPixelsIsTheSurfaces_data()
{
    QTest::addColumn<QString>("before");
    QTest::newRow("as wide as the image") << QString();
    // The image keeps the room a longer symbol took: the picture is its left part.
    QTest::newRow("narrower than the image") << QString(300, u'W');
}

// Black on white at a pixel a module, the picture a PNG is written from (and
// read back from) is the surface's own greys, not a copy; the next drawing on
// the surface leaves the picture as it was, and the file holds it.
void TestExport::pictureAtItsOwnPixelsIsTheSurfaces()
{
    QFETCH(QString, before);
    auto surface =
        std::unique_ptr<draw::Surface>(new draw::Surface(jobs::makeSurface(jobs::SurfaceId::Picture1)));
    if (!before.isEmpty())
        linear::DrawCode128(*surface, before, {});
    // Wider than the surface is made.
    linear::DrawCode128(*surface, QStringLiteral("SHARED-") + QString(100, u'S'), {});
    const QImage drawn = surface->Image();
    QCOMPARE(drawn.width() < surface->pixels().width(), !before.isEmpty());
    formats::ExportSettings settings;
    settings.dpi = 96;
    settings.moduleMm = 25.4 / 96;
    const formats::Rendered picture = formats::render(*surface, settings);
    QVERIFY(picture.ok());
    QCOMPARE(picture.image.constBits(), surface->pixels().constBits());
    QVERIFY(testing::samePixels(picture.image, drawn));
    QCOMPARE(picture.image.dotsPerMeterX(), 3780);
    linear::DrawCode128(*surface, QStringLiteral("OTHER-22"), {});
    QVERIFY(!testing::samePixels(surface->Image(), drawn));
    // The picture outlives the surface's pixels as well.
    surface.reset();
    QVERIFY(testing::samePixels(picture.image, drawn));
    QImage file;
    QVERIFY(file.loadFromData(formats::encodePicture(picture.image, formats::Format::Png).bytes, "PNG"));
    QVERIFY(testing::samePixels(file, drawn));
    QCOMPARE(file.dotsPerMeterX(), 3780);
}

void TestExport::bmpRowsEndInZeros_data()
{
    QTest::addColumn<int>("rotation");
    QTest::newRow("upright") << 0;
    QTest::newRow("turned") << 90;
}

// A BMP row is padded to four bytes; the padding is zeros, not whatever the
// memory the picture was made in held before (the file differed from run to
// run).
void TestExport::bmpRowsEndInZeros()
{
    QFETCH(int, rotation);
    draw::Surface surface = jobs::makeSurface(jobs::SurfaceId::Picture1);
    linear::DrawCode128(surface, QStringLiteral("PAD-1"), {});
    formats::ExportSettings settings;
    settings.format = formats::Format::Bmp;
    settings.dpi = 96;
    settings.moduleMm = 25.4 / 96;
    settings.shape.rotation = rotation;
    const formats::ExportPlan plan = formats::plan(surface, settings);
    QVERIFY(plan.ok());
    QVERIFY(plan.sizePixels.width() % 4 != 0);
    {
        // Memory of the picture's size, left full of ones, for the picture to be made in.
        QImage used(plan.sizePixels, QImage::Format_Indexed8);
        used.fill(0xA5);
    }
    const formats::Encoded bmp = formats::encode(surface, settings);
    QVERIFY(bmp.ok());
    const auto number = [&bmp](int at, int bytes) {
        quint32 n = 0;
        for (int i = bytes - 1; i >= 0; --i)
            n = n << 8 | uchar(bmp.bytes[at + i]);
        return n;
    };
    QCOMPARE(number(28, 2), 8u);
    const int width = int(number(18, 4));
    const int height = int(number(22, 4));
    QCOMPARE(QSize(width, height), plan.sizePixels);
    const int stride = (width + 3) / 4 * 4;
    const int pixels = int(number(10, 4));
    QCOMPARE(bmp.bytes.size(), qsizetype(pixels + stride * height));
    for (int y = 0; y < height; ++y)
        for (int x = width; x < stride; ++x)
            QVERIFY2(bmp.bytes[pixels + y * stride + x] == 0, qPrintable(QStringLiteral("row %1").arg(y)));
}

QTEST_MAIN(TestExport)
#include "tst_export.moc"

namespace {

// The file's picture at `k` pixels a module: pixel files as they are, vector
// files rendered, a PDF page cropped to the symbol (a page is whole points).
QImage pictureOf(const QString& file, Format format, QSize size, int k, const QString& stem)
{
    if (format == Format::Svg)
        return renderSvg(readAll(file), size);
    if (format == Format::Pdf)
        return renderPdf(file, int(std::lround(k * kMmPerInch / 0.254)), stem)
            .copy(QRect(QPoint(0, 0), size));
    return QImage(file);
}

} // namespace

void TestExport::turnedFilesHoldTheTurnedSymbol_data()
{
    QTest::addColumn<Format>("format");
    QTest::addColumn<int>("rotation");
    for (const Format f : {Format::Png, Format::Svg, Format::Pdf, Format::Bmp, Format::Tiff})
        for (const int rotation : {90, 180, 270})
            QTest::addRow("%s %d", qPrintable(formats::formatName(f)), rotation) << f << rotation;
}

void TestExport::turnedFilesHoldTheTurnedSymbol()
{
    QFETCH(Format, format);
    QFETCH(int, rotation);
    Window w(m_dir.path());
    select(w.w.get(), QStringLiteral("Code 128"));
    w->Text1->setText(QStringLiteral("TURN-128"));
    const draw::Surface& surface = w->Picture1();
    const QImage source = surface.Image();
    // A module of 0.254 mm is 3 dots at 300 dpi: every format gives whole pixels.
    constexpr int k = 3;
    ExportSettings settings{.format = format, .moduleMm = 0.254, .dpi = 300};
    settings.shape.rotation = rotation;
    const QString file = path(QStringLiteral("turned.") + formats::formatSuffix(format));
    const formats::SaveResult saved = formats::write(surface, settings, file);
    QVERIFY2(saved.saved, qPrintable(errors::textOf(saved.error)));
    const QSize upright = QSize(source.width(), source.height()) * k;
    const QSize turned = rotation == 180 ? upright : upright.transposed();
    const QImage picture = pictureOf(file, format, turned, k, path(QStringLiteral("turned-pdf")));
    QCOMPARE(picture.size(), turned);
    // Turned back, the bars are the upright symbol's, each k pixels a module.
    const QImage back = picture.transformed(QTransform().rotate(-rotation), Qt::FastTransformation);
    QCOMPARE(testing::darkColumns(back, kBarRow * k + 1), widened(testing::darkColumns(source, kBarRow), k));
    // A scanner reads the file as it lies.
    QCOMPARE(scan(picture, ZXing::BarcodeFormat::Code128), std::string("TURN-128"));
}

void TestExport::barHeightIsMeasuredInTheFile_data()
{
    QTest::addColumn<Format>("format");
    QTest::addColumn<double>("moduleMm");
    QTest::addColumn<double>("heightMm");
    QTest::addColumn<int>("rotation");
    QTest::newRow("PNG, shorter") << Format::Png << 0.33 << 6.0 << 0;
    QTest::newRow("PNG, taller") << Format::Png << 0.25 << 30.0 << 0;
    QTest::newRow("PNG, turned") << Format::Png << 0.33 << 8.0 << 90;
    QTest::newRow("SVG, shorter") << Format::Svg << 0.33 << 6.0 << 0;
    QTest::newRow("SVG, taller") << Format::Svg << 0.21 << 25.4 << 0;
}

void TestExport::barHeightIsMeasuredInTheFile()
{
    QFETCH(Format, format);
    QFETCH(double, moduleMm);
    QFETCH(double, heightMm);
    QFETCH(int, rotation);
    Window w(m_dir.path());
    select(w.w.get(), QStringLiteral("Code 128"));
    w->Text1->setText(QStringLiteral("SKU-00001"));
    const draw::Surface& surface = w->Picture1();
    const QImage source = surface.Image();
    const int firstBar = testing::darkColumns(source, kBarRow).front();
    const auto [barTop, barBottom] = testing::darkRows(source, firstBar);
    ExportSettings settings{.format = format, .moduleMm = moduleMm, .dpi = 300};
    settings.shape.barHeightMm = heightMm;
    settings.shape.rotation = rotation;
    const QString file = path(QStringLiteral("tall.") + formats::formatSuffix(format));
    const formats::SaveResult saved = formats::write(surface, settings, file);
    QVERIFY2(saved.saved, qPrintable(errors::textOf(saved.error)));
    // The rest of the picture keeps its modules: only the bars' rows change.
    const int barsIn = barBottom - barTop + 1;
    if (format == Format::Png) {
        QImage picture(file);
        if (rotation)
            picture = picture.transformed(QTransform().rotate(-rotation), Qt::FastTransformation);
        const int k = formats::wholeDots(moduleMm, 300);
        const int dots = int(std::lround(heightMm * 300 / kMmPerInch));
        const auto [top, bottom] = testing::darkRows(picture, firstBar * k + k / 2);
        QCOMPARE(top, barTop * k);
        QCOMPARE(bottom - top + 1, dots);
        QCOMPARE(picture.height(), (source.height() - barsIn) * k + dots);
        QCOMPARE(picture.width(), source.width() * k);
        QCOMPARE(scan(picture, ZXing::BarcodeFormat::Code128), std::string("SKU-00001"));
        return;
    }
    // The first bar's rectangle, in millimetres through the group's scale.
    const QByteArray svg = readAll(file);
    const SvgFacts facts = readSvg(svg);
    const auto scaleMatch =
        QRegularExpression(QStringLiteral("scale\\(([0-9.e-]+)\\)")).match(QString::fromLatin1(svg));
    QVERIFY(scaleMatch.hasMatch());
    const double unitMm = scaleMatch.captured(1).toDouble();
    QXmlStreamReader xml(svg);
    double barHeight = -1, barY = -1, left = 1e9;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement || xml.name() != u"rect")
            continue;
        const QXmlStreamAttributes a = xml.attributes();
        if (a.value(QStringLiteral("fill")) != u"#000000")
            continue;
        const double x = a.value(QStringLiteral("x")).toDouble() * unitMm;
        if (x < left) {
            left = x;
            barY = a.value(QStringLiteral("y")).toDouble() * unitMm;
            barHeight = a.value(QStringLiteral("height")).toDouble() * unitMm;
        }
    }
    QVERIFY2(std::abs(barHeight - heightMm) < 0.005, qPrintable(QString::number(barHeight)));
    QVERIFY(std::abs(left - firstBar * moduleMm) < 1e-6);
    QVERIFY(std::abs(barY - barTop * moduleMm) < 1e-6);
    QVERIFY(std::abs(facts.sizeMm.height() - ((source.height() - barsIn) * moduleMm + heightMm)) < 0.005);
    QVERIFY(std::abs(facts.sizeMm.width() - source.width() * moduleMm) < 1e-4);
}

// The width is the symbol's own, along its modules, before the turn: turned
// a quarter, the file is that tall, and the bars' height goes across.
void TestExport::overallWidthFits_data()
{
    QTest::addColumn<Format>("format");
    QTest::addColumn<double>("widthMm");
    QTest::addColumn<double>("heightMm");
    QTest::addColumn<int>("rotation");
    QTest::addColumn<int>("dpi");
    QTest::newRow("SVG") << Format::Svg << 47.5 << 0.0 << 0 << 300;
    QTest::newRow("SVG turned") << Format::Svg << 40.0 << 0.0 << 90 << 300;
    QTest::newRow("SVG turned, bars set") << Format::Svg << 31.0 << 12.0 << 90 << 300;
    QTest::newRow("PDF") << Format::Pdf << 61.3 << 0.0 << 0 << 300;
    QTest::newRow("PDF turned, bars set") << Format::Pdf << 29.0 << 10.0 << 270 << 300;
    QTest::newRow("PNG 300 dpi") << Format::Png << 47.5 << 0.0 << 0 << 300;
    QTest::newRow("PNG 203 dpi turned, bars set") << Format::Png << 31.0 << 12.0 << 90 << 203;
    QTest::newRow("PNG 300 dpi turned") << Format::Png << 40.0 << 0.0 << 270 << 300;
}

void TestExport::overallWidthFits()
{
    QFETCH(Format, format);
    QFETCH(double, widthMm);
    QFETCH(double, heightMm);
    QFETCH(int, rotation);
    QFETCH(int, dpi);
    Window w(m_dir.path());
    select(w.w.get(), QStringLiteral("Code 128"));
    w->Text1->setText(QStringLiteral("WIDE-1"));
    const draw::Surface& surface = w->Picture1();
    ExportSettings settings{.format = format, .moduleMm = 5, .dpi = dpi};
    settings.shape = {.barHeightMm = heightMm, .rotation = rotation, .widthMm = widthMm};
    const formats::ExportPlan p = formats::plan(surface, settings);
    QVERIFY2(p.ok(), qPrintable(errors::textOf(p.error)));
    const QString file = path(QStringLiteral("wide.") + formats::formatSuffix(format));
    const formats::SaveResult saved = formats::write(surface, settings, file);
    QVERIFY2(saved.saved, qPrintable(errors::textOf(saved.error)));
    const bool turned = rotation % 180 != 0;
    const QImage upright = surface.Image();
    // The bars' height, where it is set, lies across the width.
    const double acrossMm =
        heightMm > 0 ? 0 : upright.height() * widthMm / upright.width(); // at the module that fits
    const auto along = [turned](QSizeF size) { return turned ? size.height() : size.width(); };
    const auto across = [turned](QSizeF size) { return turned ? size.width() : size.height(); };
    if (format == Format::Svg) {
        const SvgFacts facts = readSvg(readAll(file));
        QVERIFY2(std::abs(along(facts.sizeMm) - widthMm) < 1e-4,
                 qPrintable(QString::number(along(facts.sizeMm))));
        if (acrossMm > 0)
            QVERIFY2(std::abs(across(facts.sizeMm) - acrossMm) < 1e-4,
                     qPrintable(QString::number(across(facts.sizeMm))));
        return;
    }
    if (format == Format::Pdf) {
        // The page is exactly the width asked, as the symbol on it.
        QVERIFY(std::abs(along(p.sizeMm) - widthMm) < 1e-9);
        const QSizeF page = pdfPageSizePoints(file);
        QVERIFY2(std::abs(along(page) - widthMm / kMmPerInch * 72) < 0.01,
                 qPrintable(QString::number(along(page))));
        return;
    }
    const QImage picture(file);
    const int widthDots = int(std::floor(widthMm * dpi / kMmPerInch));
    const int modules = upright.width();
    const int k = p.pixelsPerModule;
    QCOMPARE(int(along(QSizeF(picture.size()))), modules * k);
    // One more pixel a module would not fit.
    QVERIFY(modules * k <= widthDots);
    QVERIFY(modules * (k + 1) > widthDots);
    if (heightMm > 0) {
        const draw::BarRows bars = draw::barRows(*surface.recording());
        QCOMPARE(int(across(QSizeF(picture.size()))),
                 (upright.height() - bars.height()) * k + int(std::lround(heightMm * dpi / kMmPerInch)));
    }
}

// A width that leaves a module scanners may not read says what would help,
// and only what would.
void TestExport::smallModuleSaysWhatHelps_data()
{
    QTest::addColumn<Format>("format");
    QTest::addColumn<QSize>("surface");
    QTest::addColumn<double>("heightMm"); // bars of rows 10 to 69, turned across
    QTest::addColumn<double>("widthMm");
    QTest::addColumn<int>("dpi");
    QTest::addColumn<QString>("advice"); // empty: no warning
    QTest::newRow("long data, SVG") << Format::Svg << QSize(300, 80) << 0.0 << 40.0 << 300
                                    << "module is 0.133 mm, below the 0.19 mm that scanners read reliably; "
                                       "shorter data or a larger width would help.";
    // 0.2 mm would be readable; two whole dots of 300 dpi are 0.169 mm.
    QTest::newRow("whole dots lose it") << Format::Png << QSize(200, 80) << 0.0 << 40.0 << 300
                                        << "shorter data, a larger width or a higher resolution would help.";
    QTest::newRow("too small even exact") << Format::Png << QSize(300, 80) << 0.0 << 40.0 << 300
                                          << "; shorter data or a larger width would help.";
    // The width is along the modules before the turn: bars turned across
    // take none of it.
    QTest::newRow("turned bars leave the width to the modules")
        << Format::Svg << QSize(100, 80) << 30.0 << 33.0 << 300 << QString();
    QTest::newRow("turned, too long even so")
        << Format::Svg << QSize(300, 80) << 30.0 << 40.0 << 300
        << "module is 0.133 mm, below the 0.19 mm that scanners read reliably; "
           "shorter data or a larger width would help.";
    QTest::newRow("wide enough") << Format::Svg << QSize(150, 80) << 0.0 << 40.0 << 300 << QString();
    // A module asked for is the user's, but a file that may not scan is said
    // of, vector and pixel alike.
    QTest::newRow("module asked, SVG")
        << Format::Svg << QSize(300, 80) << 0.0 << 0.0 << 300
        << "The module is 0.100 mm, below the 0.19 mm that scanners read reliably.";
    QTest::newRow("module asked, PDF")
        << Format::Pdf << QSize(300, 80) << 0.0 << 0.0 << 300
        << "The module is 0.100 mm, below the 0.19 mm that scanners read reliably.";
    QTest::newRow("module asked, one dot of 300 dpi")
        << Format::Png << QSize(300, 80) << 0.0 << 0.0 << 300
        << "The module is 0.085 mm, below the 0.19 mm that scanners read reliably.";
    // Rounded up to one dot of 96 dpi, the module is 0.265 mm.
    QTest::newRow("module asked, grown by whole dots")
        << Format::Png << QSize(300, 80) << 0.0 << 0.0 << 96 << QString();
}

void TestExport::smallModuleSaysWhatHelps()
{
    QFETCH(Format, format);
    QFETCH(QSize, surface);
    QFETCH(double, heightMm);
    QFETCH(double, widthMm);
    QFETCH(int, dpi);
    QFETCH(QString, advice);
    ExportSettings settings{.format = format, .moduleMm = 0.1, .dpi = dpi};
    settings.shape = {.barHeightMm = heightMm, .rotation = heightMm > 0 ? 90 : 0, .widthMm = widthMm};
    const draw::BarRows bars = heightMm > 0 ? draw::BarRows{10, 69, 1, 5, 94} : draw::BarRows{};
    const formats::ExportPlan p = formats::plan(surface, settings, bars);
    QVERIFY2(p.ok(), qPrintable(errors::textOf(p.error)));
    if (advice.isEmpty())
        QVERIFY2(p.smallModule.isEmpty(), qPrintable(p.smallModule));
    else
        QVERIFY2(p.smallModule.contains(advice), qPrintable(p.smallModule));
}

// A copy with a shape holds the shaped symbol, bitmap and SVG alike, at the
// settings' size; without one, the picture as it is.
namespace {

// The rectangle of a picture's dark pixels.
QRect darkBounds(const QImage& image)
{
    const QImage grey = image.convertToFormat(QImage::Format_Grayscale8);
    QRect bounds;
    for (int y = 0; y < grey.height(); ++y) {
        const uchar* row = grey.constScanLine(y);
        for (int x = 0; x < grey.width(); ++x)
            if (row[x] < 128)
                bounds |= QRect(x, y, 1, 1);
    }
    return bounds;
}

} // namespace

// A PDF's page is the symbol: its media box starts at the origin and is the
// plan's size exactly, and the symbol lies on it where the SVG of the same
// settings has it. A turned or width-sized symbol is the same.
void TestExport::pdfPageIsTheSymbol_data()
{
    QTest::addColumn<double>("moduleMm");
    QTest::addColumn<double>("widthMm");
    QTest::addColumn<double>("heightMm");
    QTest::addColumn<int>("rotation");
    QTest::newRow("module") << 0.33 << 0.0 << 0.0 << 0;
    QTest::newRow("width, turned") << 0.0 << 40.0 << 0.0 << 90;
    QTest::newRow("width and height, turned") << 0.0 << 47.5 << 10.0 << 270;
    QTest::newRow("module, turned over") << 0.3 << 0.0 << 0.0 << 180;
}

void TestExport::pdfPageIsTheSymbol()
{
    QFETCH(double, moduleMm);
    QFETCH(double, widthMm);
    QFETCH(double, heightMm);
    QFETCH(int, rotation);
    Window w(m_dir.path());
    select(w.w.get(), QStringLiteral("Code 128"));
    w->Text1->setText(QStringLiteral("HELLO-123"));
    const draw::Surface& surface = w->Picture1();
    ExportSettings settings{.format = Format::Pdf, .moduleMm = moduleMm > 0 ? moduleMm : 0.33, .dpi = 300};
    settings.shape = {.barHeightMm = heightMm, .rotation = rotation, .widthMm = widthMm};
    const formats::ExportPlan p = formats::plan(surface, settings);
    QVERIFY2(p.ok(), qPrintable(errors::textOf(p.error)));
    const QString file = path(QStringLiteral("page.pdf"));
    const formats::SaveResult saved = formats::write(surface, settings, file);
    QVERIFY2(saved.saved, qPrintable(errors::textOf(saved.error)));
    const auto box =
        QRegularExpression(QStringLiteral("/MediaBox \\[([-0-9.]+) ([-0-9.]+) ([-0-9.]+) ([-0-9.]+)"))
            .match(QString::fromLatin1(readAll(file)));
    QVERIFY(box.hasMatch());
    QCOMPARE(box.captured(1).toDouble(), 0.0);
    QCOMPARE(box.captured(2).toDouble(), 0.0);
    const QSizeF points = p.sizeMm / kMmPerInch * 72;
    QVERIFY2(std::abs(box.captured(3).toDouble() - points.width()) < 1e-4, qPrintable(box.captured(0)));
    QVERIFY2(std::abs(box.captured(4).toDouble() - points.height()) < 1e-4, qPrintable(box.captured(0)));
    // At 1200 dpi a tenth of a point is two pixels: the symbol is where the SVG has it.
    constexpr int dpi = 1200;
    const QImage page = renderPdf(file, dpi, path(QStringLiteral("page-pdf")));
    QVERIFY(!page.isNull());
    settings.format = Format::Svg;
    const QImage svg = renderSvg(formats::encode(surface, settings).bytes, page.size());
    const QRect fromPdf = darkBounds(page);
    const QRect fromSvg = darkBounds(svg);
    QVERIFY(!fromSvg.isEmpty());
    QVERIFY2(testing::edgesWithinAPixel(fromPdf, fromSvg),
             qPrintable(QStringLiteral("PDF %1; SVG %2 on %3 x %4")
                            .arg(testing::corners(fromPdf), testing::corners(fromSvg))
                            .arg(page.width())
                            .arg(page.height())));
}

// A turned or sized SVG paints its background once, the page's size, and
// nothing else of that size.
void TestExport::shapedSvgHasOneBackground_data()
{
    QTest::addColumn<double>("widthMm");
    QTest::addColumn<double>("heightMm");
    QTest::addColumn<int>("rotation");
    QTest::newRow("upright") << 0.0 << 0.0 << 0;
    QTest::newRow("turned") << 0.0 << 0.0 << 90;
    QTest::newRow("width, turned") << 40.0 << 0.0 << 270;
    QTest::newRow("bars set") << 0.0 << 12.0 << 0;
}

void TestExport::shapedSvgHasOneBackground()
{
    QFETCH(double, widthMm);
    QFETCH(double, heightMm);
    QFETCH(int, rotation);
    Window w(m_dir.path());
    select(w.w.get(), QStringLiteral("Code 128"));
    w->Text1->setText(QStringLiteral("HELLO-123"));
    ExportSettings settings{.format = Format::Svg, .moduleMm = 0.33, .background = QColor(0xff, 0xee, 0xdd)};
    settings.shape = {.barHeightMm = heightMm, .rotation = rotation, .widthMm = widthMm};
    const QByteArray svg = formats::encode(w->Picture1(), settings).bytes;
    QVERIFY(!svg.isEmpty());
    QCOMPARE(svg.count("fill=\"#ffeedd\""), 1);
}

void TestExport::copiedSymbolIsTheShapedOne()
{
    Window w(m_dir.path());
    select(w.w.get(), QStringLiteral("Code 128"));
    w->Text1->setText(QStringLiteral("COPY-1"));
    const draw::Surface& surface = w->Picture1();
    const QImage upright = surface.Image();
    ExportSettings settings{.format = Format::Png, .moduleMm = 0.254, .dpi = 300};
    desktop::copySymbol(surface, settings);
    QCOMPARE(QGuiApplication::clipboard()->image().size(), upright.size());
    settings.shape.rotation = 270;
    desktop::copySymbol(surface, settings);
    const QMimeData* copied = QGuiApplication::clipboard()->mimeData();
    QVERIFY(copied);
    const QImage image = qvariant_cast<QImage>(copied->imageData());
    QCOMPARE(image.size(), upright.size().transposed() * 3);
    QCOMPARE(scan(image, ZXing::BarcodeFormat::Code128), std::string("COPY-1"));
    const SvgFacts svg = readSvg(copied->data(QStringLiteral("image/svg+xml")));
    QVERIFY(std::abs(svg.sizeMm.width() - upright.height() * 0.254) < 1e-6);
    QVERIFY(std::abs(svg.sizeMm.height() - upright.width() * 0.254) < 1e-6);
}
