// Sheets of labels: the products as the glabels-data package describes them,
// the layout, and the PDF checked against the product data itself.
#include "support/TestSupport.h"

#include "draw/Surface.h"
#include "formats/Plan.h"
#include "jobs/CsvReader.h"
#include "jobs/Fonts.h"
#include "jobs/SymbolJob.h"
#include "sheets/Catalogue.h"
#include "sheets/SheetWriter.h"
#include "verify/ExportCheck.h"
#include "zint/Symbols.h"

#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QImageReader>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>

using namespace sheets;

namespace {

// Parses the catalogue once, as a function-local static shared by every test. initTestCase fails
// the run if it is nearly empty or reports an error.
const Catalogue& catalogue()
{
    static const Catalogue loaded = Catalogue::load();
    return loaded;
}

// Code 128 as the window draws it: its reading is the data itself.
struct Drawer {
    // The surfaces drawSymbol reuses. The lambda from drawer() captures this, so a Drawer must
    // outlive every SymbolDrawer it hands out.
    jobs::SymbolSurfaces surfaces;
    // Gives SheetLayout a drawer for Code 128 with default linear options. The layout calls it
    // once for each data line it places.
    SymbolDrawer drawer()
    {
        return [this](const QString& data) {
            return jobs::drawSymbol(surfaces, zint::Own::Code128, data, linear::Options{});
        };
    }
};

// Numbers from 1, padded to at least three digits. numbered("L", 3) gives L001, L002 and L003, and
// a count past 999 gives four digits.
QStringList numbered(const QString& prefix, int count)
{
    QStringList lines;
    for (int i = 1; i <= count; ++i)
        lines << QStringLiteral("%1%2").arg(prefix).arg(i, 3, 10, QLatin1Char('0'));
    return lines;
}

std::vector<LabelItem> itemsOf(const QStringList& lines)
{
    std::vector<LabelItem> items;
    for (qsizetype i = 0; i < lines.size(); ++i)
        items.push_back({lines[i], {}, i + 1});
    return items;
}

// The PDF's pages drawn by poppler, grey, at `dpi`; only `crop` of them
// (in pixels) when given.
std::vector<QImage> rasterisePdf(const QByteArray& pdf, int dpi, const QRect& crop = QRect())
{
    // The temporary folder and every file pdftoppm writes are removed on return, after the pages
    // have been read into QImages.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("sheet.pdf"));
    // Every failure, writing or converting, returns an empty vector, so callers check the page
    // count before using pages.
    if (!testing::writeFile(path, pdf))
        return {};
    // -gray makes pdftoppm write grey PGM files, which the page*.pgm filter below picks up. -r is
    // the resolution in dots per inch.
    QStringList args{QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-gray")};
    // pdftoppm's -x, -y, -W and -H are pixels at the -r resolution, so the crop must be computed
    // at the same dpi, as toPixels(rect, dpi / 25.4) does.
    if (!crop.isNull())
        args << QStringLiteral("-x") << QString::number(crop.x()) << QStringLiteral("-y")
             << QString::number(crop.y()) << QStringLiteral("-W") << QString::number(crop.width())
             << QStringLiteral("-H") << QString::number(crop.height());
    // execute blocks until pdftoppm ends and returns its exit code. A nonzero code, including
    // failure to start, gives no pages.
    if (QProcess::execute(QStringLiteral("pdftoppm"), args << path << dir.filePath(QStringLiteral("page"))) !=
        0)
        return {};
    std::vector<QImage> pages;
    // Files are named after the "page" root with the page number, and sorting by name gives page
    // order for the few pages these tests make.
    const QStringList files =
        QDir(dir.path()).entryList({QStringLiteral("page*.pgm")}, QDir::Files, QDir::Name);
    for (const QString& file : files)
        pages.push_back(QImage(dir.filePath(file)).convertToFormat(QImage::Format_Grayscale8));
    return pages;
}

// toAlignedRect takes the smallest whole-pixel rectangle covering the millimetre one, so partly
// covered edge pixels are included. For example, x = 3.96875 mm at 10 px/mm starts in pixel 39.
QRect toPixels(const QRectF& mm, double pxPerMm)
{
    return QRectF(mm.x() * pxPerMm, mm.y() * pxPerMm, mm.width() * pxPerMm, mm.height() * pxPerMm)
        .toAlignedRect();
}

// Where ink may be: each label's margin, grown by the tolerance; on a CD
// not in its hole nor the margin around it.
bool inkAllowed(const Sheet& sheet, QPointF mm, double toleranceMm)
{
    // The first label whose allowed area holds the point answers true. Ink inside any label
    // passes, even where labels' areas overlap.
    for (int spot = 0; spot < sheet.labelsPerPage(); ++spot) {
        // contentRect is the label's area inside its margin; its centre is the label's centre for
        // every shape tested below.
        const QRectF content = sheet.contentRect(spot);
        const QPointF d = mm - content.center();
        const double m = sheet.label.marginMm;
        // Round labels allow the circle inscribed in the content rectangle, with its radius
        // widened by the tolerance.
        if (sheet.label.shape == Shape::Round) {
            const double r = content.width() / 2 + toleranceMm;
            if (d.x() * d.x() + d.y() * d.y() <= r * r)
                return true;
        } else if (sheet.label.shape == Shape::Cd) {
            // The ring less the margin, on both of its edges, and within a cut disc's sides.
            const double r = std::hypot(d.x(), d.y());
            // The distance from the centre must lie between hole + margin and radius − margin,
            // each loosened by the tolerance. With radius 58.7375, hole 20.6375, margin 1.5 and
            // tolerance 0.2, that is 21.9375 to 57.4375 mm. The box test keeps the straight sides
            // of a disc cut narrower than its diameter.
            if (r <= sheet.label.radiusMm - m + toleranceMm && r >= sheet.label.holeMm + m - toleranceMm &&
                content.adjusted(-toleranceMm, -toleranceMm, toleranceMm, toleranceMm).contains(mm))
                return true;
        } else if (sheet.label.shape == Shape::Ellipse) {
            // The semi-axes shrink by the margin and grow by the tolerance. A 63.5 x 38.1 mm oval
            // with a 1.5 mm margin and a 0.2 mm tolerance gives a = 30.45 and b = 17.75 mm.
            const double a = sheet.label.sizeMm.width() / 2 - m + toleranceMm;
            const double b = sheet.label.sizeMm.height() / 2 - m + toleranceMm;
            if ((d.x() / a) * (d.x() / a) + (d.y() / b) * (d.y() / b) <= 1)
                return true;
        } else if (content.adjusted(-toleranceMm, -toleranceMm, toleranceMm, toleranceMm).contains(mm)) {
            return true;
        }
    }
    return false;
}

// The first dark pixel outside every label's margin, in mm; nothing when all ink is inside.
std::optional<QPointF> strayInk(const QImage& page, const Sheet& sheet, double pxPerMm, double toleranceMm)
{
    // Scans top to bottom and left to right, so the point returned is the topmost stray pixel, and
    // the leftmost of its row.
    for (int y = 0; y < page.height(); ++y) {
        const uchar* row = page.constScanLine(y);
        for (int x = 0; x < page.width(); ++x) {
            // Pixels of grey level 128 or more count as paper, which ignores light anti-aliased
            // fringes at the margin's edge.
            if (row[x] >= 128)
                continue;
            // The pixel's centre, not its corner, is converted, so a pixel half over the margin
            // line is judged by its middle.
            const QPointF mm((x + 0.5) / pxPerMm, (y + 0.5) / pxPerMm);
            if (!inkAllowed(sheet, mm, toleranceMm))
                return mm;
        }
    }
    return std::nullopt;
}

// Zeros without end, as /dev/zero gives them, counting what was read.
class Zeros : public QIODevice {
  public:
    // Opens itself, so fromDevice can read it as soon as it is built.
    Zeros() { open(QIODevice::ReadOnly); }
    // A sequential device has no size to ask, and its end would only show as a read returning 0,
    // which readData never does.
    bool isSequential() const override { return true; }
    // Counts all bytes handed out, so the test can bound how far the reader went past its input
    // limit.
    qint64 given = 0;

  protected:
    // Fills the whole request and reports it all read. A reader that reads to the end would never
    // stop, so only its own byte limit ends the read.
    qint64 readData(char* data, qint64 size) override
    {
        std::fill(data, data + size, '\0');
        given += size;
        return size;
    }
    // Writing is refused with -1, the QIODevice error value.
    qint64 writeData(const char*, qint64) override { return -1; }
};

// A label data folder of a few products, each with one fault or none; the
// file that is cut short holds a good product.
QString faultyCatalogueIn(const QTemporaryDir& dir)
{
    // Writes one file into the temporary folder and returns whether it succeeded.
    const auto write = [&](const char* name, const QByteArray& text) {
        return testing::writeFile(dir.filePath(QLatin1String(name)), text);
    };
    // Builds one template element. The closing tag comes from the label's opening tag: mid(1)
    // drops '<', and the first word before a space is the element name. So "<Label-cd id=…" closes
    // with "</Label-cd>", and NEGATIVE's appended margin element does not change it.
    const auto product = [](const char* part, const char* label, const char* layout) {
        return QByteArray("<Template brand=\"Acme\" part=\"") + part +
               "\" size=\"A4\" _description=\"Tags\">" + label + layout + "</" +
               QByteArray(label).mid(1).split(' ').front() + "></Template>\n";
    };
    // A 116 mm disc with a hole radius of 20 mm.
    const char* disc = "<Label-cd id=\"0\" radius=\"58mm\" hole=\"20mm\">";
    const char* rect = "<Label-rectangle id=\"0\" width=\"70mm\" height=\"37mm\">";
    const char* round = "<Label-round id=\"0\" radius=\"20mm\">";
    // The && chain stops at the first failed write. OFF's second row starts at 30 + 250 = 280 mm,
    // so a 37 mm label ends at 317 mm, past the 297 mm page. STAGGERED centres (30, 30) and (55,
    // 65) are 43 mm apart, more than the 40 mm diameter, while their squares share 10..50 and
    // 45..85 in y and overlap. DISCS' 100 mm pitch is under the 116 mm diameter. DISC's 120 mm
    // pitch is not.
    const bool written =
        write("paper-sizes.xml", "<Glabels-paper-sizes><Paper-size id=\"A4\" _name=\"A4\" width=\"210mm\" "
                                 "height=\"297mm\"/></Glabels-paper-sizes>") &&
        write("acme-templates.xml",
              "<Glabels-templates>\n" +
                  product("GOOD", rect,
                          "<Layout nx=\"3\" ny=\"8\" x0=\"0\" y0=\"0\" dx=\"70mm\" dy=\"37mm\"/>") +
                  // Rounded in the data: 3 x 70.2 mm on a 210 mm page.
                  product("ROUNDED", "<Label-rectangle id=\"0\" width=\"199\" height=\"105\">",
                          "<Layout nx=\"3\" ny=\"8\" x0=\"0\" y0=\"0\" dx=\"199\" dy=\"105\"/>") +
                  // A second row of labels 250 mm further down: off the page.
                  product("OFF", rect,
                          "<Layout nx=\"3\" ny=\"2\" x0=\"0\" y0=\"30mm\" dx=\"70mm\" dy=\"250mm\"/>") +
                  product("OVERLAP", rect,
                          "<Layout nx=\"3\" ny=\"2\" x0=\"0\" y0=\"0\" dx=\"60mm\" dy=\"37mm\"/>") +
                  product("HUGE", rect,
                          "<Layout nx=\"65536\" ny=\"65536\" x0=\"0\" y0=\"0\" dx=\"1mm\" dy=\"1mm\"/>") +
                  product("NEGATIVE", QByteArray(rect) + "<Markup-margin size=\"-3mm\"/>",
                          "<Layout nx=\"1\" ny=\"1\" x0=\"0\" y0=\"0\"/>") +
                  // Circles in staggered rows: their squares overlap, the labels do not.
                  product("STAGGERED", round,
                          "<Layout nx=\"2\" ny=\"1\" x0=\"10mm\" y0=\"10mm\" dx=\"50mm\" dy=\"0\"/>"
                          "<Layout nx=\"2\" ny=\"1\" x0=\"35mm\" y0=\"45mm\" dx=\"50mm\" dy=\"0\"/>") +
                  product("CIRCLES", round,
                          "<Layout nx=\"2\" ny=\"1\" x0=\"10mm\" y0=\"10mm\" dx=\"30mm\" dy=\"0\"/>") +
                  // Both sides of a card: one layout given twice.
                  product("TWICE", rect,
                          "<Layout nx=\"2\" ny=\"3\" x0=\"0\" y0=\"0\" dx=\"70mm\" dy=\"37mm\"/>"
                          "<Layout nx=\"2\" ny=\"3\" x0=\"0\" y0=\"0\" dx=\"70mm\" dy=\"37mm\"/>") +
                  product("DISCS", disc,
                          "<Layout nx=\"1\" ny=\"2\" x0=\"40mm\" y0=\"10mm\" dx=\"0\" dy=\"100mm\"/>") +
                  product("DISC", disc,
                          "<Layout nx=\"1\" ny=\"2\" x0=\"40mm\" y0=\"10mm\" dx=\"0\" dy=\"120mm\"/>") +
                  product("HOLE", "<Label-cd id=\"0\" radius=\"20mm\" hole=\"19mm\">",
                          "<Layout nx=\"1\" ny=\"1\" x0=\"0\" y0=\"0\"/>") +
                  product("PATH", "<Label-path id=\"0\" width=\"20mm\" height=\"20mm\">",
                          "<Layout nx=\"1\" ny=\"1\" x0=\"0\" y0=\"0\"/>") +
                  "</Glabels-templates>\n") &&
        write("cut-templates.xml", "<Glabels-templates>\n" +
                                       product("CUT", rect, "<Layout nx=\"1\" ny=\"1\" x0=\"0\" y0=\"0\"/>") +
                                       "<Template brand=\"Acme\" part=\"CUT2\" size=\"A4\"><Label-rectangle "
                                       "id=\"0\" width=\"70mm\"");
    // The cut-templates file ends inside an unclosed element, so CUT, though complete, shares its
    // file's failed parse. An empty path tells the caller that some write failed.
    return written ? dir.path() : QString();
}

} // namespace

// QTest runs initTestCase before every other slot, wherever it is declared; the remaining slots
// run in the order listed here.
class TestSheets : public QObject {
    Q_OBJECT

  private slots:
    void notesOfOneKindAreSaidOnce();
    void everyLabelANoteIsSaidOfIsCounted();
    void initTestCase();

    void productsAreFoundByTheirNames_data();
    void productsAreFoundByTheirNames();
    void unknownNamesGetTheClosest();
    void searchMatchesBrandPartAndDescription();
    void discsAndOvalsAreRead_data();
    void discsAndOvalsAreRead();
    void everyShapeOfTheDataSetIsSupported();
    void unreadableDataIsNamed();
    void everySupportedProductFitsItsPage();

    void everyLabelHoldsItsLineInOrder_data();
    void everyLabelHoldsItsLineInOrder();
    void printerModulesAreWholeDots();
    void pdfModuleIsTheOneAskedInWholeDots();
    void labelsHoldTheSymbolAndItsQuietZonesOnly_data();
    void labelsHoldTheSymbolAndItsQuietZonesOnly();
    void discAndOvalSymbolsTakeTheLargestArea_data();
    void discAndOvalSymbolsTakeTheLargestArea();
    void fitting_data();
    void fitting();
    void badItemsLeaveTheirLabelEmptyOrAreSkipped_data();
    void badItemsLeaveTheirLabelEmptyOrAreSkipped();
    void symbolsFillTheirLabels_data();
    void symbolsFillTheirLabels();
    void askedShapeWinsOnLabels_data();
    void askedShapeWinsOnLabels();
    void barsTakeTheHeightAskedToTheDot_data();
    void barsTakeTheHeightAskedToTheDot();
    void smallModuleWarningSaysWhatHelps_data();
    void smallModuleWarningSaysWhatHelps();
    void longLinesHoldingTheSheetsModuleAreNamed_data();
    void longLinesHoldingTheSheetsModuleAreNamed();
    void aModuleTooLargeNamesTheLargestEitherWay();
    void unreadLabelsAreNamedByPageRowAndColumn();
    void copiesFillLabelsOneAfterAnother();
    void captionsGoUnderTheSymbol();
    void cutCaptionsAreNamed_data();
    void cutCaptionsAreNamed();
    void humanReadableLineIsCentredUnderTheBars_data();
    void humanReadableLineIsCentredUnderTheBars();
    void humanReadableLineTakesTheCaptionsSize_data();
    void humanReadableLineTakesTheCaptionsSize();
    void barsAreAlikeWhateverTheLetters_data();
    void barsAreAlikeWhateverTheLetters();
    void captionsTakeTheWidthACurvedLabelAllows_data();
    void captionsTakeTheWidthACurvedLabelAllows();
    void matrixSymbolsKeepTheirQuietZonesOnTheLabel_data();
    void matrixSymbolsKeepTheirQuietZonesOnTheLabel();
    void pdfIsWholeOrAbsent();
    void cancelledSheetLeavesNoFile();
    void unwritableTargetIsFoundBeforeDrawing_data();
    void unwritableTargetIsFoundBeforeDrawing();
    void deviceMarginsLeaveLabelsInPlace();
    void previewShowsOutlinesAtThePrintersSizes();
    void previewOutlinesFollowTheLabel_data();
    void previewOutlinesFollowTheLabel();

    void customSheets_data();
    void customSheets();
    void customSheetSpecReadsBack();

    void csv_data();
    void csv();
    void csvColumns_data();
    void csvColumns();
    void labelSources_data();
    void labelSources();
    void csvColumnBeyondTheFile_data();
    void csvColumnBeyondTheFile();
    void refusedRecordsKeepTheirPlace_data();
    void refusedRecordsKeepTheirPlace();
    void inputBeyondTheLimitsIsRefusedBeforeDrawing();
    void faultyProductsAreNotSupported_data();
    void faultyProductsAreNotSupported();
};

// If initTestCase fails, QTest skips every other slot, so a missing font or catalogue shows as one
// failure.
void TestSheets::initTestCase()
{
    jobs::ensureTahoma();
    // Over a thousand products shows the full data set was read, not a small or empty folder.
    QVERIFY2(catalogue().products().size() > 1000, qPrintable(catalogue().error()));
    QVERIFY2(catalogue().error().isEmpty(), qPrintable(catalogue().error()));
}

void TestSheets::productsAreFoundByTheirNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("found");
    QTest::addColumn<QString>("equivalentOf");
    QTest::addColumn<QString>("paper");
    QTest::addColumn<int>("labels");
    QTest::addColumn<double>("labelWidthMm");
    // Columns: the name searched for, the product's own name, its direct equivalent ("" for none),
    // the paper, the labels a page and the label width in mm.
    QTest::newRow("exact") << "Avery 5160"
                           << "Avery 5160"
                           << ""
                           << "US Letter" << 30 << 66.675;
    QTest::newRow("any case, no space") << "aVERY5160"
                                        << "Avery 5160"
                                        << ""
                                        << "US Letter" << 30 << 66.675;
    QTest::newRow("equivalent part") << "avery 8160"
                                     << "Avery 8160"
                                     << "5160"
                                     << "US Letter" << 30 << 66.675;
    QTest::newRow("A4, bare numbers are points, an equivalent") << "Avery L7160"
                                                                << "Avery L7160"
                                                                << "7160"
                                                                << "A4" << 21 << 63.994;
    // Points become millimetres by × 25.4 / 72. For example, 107.928 pt is about 38.07 mm.
    QTest::newRow("lengths in points") << "Avery 6121"
                                       << "Avery 6121"
                                       << ""
                                       << "A4" << 65 << 107.928 * 25.4 / 72;
    // 2.5 inches is 63.5 mm, read from a number given without units.
    QTest::newRow("round, bare numbers are points") << "Avery 3274.3"
                                                    << "Avery 3274.3"
                                                    << ""
                                                    << "US Letter" << 9 << 2.5 * 25.4;
    // 10801 is sold as 4608, which is itself sold as 4102.
    QTest::newRow("equivalent of an equivalent") << "Herma 10801"
                                                 << "Herma 10801"
                                                 << "4608"
                                                 << "A4" << 44 << 136.913 * 25.4 / 72;
}

// find matches names regardless of case and spaces, as the second row's "aVERY5160" shows. It
// returns nullptr for an unknown name.
void TestSheets::productsAreFoundByTheirNames()
{
    QFETCH(QString, name);
    QFETCH(QString, found);
    QFETCH(QString, equivalentOf);
    QFETCH(QString, paper);
    QFETCH(int, labels);
    QFETCH(double, labelWidthMm);
    const Product* product = catalogue().find(name);
    QVERIFY(product);
    QCOMPARE(product->name(), found);
    // equivalentOf names the direct link only. In the last row the product chains through two
    // equivalents, yet only the first is stored.
    QCOMPARE(product->equivalentOf, equivalentOf);
    QVERIFY2(product->supported(), qPrintable(product->unsupported));
    QCOMPARE(product->sheet.paperName, paper);
    QCOMPARE(product->sheet.labelsPerPage(), labels);
    // Widths converted from inches or points carry rounding, hence a 0.01 mm tolerance rather than
    // exact equality.
    QVERIFY(std::abs(product->sheet.label.sizeMm.width() - labelWidthMm) < 0.01);
    // Across, then down: the second label is right of the first, on its row.
    const Sheet& sheet = product->sheet;
    // Spots run across each row first, then down: spot 1 is on row 0, right of spot 0, and the
    // last spot is on the last row.
    QCOMPARE(sheet.spots[0].row, 0);
    QCOMPARE(sheet.spots[1].row, 0);
    QVERIFY(sheet.spots[1].topLeftMm.x() > sheet.spots[0].topLeftMm.x());
    QCOMPARE(sheet.spots.back().row, sheet.rows - 1);
}

void TestSheets::unknownNamesGetTheClosest()
{
    // Neither a near miss nor an empty name is found; closest then ranks the catalogue's names,
    // the nearest first.
    QVERIFY(!catalogue().find(QStringLiteral("Avery 5161x")));
    QVERIFY(!catalogue().find(QString()));
    const QStringList near = catalogue().closest(QStringLiteral("Avery 5161x"), 3);
    QCOMPARE(near.size(), 3);
    QCOMPARE(near.front(), QStringLiteral("Avery 5161"));
    // A part without its brand.
    QVERIFY(catalogue().closest(QStringLiteral("L7160"), 3).contains(QStringLiteral("Avery L7160")));
}

void TestSheets::searchMatchesBrandPartAndDescription()
{
    // Turns the product pointers from search into their names, so contains can be used on them.
    const auto names = [](const std::vector<const Product*>& found) {
        QStringList list;
        for (const Product* p : found)
            list << p->name();
        return list;
    };
    // A number matches parts that contain it, 15160 included, but not a neighbouring number.
    const QStringList by5160 = names(catalogue().search(QStringLiteral("5160")));
    QVERIFY(by5160.contains(QStringLiteral("Avery 5160")));
    QVERIFY(by5160.contains(QStringLiteral("Avery 15160")));
    // Parts sold as its equivalent are found by its number too.
    QVERIFY2(by5160.contains(QStringLiteral("Avery 8160")), qPrintable(by5160.join(u',')));
    QVERIFY(!by5160.contains(QStringLiteral("Avery 5161")));
    // Each word must match: a product matching the brand but not "round" is left out.
    const QStringList byWords = names(catalogue().search(QStringLiteral("avery round")));
    QVERIFY(byWords.contains(QStringLiteral("Avery 3274.3")));
    QVERIFY(!byWords.contains(QStringLiteral("Avery 5160")));
    // An empty query returns the whole catalogue.
    QCOMPARE(catalogue().search(QString()).size(), catalogue().products().size());
}

void TestSheets::discsAndOvalsAreRead_data()
{
    QTest::addColumn<QString>("product");
    QTest::addColumn<int>("shape");
    QTest::addColumn<QSizeF>("size"); // mm
    QTest::addColumn<double>("radius");
    QTest::addColumn<double>("hole");
    QTest::addColumn<int>("labels");
    QTest::addColumn<QString>("sizeText");
    // Columns: the expected shape, the size in mm, the disc's radius and hole radius (0 for an
    // oval), the labels a page (0: not checked) and the size text shown to the user.
    QTest::newRow("CD, in inches") << "Avery 5931-Disc" << int(Shape::Cd) << QSizeF(117.475, 117.475)
                                   << 58.7375 << 20.6375 << 2 << "117.475 mm CD";
    QTest::newRow("CD, equivalent") << "Avery 8692-Disc" << int(Shape::Cd) << QSizeF(117.475, 117.475)
                                    << 58.7375 << 20.6375 << 2 << "117.475 mm CD";
    // Three discs staggered on A4: their squares overlap, the discs do not.
    QTest::newRow("CDs staggered") << "DataBecker 0562" << int(Shape::Cd) << QSizeF(116, 116) << 58.0
                                   << 20.6375 << 3 << "116 mm CD";
    // A disc cut to card width: the label is narrower than its 2 × 38.88105 = 77.7621 mm diameter,
    // and the text gives both the disc and the cut.
    QTest::newRow("business-card CD, cut to its width")
        << "Online Labels OL5575" << int(Shape::Cd) << QSizeF(58.9788, 77.7621) << 38.88105 << 8.4963 << 0
        << "77.762 mm CD cut to 58.979 x 77.762 mm";
    QTest::newRow("CD, in points") << "Neato HandiCD-R" << int(Shape::Cd) << QSizeF(60.325, 76.2) << 38.1
                                   << 20.4611 << 0 << "76.2 mm CD cut to 60.325 x 76.2 mm";
    QTest::newRow("oval") << "Online Labels OL2684" << int(Shape::Ellipse) << QSizeF(63.5, 38.1) << 0.0 << 0.0
                          << 18 << "63.5 x 38.1 mm oval";
}

// Tolerances of 0.001 mm cover unit conversion. The size text is compared exactly and must appear
// in the product's one-line description.
void TestSheets::discsAndOvalsAreRead()
{
    QFETCH(QString, product);
    QFETCH(int, shape);
    QFETCH(QSizeF, size);
    QFETCH(double, radius);
    QFETCH(double, hole);
    QFETCH(int, labels);
    QFETCH(QString, sizeText);
    const Product* found = catalogue().find(product);
    QVERIFY(found);
    QVERIFY2(found->supported(), qPrintable(found->unsupported));
    const LabelShape& label = found->sheet.label;
    QCOMPARE(int(label.shape), shape);
    QVERIFY2(std::abs(label.sizeMm.width() - size.width()) < 0.001 &&
                 std::abs(label.sizeMm.height() - size.height()) < 0.001,
             qPrintable(QStringLiteral("%1 x %2").arg(label.sizeMm.width()).arg(label.sizeMm.height())));
    QVERIFY(std::abs(label.radiusMm - radius) < 0.001);
    QVERIFY(std::abs(label.holeMm - hole) < 0.001);
    // Rows with labels 0 leave the count unchecked.
    if (labels > 0)
        QCOMPARE(found->sheet.labelsPerPage(), labels);
    QCOMPARE(found->sheet.labelSizeText(), sizeText);
    QVERIFY(productLine(*found).contains(sizeText));
}

// A refusal whose reason says a shape is unsupported fails the test. Refusals for faulty figures
// are allowed. At least 100 discs and 20 ovals must then be supported.
void TestSheets::everyShapeOfTheDataSetIsSupported()
{
    // The data set's shapes are all printed on; what is refused is refused
    // for a fault of its figures, said in words.
    QStringList refused;
    for (const Product& product : catalogue().products())
        if (product.unsupported.contains(QLatin1String("labels are not supported")))
            refused << product.name() + QLatin1String(": ") + product.unsupported;
    QVERIFY2(refused.isEmpty(), qPrintable(refused.join(u'\n')));
    int discs = 0, ovals = 0;
    for (const Product& product : catalogue().products()) {
        if (!product.supported())
            continue;
        // A bool adds 0 or 1, counting supported discs and ovals in one pass.
        discs += product.sheet.label.shape == Shape::Cd;
        ovals += product.sheet.label.shape == Shape::Ellipse;
    }
    QVERIFY2(discs > 100 && ovals > 20, qPrintable(QStringLiteral("%1 CD, %2 oval").arg(discs).arg(ovals)));
}

void TestSheets::unreadableDataIsNamed()
{
    // A missing folder gives no products, and an error that names the data package to install.
    const Catalogue missing = Catalogue::load(QStringLiteral("/nonexistent/templates"));
    QVERIFY(missing.products().empty());
    QVERIFY2(missing.error().contains(QLatin1String("glabels-data")), qPrintable(missing.error()));

    // A broken file is named with its line; the good ones are still read.
    QTemporaryDir dir;
    QVERIFY(testing::writeFile(dir.filePath(QStringLiteral("paper-sizes.xml")),
                               "<Glabels-paper-sizes><Paper-size id=\"A4\" _name=\"A4\" width=\"210mm\" "
                               "height=\"297mm\"/></Glabels-paper-sizes>"));
    // The good file covers units (in, cm, pt and mm), an equivalent, round labels with and without
    // margins, an equivalent that names a part that does not exist, a two-step chain and three
    // loops.
    QVERIFY(testing::writeFile(
        dir.filePath(QStringLiteral("good-templates.xml")),
        "<Glabels-templates>\n"
        "<Template brand=\"Acme\" part=\"10\" size=\"A4\" _description=\"Tags\">\n"
        "<Label-rectangle id=\"0\" width=\"2in\" height=\"1cm\"><Markup-margin size=\"1mm\"/>"
        "<Layout nx=\"2\" ny=\"3\" x0=\"10mm\" y0=\"36pt\" dx=\"60mm\" dy=\"20mm\"/>"
        "</Label-rectangle></Template>\n"
        "<Template brand=\"Acme\" part=\"11\" equiv=\"10\"/>\n"
        "<Template brand=\"Acme\" part=\"20\" size=\"A4\"><Label-round id=\"0\" radius=\"20mm\">"
        "<Layout nx=\"1\" ny=\"1\" x0=\"5mm\" y0=\"5mm\"/></Label-round></Template>\n"
        "<Template brand=\"Acme\" part=\"21\" size=\"A4\"><Label-round id=\"0\" radius=\"5mm\">"
        "<Layout nx=\"1\" ny=\"1\" x0=\"5mm\" y0=\"5mm\"/></Label-round></Template>\n"
        "<Template brand=\"Acme\" part=\"12\" equiv=\"99\"/>\n"
        "<Template brand=\"Acme\" part=\"13\" equiv=\"11\"/>\n"
        "<Template brand=\"Acme\" part=\"14\" equiv=\"15\"/>\n"
        "<Template brand=\"Acme\" part=\"15\" equiv=\"14\"/>\n"
        "<Template brand=\"Acme\" part=\"16\" equiv=\"16\"/>\n"
        "<Template brand=\"Acme\" part=\"17\" size=\"A4\">\n"
        "<Label-rectangle id=\"0\" width=\"20mm\" height=\"10mm\"><Markup-margin size=\"3.2mm\"/>"
        "<Layout nx=\"1\" ny=\"1\" x0=\"10mm\" y0=\"10mm\"/></Label-rectangle></Template>\n"
        "</Glabels-templates>\n"));
    QVERIFY(
        testing::writeFile(dir.filePath(QStringLiteral("broken-templates.xml")),
                           "<Glabels-templates>\n<Template brand=\"X\" part=\"1\">\n</Glabels-templates>\n"));
    // One broken file does not stop the others: its error names the file and line, and the good
    // file's products are still found.
    const Catalogue partial = Catalogue::load(dir.path());
    QVERIFY2(partial.error().contains(QLatin1String("broken-templates.xml, line 3")),
             qPrintable(partial.error()));
    // Part 11 borrows part 10's sheet and description through its equivalent.
    const Product* tags = partial.find(QStringLiteral("acme 11"));
    QVERIFY(tags);
    QVERIFY(tags->supported());
    QCOMPARE(tags->description, QStringLiteral("Tags"));
    QCOMPARE(tags->sheet.labelsPerPage(), 6);
    // Label 5 is column 1 and row 2 of the 2 x 3 grid: x = 10 + 60 = 70 mm, and y = 36 pt (12.7
    // mm) + 2 × 20 = 52.7 mm. Its size is 2 in x 1 cm, which is 50.8 x 10 mm.
    const QRectF last = tags->sheet.labelRect(5);
    QVERIFY(std::abs(last.x() - 70) < 1e-9 && std::abs(last.y() - (12.7 + 40)) < 1e-9);
    QCOMPARE(last.size(), QSizeF(50.8, 10));
    QCOMPARE(tags->sheet.label.marginMm, 1.0);
    // Without a margin in the data, a little is kept clear all the same.
    QCOMPARE(partial.find(QStringLiteral("Acme 20"))->sheet.label.marginMm, 1.5);
    // A 10 mm round label without margin data gets 1.0 mm, not the 40 mm one's 1.5.
    QCOMPARE(partial.find(QStringLiteral("Acme 21"))->sheet.label.marginMm, 1.0);
    // A wide margin, meant for text, leaves the symbol ink up to 1.5 mm from the edge.
    QCOMPARE(partial.find(QStringLiteral("Acme 17"))->sheet.label.marginMm, 1.5);
    QCOMPARE(partial.find(QStringLiteral("Acme 20"))->sheet.label.shape, Shape::Round);
    const Product* orphan = partial.find(QStringLiteral("Acme 12"));
    QVERIFY(orphan);
    // An equivalent of a part that does not exist is unsupported, and the reason names the missing
    // part.
    QVERIFY2(orphan->unsupported.contains(QLatin1String("99")), qPrintable(orphan->unsupported));
    // An equivalent of an equivalent has the sheet of the part at the chain's end;
    // a chain that comes back to itself ends in a reason, not in a hang.
    const Product* second = partial.find(QStringLiteral("Acme 13"));
    QVERIFY(second);
    QVERIFY2(second->supported(), qPrintable(second->unsupported));
    QCOMPARE(second->sheet.labelsPerPage(), 6);
    QCOMPARE(second->sheet.labelRect(5), last);
    // 14 and 15 point at each other and 16 at itself: each ends in a reason rather than an endless
    // chase.
    for (const char* looped : {"Acme 14", "Acme 15", "Acme 16"}) {
        const Product* product = partial.find(QString::fromLatin1(looped));
        QVERIFY(product);
        QVERIFY2(product->unsupported.contains(QLatin1String("leads back to itself")),
                 qPrintable(product->unsupported));
    }
}

void TestSheets::everySupportedProductFitsItsPage()
{
    // The data set's own layouts, as read: a unit read wrongly puts labels off
    // the page or on top of each other.
    int supported = 0;
    QStringList wrong;
    for (const Product& product : catalogue().products()) {
        if (!product.supported())
            continue;
        ++supported;
        const Sheet& sheet = product.sheet;
        // A label may stick out up to 2 mm past the page's edges before the product is counted as
        // running off it.
        const QRectF page = QRectF(QPointF(), sheet.pageMm).adjusted(-2, -2, 2, 2);
        for (int i = 0; i < sheet.labelsPerPage(); ++i)
            if (!page.contains(sheet.labelRect(i))) {
                wrong << product.name();
                break;
            }
    }
    // More than 1400 products must be supported.
    QVERIFY(supported > 1400);
    // and each can be printed on, even where its maker's figures overlap a little.
    Drawer drawer;
    for (const Product& product : catalogue().products()) {
        if (!product.supported())
            continue;
        // Laying out a single item must succeed on every supported product, including ones counted
        // in wrong above.
        const SheetLayout layout(product.sheet, itemsOf({QStringLiteral("1")}), {}, {}, drawer.drawer());
        QVERIFY2(!layout.error(),
                 qPrintable(product.name() + QLatin1String(": ") + errors::textOf(layout.error())));
    }
    // A handful of entries of the data set really do run off their page.
    QVERIFY2(wrong.size() < 20, qPrintable(wrong.join(QLatin1String(", "))));
}

// Columns: the product, the 1-based first label used, the labels on the second page and whether to
// draw EAN-13.
void TestSheets::everyLabelHoldsItsLineInOrder_data()
{
    QTest::addColumn<QString>("product");
    QTest::addColumn<int>("firstLabel");
    QTest::addColumn<int>("extra"); // labels beyond the first page
    QTest::addColumn<bool>("ean");  // EAN-13, whose picture has blank rows above the symbol; else Code 128
    QTest::newRow("Avery 5160, US Letter, in") << "Avery 5160" << 1 << 4 << false;
    QTest::newRow("Avery L7160, A4, an equivalent, from label 5") << "Avery L7160" << 5 << 3 << false;
    QTest::newRow("Avery 6121, A4, pt, from label 64") << "Avery 6121" << 64 << 1 << false;
    QTest::newRow("Avery 3274.3, round, from label 2") << "Avery 3274.3" << 2 << 2 << false;
    QTest::newRow("Avery 5160, EAN-13, from label 30") << "Avery 5160" << 30 << 2 << true;
    QTest::newRow("Avery L7161, whose labels overlap by its figures") << "Avery L7161" << 1 << 1 << false;
    QTest::newRow("Avery 5931-Disc, CD, from label 2") << "Avery 5931-Disc" << 2 << 1 << false;
    QTest::newRow("Avery 8692-Disc, a CD's equivalent, EAN-13") << "Avery 8692-Disc" << 1 << 1 << true;
    QTest::newRow("Online Labels OL2684, oval") << "Online Labels OL2684" << 1 << 3 << false;
}

void TestSheets::everyLabelHoldsItsLineInOrder()
{
    QFETCH(QString, product);
    QFETCH(int, firstLabel);
    QFETCH(int, extra);
    QFETCH(bool, ean);
    const Product* found = catalogue().find(product);
    QVERIFY(found);
    const Sheet& sheet = found->sheet;
    const int perPage = sheet.labelsPerPage();
    // Exactly two pages' worth: on a 30-label sheet, starting at label 1 with 4 extra lines gives
    // 34 lines, 30 then 4. On a 21-label sheet from label 5 with 3 extra it gives 17 + 3 = 20. The
    // EAN prefix and a three-digit number make 12 digits.
    const QStringList lines =
        numbered(ean ? QStringLiteral("501234567") : QStringLiteral("L"), perPage - (firstLabel - 1) + extra);
    Drawer drawer;
    const zint::Own symbology = ean ? zint::Own::Ean13 : zint::Own::Code128;
    const SymbolDrawer draw = [&](const QString& data) {
        return jobs::drawSymbol(drawer.surfaces, symbology, data, linear::Options{});
    };
    QStringList readings;
    // The reading is what each drawn symbol says it holds, what the decoder must return for that
    // label.
    for (const QString& line : lines)
        readings << draw(line).reading;
    LayoutOptions options;
    options.firstLabel = firstLabel;
    const SheetLayout layout(sheet, itemsOf(lines), {}, options, draw);
    QCOMPARE(errors::textOf(layout.error()), QString());
    QCOMPARE(layout.pageCount(), 2);

    PaintOptions paint;
    // lineCheck makes the PDF writer decode each label it draws. Failures land in unread, which
    // must stay empty.
    paint.readBack = verify::lineCheck(jobs::kindOf(symbology), true);
    const SheetPdf pdf = sheetPdf(layout, paint);
    QVERIFY2(pdf.result.ok(), qPrintable(errors::textOf(pdf.result.error)));
    QCOMPARE(pdf.result.labels, int(lines.size()));
    QVERIFY(pdf.result.unread.empty());

    // 254 / 25.4 gives exactly 10 pixels a millimetre, so pixel positions convert to round mm
    // values.
    constexpr int dpi = 254; // ten pixels a millimetre
    constexpr double pxPerMm = dpi / 25.4;
    const std::vector<QImage> pages = rasterisePdf(pdf.bytes, dpi);
    QCOMPARE(int(pages.size()), 2);
    for (const QImage& page : pages) {
        // The rasterised width must match the sheet's paper to half a millimetre, which catches a
        // PDF page of the wrong size.
        QVERIFY(std::abs(page.width() / pxPerMm - sheet.pageMm.width()) < 0.5);
        // A 0.2 mm tolerance lets anti-aliased edges touch the margin line without counting as
        // stray ink.
        const auto stray = strayInk(page, sheet, pxPerMm, 0.2);
        QVERIFY2(!stray, qPrintable(stray ? QStringLiteral("ink at %1, %2 mm").arg(stray->x()).arg(stray->y())
                                          : QString()));
    }
    // Label by label: empty before the first label and after the last line.
    qsizetype next = 0;
    for (int p = 0; p < 2; ++p) {
        for (int spot = 0; spot < perPage; ++spot) {
            const QImage label = pages[size_t(p)].copy(toPixels(sheet.labelRect(spot), pxPerMm));
            // A spot holds a label unless it is on page 1 before firstLabel, or all lines are
            // already placed. Unused spots must be blank.
            const bool used = !(p == 0 && spot < firstLabel - 1) && next < lines.size();
            const QString where = QStringLiteral("page %1 label %2").arg(p + 1).arg(spot + 1);
            if (!used) {
                QVERIFY2(!testing::anyDark(label, label.rect()), qPrintable(where));
                continue;
            }
            const auto format = ean ? ZXing::BarcodeFormat::EAN13 : ZXing::BarcodeFormat::Code128;
            // Appending where to both sides makes a failed comparison name the label.
            QCOMPARE(QString::fromStdString(testing::decode(label, format, 1)) + u' ' + where,
                     readings[next] + u' ' + where);
            ++next;
        }
    }
    // Every line was found on the page, in order.
    QCOMPARE(next, lines.size());
}

void TestSheets::printerModulesAreWholeDots()
{
    const Sheet& sheet = catalogue().find(QStringLiteral("Avery 5160"))->sheet;
    Drawer drawer;
    // Painted straight to a 300 dpi image with paintPage rather than through a PDF, as a printer
    // would draw it.
    const SheetLayout layout(sheet, itemsOf({QStringLiteral("WHOLE-DOTS")}), {}, {}, drawer.drawer());
    constexpr int dpi = 300;
    QImage page(int(sheet.pageMm.width() / 25.4 * dpi), int(sheet.pageMm.height() / 25.4 * dpi),
                QImage::Format_RGB32);
    page.fill(Qt::white);
    QPainter painter(&page);
    const PaintResult result = paintPage(painter, layout, 0, dpi, dpi, {});
    painter.end();
    QCOMPARE(result.labels, 1);
    const QImage label = page.copy(toPixels(sheet.labelRect(0), dpi / 25.4));
    QCOMPARE(QString::fromStdString(testing::decode(label, ZXing::BarcodeFormat::Code128, 1)),
             QStringLiteral("WHOLE-DOTS"));
    // Along a row through the bars, every bar and space is the same whole
    // number of dots a module: runs are multiples of the narrowest.
    const int row =
        testing::darkRows(label, testing::darkColumns(label, label.height() / 3).front()).first + 5;
    std::vector<int> runs;
    const std::vector<int> dark = testing::darkColumns(label, row);
    int run = 1;
    // Each break in consecutive dark columns ends a bar and adds the gap after it. Columns 10, 11,
    // 14, 15 and 16 give runs of 2, 2 and then, after the loop, 3.
    for (size_t i = 1; i < dark.size(); ++i) {
        if (dark[i] == dark[i - 1] + 1) {
            ++run;
        } else {
            runs.push_back(run);                       // a bar
            runs.push_back(dark[i] - dark[i - 1] - 1); // the space after it
            run = 1;
        }
    }
    runs.push_back(run);
    // The narrowest run is one module. With every run a multiple of it, no module got an extra
    // dot.
    const int module = *std::min_element(runs.begin(), runs.end());
    QVERIFY(module >= 2); // as large as the label takes: not one dot
    for (const int r : runs)
        QCOMPARE(r % module, 0);
}

void TestSheets::pdfModuleIsTheOneAskedInWholeDots()
{
    const Sheet& sheet = catalogue().find(QStringLiteral("Avery 5160"))->sheet;
    Drawer drawer;
    const QString data = QStringLiteral("EXACT");
    // The symbol's width in modules, first bar to last, as the window draws it.
    const jobs::SymbolResult symbol = drawer.drawer()(data);
    QVERIFY(symbol.ok());
    const QImage pixels = symbol.surface->pixels().convertToFormat(QImage::Format_RGB32);
    int first = pixels.width(), last = -1;
    for (int y = 0; y < pixels.height(); ++y)
        for (const int x : testing::darkColumns(pixels, y)) {
            first = std::min(first, x);
            last = std::max(last, x);
        }
    const int modules = last - first + 1;

    // Two asked sizes, each rounded by wholeDots to the 600 dpi printer's dots. The PDF's width
    // must be that whole-dot module times the module count.
    for (const double asked : {0.2, 0.33}) {
        LayoutOptions options;
        options.moduleMm = asked;
        const SheetLayout layout(sheet, itemsOf({data}), {}, options, drawer.drawer());
        const SheetPdf pdf = sheetPdf(layout, {});
        QVERIFY(pdf.result.ok());
        const std::vector<QImage> pages =
            rasterisePdf(pdf.bytes, 1200, toPixels(sheet.labelRect(0), 1200 / 25.4));
        QCOMPARE(int(pages.size()), 1);
        const QImage label = pages[0].convertToFormat(QImage::Format_RGB32);
        int left = label.width(), right = -1;
        // Every fourth row is enough to find the outermost bars.
        for (int y = 0; y < label.height(); y += 4)
            for (const int x : testing::darkColumns(label, y)) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
        const double widthMm = (right - left + 1) * 25.4 / 1200;
        // In whole dots of the printer the PDF is read back for, 600 dpi.
        const double module = formats::wholeDots(asked, 600) * 25.4 / 600;
        // The 0.05 mm tolerance is about two 1200 dpi pixels, less than one 600 dpi dot of module
        // error times the module count.
        QVERIFY2(std::abs(widthMm - modules * module) < 0.05,
                 qPrintable(QStringLiteral("%1 mm wide, %2 expected").arg(widthMm).arg(modules * module)));
    }
}

void TestSheets::labelsHoldTheSymbolAndItsQuietZonesOnly_data()
{
    QTest::addColumn<QString>("product");
    QTest::addColumn<int>("symbology");
    QTest::addColumn<QString>("data");
    QTest::addColumn<int>("format");
    QTest::addColumn<int>("quietLeft"); // modules the symbology asks beside its bars
    QTest::addColumn<int>("quietRight");
    QTest::addColumn<bool>("textLeftOfBars"); // EAN's leading digit
    // The window's pictures have wide blank margins: a label that kept them
    // gave this Code 39 only 0.169 mm a module.
    QTest::newRow("L7160, Code 39") << "Avery L7160" << int(zint::Own::Code39) << "ASSET-00417"
                                    << int(ZXing::BarcodeFormat::Code39) << 10 << 10 << false;
    QTest::newRow("5160, Code 39") << "Avery 5160" << int(zint::Own::Code39) << "SKU-12345678"
                                   << int(ZXing::BarcodeFormat::Code39) << 10 << 10 << false;
    QTest::newRow("5160, Code 128") << "Avery 5160" << int(zint::Own::Code128) << "BIN-0042-A"
                                    << int(ZXing::BarcodeFormat::Code128) << 10 << 10 << false;
    QTest::newRow("L7160, Interleaved 2 of 5")
        << "Avery L7160" << int(zint::Own::Interleaved2of5) << "12345678901234"
        << int(ZXing::BarcodeFormat::ITF) << 10 << 10 << false;
    QTest::newRow("5160, Codabar") << "Avery 5160" << int(zint::Own::Codabar) << "40156"
                                   << int(ZXing::BarcodeFormat::Codabar) << 10 << 10 << false;
    // EAN-13 asks a wider quiet zone left than right. Its leading digit is printed left of the
    // bars.
    QTest::newRow("5160, EAN-13") << "Avery 5160" << int(zint::Own::Ean13) << "501234567890"
                                  << int(ZXing::BarcodeFormat::EAN13) << 11 << 7 << true;
    // A label just too narrow for 6 dots a module with the quiet zones: 5.
    QTest::newRow("custom, the quiet zones decide the module")
        << "page=A4,label=25x30,grid=1x1,margin=1.5" << int(zint::Own::Code39) << "A1"
        << int(ZXing::BarcodeFormat::Code39) << 10 << 10 << false;
    // UPC-A's digits are printed with its bars, not as a caption.
    QTest::newRow("L7160, UPC-A") << "Avery L7160" << int(zint::Own::UpcA) << "01234567890"
                                  << int(ZXing::BarcodeFormat::UPCA) << 9 << 9 << false;
}

void TestSheets::labelsHoldTheSymbolAndItsQuietZonesOnly()
{
    QFETCH(QString, product);
    QFETCH(int, symbology);
    QFETCH(QString, data);
    QFETCH(int, format);
    QFETCH(int, quietLeft);
    QFETCH(int, quietRight);
    QFETCH(bool, textLeftOfBars);
    // A spec starting "page=" is a custom sheet built by makeSheet; otherwise the product's sheet
    // is used with no error.
    const SheetResult custom = product.startsWith(QLatin1String("page="))
                                   ? makeSheet(*parseCustomSheet(product).custom)
                                   : SheetResult{catalogue().find(product)->sheet, {}};
    QVERIFY2(custom.ok(), qPrintable(errors::textOf(custom.error)));
    const Sheet& sheet = custom.sheet;
    Drawer drawer;
    const auto kind = zint::Own(symbology);
    const SymbolDrawer draw = [&](const QString& datum) {
        return jobs::drawSymbol(drawer.surfaces, kind, datum, linear::Options{});
    };
    const QString reading = draw(data).reading;
    LayoutOptions options;
    // One copy per spot fills exactly one page with the same data.
    options.copies = sheet.labelsPerPage();
    const SheetLayout layout(sheet, itemsOf({data}), {}, options, draw);
    PaintOptions paint;
    paint.readBack = verify::lineCheck(jobs::kindOf(kind), true);
    const SheetPdf pdf = sheetPdf(layout, paint); // whole dots at 600 dpi
    QVERIFY2(pdf.result.ok(), qPrintable(errors::textOf(pdf.result.error)));
    QCOMPARE(pdf.result.labels, sheet.labelsPerPage());
    // No warning is allowed: a small module or a cut caption here would make the test fail.
    QVERIFY2(pdf.result.warnings.empty(),
             qPrintable(pdf.result.warnings.empty() ? QString() : pdf.result.warnings.front().text()));
    QVERIFY(pdf.result.unread.empty());

    // A whole page at the PDF's 600 dpi: larger than Qt reads by default.
    const int limit = QImageReader::allocationLimit();
    // The limit is in megabytes and is set back right after, so later tests read with Qt's
    // default.
    QImageReader::setAllocationLimit(512);
    constexpr int dpi = 600;
    constexpr double pxPerMm = dpi / 25.4;
    const std::vector<QImage> pages = rasterisePdf(pdf.bytes, dpi);
    QImageReader::setAllocationLimit(limit);
    QCOMPARE(int(pages.size()), 1);
    // shapeSymbol reports caption lines when the human-readable line is set as a caption. That is
    // expected except for EAN-13 and UPC-A, whose digits stay with the bars.
    const bool lineAsCaption =
        !shapeSymbol(sheet, 0, draw(data), {}, options, dpi, layout.sheetModuleMm()).captionLines.isEmpty();
    QCOMPARE(lineAsCaption, !textLeftOfBars && symbology != int(zint::Own::UpcA));
    const QFontMetricsF metrics(options.captionFont);
    // lineSpacing − ascent is the font's depth below the baseline, converted from the font's dpi
    // to 600. A font at 96 dpi with a spacing of 16 and an ascent of 12 gives 4 × 600 / 96 = 25
    // pixels. It is added because digits and capitals leave that depth uninked.
    const int descentPx =
        lineAsCaption ? int(std::lround((metrics.lineSpacing() - metrics.ascent()) * dpi / metrics.fontDpi()))
                      : 0;
    for (int spot = 0; spot < sheet.labelsPerPage(); ++spot) {
        const QRect rect = toPixels(sheet.labelRect(spot), pxPerMm);
        const QImage label = pages[0].copy(rect).convertToFormat(QImage::Format_RGB32);
        const QString where = QStringLiteral("label %1").arg(spot + 1);
        QCOMPARE(QString::fromStdString(testing::decode(label, ZXing::BarcodeFormat(format), 1)) + u' ' +
                     where,
                 reading + u' ' + where);
        // The bounding box of all ink on the label, bars and text together.
        int left = label.width(), right = -1, top = label.height(), bottom = -1;
        for (int y = 0; y < label.height(); ++y) {
            const std::vector<int> dark = testing::darkColumns(label, y);
            if (dark.empty())
                continue;
            left = std::min(left, dark.front());
            right = std::max(right, dark.back());
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
        // The ink, text and all, centred on its label; a line set as a
        // caption is measured by its font, to its descent under the
        // baseline its capitals and digits stand on.
        const QPointF inkCentreMm((left + right + 1) / 2.0 / pxPerMm,
                                  (top + bottom + 1 + descentPx) / 2.0 / pxPerMm);
        const QPointF offMm =
            inkCentreMm - QPointF(rect.width() / 2.0 / pxPerMm, rect.height() / 2.0 / pxPerMm);
        QVERIFY2(
            std::abs(offMm.x()) <= 0.2 && std::abs(offMm.y()) <= 0.2,
            qPrintable(
                QStringLiteral("%1: ink %2, %3 mm off centre").arg(where).arg(offMm.x()).arg(offMm.y())));

        // A row through the bars, above any text: its narrowest bar is a
        // module; the blank from the label's edge to the bars, the quiet zone.
        const int row = top + (bottom - top) / 4;
        const std::vector<int> bars = testing::darkColumns(label, row);
        QVERIFY2(!bars.empty(), qPrintable(where));
        int narrowest = label.width();
        // A run ends where the next dark column is not adjacent. For columns 5, 6, 7, 10 and 11
        // the runs are 3 and 2, so the narrowest is 2.
        for (size_t i = 0, start = 0; i < bars.size(); ++i)
            if (i + 1 == bars.size() || bars[i + 1] != bars[i] + 1) {
                narrowest = std::min(narrowest, bars[i] - bars[start] + 1);
                start = i + 1;
            }
        const double moduleMm = narrowest / pxPerMm;
        // The narrowest bar must be at least the smallest module the code treats as readable.
        QVERIFY2(moduleMm >= kSmallestReadableModuleMm,
                 qPrintable(QStringLiteral("%1: a module of %2 mm").arg(where).arg(moduleMm)));
        const double leftMm = bars.front() / pxPerMm;
        const double rightMm = (label.width() - 1 - bars.back()) / pxPerMm;
        // The blank from each label edge to the outermost bar, counted in modules, must reach what
        // the symbology asks on that side.
        QVERIFY2(leftMm >= quietLeft * moduleMm && rightMm >= quietRight * moduleMm,
                 qPrintable(QStringLiteral("%1: %2 and %3 modules of quiet zone")
                                .arg(where)
                                .arg(leftMm / moduleMm)
                                .arg(rightMm / moduleMm)));
        // The human-readable text stays whole: EAN's leading digit left of the bars.
        if (textLeftOfBars)
            QVERIFY2(bars.front() - left >= 3 * narrowest, qPrintable(where));
    }
}

void TestSheets::discAndOvalSymbolsTakeTheLargestArea_data()
{
    QTest::addColumn<QString>("product");
    QTest::addColumn<bool>("ean"); // EAN-13, else Code 128
    QTest::addColumn<QString>("data");
    QTest::addColumn<double>("leastModuleMm");
    // The band above a 5931's hole is 105.6 mm wide where it meets the
    // hole's margin; beside the hole it is 35 mm wide. Code 128 "CD-7" with
    // its quiet zones is 99 modules, its text and caption under the bars:
    // above the hole it takes more than 0.6 mm a module, beside it less
    // than 0.36 mm.
    QTest::newRow("CD, Code 128") << "Avery 5931-Disc" << false << "CD-7" << 0.6;
    QTest::newRow("CD, EAN-13") << "Avery 5931-Disc" << true << "501234567890" << 0.6;
    // Cut to 59 mm and with a small hole, the band is the cut's width: 56 mm.
    QTest::newRow("business-card CD") << "Online Labels OL5575" << false << "CD-7" << 0.4;
    // 63.5 x 38.1 mm: the oval's middle is 60.5 mm wide inside its margin;
    // the rectangle of the oval's own shape inscribed in it, 42.8 mm.
    QTest::newRow("oval, Code 128") << "Online Labels OL2684" << false << "CD-7" << 0.48;
}

// The first and last spot are both checked, so a fit that depended on the label's place on the
// sheet would show.
void TestSheets::discAndOvalSymbolsTakeTheLargestArea()
{
    QFETCH(QString, product);
    QFETCH(bool, ean);
    QFETCH(QString, data);
    QFETCH(double, leastModuleMm);
    const Sheet& sheet = catalogue().find(product)->sheet;
    Drawer drawer;
    const jobs::SymbolResult symbol = jobs::drawSymbol(
        drawer.surfaces, ean ? zint::Own::Ean13 : zint::Own::Code128, data, linear::Options{});
    QVERIFY(symbol.ok());
    LayoutOptions options;
    // captionFont({}) is the default caption font, used here to leave room for the human-readable
    // text under the bars.
    options.captionFont = captionFont({});
    const LabelShape& label = sheet.label;
    const double m = label.marginMm;
    // One 600 dpi dot, about 0.042 mm, is the tolerance: rounding the module to whole dots may
    // shift the block by that much.
    constexpr double dot = 25.4 / 600; // where whole dots may move the symbol
    for (const int spot : {0, sheet.labelsPerPage() - 1}) {
        const ShapedSymbol shaped = shapeSymbol(sheet, spot, symbol, {data}, options, 600);
        const QString where = QStringLiteral("label %1").arg(spot + 1);
        QVERIFY2(shaped.fit.ok(), qPrintable(where + u' ' + errors::textOf(shaped.fit.error)));
        // No quarter turn: the widest band above the hole beats any turned position for these
        // symbols.
        QCOMPARE(shaped.quarterTurns, 0);
        QVERIFY2(shaped.fit.moduleMm >= leastModuleMm,
                 qPrintable(QStringLiteral("%1: a module of %2 mm").arg(where).arg(shaped.fit.moduleMm)));
        // The symbol, its quiet zones and caption, each corner kept the margin
        // from the edge; the caption as wide as its rows allow.
        const QRectF block = shaped.fit.symbolMm.united(shaped.fit.captionMm);
        const QRectF& symbolMm = shaped.fit.symbolMm;
        const QRectF& captionMm = shaped.fit.captionMm;
        const QPointF centre = sheet.labelRect(spot).center();
        QVERIFY2(std::abs(block.center().x() - centre.x()) <= dot, qPrintable(where));
        for (const QPointF corner : {symbolMm.topLeft(), symbolMm.topRight(), symbolMm.bottomLeft(),
                                     symbolMm.bottomRight(), captionMm.topLeft(), captionMm.topRight(),
                                     captionMm.bottomLeft(), captionMm.bottomRight()}) {
            const QPointF d = corner - centre;
            const QString at =
                QStringLiteral("%1: a corner at %2, %3 mm from the centre").arg(where).arg(d.x()).arg(d.y());
            // On a disc each corner must lie within radius − margin of the centre, and within the
            // cut width less the margin.
            if (label.shape == Shape::Cd) {
                QVERIFY2(std::hypot(d.x(), d.y()) <= label.radiusMm - m + dot, qPrintable(at));
                QVERIFY2(std::abs(d.x()) <= label.sizeMm.width() / 2 - m + dot, qPrintable(at));
                continue;
            }
            const double a = label.sizeMm.width() / 2, b = label.sizeMm.height() / 2;
            // The nearest point of the oval's edge is sampled at 3600 points, every 0.1 degrees.
            // The corner must be inside the oval and at least the margin, less a dot, from that
            // edge.
            double nearest = a;
            for (int i = 0; i < 3600; ++i) {
                const double t = i * 2 * M_PI / 3600;
                nearest = std::min(nearest, std::hypot(a * std::cos(t) - d.x(), b * std::sin(t) - d.y()));
            }
            QVERIFY2((d.x() / a) * (d.x() / a) + (d.y() / b) * (d.y() / b) < 1 && nearest >= m - dot,
                     qPrintable(at));
        }
        // On a CD, above the hole and its margin.
        if (label.shape == Shape::Cd)
            QVERIFY2(block.bottom() <= centre.y() - label.holeMm - m + dot,
                     qPrintable(QStringLiteral("%1: %2 mm below the hole's margin")
                                    .arg(where)
                                    .arg(block.bottom() - (centre.y() - label.holeMm - m))));
    }
}

void TestSheets::fitting_data()
{
    // spec is a custom sheet. modules is the symbol's size without quiet zones. asked is the
    // module asked for, 0 for the largest. moduleMm is the expected module, 0 when nothing fits.
    QTest::addColumn<QString>("spec");
    QTest::addColumn<QSize>("modules");
    QTest::addColumn<double>("asked");
    QTest::addColumn<double>("moduleMm"); // 0: does not fit
    QTest::addColumn<bool>("warned");
    QTest::addColumn<int>("quiet"); // blank modules either side of the ink
    QTest::addColumn<int>("quietRows"); // and above and below it
    // 300 dpi: a dot is 0.0847 mm. Labels 50 x 20 mm, margin 1: 48 x 18 mm inside.
    const QString label = QStringLiteral("page=A4,label=50x20,grid=1x1,margin=1");
    // The ink fits 48 / 100 = 0.48 mm across, 5.67 dots, and 18 / 40 = 0.45 mm down, 5.31 dots, so
    // the height gives 5 dots.
    QTest::newRow("largest whole dots, height bound")
        << label << QSize(100, 40) << 0.0 << 5 * 25.4 / 300 << false << 0 << 0;
    // 48 mm over 300 modules is 0.16 mm, 1.89 dots, so 1 dot. That is small enough to warn.
    QTest::newRow("largest whole dots, width bound")
        << label << QSize(300, 10) << 0.0 << 1 * 25.4 / 300 << true << 0 << 0;
    // 0.25 mm is 2.95 dots and 0.22 mm is 2.6. Both rows expect 3 dots, 0.254 mm.
    QTest::newRow("asked, rounded down to dots")
        << label << QSize(100, 40) << 0.25 << 3 * 25.4 / 300 << false << 0 << 0;
    QTest::newRow("asked, rounded up to dots")
        << label << QSize(100, 40) << 0.22 << 3 * 25.4 / 300 << false << 0 << 0;
    // The module asked for is kept or the label stays empty: never a smaller symbol than measured for.
    QTest::newRow("asked too large") << label << QSize(100, 40) << 1.0 << 0.0 << false << 0 << 0;
    // 48 mm over 1000 modules is 0.048 mm, under one 0.0847 mm dot.
    QTest::newRow("not even one dot") << label << QSize(1000, 10) << 0.0 << 0.0 << true << 0 << 0;
    // A round label of 40 mm, margin 2: a circle of 36 mm. A square symbol's
    // diagonal is the circle's: 36 / sqrt(2) = 25.46 mm for 50 modules.
    QTest::newRow("round: the corners stay in the circle")
        << QStringLiteral("page=A4,label=40,grid=1x1,margin=2") << QSize(50, 50) << 0.0 << 6 * 25.4 / 300
        << false << 0 << 0;
    // 44 x 14 mm inside a margin of 3. The ink fits its 44 mm at 5 dots a
    // module, but its quiet zones must stay on the 50 mm label: 4 dots. They
    // may lie in the margin, else it would be 3.
    QTest::newRow("quiet zones on the label, in its margin")
        << QStringLiteral("page=A4,label=50x20,grid=1x1,margin=3") << QSize(100, 10) << 0.0 << 4 * 25.4 / 300
        << false << 20 << 0;
    // No margin: a QR Code's four modules above and below stay on the label
    // too. 20 mm for 21 + 8 modules: 8 dots; without them it was 11, its ink
    // on the label's edges.
    QTest::newRow("quiet zones above and below on the label")
        << QStringLiteral("page=A4,label=50x20,grid=1x1,margin=0") << QSize(21, 21) << 0.0 << 8 * 25.4 / 300
        << false << 4 << 4;
}

void TestSheets::fitting()
{
    QFETCH(QString, spec);
    QFETCH(QSize, modules);
    QFETCH(double, asked);
    QFETCH(double, moduleMm);
    QFETCH(bool, warned);
    QFETCH(int, quiet);
    QFETCH(int, quietRows);
    const SheetResult made = makeSheet(*parseCustomSheet(spec).custom);
    QVERIFY2(made.ok(), qPrintable(errors::textOf(made.error)));
    // The spot is 0, there is no caption and the font is the default. quiet and quietRows are the
    // blank modules each side and above and below; the two zeros between them are left at 0 here.
    const Fit fit = fitSymbol(made.sheet, 0, modules, {}, QFont(), asked, 300, quiet, 0, 0, quietRows);
    // A 0 in moduleMm means the fit must fail with "does not fit".
    if (moduleMm == 0) {
        QVERIFY(!fit.ok());
        QVERIFY(errors::textOf(fit.error).contains(QLatin1String("does not fit")));
        return;
    }
    QVERIFY2(fit.ok(), qPrintable(errors::textOf(fit.error)));
    // Modules are whole 300 dpi dots, so an exact match to 1e-9 checks the dot rounding, not just
    // closeness.
    QVERIFY2(std::abs(fit.moduleMm - moduleMm) < 1e-9, qPrintable(QString::number(fit.moduleMm, 'f', 4)));
    QCOMPARE(!fit.warning.isEmpty(), warned);
    const QRectF content = made.sheet.contentRect(0);
    if (made.sheet.label.shape == Shape::Round) {
        // On a round label only the top-left corner is checked; a centred square has all corners
        // at the same distance.
        const QPointF corner = fit.symbolMm.topLeft() - content.center();
        QVERIFY(std::hypot(corner.x(), corner.y()) <= content.width() / 2 + 0.1);
    } else {
        // symbolMm includes the quiet zones. Its height is (rows + 2 × quietRows) × module, and
        // with the zones stripped it lies inside the margin. With them it may reach into the
        // margin, but not past the label.
        const double quietMm = quiet * fit.moduleMm;
        const double quietRowsMm = quietRows * fit.moduleMm;
        QVERIFY(made.sheet.labelRect(0).adjusted(-0.1, -0.1, 0.1, 0.1).contains(fit.symbolMm));
        QCOMPARE(fit.symbolMm.height(), (modules.height() + 2 * quietRows) * fit.moduleMm);
        QVERIFY(content.adjusted(-0.1, -0.1, 0.1, 0.1)
                    .contains(fit.symbolMm.adjusted(quietMm, quietRowsMm, -quietMm, -quietRowsMm)));
    }
    // Centred in the margin, to a dot.
    QVERIFY(std::abs(fit.symbolMm.center().x() - content.center().x()) < 0.1);
    QVERIFY(std::abs(fit.symbolMm.center().y() - content.center().y()) < 0.1);
}

void TestSheets::badItemsLeaveTheirLabelEmptyOrAreSkipped_data()
{
    QTest::addColumn<int>("fate");
    QTest::addColumn<QList<int>>("itemsInSpots"); // -1 an empty label
    // The index of the item placed in each spot on page 1, with -1 for a spot left empty.
    QTest::newRow("empty") << int(BadLines::Empty) << QList<int>{0, -1, -1, 3};
    QTest::newRow("skip") << int(BadLines::Skip) << QList<int>{0, 3};
}

void TestSheets::badItemsLeaveTheirLabelEmptyOrAreSkipped()
{
    QFETCH(int, fate);
    QFETCH(QList<int>, itemsInSpots);
    const Sheet& sheet = catalogue().find(QStringLiteral("Avery 5160"))->sheet;
    Drawer drawer;
    // EAN-13 takes digits only.
    const auto ean = [&](const QString& data) {
        return jobs::drawSymbol(drawer.surfaces, zint::Own::Ean13, data, linear::Options{});
    };
    LayoutOptions options;
    options.badLines = BadLines(fate);
    // Line 2 was refused while reading, line 3 cannot be drawn: both are bad lines alike.
    std::vector<LabelItem> items = itemsOf({"501234567890", "", "50123X", "400638133393"});
    items[1].refused = QStringLiteral("Line 2 has no data in column 2");
    const SheetLayout layout(sheet, items, {{7, QStringLiteral("Line 7 has no data.")}}, options, ean);
    QList<int> placed;
    for (const Slot& slot : layout.slotsOnPage(0))
        placed << slot.item;
    QCOMPARE(placed, itemsInSpots);
    // The source's bad lines and the one that cannot be drawn, by line, each saying its fate.
    const QLatin1String said(fate == int(BadLines::Empty) ? "; its label is left empty."
                                                          : "; it is skipped.");
    // The bad lines are reported in line order, 2, 3 and then 7, each message ending with what
    // happens to its label.
    QCOMPARE(int(layout.bad().size()), 3);
    QCOMPARE(layout.bad()[0].line, 2);
    QCOMPARE(layout.bad()[0].message, QStringLiteral("Line 2 has no data in column 2") + said);
    QCOMPARE(layout.bad()[1].line, 3);
    QVERIFY(layout.bad()[1].message.startsWith(QLatin1String("Line 3: ")));
    QVERIFY(layout.bad()[1].message.endsWith(said));
    QCOMPARE(layout.bad()[2].line, 7);
    // Two labels either way: the empty spots of the first mode are not counted.
    QCOMPARE(layout.labelCount(), 2);
}

void TestSheets::symbolsFillTheirLabels_data()
{
    QTest::addColumn<QString>("product");
    QTest::addColumn<int>("count");
    QTest::addColumn<bool>("captions"); // every other label a second caption line
    QTest::addColumn<int>("longEvery"); // every n-th label's data longer; 0: none
    QTest::addColumn<bool>("turned");   // the symbols run up the label
    QTest::addColumn<double>("leastModuleMm");
    // 12.7 mm high: bars as tall as the module made them held the module to
    // 0.085 mm, which no label read back at 200 dpi.
    QTest::newRow("Avery 5167, short labels") << "Avery 5167" << 80 << false << 0 << false << 0.254;
    // Two caption lines, or longer data, made the symbol smaller on their
    // labels only: one sheet held symbols of several sizes.
    QTest::newRow("Avery 5160, one or two caption lines")
        << "Avery 5160" << 30 << true << 0 << false << 0.254;
    QTest::newRow("Avery 5160, captions and some longer data")
        << "Avery 5160" << 30 << true << 7 << false << 0.254;
    // Binder spines, 12.7 x 279.4 mm: upright, Code 128 did not fit at all.
    QTest::newRow("Avery 89101, spines") << "Avery 89101" << 16 << false << 0 << true << 0.254;
}

void TestSheets::symbolsFillTheirLabels()
{
    QFETCH(QString, product);
    QFETCH(int, count);
    QFETCH(bool, captions);
    QFETCH(int, longEvery);
    QFETCH(bool, turned);
    QFETCH(double, leastModuleMm);
    const Sheet& sheet = catalogue().find(product)->sheet;
    QCOMPARE(sheet.labelsPerPage(), count);
    std::vector<LabelItem> items;
    QStringList readings;
    Drawer drawer;
    const SymbolDrawer draw = drawer.drawer();
    for (int i = 1; i <= count; ++i) {
        // SKU-00001 and so on; longer data on every longEvery-th label tests that one sheet module
        // holds for all labels.
        QString data = QStringLiteral("SKU-%1").arg(i, 5, 10, QLatin1Char('0'));
        if (longEvery > 0 && i % longEvery == 0)
            data += QStringLiteral("-BOLT");
        QStringList caption;
        // Odd labels get a one-line caption and even labels two lines.
        if (captions) {
            caption << data;
            if (i % 2 == 0)
                caption << QStringLiteral("Hex bolt M%1").arg(i);
        }
        items.push_back({data, caption, i});
        readings << draw(data).reading;
    }
    constexpr int dpi = 200;
    LayoutOptions options;
    options.dpi = dpi;
    const SheetLayout layout(sheet, std::move(items), {}, options, draw);
    QCOMPARE(errors::textOf(layout.error()), QString());
    QVERIFY2(layout.sheetModuleMm() >= leastModuleMm, qPrintable(QString::number(layout.sheetModuleMm())));
    PaintOptions paint;
    // exactModule with checkDpi 200 checks the printed symbols at a 200 dpi printer's resolution.
    paint.exactModule = true;
    paint.checkDpi = dpi;
    paint.readBack = verify::lineCheck(jobs::kindOf(zint::Own::Code128), true);
    const SheetPdf pdf = sheetPdf(layout, paint);
    QVERIFY2(pdf.result.ok(), qPrintable(errors::textOf(pdf.result.error)));
    QCOMPARE(pdf.result.labels, count);
    QVERIFY2(pdf.result.warnings.empty(),
             qPrintable(pdf.result.warnings.empty() ? QString() : pdf.result.warnings.front().text()));
    QVERIFY(pdf.result.unread.empty());

    // The page as a 200 dpi printer prints it: every label reads, and every
    // symbol has the module of the others: its narrowest bar, and its width
    // where its data is as long.
    constexpr double pxPerMm = dpi / 25.4;
    const std::vector<QImage> pages = rasterisePdf(pdf.bytes, dpi);
    QCOMPARE(int(pages.size()), 1);
    int read = 0;
    int firstWidth = -1;
    int firstModule = -1;
    for (int spot = 0; spot < count; ++spot) {
        QImage label = pages[0].copy(toPixels(sheet.labelRect(spot), pxPerMm));
        const QString where = QStringLiteral("label %1").arg(spot + 1);
        if (QString::fromStdString(testing::decode(label, ZXing::BarcodeFormat::Code128, 1)) ==
            readings[spot])
            ++read;
        // Along a spine the symbol reads from the bottom up: turned back upright to be measured.
        int inkRows = 0;
        int inkLeft = label.width();
        int inkRight = -1;
        for (int y = 0; y < label.height(); ++y)
            if (const std::vector<int> dark = testing::darkColumns(label, y); !dark.empty()) {
                ++inkRows;
                inkLeft = std::min(inkLeft, dark.front());
                inkRight = std::max(inkRight, dark.back());
            }
        // A symbol turned to run along a spine has more inked rows than inked columns. That must
        // match whether the row expects it turned.
        QVERIFY2((inkRows > inkRight - inkLeft + 1) == turned, qPrintable(where));
        if (turned)
            label = label.transformed(QTransform().rotate(90));
        int top = 0;
        while (top < label.height() && testing::darkColumns(label, top).empty())
            ++top;
        // Two rows below the first inked row lies in the bars, above any human-readable text.
        const std::vector<int> bars = testing::darkColumns(label, top + 2);
        QVERIFY2(!bars.empty(), qPrintable(where));
        int module = label.width();
        // run counts the current bar's columns. Reset to 0 at a bar's end, the loop's ++run makes
        // it 1 for the next bar's first column.
        for (size_t b = 0, run = 1; b < bars.size(); ++b, ++run)
            if (b + 1 == bars.size() || bars[b + 1] != bars[b] + 1) {
                module = std::min(module, int(run));
                run = 0;
            }
        if (firstModule < 0)
            firstModule = module;
        // Every label must have the first label's module: one sheet module, whatever its data or
        // caption.
        QVERIFY2(module == firstModule, qPrintable(QStringLiteral("%1: a module of %2 dots, the first %3")
                                                       .arg(where)
                                                       .arg(module)
                                                       .arg(firstModule)));
        // Only symbols whose reading has the first label's length are compared for total width.
        if (readings[spot].size() != readings[0].size())
            continue;
        const int width = bars.back() - bars.front() + 1;
        if (firstWidth < 0)
            firstWidth = width;
        QVERIFY2(
            width == firstWidth,
            qPrintable(
                QStringLiteral("%1: %2 pixels wide, the first %3").arg(where).arg(width).arg(firstWidth)));
    }
    QCOMPARE(read, count);
}

void TestSheets::askedShapeWinsOnLabels_data()
{
    // barHeightMm 0 leaves the height to the label, and rotation -1 leaves the turn to the label.
    QTest::addColumn<double>("barHeightMm"); // 0: the label decides
    QTest::addColumn<int>("rotation");       // -1: the label decides
    QTest::newRow("bars 6 mm high") << 6.0 << -1;
    QTest::newRow("turned a quarter") << 0.0 << 90;
    QTest::newRow("upside down, bars 8 mm") << 8.0 << 180;
}

void TestSheets::askedShapeWinsOnLabels()
{
    QFETCH(double, barHeightMm);
    QFETCH(int, rotation);
    const Sheet& sheet = catalogue().find(QStringLiteral("Avery 5160"))->sheet;
    Drawer drawer;
    const QString data = QStringLiteral("SKU-00001");
    const QString reading = drawer.drawer()(data).reading;
    constexpr int dpi = 200;
    LayoutOptions options;
    options.dpi = dpi;
    options.barHeightMm = barHeightMm;
    options.rotation = rotation;
    const SheetLayout layout(sheet, itemsOf({data}), {}, options, drawer.drawer());
    PaintOptions paint;
    paint.exactModule = true;
    paint.checkDpi = dpi;
    paint.readBack = verify::lineCheck(jobs::kindOf(zint::Own::Code128), true);
    const SheetPdf pdf = sheetPdf(layout, paint);
    QVERIFY2(pdf.result.ok(), qPrintable(errors::textOf(pdf.result.error)));
    QCOMPARE(pdf.result.labels, 1);
    // The read-back reads the label as turned.
    QVERIFY2(pdf.result.unread.empty(),
             qPrintable(pdf.result.unread.empty() ? QString() : pdf.result.unread.front().text()));

    constexpr double pxPerMm = dpi / 25.4;
    const std::vector<QImage> pages = rasterisePdf(pdf.bytes, dpi);
    QCOMPARE(int(pages.size()), 1);
    QImage label = pages[0].copy(toPixels(sheet.labelRect(0), pxPerMm));
    QCOMPARE(QString::fromStdString(testing::decode(label, ZXing::BarcodeFormat::Code128, 1)), reading);
    // Rotating by 360 − rotation undoes the asked turn, so the measurements below run on an
    // upright symbol.
    if (rotation > 0)
        label = label.transformed(QTransform().rotate(360 - rotation));
    // Upright again, the bars run down from the symbol's top (the text under
    // them), or up from its foot when it was turned over.
    int top = 0;
    while (top < label.height() && testing::darkColumns(label, top).empty())
        ++top;
    int bottom = label.height() - 1;
    while (bottom > top && testing::darkColumns(label, bottom).empty())
        --bottom;
    // A quarter down: through the bars, clear of the gap above their text.
    const std::vector<int> across = testing::darkColumns(label, top + (bottom - top) / 4);
    QVERIFY(!across.empty());
    // The leftmost dark column on that row is the start character's first bar. Walking down it
    // gives the bar's top and foot.
    const int column = across.front(); // the start character's first bar
    int from = top;
    while (from < label.height() && label.pixelColor(column, from).lightness() >= 128)
        ++from;
    int to = from;
    while (to < label.height() && label.pixelColor(column, to).lightness() < 128)
        ++to;
    // The bar's height must match the asked height within 0.3 mm.
    const double barMm = (to - from) / pxPerMm;
    if (barHeightMm > 0)
        QVERIFY2(std::abs(barMm - barHeightMm) <= 0.3, qPrintable(QString::number(barMm)));
    // Upright, the symbol is wider than tall; turned a quarter on this wide
    // label it was drawn taller than wide.
    QVERIFY2(across.back() - across.front() > bottom - top, qPrintable(QString::number(bottom - top)));
}

void TestSheets::barsTakeTheHeightAskedToTheDot_data()
{
    QTest::addColumn<double>("barHeightMm");
    QTest::addColumn<int>("rotation");
    // Columns: the asked bar height, the rotation, and whether to read a painted preview at 300
    // dpi rather than the PDF at 600 dpi.
    QTest::addColumn<bool>("preview"); // else the PDF, read at its 600 dpi
    // Kept in whole modules the bars were 2.117 mm and 11.85 mm high.
    for (const double mm : {2.0, 7.3, 12.0}) {
        QTest::addRow("PDF, %g mm", mm) << mm << 0 << false;
        QTest::addRow("preview, %g mm", mm) << mm << 0 << true;
    }
    QTest::newRow("PDF, turned, 12 mm") << 12.0 << 90 << false;
}

void TestSheets::barsTakeTheHeightAskedToTheDot()
{
    QFETCH(double, barHeightMm);
    QFETCH(int, rotation);
    QFETCH(bool, preview);
    const Sheet& sheet = catalogue().find(QStringLiteral("Avery 5160"))->sheet;
    Drawer drawer;
    const QString data = QStringLiteral("SKU-00001");
    LayoutOptions options;
    options.barHeightMm = barHeightMm;
    options.rotation = rotation;
    const SheetLayout layout(sheet, itemsOf({data}), {}, options, drawer.drawer());
    QCOMPARE(errors::textOf(layout.error()), QString());
    // The preview is checked at 300 dpi and the PDF at its 600.
    const int dpi = preview ? 300 : 600;
    const double pxPerMm = dpi / 25.4;
    QImage page;
    if (preview) {
        page = QImage(int(sheet.pageMm.width() * pxPerMm), int(sheet.pageMm.height() * pxPerMm),
                      QImage::Format_RGB32);
        page.fill(Qt::white);
        QPainter painter(&page);
        PaintOptions paint;
        // fitDpi makes the preview fit its modules to the resolution it is painted at.
        paint.fitDpi = dpi;
        QCOMPARE(paintPage(painter, layout, 0, dpi, dpi, paint).labels, 1);
    } else {
        PaintOptions paint;
        paint.readBack = verify::lineCheck(jobs::kindOf(zint::Own::Code128), true);
        const SheetPdf pdf = sheetPdf(layout, paint);
        QVERIFY2(pdf.result.ok(), qPrintable(errors::textOf(pdf.result.error)));
        QCOMPARE(pdf.result.labels, 1);
        // The read-back sees the label as the page shows it.
        QVERIFY2(pdf.result.unread.empty(),
                 qPrintable(pdf.result.unread.empty() ? QString() : pdf.result.unread.front().text()));
        const int limit = QImageReader::allocationLimit();
        QImageReader::setAllocationLimit(512);
        const std::vector<QImage> pages = rasterisePdf(pdf.bytes, dpi);
        QImageReader::setAllocationLimit(limit);
        QCOMPARE(int(pages.size()), 1);
        page = pages[0];
    }
    QImage label = page.copy(toPixels(sheet.labelRect(0), pxPerMm)).convertToFormat(QImage::Format_RGB32);
    QCOMPARE(QString::fromStdString(testing::decode(label, ZXing::BarcodeFormat::Code128, 1)),
             drawer.drawer()(data).reading);
    if (rotation > 0)
        label = label.transformed(QTransform().rotate(360 - rotation));
    int top = 0;
    while (top < label.height() && testing::darkColumns(label, top).empty())
        ++top;
    const std::vector<int> across = testing::darkColumns(label, top + 1);
    QVERIFY(!across.empty());
    // Down the first bar, from its top to its foot.
    const int column = across.front();
    int foot = top;
    while (foot < label.height() && qGray(label.pixel(column, foot)) < 128)
        ++foot;
    // The asked height in dots, which the bar may miss by half a dot only. At 600 dpi, 7.3 mm is
    // 172.44 dots, so the bar must be 172. At 300 dpi, 2 mm is 23.62, so 24.
    const double asked = barHeightMm * dpi / 25.4;
    QVERIFY2(std::abs((foot - top) - asked) <= 0.5,
             qPrintable(QStringLiteral("bars %1 dots high, %2 asked").arg(foot - top).arg(asked)));
}

void TestSheets::smallModuleWarningSaysWhatHelps_data()
{
    QTest::addColumn<QString>("product");
    QTest::addColumn<QString>("data");
    QTest::addColumn<double>("barHeightMm");
    QTest::addColumn<int>("rotation");
    // The ending the single warning must have.
    QTest::addColumn<QString>("advice");
    // Upright asked on a tall label: turned, the symbol would be larger.
    QTest::newRow("upright on a tall label")
        << "page=A4,label=12x40,grid=1x1,margin=1.5"
        << "A1" << 0.0 << 0 << "; a quarter turn, a larger label or shorter data would help.";
    QTest::newRow("upside down on a tall label")
        << "page=A4,label=12x40,grid=1x1,margin=1.5"
        << "A1" << 0.0 << 180 << "; a quarter turn, a larger label or shorter data would help.";
    // Turned as asked on a wide label: upright it would be larger, which is
    // no further quarter turn.
    for (const int rotation : {90, 270})
        QTest::addRow("turned %d on a wide label", rotation)
            << "page=A4,label=40x12,grid=1x1,margin=1.5"
            << "A1" << 0.0 << rotation << "; an upright symbol, a larger label or shorter data would help.";
    // The bars already as short as they go, the label wide: only the label or data help.
    QTest::newRow("long data") << "Avery 5167"
                               << "SKU-00000000000000000001" << 0.0 << -1
                               << "reliably; a larger label or shorter data would help.";
}

void TestSheets::smallModuleWarningSaysWhatHelps()
{
    QFETCH(QString, product);
    QFETCH(QString, data);
    QFETCH(double, barHeightMm);
    QFETCH(int, rotation);
    QFETCH(QString, advice);
    const SheetResult made = product.startsWith(QLatin1String("page="))
                                 ? makeSheet(*parseCustomSheet(product).custom)
                                 : SheetResult{catalogue().find(product)->sheet, {}};
    QVERIFY2(made.ok(), qPrintable(errors::textOf(made.error)));
    Drawer drawer;
    LayoutOptions options;
    options.barHeightMm = barHeightMm;
    options.rotation = rotation;
    const SheetLayout layout(made.sheet, itemsOf({data}), {}, options, drawer.drawer());
    QCOMPARE(errors::textOf(layout.error()), QString());
    PaintOptions paint;
    paint.exactModule = true;
    // At kSheetDpi the module of this data on this label is small enough to warn, which the test
    // expects exactly once.
    paint.checkDpi = kSheetDpi;
    const SheetPdf pdf = sheetPdf(layout, paint);
    QVERIFY2(pdf.result.ok(), qPrintable(errors::textOf(pdf.result.error)));
    QCOMPARE(int(pdf.result.warnings.size()), 1);
    const QString warning = pdf.result.warnings.front().message;
    QVERIFY2(warning.endsWith(advice), qPrintable(warning));
}

void TestSheets::longLinesHoldingTheSheetsModuleAreNamed_data()
{
    QTest::addColumn<QList<int>>("longLines"); // the rest of the 30 lines are short
    QTest::addColumn<QString>("named");        // empty: the label's own advice
    QTest::newRow("the last line") << QList<int>{30} << "line 30 holds every label's module down; without it";
    QTest::newRow("two in the middle")
        << QList<int>{5, 12} << "lines 5 and 12 hold every label's module down; without them";
    QTest::newRow("four") << QList<int>{1, 2, 3, 29} << "lines 1, 2, 3 and 1 more hold";
    QList<int> all;
    for (int line = 1; line <= 30; ++line)
        all << line;
    QTest::newRow("every line long") << all << "";
}

void TestSheets::longLinesHoldingTheSheetsModuleAreNamed()
{
    // One module for the whole sheet: a long line makes every label's small,
    // and the note must name that line, not the first label's.
    QFETCH(QList<int>, longLines);
    QFETCH(QString, named);
    const Sheet& sheet = catalogue().find(QStringLiteral("Avery 5160"))->sheet;
    QStringList lines;
    for (int line = 1; line <= 30; ++line)
        lines << (longLines.contains(line) ? QString(40, QLatin1Char('X'))
                                           : QStringLiteral("SKU-%1").arg(line, 5, 10, QLatin1Char('0')));
    Drawer drawer;
    const SheetLayout layout(sheet, itemsOf(lines), {}, {}, drawer.drawer());
    PaintOptions paint;
    paint.exactModule = true;
    paint.checkDpi = kSheetDpi;
    const SheetPdf pdf = sheetPdf(layout, paint);
    QVERIFY2(pdf.result.ok(), qPrintable(errors::textOf(pdf.result.error)));
    // One module for the whole sheet makes every one of the 30 labels too small, grouped into one
    // note led by the first label.
    const QStringList said = groupedNotes(pdf.result.warnings);
    QCOMPARE(said.size(), 1);
    QVERIFY2(
        said.front().startsWith(QLatin1String("Page 1, row 1, column 1 (line 1) and 29 other labels: the "
                                              "module is 0.0")),
        qPrintable(said.front()));
    if (named.isEmpty()) {
        QVERIFY2(said.front().endsWith(QLatin1String("a larger label or shorter data would help.")),
                 qPrintable(said.front()));
        return;
    }
    // The module a short line gets on its own is what the others would print at.
    const QString shortLine = lines[longLines.contains(1) ? 29 : 0];
    // What a short line gets on its own is the module the sheet would print at without the named
    // lines. It is shown to three decimals.
    const Fit own = shapeSymbol(sheet, 0, drawer.drawer()(shortLine), {}, LayoutOptions{}, kSheetDpi).fit;
    QVERIFY(own.moduleMm >= kSmallestReadableModuleMm);
    QVERIFY2(said.front().contains(named), qPrintable(said.front()));
    QVERIFY2(
        said.front().endsWith(
            QStringLiteral(" the sheet would print at %1 mm.").arg(QString::number(own.moduleMm, 'f', 3))),
        qPrintable(said.front()));
}

void TestSheets::aModuleTooLargeNamesTheLargestEitherWay()
{
    // A spine refused at the module asked names what fits along it, not the
    // 0.07 mm that fits across.
    Drawer drawer;
    LayoutOptions options;
    options.dpi = 200;
    // At 200 dpi a dot is 0.127 mm, so 0.635 mm is 5 dots.
    options.moduleMm = 0.635;
    const SheetLayout layout(catalogue().find(QStringLiteral("Avery 89101"))->sheet,
                             itemsOf({QStringLiteral("SKU-00001")}), {}, options, drawer.drawer());
    QCOMPARE(int(layout.bad().size()), 1);
    const QString message = layout.bad().front().message;
    const qsizetype at = message.indexOf(QLatin1String("it fits at "));
    QVERIFY2(at >= 0, qPrintable(message));
    // The number after "it fits at ", 11 characters, up to the next space.
    const double most = message.mid(at + 11).section(QLatin1Char(' '), 0, 0).toDouble();
    // At least 0.381 mm, 3 dots, and less than the refused 0.635 mm.
    QVERIFY2(most >= 0.381 && most < 0.635, qPrintable(message));
}

void TestSheets::unreadLabelsAreNamedByPageRowAndColumn()
{
    // Interleaved 2 of 5 of fewer than six digits is drawn, but decoders refuse it.
    const Sheet& sheet = catalogue().find(QStringLiteral("Avery 5160"))->sheet;
    Drawer drawer;
    const auto itf = [&](const QString& data) {
        return jobs::drawSymbol(drawer.surfaces, zint::Own::Interleaved2of5, data, linear::Options{});
    };
    // 33 lines of 1234001 and so on, each cut to its last 6 digits.
    QStringList lines = numbered(QStringLiteral("1234"), 33);
    for (QString& line : lines)
        line = line.right(6);
    lines[31] = QStringLiteral("12"); // page 2, row 1, column 2 from label 1
    const SheetLayout layout(sheet, itemsOf(lines), {}, {}, itf);
    PaintOptions paint;
    paint.readBack = verify::lineCheck(jobs::kindOf(zint::Own::Interleaved2of5), true);
    const SheetPdf pdf = sheetPdf(layout, paint);
    QVERIFY(pdf.result.ok());
    // Only the two-digit line fails to decode, and its note names page, row, column and line.
    QCOMPARE(int(pdf.result.unread.size()), 1);
    const LabelNote& note = pdf.result.unread.front();
    QVERIFY2(note.text().startsWith(QLatin1String("Page 2, row 1, column 2 (line 32): ")),
             qPrintable(note.text()));

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("refused.pdf"));
    // With true, a sheet with unread labels is refused and no file appears. With false, the same
    // sheet is written anyway.
    const PaintResult refused = writeSheetPdf(layout, paint, path, true);
    QVERIFY(!refused.ok());
    QVERIFY(!QFile::exists(path));
    QVERIFY(writeSheetPdf(layout, paint, path, false).ok());
    QVERIFY(QFile::exists(path));
}

void TestSheets::copiesFillLabelsOneAfterAnother()
{
    const Sheet& sheet = catalogue().find(QStringLiteral("Avery 5160"))->sheet;
    Drawer drawer;
    LayoutOptions options;
    options.copies = 20;
    options.firstLabel = 29;
    const SheetLayout layout(sheet, itemsOf({QStringLiteral("A"), QStringLiteral("B")}), {}, options,
                             drawer.drawer());
    // 2 items × 20 copies make 40 labels from spot 28. Page 1 has spots 28 and 29, page 2 all 30,
    // and page 3 the last 8.
    QCOMPARE(layout.pageCount(), 3);
    QCOMPARE(layout.labelCount(), 40);
    const auto page1 = layout.slotsOnPage(0);
    QCOMPARE(int(page1.size()), 2);
    QCOMPARE(page1[0].spot, 28);
    const auto page2 = layout.slotsOnPage(1);
    QCOMPARE(int(page2.size()), 30);
    // Copies of one item stay together: A's first 2 copies are on page 1, so page 2's index 17 is
    // its 20th, and B starts at index 18.
    QCOMPARE(page2[17].item, 0); // the 20th copy of A
    QCOMPARE(page2[18].item, 1);
    QCOMPARE(page2.back().item, 1);
    QCOMPARE(page2.back().spot, 29);
    const auto page3 = layout.slotsOnPage(2);
    QCOMPARE(int(page3.size()), 8);
    QCOMPARE(page3.front().spot, 0);
    QVERIFY(layout.slotsOnPage(3).empty());
}

void TestSheets::cutCaptionsAreNamed_data()
{
    QTest::addColumn<QStringList>("captions"); // one label each
    QTest::addColumn<QString>("said");         // empty: no note
    // 200 letters w are wider than any label here, so the caption must be cut.
    const QString longer(200, u'w');
    QTest::newRow("every caption fits") << QStringList{"Bolt M6", "Nut M6"} << QString();
    QTest::newRow("the second and third cut")
        << QStringList{"Bolt M6", longer, longer, "Nut"}
        << "Page 1, row 1, column 2 (line 2) and 1 other label: the caption is cut to fit the label";
}

void TestSheets::cutCaptionsAreNamed()
{
    QFETCH(QStringList, captions);
    QFETCH(QString, said);
    const Sheet& sheet = catalogue().find(QStringLiteral("Avery 5160"))->sheet;
    std::vector<LabelItem> items;
    for (qsizetype i = 0; i < captions.size(); ++i)
        items.push_back({QStringLiteral("SKU-%1").arg(i), {captions[i]}, i + 1});
    Drawer drawer;
    const SheetLayout layout(sheet, std::move(items), {}, {}, drawer.drawer());
    PaintOptions paint;
    paint.exactModule = true;
    paint.checkDpi = kSheetDpi;
    const SheetPdf pdf = sheetPdf(layout, paint);
    QVERIFY2(pdf.result.ok(), qPrintable(errors::textOf(pdf.result.error)));
    // groupedNotes gives one note for the two cut captions, led by the first and counting the
    // other.
    QCOMPARE(groupedNotes(pdf.result.warnings), said.isEmpty() ? QStringList() : QStringList{said});
}

void TestSheets::captionsGoUnderTheSymbol()
{
    const Sheet& sheet = catalogue().find(QStringLiteral("Avery L7160"))->sheet;
    Drawer drawer;
    LayoutOptions options;
    options.captionFont = QFont(QStringLiteral("DejaVu Sans"));
    options.captionFont.setPointSizeF(9);
    std::vector<LabelItem> items{
        {QStringLiteral("CAP1"), {QStringLiteral("Blue widget"), QStringLiteral("Aisle 4")}, 1}};
    const SheetLayout layout(sheet, items, {}, options, drawer.drawer());
    const SheetPdf pdf = sheetPdf(layout, {});
    QVERIFY(pdf.result.ok());
    const std::vector<QImage> pages = rasterisePdf(pdf.bytes, 254);
    QVERIFY(!pages.empty());
    // 254 dpi is 10 pixels a millimetre, so toPixels uses 10 and lowest / 10.0 is in mm.
    const QImage label = pages[0].copy(toPixels(sheet.labelRect(0), 10));
    QCOMPARE(QString::fromStdString(testing::decode(label, ZXing::BarcodeFormat::Code128, 1)),
             QStringLiteral("CAP1"));
    // The lowest ink is the caption's, below the bars; and inside the margin.
    const QRgb white = qRgb(255, 255, 255);
    int lowest = -1;
    for (int y = 0; y < label.height(); ++y)
        for (int x = 0; x < label.width(); ++x)
            if (label.pixel(x, y) != white && qGray(label.pixel(x, y)) < 128)
                lowest = y;
    const double marginMm = sheet.label.marginMm;
    QVERIFY(lowest > 0);
    // The lowest ink must end within the label less its margin, with 0.2 mm for anti-aliasing.
    QVERIFY(lowest / 10.0 <= sheet.label.sizeMm.height() - marginMm + 0.2);
    const auto stray = strayInk(pages[0], sheet, 10, 0.2);
    QVERIFY(!stray);
}

void TestSheets::humanReadableLineIsCentredUnderTheBars_data()
{
    QTest::addColumn<QString>("product");
    QTest::addColumn<int>("symbology");
    QTest::addColumn<QString>("data");
    QTest::addColumn<int>("format");
    QTest::addColumn<double>("barHeightMm");
    QTest::addColumn<int>("rotation");
    // The window sets its line from a point right of the bars' middle, its
    // top on their last row: on a label it sat 16 modules right and touched them.
    QTest::newRow("Code 128") << "Avery 5160" << int(zint::Own::Code128) << "SKU-00001"
                              << int(ZXing::BarcodeFormat::Code128) << 0.0 << -1;
    QTest::newRow("Code 39") << "Avery L7160" << int(zint::Own::Code39) << "ASSET-417"
                             << int(ZXing::BarcodeFormat::Code39) << 0.0 << -1;
    // Bars shortened to the label's height: the gap is kept.
    QTest::newRow("Code 128, short labels") << "Avery 5167" << int(zint::Own::Code128) << "SKU-00001"
                                            << int(ZXing::BarcodeFormat::Code128) << 0.0 << -1;
    // Turned over with bars asked 7 mm: the check runs after rotating back.
    QTest::newRow("Code 39, bars asked, turned over") << "Avery 5160" << int(zint::Own::Code39) << "BIN-42"
                                                      << int(ZXing::BarcodeFormat::Code39) << 7.0 << 180;
    // The top of its last digit is drawn on the bars' last row, past the
    // last bar: counted as the symbol's, it pushed the bars 2.4 mm left.
    QTest::newRow("Code 128, a digit over the bars' foot")
        << "Avery 5160" << int(zint::Own::Code128) << "LONGSKU-000000016"
        << int(ZXing::BarcodeFormat::Code128) << 0.0 << -1;
}

void TestSheets::humanReadableLineIsCentredUnderTheBars()
{
    QFETCH(QString, product);
    QFETCH(int, symbology);
    QFETCH(QString, data);
    QFETCH(int, format);
    QFETCH(double, barHeightMm);
    QFETCH(int, rotation);
    const Sheet& sheet = catalogue().find(product)->sheet;
    Drawer drawer;
    const auto kind = zint::Own(symbology);
    const SymbolDrawer draw = [&](const QString& datum) {
        return jobs::drawSymbol(drawer.surfaces, kind, datum, linear::Options{});
    };
    const QString reading = draw(data).reading;
    LayoutOptions options;
    options.copies = sheet.labelsPerPage();
    options.barHeightMm = barHeightMm;
    options.rotation = rotation;
    const SheetLayout layout(sheet, itemsOf({data}), {}, options, draw);
    PaintOptions paint;
    paint.readBack = verify::lineCheck(jobs::kindOf(kind), true);
    const SheetPdf pdf = sheetPdf(layout, paint); // whole dots at 600 dpi
    QVERIFY2(pdf.result.ok(), qPrintable(errors::textOf(pdf.result.error)));
    QCOMPARE(pdf.result.labels, sheet.labelsPerPage());
    QVERIFY(pdf.result.unread.empty());

    const int limit = QImageReader::allocationLimit();
    QImageReader::setAllocationLimit(512);
    constexpr int dpi = 600;
    constexpr double pxPerMm = dpi / 25.4;
    const std::vector<QImage> pages = rasterisePdf(pdf.bytes, dpi);
    QImageReader::setAllocationLimit(limit);
    QCOMPARE(int(pages.size()), 1);
    for (int spot = 0; spot < sheet.labelsPerPage(); ++spot) {
        QImage label =
            pages[0].copy(toPixels(sheet.labelRect(spot), pxPerMm)).convertToFormat(QImage::Format_RGB32);
        const QString where = QStringLiteral("label %1").arg(spot + 1);
        QCOMPARE(QString::fromStdString(testing::decode(label, ZXing::BarcodeFormat(format), 1)) + u' ' +
                     where,
                 reading + u' ' + where);
        if (rotation > 0)
            label = label.transformed(QTransform().rotate(360 - rotation));
        // The bars from the first inked row down; their span and narrowest bar a little below it.
        int top = 0;
        while (top < label.height() && testing::darkColumns(label, top).empty())
            ++top;
        // Two rows below the first inked row lies in the bars, for every row here.
        const std::vector<int> bars = testing::darkColumns(label, top + 2);
        QVERIFY2(!bars.empty(), qPrintable(where));
        int module = label.width();
        for (size_t b = 0, run = 1; b < bars.size(); ++b, ++run)
            if (b + 1 == bars.size() || bars[b + 1] != bars[b] + 1) {
                module = std::min(module, int(run));
                run = 0;
            }
        // darkRows(...).second is the last dark row down the first bar's column, the bars' foot.
        const int foot = testing::darkRows(label, bars.front()).second;
        // Under the first bar's foot: blank rows, then the line.
        int textTop = foot + 1;
        while (textTop < label.height() && testing::darkColumns(label, textTop).empty())
            ++textTop;
        QVERIFY2(textTop < label.height(), qPrintable(where));
        int textLeft = label.width(), textRight = -1;
        for (int y = textTop; y < label.height(); ++y)
            if (const std::vector<int> dark = testing::darkColumns(label, y); !dark.empty()) {
                textLeft = std::min(textLeft, dark.front());
                textRight = std::max(textRight, dark.back());
            }
        // Blank rows between the bars' foot and the line's top; at least one module is required.
        const int gap = textTop - foot - 1;
        // The line's middle less the bars' middle, in pixels. It must be within one module.
        const double off = (textLeft + textRight - bars.front() - bars.back()) / 2.0;
        // And the bars in the label's middle.
        const double barsOff = (bars.front() + bars.back() + 1 - label.width()) / 2.0;
        QVERIFY2(std::abs(barsOff) <= module,
                 qPrintable(QStringLiteral("%1: the bars %2 pixels off the label's middle; a module is %3")
                                .arg(where)
                                .arg(barsOff)
                                .arg(module)));
        QVERIFY2(
            gap >= module && std::abs(off) <= module,
            qPrintable(QStringLiteral("%1: %2 pixels below the bars, %3 off their middle; a module is %4")
                           .arg(where)
                           .arg(gap)
                           .arg(off)
                           .arg(module)));
    }
    // The lowered line stays inside the labels' margins.
    const auto stray = strayInk(pages[0], sheet, pxPerMm, 0.1);
    QVERIFY2(!stray,
             qPrintable(stray ? QStringLiteral("%1, %2 mm").arg(stray->x()).arg(stray->y()) : QString()));
}

void TestSheets::humanReadableLineTakesTheCaptionsSize_data()
{
    QTest::addColumn<QString>("product");
    QTest::addColumn<int>("symbology");
    QTest::addColumn<QString>("data");
    // Caption lines under the human-readable line; -1 means the data itself is the only caption.
    QTest::addColumn<int>("captionLines"); // under the line
    // A format of -1 skips decoding, for data the decoders refuse.
    QTest::addColumn<int>("format");       // -1: decoders refuse the data
    QTest::addColumn<double>("leastModuleMm");
    QTest::addColumn<bool>("lineShown");
    // A strip 6.35 mm high: the line grew with the module and left the bars
    // 0.085 mm modules, read at 200 dpi as one dot. Caption type beside the
    // bars leaves no room either: the bars go alone.
    QTest::newRow("OL1825, Code 128") << "Online Labels OL1825" << int(zint::Own::Code128) << "CASE-42" << 0
                                      << int(ZXing::BarcodeFormat::Code128) << 0.254 << false;
    // A spine 119 mm long: the symbol was 10.4 mm of it.
    QTest::newRow("Avery 5931-Spine, Code 128") << "Avery 5931-Spine" << int(zint::Own::Code128) << "CASE-42"
                                                << 0 << int(ZXing::BarcodeFormat::Code128) << 0.254 << false;
    // Two digits drawn 15.5 mm wide over bars 4.4 mm high.
    QTest::newRow("Avery 5160, ITF") << "Avery 5160" << int(zint::Own::Interleaved2of5) << "12" << 0 << -1
                                     << 0.508 << true;
    QTest::newRow("Avery 5160, Code 128, two captions")
        << "Avery 5160" << int(zint::Own::Code128) << "A1001" << 2 << int(ZXing::BarcodeFormat::Code128)
        << 0.254 << true;
    // -1: the caption is the data (--caption): the line printed once, not twice.
    QTest::newRow("Avery 5160, Code 128, the data as caption")
        << "Avery 5160" << int(zint::Own::Code128) << "A1001" << -1 << int(ZXing::BarcodeFormat::Code128)
        << 0.254 << true;
}

void TestSheets::humanReadableLineTakesTheCaptionsSize()
{
    QFETCH(QString, product);
    QFETCH(int, symbology);
    QFETCH(QString, data);
    QFETCH(int, captionLines);
    QFETCH(int, format);
    QFETCH(double, leastModuleMm);
    QFETCH(bool, lineShown);
    const Sheet& sheet = catalogue().find(product)->sheet;
    Drawer drawer;
    const auto kind = zint::Own(symbology);
    const SymbolDrawer draw = [&](const QString& datum) {
        return jobs::drawSymbol(drawer.surfaces, kind, datum, linear::Options{});
    };
    QStringList caption;
    for (int i = 0; i < captionLines; ++i)
        caption << QStringLiteral("Shelf %1, bin %2").arg(i + 3).arg(data);
    // With the data as the caption, the test expects no further caption lines, and the
    // human-readable line counted only once.
    if (captionLines < 0) {
        caption = QStringList{data};
        captionLines = 0;
    }
    constexpr int dpi = 200;
    LayoutOptions options;
    options.copies = sheet.labelsPerPage();
    options.dpi = dpi;
    options.captionFont = captionFont(QString());
    const SheetLayout layout(sheet, {{data, caption, 1}}, {}, options, draw);
    QCOMPARE(errors::textOf(layout.error()), QString());
    const ShapedSymbol shaped =
        shapeSymbol(sheet, 0, draw(data), caption, options, dpi, layout.sheetModuleMm());
    QVERIFY2(shaped.fit.moduleMm >= leastModuleMm - 1e-9, qPrintable(QString::number(shaped.fit.moduleMm)));
    // The caption lines plus one when the human-readable line is shown as a line of its own.
    QCOMPARE(int(shaped.captionLines.size()), captionLines + (lineShown ? 1 : 0));

    PaintOptions paint;
    paint.exactModule = true;
    paint.checkDpi = dpi;
    if (format >= 0)
        paint.readBack = verify::lineCheck(jobs::kindOf(kind), true);
    const SheetPdf pdf = sheetPdf(layout, paint);
    QVERIFY2(pdf.result.ok(), qPrintable(errors::textOf(pdf.result.error)));
    QCOMPARE(pdf.result.labels, sheet.labelsPerPage());
    QVERIFY(pdf.result.unread.empty());

    constexpr double pxPerMm = dpi / 25.4;
    const std::vector<QImage> pages = rasterisePdf(pdf.bytes, dpi);
    QCOMPARE(int(pages.size()), 1);
    const QString reading = draw(data).reading;
    // The caption font's height as a 200 dpi printer prints it.
    const QFontMetricsF metrics(options.captionFont);
    // The caption font's height at 200 dpi. The human-readable line's ink must not be taller,
    // since it takes the caption's size.
    const double fontPx = metrics.height() * dpi / metrics.fontDpi();
    for (int spot = 0; spot < sheet.labelsPerPage(); ++spot) {
        QImage label =
            pages[0].copy(toPixels(sheet.labelRect(spot), pxPerMm)).convertToFormat(QImage::Format_RGB32);
        const QString where = QStringLiteral("label %1").arg(spot + 1);
        if (format >= 0)
            QCOMPARE(QString::fromStdString(testing::decode(label, ZXing::BarcodeFormat(format), 1)) + u' ' +
                         where,
                     reading + u' ' + where);
        // Undoes whatever quarter turn shapeSymbol chose; for 0 turns rotate(360) leaves the label
        // as it is.
        label = label.transformed(QTransform().rotate(360 - 90 * shaped.quarterTurns));
        int top = 0;
        while (top < label.height() && testing::darkColumns(label, top).empty())
            ++top;
        const std::vector<int> bars = testing::darkColumns(label, top + 1);
        QVERIFY2(!bars.empty(), qPrintable(where));
        const int foot = testing::darkRows(label, bars.front()).second;
        // Under the bars: blank rows, then the line's ink, then blank again.
        int textTop = foot + 1;
        while (textTop < label.height() && testing::darkColumns(label, textTop).empty())
            ++textTop;
        int textBottom = textTop;
        while (textBottom + 1 < label.height() && !testing::darkColumns(label, textBottom + 1).empty())
            ++textBottom;
        // When the line is not shown, nothing may be inked below the bars.
        if (!lineShown) {
            QVERIFY2(textTop >= label.height(), qPrintable(where));
            continue;
        }
        QVERIFY2(textTop < label.height(), qPrintable(where));
        const int textHeight = textBottom - textTop + 1;
        const int barHeight = foot - top + 1;
        // The line's ink is no taller than the caption font, and the bars are taller than the
        // line.
        QVERIFY2(textHeight <= fontPx && barHeight > textHeight,
                 qPrintable(QStringLiteral("%1: the line %2 pixels high, the bars %3; the caption font %4")
                                .arg(where)
                                .arg(textHeight)
                                .arg(barHeight)
                                .arg(fontPx)));
    }
}

void TestSheets::barsAreAlikeWhateverTheLetters_data()
{
    QTest::addColumn<int>("symbology");
    QTest::addColumn<QStringList>("data");
    QTest::addColumn<bool>("captions"); // each label's data printed under it again
    QTest::addColumn<int>("format");
    // Text measured by its ink: round letters reach a row further than flat
    // ones, descenders further still, and each row was a module of bar
    // height: 9.48 mm of bars under A1001, 8.89 mm under C3003.
    const QStringList letters{QStringLiteral("A1001"), QStringLiteral("C3003"), QStringLiteral("gjpqy")};
    QTest::newRow("Code 128, captions")
        << int(zint::Own::Code128) << letters << true << int(ZXing::BarcodeFormat::Code128);
    QTest::newRow("Code 128") << int(zint::Own::Code128) << letters << false
                              << int(ZXing::BarcodeFormat::Code128);
    QTest::newRow("Code 39") << int(zint::Own::Code39) << QStringList{"A1001", "C3003", "Q-JPG"} << false
                             << int(ZXing::BarcodeFormat::Code39);
}

void TestSheets::barsAreAlikeWhateverTheLetters()
{
    QFETCH(int, symbology);
    QFETCH(QStringList, data);
    QFETCH(bool, captions);
    QFETCH(int, format);
    const Sheet& sheet = catalogue().find(QStringLiteral("Avery 5160"))->sheet;
    Drawer drawer;
    const auto kind = zint::Own(symbology);
    const SymbolDrawer draw = [&](const QString& datum) {
        return jobs::drawSymbol(drawer.surfaces, kind, datum, linear::Options{});
    };
    std::vector<LabelItem> items;
    for (qsizetype i = 0; i < data.size(); ++i)
        items.push_back({data[i], captions ? QStringList{data[i]} : QStringList{}, i + 1});
    LayoutOptions options;
    options.captionFont = captionFont(QString());
    const SheetLayout layout(sheet, std::move(items), {}, options, draw);
    QCOMPARE(errors::textOf(layout.error()), QString());
    PaintOptions paint;
    paint.readBack = verify::lineCheck(jobs::kindOf(kind), true);
    const SheetPdf pdf = sheetPdf(layout, paint); // whole dots at 600 dpi
    QVERIFY2(pdf.result.ok(), qPrintable(errors::textOf(pdf.result.error)));
    QVERIFY(pdf.result.unread.empty());
    constexpr int dpi = 600;
    constexpr double pxPerMm = dpi / 25.4;
    const int limit = QImageReader::allocationLimit();
    QImageReader::setAllocationLimit(512);
    const std::vector<QImage> pages = rasterisePdf(pdf.bytes, dpi);
    QImageReader::setAllocationLimit(limit);
    QCOMPARE(int(pages.size()), 1);
    int firstHeight = -1;
    for (qsizetype spot = 0; spot < data.size(); ++spot) {
        const QImage label = pages[0]
                                 .copy(toPixels(sheet.labelRect(int(spot)), pxPerMm))
                                 .convertToFormat(QImage::Format_RGB32);
        const QString where = QStringLiteral("label %1 (%2)").arg(spot + 1).arg(data[spot]);
        QCOMPARE(QString::fromStdString(testing::decode(label, ZXing::BarcodeFormat(format), 1)) + u' ' +
                     where,
                 draw(data[spot]).reading + u' ' + where);
        int top = 0;
        while (top < label.height() && testing::darkColumns(label, top).empty())
            ++top;
        const std::vector<int> bars = testing::darkColumns(label, top + 1);
        QVERIFY2(!bars.empty(), qPrintable(where));
        // Down the middle of the first bar, from its top: the caption may lie
        // under it, and its edges fall between the page's pixels.
        size_t run = 1;
        // Finds the end of the first bar's run, so x is its middle column; an edge column could be
        // part grey.
        while (run < bars.size() && bars[run] == bars[run - 1] + 1)
            ++run;
        const int x = bars.front() + int(run) / 2;
        // The first dark row down that column is the bar's top. From there the height counts dark
        // pixels down to the bar's foot.
        const int barTop = testing::darkRows(label, x).first;
        int height = 0;
        while (barTop + height < label.height() && qGray(label.pixel(x, barTop + height)) < 128)
            ++height;
        if (firstHeight < 0)
            firstHeight = height;
        // Bars of equal height on every label, whatever letters the text under them has.
        QVERIFY2(height == firstHeight,
                 qPrintable(QStringLiteral("%1: bars %2 dots high, the first label's %3")
                                .arg(where)
                                .arg(height)
                                .arg(firstHeight)));
    }
}

void TestSheets::captionsTakeTheWidthACurvedLabelAllows_data()
{
    QTest::addColumn<QString>("product");
    QTest::addColumn<QString>("caption");
    // The caption was cut to the QR Code's width and lost its end.
    QTest::newRow("CD") << "Avery 5931-Disc"
                        << "Office accounts, spring 2024";
    QTest::newRow("oval") << "Online Labels OL2684"
                          << "Shelf 3, aisle 12, bay 4";
}

void TestSheets::captionsTakeTheWidthACurvedLabelAllows()
{
    QFETCH(QString, product);
    QFETCH(QString, caption);
    const Sheet& sheet = catalogue().find(product)->sheet;
    // zint's own QR Code kind is looked up by name; nullptr fails the test.
    const zint::Kind* library = zint::kindNamed(QStringLiteral("qr"));
    QVERIFY(library);
    Drawer drawer;
    const SymbolDrawer draw = [&](const QString& datum) {
        return jobs::drawSymbol(drawer.surfaces, *library, datum, zint::Options{});
    };
    const QString data = QStringLiteral("DISC-0001");
    constexpr int dpi = 300;
    LayoutOptions options;
    options.copies = sheet.labelsPerPage();
    options.dpi = dpi;
    options.captionFont = captionFont(QString());
    const SheetLayout layout(sheet, {{data, {caption}, 1}}, {}, options, draw);
    QCOMPARE(errors::textOf(layout.error()), QString());
    const Fit fit = shapeSymbol(sheet, 0, draw(data), {caption}, options, dpi, layout.sheetModuleMm()).fit;
    const QFontMetricsF metrics(options.captionFont);
    // The caption's advance in the font's pixels, converted to mm by the font's dpi.
    const double captionMm = metrics.horizontalAdvance(caption) / metrics.fontDpi() * 25.4;
    // The case this is about: the caption is wider than the symbol.
    QVERIFY2(
        captionMm > fit.symbolMm.width(),
        qPrintable(
            QStringLiteral("%1 mm of caption, %2 mm of symbol").arg(captionMm).arg(fit.symbolMm.width())));
    // The area set aside for the caption must hold the whole caption, not just the symbol's width.
    QVERIFY2(fit.captionMm.width() >= captionMm, qPrintable(QString::number(fit.captionMm.width())));

    PaintOptions paint;
    paint.exactModule = true;
    paint.checkDpi = dpi;
    paint.readBack = verify::lineCheck(*library);
    const SheetPdf pdf = sheetPdf(layout, paint);
    QVERIFY2(pdf.result.ok(), qPrintable(errors::textOf(pdf.result.error)));
    QVERIFY(pdf.result.unread.empty());
    constexpr double pxPerMm = dpi / 25.4;
    const std::vector<QImage> pages = rasterisePdf(pdf.bytes, dpi);
    QCOMPARE(int(pages.size()), 1);
    const QString reading = draw(data).reading;
    for (int spot = 0; spot < sheet.labelsPerPage(); ++spot) {
        const QRect rect = toPixels(sheet.labelRect(spot), pxPerMm);
        const QImage label = pages[0].copy(rect).convertToFormat(QImage::Format_RGB32);
        const QString where = QStringLiteral("label %1").arg(spot + 1);
        QCOMPARE(QString::fromStdString(testing::decode(label, ZXing::BarcodeFormat::QRCode, 1)) + u' ' +
                     where,
                 reading + u' ' + where);
        // The caption's rows, under the symbol's: printed whole, not elided to the symbol's width.
        const QRectF captionRows =
            fit.captionMm.translated(sheet.labelRect(spot).topLeft() - sheet.labelRect(0).topLeft());
        int left = label.width(), right = -1;
        // Only the caption's rows are scanned, converted to this label's pixel rows.
        for (int y = int(captionRows.top() * pxPerMm) - rect.top();
             y < int(captionRows.bottom() * pxPerMm) - rect.top(); ++y)
            if (const std::vector<int> dark = testing::darkColumns(label, y); !dark.empty()) {
                left = std::min(left, dark.front());
                right = std::max(right, dark.back());
            }
        // At least 90% of the caption's measured width is printed, which allows for side bearings
        // and anti-aliasing.
        QVERIFY2((right - left + 1) / pxPerMm >= 0.9 * captionMm,
                 qPrintable(QStringLiteral("%1: %2 mm of caption printed of %3")
                                .arg(where)
                                .arg((right - left + 1) / pxPerMm)
                                .arg(captionMm)));
    }
    const auto stray = strayInk(pages[0], sheet, pxPerMm, 0.1);
    QVERIFY2(!stray,
             qPrintable(stray ? QStringLiteral("%1, %2 mm").arg(stray->x()).arg(stray->y()) : QString()));
}

void TestSheets::matrixSymbolsKeepTheirQuietZonesOnTheLabel_data()
{
    QTest::addColumn<QString>("product");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("format");
    // QR Code asks 4 blank modules a side and Data Matrix 1.
    QTest::addColumn<int>("quiet"); // modules blank on every side, as the symbology asks
    QTest::addColumn<int>("dpi");   // fitted for and read back at
    // Labels with no margin, wider than tall: the symbol's height decides
    // its module, and its ink ran from the label's top edge to its foot.
    const QString bare = QStringLiteral("page=A4,label=40x15,grid=2x4,margin=0");
    QTest::newRow("QR Code, no margin") << bare << "qr" << int(ZXing::BarcodeFormat::QRCode) << 4 << 600;
    QTest::newRow("Data Matrix, no margin")
        << bare << "datamatrix" << int(ZXing::BarcodeFormat::DataMatrix) << 1 << 600;
    // Mini labels of 17.8 x 10 mm, read as a 200 dpi printer prints them.
    QTest::newRow("QR Code, Avery L4730") << "Avery L4730"
                                          << "qr" << int(ZXing::BarcodeFormat::QRCode) << 4 << 200;
}

void TestSheets::matrixSymbolsKeepTheirQuietZonesOnTheLabel()
{
    QFETCH(QString, product);
    QFETCH(QString, kind);
    QFETCH(int, format);
    QFETCH(int, quiet);
    QFETCH(int, dpi);
    const SheetResult made = product.startsWith(QLatin1String("page="))
                                 ? makeSheet(*parseCustomSheet(product).custom)
                                 : SheetResult{catalogue().find(product)->sheet, {}};
    QVERIFY2(made.ok(), qPrintable(errors::textOf(made.error)));
    const Sheet& sheet = made.sheet;
    const zint::Kind* library = zint::kindNamed(kind);
    QVERIFY(library);
    Drawer drawer;
    const SymbolDrawer draw = [&](const QString& datum) {
        return jobs::drawSymbol(drawer.surfaces, *library, datum, zint::Options{});
    };
    const QStringList lines = numbered(QStringLiteral("ITEM-0"), sheet.labelsPerPage());
    QStringList readings;
    for (const QString& line : lines)
        readings << draw(line).reading;
    LayoutOptions options;
    options.dpi = dpi;
    const SheetLayout layout(sheet, itemsOf(lines), {}, options, draw);
    QCOMPARE(errors::textOf(layout.error()), QString());
    PaintOptions paint;
    paint.checkDpi = dpi;
    paint.readBack = verify::lineCheck(*library);
    const SheetPdf pdf = sheetPdf(layout, paint);
    QVERIFY2(pdf.result.ok(), qPrintable(errors::textOf(pdf.result.error)));
    QCOMPARE(pdf.result.labels, sheet.labelsPerPage());
    QVERIFY(pdf.result.unread.empty());

    const int limit = QImageReader::allocationLimit();
    QImageReader::setAllocationLimit(512);
    const double pxPerMm = dpi / 25.4;
    const std::vector<QImage> pages = rasterisePdf(pdf.bytes, dpi);
    QImageReader::setAllocationLimit(limit);
    QCOMPARE(int(pages.size()), 1);
    int read = 0;
    for (int spot = 0; spot < sheet.labelsPerPage(); ++spot) {
        // The label as cut: what lies beyond its edge is another label's.
        const QRect rect = toPixels(sheet.labelRect(spot), pxPerMm);
        const QImage label = pages[0].copy(rect).convertToFormat(QImage::Format_RGB32);
        const QString where = QStringLiteral("label %1").arg(spot + 1);
        if (QString::fromStdString(testing::decode(label, ZXing::BarcodeFormat(format), 1)) == readings[spot])
            ++read;
        int left = label.width(), right = -1, top = label.height(), bottom = -1;
        int module = label.width();
        for (int y = 0; y < label.height(); ++y) {
            const std::vector<int> dark = testing::darkColumns(label, y);
            if (dark.empty())
                continue;
            left = std::min(left, dark.front());
            right = std::max(right, dark.back());
            top = std::min(top, y);
            bottom = std::max(bottom, y);
            // The narrowest run of dark pixels over all rows is one module, the unit for the blank
            // counted next.
            for (size_t i = 0, run = 1; i < dark.size(); ++i, ++run)
                if (i + 1 == dark.size() || dark[i + 1] != dark[i] + 1) {
                    module = std::min(module, int(run));
                    run = 0;
                }
        }
        QVERIFY2(right >= 0, qPrintable(where));
        // A pixel of the label's edge may be the next label's, cut at a fraction.
        const int least = quiet * module - 1;
        // The smallest blank of the four sides must reach quiet modules.
        QVERIFY2(std::min({left, top, label.width() - 1 - right, label.height() - 1 - bottom}) >= least,
                 qPrintable(QStringLiteral("%1: blank of %2, %3, %4 and %5 pixels left, top, right and foot; "
                                           "%6 modules of %7 pixels asked")
                                .arg(where)
                                .arg(left)
                                .arg(top)
                                .arg(label.width() - 1 - right)
                                .arg(label.height() - 1 - bottom)
                                .arg(quiet)
                                .arg(module)));
    }
    QCOMPARE(read, sheet.labelsPerPage());
    // The ink itself inside each label's margin.
    const auto stray = strayInk(pages[0], sheet, pxPerMm, 0.1);
    QVERIFY2(!stray,
             qPrintable(stray ? QStringLiteral("%1, %2 mm").arg(stray->x()).arg(stray->y()) : QString()));
}

void TestSheets::pdfIsWholeOrAbsent()
{
    const Sheet& sheet = catalogue().find(QStringLiteral("Avery 5160"))->sheet;
    Drawer drawer;
    const SheetLayout layout(sheet, itemsOf({QStringLiteral("KEEP")}), {}, {}, drawer.drawer());
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("old.pdf"));
    QVERIFY(testing::writeFile(path, "old"));
    {
        // Within this scope writeSheetPdf fails. The old file must come through with its old
        // contents.
        testing::TinyFileLimit full;
        QVERIFY(!writeSheetPdf(layout, {}, path, false).ok());
    }
    QCOMPARE(testing::readAll(path), QByteArray("old"));
    // keepExisting leaves an existing file untouched and reports it through existed.
    const PaintResult kept = writeSheetPdf(layout, {}, path, false, {.keepExisting = true});
    QVERIFY(kept.existed);
    QCOMPARE(testing::readAll(path), QByteArray("old"));
    // Only old.pdf is in the folder, with no hidden file left from a failed or skipped write.
    QVERIFY(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size() == 1);
}

void TestSheets::cancelledSheetLeavesNoFile()
{
    const Sheet& sheet = catalogue().find(QStringLiteral("Avery 5160"))->sheet;
    Drawer drawer;
    // 70 lines on a 30-label sheet make 3 pages: 30, 30 and 10.
    const SheetLayout layout(sheet, itemsOf(numbered(QStringLiteral("C"), 70)), {}, {}, drawer.drawer());
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("old.pdf"));
    QVERIFY(testing::writeFile(path, "old"));
    // Cancelled once the first page is made: the rest are not.
    QList<int> asked;
    PaintOptions options;
    // progress gets the pages done and the total before each page and returns whether to go on.
    // Here it lets page 1 through and stops before page 2.
    options.progress = [&](int done, int pages) {
        asked << done << pages;
        return done < 1;
    };
    const PaintResult cancelled = writeSheetPdf(layout, options, path, false);
    QVERIFY(cancelled.cancelled);
    QVERIFY(!cancelled.ok());
    // Neither the data's fault nor the disk's: stopped, as a batch a signal stops.
    QCOMPARE(int(cancelled.error->kind), int(errors::Error::Kind::Interrupted));
    // Called at 0 of 3, page 1 drawn, then at 1 of 3, returning false.
    QCOMPARE(asked, (QList<int>{0, 3, 1, 3}));
    // The labels of the one page drawn are counted in the result even though the write was
    // cancelled.
    QCOMPARE(cancelled.labels, 30);
    // The old file as it was, and no hidden file of the new one beside it.
    QCOMPARE(testing::readAll(path), QByteArray("old"));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"old.pdf"});
    // Not cancelled, every page is asked about and the file replaced.
    asked.clear();
    options.progress = [&](int done, int pages) {
        asked << done << pages;
        return true;
    };
    const PaintResult whole = writeSheetPdf(layout, options, path, false);
    QVERIFY2(whole.ok(), qPrintable(errors::textOf(whole.error)));
    // Called before each of the three pages and not after the last one.
    QCOMPARE(asked, (QList<int>{0, 3, 1, 3, 2, 3}));
    QVERIFY(testing::readAll(path).startsWith("%PDF"));
}

void TestSheets::unwritableTargetIsFoundBeforeDrawing_data()
{
    QTest::addColumn<QString>("name"); // in a fresh folder
    QTest::addColumn<bool>("keep");    // keep an existing file
    // Part of the expected error text; empty means the write succeeds.
    QTest::addColumn<QString>("error"); // a part of it; empty for a kept file
    QTest::newRow("a folder in the way") << "taken.pdf" << false << "a folder of that name is in the way";
    QTest::newRow("no such folder") << "missing/labels.pdf" << false << "could not be written";
    QTest::newRow("an existing file kept") << "old.pdf" << true << "";
}

void TestSheets::unwritableTargetIsFoundBeforeDrawing()
{
    // A sheet of thousands of labels took seconds to say it could not be put in place.
    QFETCH(QString, name);
    QFETCH(bool, keep);
    QFETCH(QString, error);
    QTemporaryDir dir;
    // A folder named taken.pdf and a file named old.pdf are made first; the rows use them.
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("taken.pdf")));
    QVERIFY(testing::writeFile(dir.filePath(QStringLiteral("old.pdf")), "old"));
    const Sheet& sheet = catalogue().find(QStringLiteral("Avery 5160"))->sheet;
    Drawer drawer;
    int drawn = 0;
    // Counts every symbol drawn, to prove the target is checked before any drawing.
    const SymbolDrawer counting = [&](const QString& data) {
        ++drawn;
        return drawer.drawer()(data);
    };
    const SheetLayout layout(sheet, itemsOf(numbered(QStringLiteral("U"), 40)), {}, {}, counting);
    // Building the layout draws symbols, so the count is reset to measure the write alone.
    drawn = 0;
    const PaintResult result =
        writeSheetPdf(layout, {}, dir.filePath(name), false, {.keepExisting = keep});
    QCOMPARE(drawn, 0);
    QCOMPARE(result.existed, keep);
    QVERIFY2(errors::textOf(result.error).contains(error), qPrintable(errors::textOf(result.error)));
    QCOMPARE(result.ok(), error.isEmpty());
    if (result.error)
        QCOMPARE(int(result.error->kind), int(errors::Error::Kind::Io));
    QCOMPARE(testing::readAll(dir.filePath(QStringLiteral("old.pdf"))), QByteArray("old"));
    // Nothing is added, renamed or left hidden in the folder, whatever the row.
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             (QStringList{"old.pdf", "taken.pdf"}));
}

void TestSheets::deviceMarginsLeaveLabelsInPlace()
{
    // A printer keeps margins it cannot print on; its origin is then at the
    // margin, and the labels must not move with it.
    const Sheet& sheet = catalogue().find(QStringLiteral("Avery 5160"))->sheet;
    Drawer drawer;
    const QStringList lines = numbered(QStringLiteral("M"), 30);
    const SheetLayout layout(sheet, itemsOf(lines), {}, {}, drawer.drawer());
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setResolution(600);
    // Letter paper with device margins of 12, 9, 7 and 5 mm on each side. If the labels moved by
    // these, they would leave their places.
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Portrait,
                                     QMarginsF(12, 9, 7, 5), QPageLayout::Millimeter));
    const PaintResult result = paintSheet(writer, layout, {});
    QVERIFY2(result.ok(), qPrintable(errors::textOf(result.error)));
    buffer.close();
    // 254 dpi is 10 pixels a millimetre, so labelRect converts with 10.
    const std::vector<QImage> pages = rasterisePdf(bytes, 254);
    QCOMPARE(int(pages.size()), 1);
    QVERIFY(!strayInk(pages[0], sheet, 10, 0.2));
    // Spot 4 and the last, spot 29, read their own lines at the sheet's own positions.
    for (const int spot : {4, 29}) {
        const QImage label = pages[0].copy(toPixels(sheet.labelRect(spot), 10));
        QCOMPARE(QString::fromStdString(testing::decode(label, ZXing::BarcodeFormat::Code128, 1)),
                 lines[spot]);
    }
}

void TestSheets::previewShowsOutlinesAtThePrintersSizes()
{
    const Sheet& sheet = catalogue().find(QStringLiteral("Avery 3274.3"))->sheet;
    Drawer drawer;
    const SheetLayout layout(sheet, itemsOf({QStringLiteral("PREVIEW")}), {}, {}, drawer.drawer());
    // Paints page 1 at dpi, with or without outlines, fitting modules to fitDpi. It returns the
    // image and the labels drawn.
    const auto paint = [&](double dpi, bool outlines, int fitDpi) {
        QImage page(int(sheet.pageMm.width() / 25.4 * dpi), int(sheet.pageMm.height() / 25.4 * dpi),
                    QImage::Format_RGB32);
        page.fill(Qt::white);
        QPainter painter(&page);
        PaintOptions options;
        options.outlines = outlines;
        options.fitDpi = fitDpi;
        const PaintResult result = paintPage(painter, layout, 0, dpi, dpi, options);
        return std::pair(page, result.labels);
    };
    // The width of the ink in area, in mm at the given dpi.
    const auto inkWidthMm = [](const QImage& image, const QRect& area, double dpi) {
        int left = area.right(), right = area.left();
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                if (qGray(image.pixel(x, y)) < 128) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                }
        return (right - left + 1) * 25.4 / dpi;
    };
    // At 100 dpi a dot is 0.254 mm, coarser than the printer's dot.
    constexpr double dpi = 100; // a preview on the screen: a dot is 0.254 mm
    const auto [outlined, labels] = paint(dpi, true, 600);
    const auto [plain, plainLabels] = paint(dpi, false, 600);
    QCOMPARE(labels, 1);
    QCOMPARE(plainLabels, 1);
    // Any pixel not pure white counts, so even faint anti-aliased outline pixels show.
    const auto anyInk = [](const QImage& image, const QRect& area) {
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                if (image.pixel(x, y) != qRgb(255, 255, 255))
                    return true;
        return false;
    };
    // The second label is empty: only its outline shows, and only when asked.
    const QRect second = toPixels(sheet.labelRect(1), dpi / 25.4).adjusted(-1, -1, 1, 1);
    QVERIFY(anyInk(outlined, second));
    QVERIFY(!anyInk(plain, second));
    // The circle's centre stays clear of the outline.
    QVERIFY(!anyInk(outlined, QRect(second.center() - QPoint(20, 20), QSize(40, 40))));
    // The symbol is as wide as on the 600-dpi printer, not rounded to whole screen pixels.
    const auto [printed, printedLabels] = paint(600, false, 0);
    QCOMPARE(printedLabels, 1);
    const double previewMm = inkWidthMm(plain, toPixels(sheet.labelRect(0), dpi / 25.4), dpi);
    const double printedMm = inkWidthMm(printed, toPixels(sheet.labelRect(0), 600 / 25.4), 600);
    // Within 0.6 mm, a little over two preview pixels.
    QVERIFY2(std::abs(previewMm - printedMm) < 0.6,
             qPrintable(QStringLiteral("%1 / %2").arg(previewMm).arg(printedMm)));
}

void TestSheets::previewOutlinesFollowTheLabel_data()
{
    QTest::addColumn<QString>("product");
    QTest::newRow("CD") << "Avery 5931-Disc";
    QTest::newRow("CD cut to a card") << "Online Labels OL5575";
    QTest::newRow("oval") << "Online Labels OL2684";
}

void TestSheets::previewOutlinesFollowTheLabel()
{
    QFETCH(QString, product);
    const Sheet& sheet = catalogue().find(product)->sheet;
    Drawer drawer;
    const SheetLayout layout(sheet, itemsOf({QStringLiteral("PREVIEW")}), {}, {}, drawer.drawer());
    constexpr double dpi = 100;
    constexpr double pxPerMm = dpi / 25.4;
    QImage page(int(sheet.pageMm.width() * pxPerMm), int(sheet.pageMm.height() * pxPerMm),
                QImage::Format_RGB32);
    page.fill(Qt::white);
    QPainter painter(&page);
    PaintOptions options;
    options.outlines = true;
    QCOMPARE(paintPage(painter, layout, 0, dpi, dpi, options).labels, 1);
    painter.end();
    // The second label is empty: what is drawn there is its outline alone.
    const QRectF label = sheet.labelRect(1);
    const QPointF c = label.center();
    // Any non-white pixel in a 5 x 5 pixel square around the point in mm.
    const auto inkNear = [&](QPointF mm) {
        const QPoint at = (mm * pxPerMm).toPoint();
        for (int y = at.y() - 2; y <= at.y() + 2; ++y)
            for (int x = at.x() - 2; x <= at.x() + 2; ++x)
                if (page.pixel(x, y) != qRgb(255, 255, 255))
                    return true;
        return false;
    };
    const LabelShape& shape = sheet.label;
    // A disc cut narrower than its diameter; its point above the centre is taken one radius up.
    const bool cut = shape.shape == Shape::Cd && label.width() < 2 * shape.radiusMm;
    // The edge where it crosses the label's middle, across and down.
    QVERIFY(inkNear({label.left(), c.y()}));
    QVERIFY(inkNear({c.x(), cut ? c.y() - shape.radiusMm : label.top()}));
    // Not the label's rectangle: its corners stay blank.
    QVERIFY(!inkNear(label.topLeft()));
    QVERIFY(!inkNear(label.bottomRight()));
    // On a disc: ink at the hole's edge above and to the right, nothing midway between the hole
    // and the rim, and nothing at the centre.
    if (shape.shape == Shape::Cd) {
        // The hole's edge, and nothing between it and the disc's.
        QVERIFY(inkNear({c.x(), c.y() - shape.holeMm}));
        QVERIFY(inkNear({c.x() + shape.holeMm, c.y()}));
        QVERIFY(!inkNear({c.x(), c.y() - (shape.holeMm + shape.radiusMm) / 2}));
        QVERIFY(!inkNear(c));
    }
}

void TestSheets::customSheets_data()
{
    QTest::addColumn<QString>("spec");
    // Part of the expected error, from parsing or from making the sheet; empty when the sheet is
    // made.
    QTest::addColumn<QString>("error"); // a part of it; empty when the sheet is made
    QTest::addColumn<int>("labels");
    QTest::addColumn<QRectF>("lastLabel");
    // The last label, column 2 and row 7, is at x = 2 × 70 = 140 and y = 0.5 + 7 × 37 = 259.5.
    QTest::newRow("A4, mm") << "page=A4,label=70x37,grid=3x8,first=0x0.5,pitch=70x37"
                            << "" << 24 << QRectF(140, 259.5, 70, 37);
    // 0.15625 in is 3.96875 mm and 2.78125 in is 70.64375 mm, so the last column is at 3.96875 + 2
    // × 70.64375. The last row is at 12.7 + 9 × 25.4.
    QTest::newRow("units, paper by name")
        << "page=US-Letter,label=2.625inx1in,grid=3x10,first=0.15625inx0.5in,"
           "pitch=2.78125inx1in,margin=1.5"
        << "" << 30 << QRectF(3.96875 + 2 * 70.64375, 12.7 + 9 * 25.4, 66.675, 25.4);
    // Without first, the grid is centred. It spans 45 + 40 = 85 mm by 25 + 20 = 45 mm on a 100 x
    // 50 page, so it starts at (7.5, 2.5), and the last label is at (52.5, 27.5).
    QTest::newRow("page by size, centred without first") << "page=100x50,label=40x20,grid=2x2,pitch=45x25"
                                                         << "" << 4 << QRectF(52.5, 27.5, 40, 20);
    // A single number is a round label's diameter: 40 mm, and the last is at 10 + 3 × 48 and 10 +
    // 5 × 45.
    QTest::newRow("round by diameter") << "page=A4,label=40,grid=4x6,first=10x10,pitch=48x45"
                                       << "" << 24 << QRectF(10 + 3 * 48, 10 + 5 * 45, 40, 40);
    // Nine rows of 37 mm are 333 mm, past A4's 297.
    QTest::newRow("off the page") << "page=A4,label=70x37,grid=3x9,first=0x0,pitch=70x37"
                                  << "runs off" << 0 << QRectF();
    // A 60 mm pitch on 70 mm labels overlaps them by 10 mm.
    QTest::newRow("overlapping") << "page=A4,label=70x37,grid=3x2,first=0x0,pitch=60x37"
                                 << "overlap" << 0 << QRectF();
    QTest::newRow("missing grid") << "page=A4,label=70x37"
                                  << "needs grid=" << 0 << QRectF();
    QTest::newRow("unknown paper") << "page=A99,label=70x37,grid=1x1"
                                   << "neither a paper size" << 0 << QRectF();
    QTest::newRow("unknown key") << "page=A4,label=70x37,grid=1x1,gap=2"
                                 << "not part of a custom sheet" << 0 << QRectF();
    QTest::newRow("bad grid") << "page=A4,label=70x37,grid=0x2"
                              << "grid=COLUMNSxROWS" << 0 << QRectF();
    QTest::newRow("margin fills the label") << "page=A4,label=10x10,grid=1x1,margin=5"
                                            << "no room" << 0 << QRectF();
    // Said plainly, not as a page of "0.00 x 0.00 mm" or of 300 digits.
    QTest::newRow("page a million metres") << "page=1e9x1e9,label=70x37,grid=1x1"
                                           << "The page is larger than 5000 mm" << 0 << QRectF();
    QTest::newRow("page near the largest double") << "page=1e308x1e308,label=70x37,grid=1x1"
                                                  << "The page is larger than 5000 mm" << 0 << QRectF();
    QTest::newRow("length beyond a double") << "page=A4,label=1e308inx1,grid=1x1"
                                            << "label=WIDTHxHEIGHT" << 0 << QRectF();
}

void TestSheets::customSheets()
{
    QFETCH(QString, spec);
    QFETCH(QString, error);
    QFETCH(int, labels);
    QFETCH(QRectF, lastLabel);
    const CustomSheetParse parsed = parseCustomSheet(spec);
    // The parse's error text is replaced by makeSheet's whenever the parse gave a sheet to make.
    QString why = errors::textOf(parsed.error);
    SheetResult made;
    if (parsed.custom) {
        made = makeSheet(*parsed.custom);
        why = errors::textOf(made.error);
    }
    if (!error.isEmpty()) {
        QVERIFY2(why.contains(error), qPrintable(why));
        return;
    }
    QVERIFY2(why.isEmpty(), qPrintable(why));
    QCOMPARE(made.sheet.labelsPerPage(), labels);
    const QRectF last = made.sheet.labelRect(labels - 1);
    // x, y and width are compared to 0.01 mm; height is not checked.
    QVERIFY2(
        std::abs(last.x() - lastLabel.x()) < 0.01 && std::abs(last.y() - lastLabel.y()) < 0.01 &&
            std::abs(last.width() - lastLabel.width()) < 0.01,
        qPrintable(
            QStringLiteral("%1,%2 %3x%4").arg(last.x()).arg(last.y()).arg(last.width()).arg(last.height())));
}

void TestSheets::customSheetSpecReadsBack()
{
    CustomSheet custom;
    custom.paper = QStringLiteral("A5");
    custom.labelMm = {30, 30};
    custom.columns = 4;
    custom.rows = 6;
    custom.firstMm = {5.5, 6.25};
    custom.pitchMm = {34.5, 33};
    custom.marginMm = 2;
    custom.round = true;
    // Writing a spec and parsing it back gives the same spec, columns, first offset and round
    // flag.
    const CustomSheetParse back = parseCustomSheet(custom.toSpec());
    QVERIFY2(back.custom, qPrintable(errors::textOf(back.error)));
    QCOMPARE(back.custom->toSpec(), custom.toSpec());
    QCOMPARE(back.custom->columns, 4);
    QCOMPARE(back.custom->firstMm, QPointF(5.5, 6.25));
    QVERIFY(back.custom->round);
}

void TestSheets::csv_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("header");
    // Each record is led by the line it starts on, so a quoted line break shows as the next
    // record's later line number.
    QTest::addColumn<QString>("records"); // fields joined by |, records by ; each led by its line
    QTest::addColumn<QString>("error");
    QTest::newRow("plain") << "a,b\nc,d\n"
                           << false << "1:a|b;2:c|d"
                           << "";
    QTest::newRow("CRLF, no final line end") << "a,b\r\nc,d" << false << "1:a|b;2:c|d"
                                             << "";
    QTest::newRow("quoted comma and doubled quote") << "\"x,1\",\"say \"\"hi\"\"\"\n"
                                                    << false << "1:x,1|say \"hi\""
                                                    << "";
    QTest::newRow("line break inside quotes keeps the line count") << "\"two\nlines\",b\nnext,c\n"
                                                                   << false << "1:two\nlines|b;3:next|c"
                                                                   << "";
    QTest::newRow("CRLF inside quotes is kept") << "\"a\r\nb\"\r\nc\r\n"
                                                << false << "1:a\r\nb;3:c"
                                                << "";
    // Empty and all-blank lines give no record, but still count toward line numbers.
    QTest::newRow("blank lines skipped") << "a\n\n   \nb\n"
                                         << false << "1:a;4:b"
                                         << "";
    QTest::newRow("empty fields kept") << ",x,\n"
                                       << false << "1:|x|"
                                       << "";
    QTest::newRow("quoted empty is a record") << "\"\"\n"
                                              << false << "1:"
                                              << "";
    QTest::newRow("header skipped") << "sku,name\n\n1,one\n"
                                    << true << "3:1|one"
                                    << "";
    QTest::newRow("byte-order mark") << QString(QChar(0xFEFF)) + "a,b\n"
                                     << false << "1:a|b"
                                     << "";
    QTest::newRow("unclosed quote") << "a\n\"open,b\nc\n"
                                    << false << ""
                                    << "Line 2: a quoted field is not closed";
}

void TestSheets::csv()
{
    QFETCH(QString, text);
    QFETCH(bool, header);
    QFETCH(QString, records);
    QFETCH(QString, error);
    const jobs::CsvTable table = jobs::parseCsv(text, header);
    if (!error.isEmpty()) {
        QVERIFY2(table.error.contains(error), qPrintable(table.error));
        // On an error, no record is returned.
        QVERIFY(table.records.empty()); // nothing of it is used
        return;
    }
    QCOMPARE(table.error, QString());
    QStringList got;
    for (const jobs::CsvRecord& record : table.records)
        got << QStringLiteral("%1:%2").arg(record.line).arg(record.fields.join(u'|'));
    QCOMPARE(got.join(u';'), records);
    if (header)
        QCOMPARE(table.header, QStringList({"sku", "name"}));
}

void TestSheets::csvColumns_data()
{
    QTest::addColumn<QString>("column");
    QTest::addColumn<QStringList>("header");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("error");
    const QStringList header{"SKU", "Name", " Price "};
    // Columns are numbered from 1 in the spec and returned numbered from 0: "2" is index 1.
    QTest::newRow("by number") << "2" << header << 1 << "";
    QTest::newRow("number without a header") << "3" << QStringList() << 2 << "";
    QTest::newRow("by name, any case") << "name" << header << 1 << "";
    // Header names are matched without their spaces and regardless of case, so "price" finds "
    // Price ".
    QTest::newRow("name trimmed") << "price" << header << 2 << "";
    // A failed lookup returns index -1 and an error.
    QTest::newRow("unknown name") << "Colour" << header << -1 << "no column \"Colour\"";
    QTest::newRow("name without a header") << "SKU" << QStringList() << -1 << "no header row";
    QTest::newRow("zero") << "0" << header << -1 << "numbered from 1";
}

void TestSheets::csvColumns()
{
    QFETCH(QString, column);
    QFETCH(QStringList, header);
    QFETCH(int, index);
    QFETCH(QString, error);
    const jobs::CsvIndex found = jobs::resolveColumn(jobs::CsvColumn::parse(column), header);
    QCOMPARE(found.index, index);
    if (error.isEmpty())
        QVERIFY(found.ok());
    else
        QVERIFY2(found.error.contains(error), qPrintable(found.error));
}

void TestSheets::labelSources_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("csv");
    QTest::addColumn<QString>("column");
    QTest::addColumn<QStringList>("captions"); // columns; "data" for the data itself
    // line:data with its caption lines after slashes, for each good item.
    QTest::addColumn<QString>("items");        // line:data[/caption lines] joined by ;
    QTest::addColumn<QString>("bad");          // lines of the bad ones, joined by ,
    QTest::newRow("lines, blank skipped") << "A1\r\n\nA2\n"
                                          << false << "1" << QStringList() << "1:A1;3:A2"
                                          << "";
    QTest::newRow("lines with the data as caption") << "A1\n"
                                                    << false << "1" << QStringList{"data"} << "1:A1/A1"
                                                    << "";
    // Caption columns by name and by number; the quoted comma stays in the caption.
    QTest::newRow("csv by header name, caption columns")
        << "sku,name,aisle\n100,\"Bolt, M6\",4\n\n101,Nut,5\n"
        << true << "sku" << QStringList{"name", "3"} << "2:100/Bolt, M6/4;4:101/Nut/5"
        << "";
    // Printed on one line, a caption's line breaks are spaces, not nothing.
    QTest::newRow("csv, line breaks in a caption") << "sku,name\n100,\"two\r\nlines\"\n101,\"a\nb\rc\"\n"
                                                   << true << "sku" << QStringList{"name"}
                                                   << "2:100/two lines;4:101/a b c" << "";
    // A caption longer than any label holds is cut like a shorter one, not its label emptied.
    QTest::newRow("csv, a caption beyond the data's limit")
        << QStringLiteral("sku,name\n100,%1\n").arg(QString(40000, u'n')) << true << "sku"
        << QStringList{"name"} << QStringLiteral("2:100/%1").arg(QString(32767, u'n')) << "";
    QTest::newRow("csv, short and empty records are bad") << "sku,name\n100,a\nx,\n102\n"
                                                          << true << "name" << QStringList() << "2:a"
                                                          << "3,4";
}

void TestSheets::labelSources()
{
    QFETCH(QString, text);
    QFETCH(bool, csv);
    QFETCH(QString, column);
    QFETCH(QStringList, captions);
    QFETCH(QString, items);
    QFETCH(QString, bad);
    SourceOptions options;
    options.csv = csv;
    options.header = csv;
    options.column = jobs::CsvColumn::parse(column);
    // The special caption list {"data"} repeats the data as the caption; other lists name caption
    // columns.
    if (captions == QStringList{"data"}) {
        options.caption = CaptionSource::Data;
    } else if (!captions.isEmpty()) {
        options.caption = CaptionSource::Columns;
        for (const QString& c : captions)
            options.captionColumns.push_back(jobs::CsvColumn::parse(c));
    }
    const LabelSource source = fromText(text, options);
    QVERIFY2(source.ok(), qPrintable(errors::textOf(source.error)));
    QStringList got;
    for (const LabelItem& item : source.items)
        if (item.ok())
            got << QStringLiteral("%1:%2").arg(item.line).arg(
                (QStringList{item.data} + item.caption).join(u'/'));
    QCOMPARE(got.join(u';'), items);
    QStringList badLines;
    for (const BadItem& b : source.bad())
        badLines << QString::number(b.line);
    QCOMPARE(badLines.join(u','), bad);
}

void TestSheets::csvColumnBeyondTheFile_data()
{
    // A column the header row, or the first record where there is none, does
    // not have is refused once for the file; a record narrower than the
    // first is that line's fault alone.
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("header");
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("caption"); // a caption column, or empty
    QTest::addColumn<QString>("error");   // empty when the file is used
    QTest::addColumn<QString>("bad");     // lines of the bad ones, joined by ,
    // The header has 2 columns, so column 3 refuses the whole file.
    QTest::newRow("beyond the header")
        << "sku,name\n100,a,extra\n101,b\n" << true << "3" << "" << "Column 3 does not exist: the header row has 2 "
                                                                     "columns (sku, name)."
        << "";
    // With no header, the first record's width decides: 1 column, so column 2 is refused.
    QTest::newRow("beyond the first record")
        << "100\n101,b\n" << false << "2" << "" << "Column 2 does not exist: the first record (line 1) has 1 column."
        << "";
    QTest::newRow("blank lines before the first record")
        << "\n\n100,a\n" << false << "3" << "" << "Column 3 does not exist: the first record (line 3) has 2 columns."
        << "";
    QTest::newRow("caption beyond the header")
        << "sku,name\n100,a\n" << true << "1" << "4" << "Column 4 does not exist: the header row has 2 columns (sku, name)."
        << "";
    QTest::newRow("the last column") << "sku,name\n100,a\n" << true << "2" << "" << "" << "";
    QTest::newRow("a narrower record later") << "100,a\n101\n102,c\n" << false << "2" << "" << "" << "2";
}

void TestSheets::csvColumnBeyondTheFile()
{
    QFETCH(QString, text);
    QFETCH(bool, header);
    QFETCH(QString, column);
    QFETCH(QString, caption);
    QFETCH(QString, error);
    QFETCH(QString, bad);
    SourceOptions options;
    options.csv = true;
    options.header = header;
    options.column = jobs::CsvColumn::parse(column);
    if (!caption.isEmpty()) {
        options.caption = CaptionSource::Columns;
        options.captionColumns.push_back(jobs::CsvColumn::parse(caption));
    }
    const LabelSource source = fromText(text, options);
    QCOMPARE(errors::textOf(source.error), error);
    QStringList badLines;
    for (const BadItem& b : source.bad())
        badLines << QString::number(b.line);
    QCOMPARE(badLines.join(u','), bad);
    // Refused, nothing of the file is used: no labels, no line's complaint.
    if (!error.isEmpty())
        QVERIFY(source.items.empty());
}

void TestSheets::refusedRecordsKeepTheirPlace_data()
{
    // A record is refused alone, for its own fault, and keeps its place.
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("csv");
    // Items in order with their line numbers; a refused item shows as line:-.
    QTest::addColumn<QString>("items"); // line:data, or line:- for a refused one, joined by ;
    QTest::newRow("bad bytes after a good record")
        << QByteArray("A1,one\nB2,two\n\xff,\nC3,three\n") << true << "1:one;2:two;3:-;4:three";
    QTest::newRow("bad bytes on two lines of one quoted record")
        << QByteArray("X,GOOD1\nX,\"BAD\xff\nMORE\xff\"\nX,GOOD3\n") << true << "1:GOOD1;2:-;4:GOOD3";
    QTest::newRow("short and empty records")
        << QByteArray("A,1\nB\nC,3\nD,\nE,5\n") << true << "1:1;2:-;3:3;4:-;5:5";
    QTest::newRow("bad bytes in a line") << QByteArray("A\n\xc3\n\nC\n") << false << "1:A;2:-;4:C";
    // One byte over kMaxDataLength refuses the line; one of exactly kMaxDataLength is taken in
    // full.
    QTest::newRow("a line longer than a symbol takes")
        << QByteArray("A\n") + QByteArray(jobs::kMaxDataLength + 1, 'x') + "\nC\n"
        << false << "1:A;2:-;3:C";
    QTest::newRow("a field as long as a symbol takes")
        << QByteArray("A,") + QByteArray(jobs::kMaxDataLength, 'x') + "\n"
        << true << "1:" + QString(jobs::kMaxDataLength, u'x');
}

void TestSheets::refusedRecordsKeepTheirPlace()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, csv);
    QFETCH(QString, items);
    SourceOptions options;
    options.csv = csv;
    // Column 2; lines not read as CSV ignore it.
    options.column = jobs::CsvColumn{2, {}};
    QBuffer input(&bytes);
    input.open(QIODevice::ReadOnly);
    const LabelSource source = fromDevice(input, options);
    QVERIFY2(source.ok(), qPrintable(errors::textOf(source.error)));
    QStringList got;
    for (const LabelItem& item : source.items) {
        got << QStringLiteral("%1:%2").arg(item.line).arg(item.ok() ? item.data : QStringLiteral("-"));
        // A refused item's reason starts with "Line N" for its own line, and a good item has none.
        QCOMPARE(item.refused.startsWith(QStringLiteral("Line %1").arg(item.line)), !item.ok());
    }
    QCOMPARE(got.join(u';'), items);
}

void TestSheets::inputBeyondTheLimitsIsRefusedBeforeDrawing()
{
    // An endless device is read to the limit, not to the end of the memory.
    Zeros zeros;
    const LabelSource endless = fromDevice(zeros, {});
    QVERIFY2(errors::textOf(endless.error).contains(QLatin1String("larger than 64 MB")),
             qPrintable(errors::textOf(endless.error)));
    QVERIFY(endless.items.empty());
    // The reader may read past kMostInputBytes by at most 1 MiB before refusing.
    QVERIFY(zeros.given <= kMostInputBytes + (1 << 20));

    // One line more than a sheet takes.
    QByteArray lines;
    // kMostLabels + 1 lines of "L", read as plain lines and as CSV.
    for (qsizetype i = 0; i <= kMostLabels; ++i)
        lines += "L\n";
    for (const bool csv : {false, true}) {
        QBuffer input(&lines);
        input.open(QIODevice::ReadOnly);
        SourceOptions options;
        options.csv = csv;
        const LabelSource many = fromDevice(input, options);
        QVERIFY2(errors::textOf(many.error).contains(QLatin1String("more than 100000 lines")),
                 qPrintable(errors::textOf(many.error)));
        QVERIFY(many.items.empty());
    }

    // Lines times copies beyond the limit: nothing is drawn, nothing is held.
    int drawn = 0;
    Drawer drawer;
    const SymbolDrawer counting = [&](const QString& data) {
        ++drawn;
        return drawer.drawer()(data);
    };
    LayoutOptions options;
    options.copies = 100000;
    const Sheet& sheet = catalogue().find(QStringLiteral("Avery 5160"))->sheet;
    // 2 lines × 100000 copies are 200000 labels, refused before any symbol is drawn and with no
    // pages.
    const SheetLayout layout(sheet, itemsOf(numbered(QStringLiteral("C"), 2)), {}, options, counting);
    QCOMPARE(errors::textOf(layout.error()),
             QStringLiteral("200000 labels asked for: a sheet takes at most 100000."));
    QCOMPARE(drawn, 0);
    QCOMPARE(layout.pageCount(), 0);
    options.copies = 50000;
    // 2 × 50000 is exactly the limit of 100000, which is accepted.
    const SheetLayout most(sheet, itemsOf(numbered(QStringLiteral("C"), 2)), {}, options, counting);
    QCOMPARE(errors::textOf(most.error()), QString());
    QCOMPARE(most.labelCount(), 100000);
}

void TestSheets::faultyProductsAreNotSupported_data()
{
    QTest::addColumn<QString>("part");
    QTest::addColumn<QString>("why"); // a part of the reason; empty when supported
    // Labels a page, checked only when the product is supported.
    QTest::addColumn<int>("labels");  // on a page, when supported
    QTest::newRow("good") << "GOOD" << "" << 24;
    QTest::newRow("off by the data's rounding") << "ROUNDED" << "" << 24;
    QTest::newRow("round labels staggered") << "STAGGERED" << "" << 4;
    QTest::newRow("a layout given twice") << "TWICE" << "" << 6;
    QTest::newRow("a row off the page") << "OFF" << "label 4 (row 2, column 1) runs off the 210 x 297 mm page" << 0;
    QTest::newRow("labels overlapping") << "OVERLAP" << "labels 1 and 2 overlap" << 0;
    QTest::newRow("round labels overlapping") << "CIRCLES" << "labels 1 and 2 overlap" << 0;
    // 65536 × 65536 labels, refused by a limit and not by laying them out.
    QTest::newRow("65536 x 65536 labels") << "HUGE" << "more than 10000 labels a sheet" << 0;
    QTest::newRow("negative margin") << "NEGATIVE" << "margin is negative" << 0;
    QTest::newRow("CDs") << "DISC" << "" << 2;
    QTest::newRow("CDs overlapping") << "DISCS" << "labels 1 and 2 overlap" << 0;
    // A 20 mm disc with a 19 mm hole leaves a 1 mm ring, not enough for the margin.
    QTest::newRow("a CD all hole") << "HOLE" << "hole and margin leave no room" << 0;
    QTest::newRow("a shape the program does not know") << "PATH" << "path labels are not supported" << 0;
}

void TestSheets::faultyProductsAreNotSupported()
{
    QFETCH(QString, part);
    QFETCH(QString, why);
    QFETCH(int, labels);
    QTemporaryDir dir;
    const QString folder = faultyCatalogueIn(dir);
    QVERIFY(!folder.isEmpty());
    QElapsedTimer clock;
    clock.start();
    const Catalogue faulty = Catalogue::load(folder);
    // Loading must finish within 5 seconds, whatever the HUGE product asks.
    QVERIFY(clock.elapsed() < 5000);
    // The file cut short is named once and none of its products is taken.
    QVERIFY2(faulty.error().contains(QLatin1String("cut-templates.xml")), qPrintable(faulty.error()));
    // The cut file's error is a single line, with no newline in it.
    QCOMPARE(faulty.error().count(u'\n'), 0);
    QVERIFY(!faulty.find(QStringLiteral("Acme CUT")));
    const Product* product = faulty.find(QStringLiteral("Acme ") + part);
    QVERIFY(product);
    QVERIFY2(product->unsupported.contains(why), qPrintable(product->unsupported));
    QCOMPARE(product->supported(), why.isEmpty());
    if (product->supported())
        QCOMPARE(product->sheet.labelsPerPage(), labels);
    else
        QVERIFY(productLine(*product).contains(QLatin1String("(not supported: ")) &&
                productLine(*product).contains(why));
}

void TestSheets::notesOfOneKindAreSaidOnce()
{
    // page, row and column are counted from 0 and shown from 1.
    auto note = [](int page, int row, int column, qint64 line, const char* message) {
        return sheets::LabelNote{page, row, column, line, QString(), QString::fromLatin1(message)};
    };
    const std::vector<sheets::LabelNote> notes = {
        note(0, 1, 2, 5, "too small"),  note(0, 2, 0, 7, "not read"), note(0, 2, 1, 8, "too small"),
        note(1, 0, 0, 40, "too small"), note(1, 3, 2, 0, "not read"), note(2, 0, 0, 61, "blank")};
    // Notes are grouped by message, in order of first appearance. Each group is led by its first
    // note and counts the others, in the singular or the plural.
    QCOMPARE(sheets::groupedNotes(notes),
             (QStringList{QStringLiteral("Page 1, row 2, column 3 (line 5) and 2 other labels: too small"),
                          QStringLiteral("Page 1, row 3, column 1 (line 7) and 1 other label: not read"),
                          QStringLiteral("Page 3, row 1, column 1 (line 61): blank")}));
    // No notes give no lines.
    QVERIFY(sheets::groupedNotes({}).isEmpty());
}

void TestSheets::everyLabelANoteIsSaidOfIsCounted()
{
    // Copies of one line on three pages, each too small to read reliably:
    // the note counts all of them, not one a page.
    const Sheet& sheet = catalogue().find(QStringLiteral("Avery 5160"))->sheet;
    Drawer drawer;
    LayoutOptions options;
    options.copies = 70;
    // One long line copied 70 times gives pages of 30, 30 and 10, each label's module too small.
    const SheetLayout layout(sheet,
                             itemsOf({QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789ABCDEFGHIJ")}), {},
                             options, drawer.drawer());
    QCOMPARE(layout.pageCount(), 3);
    const SheetPdf pdf = sheetPdf(layout, {});
    QVERIFY2(pdf.result.ok(), qPrintable(errors::textOf(pdf.result.error)));
    const QStringList said = groupedNotes(pdf.result.warnings);
    QCOMPARE(said.size(), 1);
    // One note for all 70 copies: the first label and "69 other labels", not one note a page.
    QVERIFY2(
        said.front().startsWith(QLatin1String("Page 1, row 1, column 1 (line 1) and 69 other labels: the "
                                              "module is 0.")),
        qPrintable(said.front()));
}

QTEST_MAIN(TestSheets)
#include "tst_sheets.moc"
