// The symbologies libzint encodes: drawn on the surface, replayed at whole
// pixels a module and in SVG, and read back by ZXing-cpp (never by libzint,
// which made them); options that must show in the symbol; data refused in
// the program's words; the scan check's verdict where no decoder reads them.
#include "support/TestSupport.h"

#include "draw/Recording.h"
#include "draw/Surface.h"
#include "draw/SvgWriter.h"
#include "formats/Export.h"
#include "jobs/Choice.h"
#include "jobs/Surfaces.h"
#include "jobs/SymbolJob.h"
#include "jobs/Symbologies.h"
#include "verify/ExportCheck.h"
#include "verify/ScanCheck.h"
#include "zint/Encode.h"
#include "zint/Internal.h"
#include "zint/Symbols.h"

#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QSvgRenderer>
#include <QTest>


#include <zint.h>

#include <cmath>
#include <ranges>
#include <set>
#include <span>

using namespace zint;

namespace {

// Looks a kind up by its listed name and returns a reference to its row. An unknown name stops the
// whole run with qFatal rather than handing back null, so a misspelt name in a data table fails at
// once and no test goes on to dereference a missing kind.
const Kind& kind(const char* name)
{
    // kindNamed takes a QString, while the tables here hold Latin-1 C strings; the conversion is
    // lossless for the plain ASCII names used throughout.
    const Kind* k = kindNamed(QString::fromLatin1(name));
    if (!k)
        qFatal("no kind %s", name);
    return *k;
}

// A refusal is refused data, and its position is the one its words name
// ("at position 12" is index 11), none where they name none: a front end
// that marks the place marks the one the message speaks of.
bool positionAsSaid(const jobs::SymbolResult& symbol)
{
    // Any result that is not a refusal of the data fails the check and logs the program's message.
    // That covers success with no error at all and errors of another kind, so callers may pass any
    // result and get false for anything but refused data.
    if (!symbol.error || symbol.error->kind != errors::Error::Kind::RefusedData) {
        qWarning("not refused data: %s", qPrintable(symbol.message()));
        return false;
    }
    // Static, so the pattern is compiled once per run. Only the first "at position N" in the error
    // text counts; text with several positions is judged by its first.
    static const QRegularExpression said(QStringLiteral("at position (\\d+)"));
    const QRegularExpressionMatch m = said.match(symbol.error->text);
    // Words count from 1 and positions from 0: "at position 12" gives 12 - 1 = 11. Text that names
    // no position gives -1.
    const qsizetype named = m.hasMatch() ? m.captured(1).toLongLong() - 1 : -1;
    // An empty position becomes -1 through value_or, the same value as words that name no
    // position. So "no position and no words" passes, while a position set without words, or words
    // without a position, differs and is logged with both numbers and the text.
    if (symbol.error->position.value_or(-1) != named) {
        qWarning("position %lld, the words name %lld: %s", qlonglong(symbol.error->position.value_or(-1)),
                 qlonglong(named), qPrintable(symbol.error->text));
        return false;
    }
    return true;
}

// Export settings that make `pixels` pixels a module.
formats::ExportSettings atPixels(int pixels)
{
    // A module of 0.254 mm is a hundredth of an inch, so at 100 × pixels dots an inch each module
    // covers exactly `pixels` dots. atPixels(3) gives 300 dpi, and 0.01 in × 300 = 3 pixels. Whole
    // pixels a module keep every bar edge on a pixel boundary, which the decoder reads and the
    // measuring tests below count on.
    formats::ExportSettings settings;
    settings.moduleMm = 0.254;
    settings.dpi = 100 * pixels;
    return settings;
}

// What ZXing-cpp reads from the picture, on white paper with room around it:
// EAN/UPC add-ons read with the symbol.
// The kinds' one decoder name that is a mode rather than a format.
bool fullAscii(const char* decoder)
{
    // Code39Extended is no ZXing-cpp format name. zxingRead maps it to Code 39 read in full-ASCII
    // mode, and the listing test excuses it from the format-name check.
    return QLatin1String(decoder) == QLatin1String("Code39Extended");
}

// Returns the decoder's text for the picture, or "<no symbol>" when nothing valid is found. No
// expected reading in the tables holds that text, so a failed read shows as a readable mismatch in
// QCOMPARE rather than as an empty string.
QString zxingRead(const QImage& picture, const char* decoder)
{
    // The extended kind is read as Code39 with fullAscii set; every other kind's decoder name goes
    // through BarcodeFormatFromString. Add-ons are on so EAN/UPC readings include them, and
    // rotation is off, so only the upright picture is tried.
    const ZXing::Result r = testing::scanFramed(
        picture, fullAscii(decoder) ? ZXing::BarcodeFormat::Code39 : ZXing::BarcodeFormatFromString(decoder),
        {.addOns = true, .rotated = false, .fullAscii = fullAscii(decoder)});
    return r.isValid() ? QString::fromStdString(r.text()) : QStringLiteral("<no symbol>");
}

QImage svgPicture(const draw::Surface& surface, int pixels)
{
    // The surface's SVG bytes are parsed by Qt's SVG module. The picture reaches the decoder as Qt
    // draws it, not as the program's own raster export.
    QSvgRenderer renderer(surface.toSvg());
    // The image is the SVG's default size times `pixels`. render() then fits the drawing to the
    // whole image, so every element is scaled by the same factor.
    const QSize size = renderer.defaultSize() * pixels;
    QImage image(size, QImage::Format_RGB32);
    // Filled white first, so any area the SVG leaves unpainted reads as paper and not as
    // uninitialised memory. Both the decoder and the colour checks expect white paper.
    image.fill(Qt::white);
    QPainter p(&image);
    renderer.render(&p);
    return image;
}

// The ASCII group separator 0x1D. In the readsBack table it follows the variable-length AI (10)
// when another AI comes after it, and never follows the fixed-length AIs (01) and (17).
const QString kGs = QString(QChar(0x1D));

} // namespace

// A Qt Test case. Each private slot is one test. A slot ending in _data builds a table, and QTest
// runs the slot of the same name once per row, which reads the columns by name with QFETCH.
class TestZint : public QObject {
    Q_OBJECT

  private slots:
    // Slots run in the order declared. No test depends on another: each builds its own
    // SymbolSurfaces, so no drawing carries over between tests.
    void everySymbologyListedOnce();
    void namesAnswer_data();
    void namesAnswer();
    void windowsSymbologiesAreRows_data();
    void windowsSymbologiesAreRows();
    void readsBack_data();
    void readsBack();
    void higherEccGivesLargerQr();
    void symbolSizeGivesThatSize_data();
    void symbolSizeGivesThatSize();
    void addonPresentInDecode();
    void quietZones_data();
    void quietZones();
    void retailStandardProportions();
    void ultracodeInItsColours();
    void postalBarsAtTheirHeights_data();
    void postalBarsAtTheirHeights();
    void postalBarsCrispWhereverScaled_data();
    void postalBarsCrispWhereverScaled();
    void digitsInsideThePicture_data();
    void digitsInsideThePicture();
    void libraryBarsTakeTheHeightAsked_data();
    void libraryBarsTakeTheHeightAsked();
    void badDataRefusedPlainly_data();
    void badDataRefusedPlainly();
    void retailRefusedInOneWording_data();
    void retailRefusedInOneWording();
    void libraryFindingsByNumber_data();
    void libraryFindingsByNumber();
    void libraryGivesTheNumbersTabled_data();
    void libraryGivesTheNumbersTabled();
    void mostThatFitsAtTheChosenSize_data();
    void mostThatFitsAtTheChosenSize();
    void gs1CheckDigits_data();
    void gs1CheckDigits();
    void gridDrawnAsTheBitmap_data();
    void gridDrawnAsTheBitmap();
    void modulesSetAsAPainterFillsThem_data();
    void modulesSetAsAPainterFillsThem();
    void hexagonsAndCircles();
    void scanCheckReadsLibraryKinds_data();
    void scanCheckReadsLibraryKinds();
    void noDecoderIsNotChecked();
    void fileThatDoesNotReadBack();
};

void TestZint::everySymbologyListedOnce()
{
    // Every id of the installed libzint, once (the main window's own four
    // too, so the All Symbologies window finds them), but the check-digit
    // twins that add nothing; names given and unique, groups in order.
    std::set<int> ids;
    // Names are kept as QStrings so that the insert below reports a second row with the same name.
    std::set<QString> names;
    // One pass checks each row on its own: a non-empty name that looks up this very row, no name
    // used twice, non-empty title, description and sample data, a lower-case name, and a decoder
    // name that ZXing-cpp knows, with Code39Extended excused.
    for (const Kind& k : kinds()) {
        ids.insert(k.id);
        // Every kind can be asked for by its listed name.
        QVERIFY2(k.name && *k.name, k.title);
        // Compares pointers, so the name must lead back to this row and not to an earlier row that
        // happens to share it.
        QCOMPARE(kindNamed(QString::fromLatin1(k.name)), &k);
        QVERIFY2(names.insert(QString::fromLatin1(k.name)).second, k.name);
        QVERIFY(k.title && *k.title && k.description && *k.description && k.data && *k.data);
        // Lower case by comparison with its own toLower(), so a single capital letter anywhere in
        // a name fails.
        QCOMPARE(QString::fromLatin1(k.name), QString::fromLatin1(k.name).toLower());
        if (k.decoder && !fullAscii(k.decoder))
            QVERIFY2(ZXing::BarcodeFormatFromString(k.decoder) != ZXing::BarcodeFormat::None, k.decoder);
    }
    // Walks every id up to BARCODE_LAST. ZBarcode_ValidID skips the gaps in libzint's numbering,
    // so only ids the linked library accepts are checked.
    for (int id = 1; id <= BARCODE_LAST; ++id) {
        if (!ZBarcode_ValidID(id))
            continue;
        // The three _CHK ids must be absent (count 0). Every other valid id must appear exactly
        // once, so a duplicated id fails as well as a missing one.
        const bool twin = id == BARCODE_EANX_CHK || id == BARCODE_UPCA_CHK || id == BARCODE_UPCE_CHK;
        QVERIFY2(ids.count(id) == (twin ? 0u : 1u), qPrintable(QString::number(id)));
    }
    const auto all = kinds();
    // Only the order by group is checked: groups ascend through the table, while rows within one
    // group may come in any order.
    QVERIFY(std::is_sorted(all.begin(), all.end(), [](const Kind& a, const Kind& b) { return a.group < b.group; }));
}

void TestZint::namesAnswer_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("id");
    QTest::addColumn<bool>("gs1");
    // The short names the command line documents, titles, libzint's own names.
    const struct {
        const char* name;
        int id;
        bool gs1;
    } rows[] = {
        {"qr", BARCODE_QRCODE, false},          {"microqr", BARCODE_MICROQR, false},
        {"datamatrix", BARCODE_DATAMATRIX, false}, {"aztec", BARCODE_AZTEC, false},
        {"pdf417", BARCODE_PDF417, false},      {"micropdf417", BARCODE_MICROPDF417, false},
        {"maxicode", BARCODE_MAXICODE, false},  {"dotcode", BARCODE_DOTCODE, false},
        {"gs1-128", BARCODE_GS1_128, true},     {"gs1-datamatrix", BARCODE_DATAMATRIX, true},
        {"gs1-qr", BARCODE_QRCODE, true},       {"databar", BARCODE_DBAR_OMN, false},
        {"databar-expanded", BARCODE_DBAR_EXP, true}, {"ean8", BARCODE_EANX, false},
        {"upce", BARCODE_UPCE, false},          {"code93", BARCODE_CODE93, false},
        {"itf14", BARCODE_ITF14, false},        {"code11", BARCODE_CODE11, false},
        {"msi", BARCODE_MSI_PLESSEY, false},    {"postnet", BARCODE_POSTNET, false},
        {"QR Code", BARCODE_QRCODE, false},     {"  DataMatrix ", BARCODE_DATAMATRIX, false},
        {"qrcode", BARCODE_QRCODE, false},      {"msi-plessey", BARCODE_MSI_PLESSEY, false},
        {"gs1-128", BARCODE_GS1_128, true},     {"dbar-exp", BARCODE_DBAR_EXP, true},
        {"hanxin", BARCODE_HANXIN, false},      {"eanx-cc", BARCODE_EANX_CC, true},
    };
    // Some names appear twice across the command-line and library lists; each row is looked up on
    // its own, so a repeat just runs the same checks again.
    for (const auto& r : rows)
        QTest::newRow(r.name) << QString::fromLatin1(r.name) << r.id << r.gs1;
}

void TestZint::namesAnswer()
{
    QFETCH(QString, name);
    QFETCH(int, id);
    QFETCH(bool, gs1);
    // "  DataMatrix " and "QR Code" must resolve too, so lookup accepts spacing and capitals
    // around and within the names listed.
    const Kind* k = kindNamed(name);
    QVERIFY(k);
    QCOMPARE(k->id, id);
    // The Gs1 bit of the options must match the table, so gs1-qr and qr share an id and differ
    // only in this flag.
    QCOMPARE(bool(k->options & Gs1), gs1);
    // The upper-case form must find the same row, so lookup ignores case.
    QCOMPARE(kindNamed(name.toUpper()), k);
    QVERIFY(!kindNamed(QStringLiteral("no-such-symbology")));
    // The window's buttons keep their names; the jobs' lookup leaves them be.
    QVERIFY(!jobs::libraryKindNamed(QStringLiteral("code128")));
    QVERIFY(!jobs::libraryKindNamed(QStringLiteral("EAN-13")));
    QCOMPARE(jobs::libraryKindNamed(name), k);
}

// The window's own symbologies are rows of the kinds table: every name the
// window, the command line and the library know one by leads to one row,
// which names the encoder, the picture area and the button the window has.
void TestZint::windowsSymbologiesAreRows_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("title");
    QTest::addColumn<int>("own");
    QTest::addColumn<int>("surface");
    QTest::addColumn<bool>("button");
    // Each row: the lookup name, the title shown, the Own enumerator the window uses, the picture
    // surface it draws on, and whether the window has a button for it.
    const struct {
        const char* name;
        const char* title;
        Own own;
        jobs::SurfaceId surface;
        bool button;
    } rows[] = {
        {"code39", "Code 39", Own::Code39, jobs::SurfaceId::Picture1, true},
        {"itf", "Interleaved 2 of 5", Own::Interleaved2of5, jobs::SurfaceId::Picture1, true},
        {"code128", "Code 128", Own::Code128, jobs::SurfaceId::Picture1, true},
        {"codabar", "Codabar", Own::Codabar, jobs::SurfaceId::Picture1, true},
        {"ean13", "EAN-13", Own::Ean13, jobs::SurfaceId::picEan, true},
        {"jan13", "JAN-13", Own::Jan13, jobs::SurfaceId::picEan, true},
        {"isbn", "ISBN", Own::Isbn, jobs::SurfaceId::picEan, true},
        {"upca", "UPC-A", Own::UpcA, jobs::SurfaceId::picUPC, true},
        {"ean8", "EAN-8", Own::Ean8, jobs::SurfaceId::picEan, false},
    };
    for (const auto& r : rows)
        QTest::newRow(r.name) << QString::fromLatin1(r.name) << QString::fromLatin1(r.title) << int(r.own)
                              << int(r.surface) << r.button;
}

void TestZint::windowsSymbologiesAreRows()
{
    QFETCH(QString, name);
    QFETCH(QString, title);
    QFETCH(int, own);
    QFETCH(int, surface);
    QFETCH(bool, button);
    // Every lookup below must reach this one row, by pointer: there is one row per window
    // symbology, never a copy of it.
    const Kind* row = kindNamed(name);
    QVERIFY(row);
    QCOMPARE(QString::fromUtf8(row->title), title);
    QCOMPARE(int(row->own), own);
    QCOMPARE(row->button, button);
    // kindOf and windowKinds() are both indexed by the Own value, so the enum's order and the
    // vector's order must agree.
    QCOMPARE(&jobs::kindOf(Own(own)), row);
    QCOMPARE(jobs::windowKinds()[size_t(own)], row);
    QCOMPARE(jobs::symbologyNamed(name), row);
    // The title works as a name in both lookups, as the window and the command line show titles.
    QCOMPARE(jobs::symbologyNamed(title), row);
    QCOMPARE(kindNamed(title), row);
    // Library kinds draw on picSymbol; these rows name Picture1, picEan or picUPC instead, as the
    // table above sets out.
    QCOMPARE(int(jobs::surfaceFor(*row)), surface);
    // -t takes the window's encoder by the names of its buttons alone.
    QCOMPARE(jobs::symbologyFromName(name), button ? row : nullptr);
    QCOMPARE(jobs::symbologyFromName(title.toLower()), button ? row : nullptr);
    // Nine rows, each once; every other row is libzint's alone.
    QCOMPARE(jobs::windowKinds().size(), size_t(Own::None));
    QCOMPARE(size_t(std::ranges::count_if(kinds(), [](const Kind& k) { return k.own != Own::None; })),
             jobs::windowKinds().size());
}

void TestZint::readsBack_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("data");
    QTest::addColumn<QString>("ecc");
    QTest::addColumn<int>("size");
    QTest::addColumn<QString>("addon");
    QTest::addColumn<QString>("reading"); // as ZXing-cpp returns it
    // An empty QString leaves an option unset. The size column is 0 in every row here, which
    // leaves the size to the library.
    const QString none;
    QTest::newRow("qr") << "qr" << "https://example.org/asset/4711" << none << 0 << none
                        << "https://example.org/asset/4711";
    QTest::newRow("qr lines") << "qr" << "Line one\nLine two" << "H" << 0 << none << "Line one\nLine two";
    QTest::newRow("qr utf-8 eci") << "qr" << QString::fromUtf8("Grüße € 日本") << none << 0 << none
                                  << QString::fromUtf8("Grüße € 日本");
    QTest::newRow("microqr") << "microqr" << "12345" << none << 0 << none << "12345";
    QTest::newRow("datamatrix") << "datamatrix" << "Part 4711, lot 0815" << none << 0 << none
                                << "Part 4711, lot 0815";
    QTest::newRow("datamatrix utf-8") << "datamatrix" << QString::fromUtf8("Ελληνικά") << none << 0 << none
                                      << QString::fromUtf8("Ελληνικά");
    QTest::newRow("aztec") << "aztec" << "Ticket 12 A" << "50%" << 0 << none << "Ticket 12 A";
    QTest::newRow("pdf417") << "pdf417" << "ID 0042 / Jane Doe" << "5" << 0 << none << "ID 0042 / Jane Doe";
    QTest::newRow("maxicode") << "maxicode" << "Parcel 42 to Leeds" << none << 0 << none << "Parcel 42 to Leeds";
    // AI (01) is fixed at 14 digits and needs no separator, so "01…" runs straight into "10". AI
    // (10) is variable-length and followed by (17), so the group separator closes it.
    QTest::newRow("gs1-128") << "gs1-128" << "[01]09501101530003[10]AB12[17]261231" << none << 0 << none
                             << "010950110153000310AB12" + kGs + "17261231";
    // Both AIs are of fixed length, so the reading carries no separator at all.
    QTest::newRow("gs1-128 fixed last") << "gs1-128" << "[01]09501101530003[17]261231" << none << 0 << none
                                        << "0109501101530003" "17261231";
    QTest::newRow("gs1-datamatrix") << "gs1-datamatrix" << "[01]09501101530003[10]AB12[17]261231" << none << 0
                                    << none << "010950110153000310AB12" + kGs + "17261231";
    // As printed on cases, the AIs in parentheses: the same symbol as in brackets.
    QTest::newRow("gs1-128 parentheses") << "gs1-128"
                                         << "(01)09501101530003(17)261231(10)LOT7A" << none << 0 << none
                                         << "0109501101530003"
                                            "17261231"
                                            "10LOT7A";
    QTest::newRow("gs1-datamatrix parentheses") << "gs1-datamatrix"
                                                << "(01)09501101530003(10)AB12(17)261231" << none << 0 << none
                                                << "010950110153000310AB12" + kGs + "17261231";
    // For DataBar Expanded the reading column keeps the AIs in parentheses, as ZXing-cpp returns
    // them for this symbology, whatever brackets the data was typed in.
    QTest::newRow("databar-expanded parentheses")
        << "databar-expanded"
        << "(01)09501101530003(3103)001750" << none << 0 << none << "(01)09501101530003(3103)001750";
    QTest::newRow("gs1-qr") << "gs1-qr" << "[01]09501101530003[17]261231" << none << 0 << none
                            << "0109501101530003" "17261231";
    // Thirteen digits in, fourteen read: the check digit is added to the symbol.
    QTest::newRow("databar") << "databar" << "0950110153000" << none << 0 << none << "09501101530003";
    QTest::newRow("databar check digit") << "databar" << "09501101530003" << none << 0 << none << "09501101530003";
    QTest::newRow("databar-expanded") << "databar-expanded" << "[01]09501101530003[3103]001750" << none << 0
                                      << none << "(01)09501101530003(3103)001750";
    // The EAN-8 check digit: weights 3,1,3,… from the left give 15+9+0+1+6+3+12 = 46, so the check
    // digit is 4 and "5901234" reads as "59012344".
    QTest::newRow("ean8") << "ean8" << "5901234" << none << 0 << none << "59012344";
    QTest::newRow("ean8 check digit") << "ean8" << "59012344" << none << 0 << none << "59012344";
    // The add-on is read after a space, as ZXing-cpp reports add-ons when they are switched on in
    // zxingRead.
    QTest::newRow("ean8 addon") << "ean8" << "5901234" << none << 0 << "12" << "59012344 12";
    QTest::newRow("upce") << "upce" << "0123456" << none << 0 << none << "01234565";
    QTest::newRow("upce addon") << "upce" << "01234565" << none << 0 << "12345" << "01234565 12345";
    QTest::newRow("ean13 addon") << "ean13" << "5901234123457" << none << 0 << "12" << "5901234123457 12";
    QTest::newRow("upca addon") << "upca" << "01234567890" << none << 0 << "12345" << "012345678905 12345";
    QTest::newRow("isbn hyphens") << "isbn" << "978-0-306-40615-7" << none << 0 << "51995"
                                  << "9780306406157 51995";
    // An ISBN-10 is carried as 978 plus its first nine digits and a new EAN check digit. The
    // weighted sum of 978030640615 is 93, so the check digit is 7: "9780306406157".
    QTest::newRow("isbn-10") << "isbn" << "0-306-40615-2" << none << 0 << none << "9780306406157";
    // Spaced and hyphenated as printed under the bars, as the command line takes them.
    QTest::newRow("ean13 as printed") << "ean13"
                                      << "5 901234 123457" << none << 0 << none << "5901234123457";
    QTest::newRow("ean8 as printed") << "ean8"
                                     << "5901-2344" << none << 0 << none << "59012344";
    QTest::newRow("upca as printed") << "upca"
                                     << "0 12345 67890 5" << none << 0 << none << "012345678905";
    QTest::newRow("upce as printed") << "upce"
                                     << "0 123456 5" << none << 0 << none << "01234565";
    // An ISBN-10 whose own check digit is 0 still converts: only its first nine digits are kept,
    // with a new EAN check digit.
    QTest::newRow("isbn-10 ending in 0") << "isbn"
                                         << "0-306-40616-0" << none << 0 << none << "9780306406164";
    // The main window's own four, as the library draws them; Codabar also
    // within the start and stop letters printed, which decoders leave out.
    QTest::newRow("codabar") << "codabar"
                             << "31234000123456" << none << 0 << none << "31234000123456";
    // The start and stop letters A and B are drawn into the symbol but left out of the decoder's
    // text, so the reading is the digits alone; the next row does the same with lower-case
    // letters.
    QTest::newRow("codabar start and stop") << "codabar"
                                            << "A31234000123456B" << none << 0 << none << "31234000123456";
    QTest::newRow("codabar start and stop, small") << "codabar"
                                                   << "c40156d" << none << 0 << none << "40156";
    QTest::newRow("code39 twin") << "code39"
                                 << "PART-39" << none << 0 << none << "PART-39";
    QTest::newRow("code128 twin") << "code128"
                                  << "Part 128" << none << 0 << none << "Part 128";
    // Interleaved 2 of 5 takes digits in pairs, so the odd "12345" is drawn and read with a
    // leading zero.
    QTest::newRow("itf twin, odd") << "itf"
                                   << "12345" << none << 0 << none << "012345";
    QTest::newRow("code93") << "code93" << "PART-93 A" << none << 0 << none << "PART-93 A";
    // Weights 3,1,3,… over the 13 digits sum to 109, so the check digit is 1.
    QTest::newRow("itf14") << "itf14" << "1234567890123" << none << 0 << none << "12345678901231";
    QTest::newRow("itf14 check digit") << "itf14" << "12345678901231" << none << 0 << none << "12345678901231";
    // EAN-14 is GS1 data, so the reading carries the AI (01) in front of the 14 digits.
    QTest::newRow("ean14 check digit") << "ean14" << "12345678901231" << none << 0 << none << "0112345678901231";
    // Numbers as printed on the case or the label, grouped by spaces or hyphens.
    QTest::newRow("itf14 as printed") << "itf14" << "1 54 00141 28876 3" << none << 0 << none << "15400141288763";
    QTest::newRow("ean14 as printed") << "ean14" << "1-54-00141-28876-3" << none << 0 << none
                                      << "0115400141288763";
    QTest::newRow("code128b") << "code128b" << "hello 128" << none << 0 << none << "hello 128";
    QTest::newRow("databar-stacked") << "databar-stacked" << "0950110153000" << none << 0 << none
                                     << "09501101530003";
    // SSCC-18 reads back with AI (00) in front of its 18 digits.
    QTest::newRow("sscc18") << "sscc18" << "12345678901234567" << none << 0 << none << "00123456789012345675";
    QTest::newRow("sscc18 check digit") << "sscc18" << "123456789012345675" << none << 0 << none
                                        << "00123456789012345675";
    QTest::newRow("sscc18 as printed") << "sscc18" << "1 0614141 123456789 7" << none << 0 << none
                                       << "00106141411234567897";
    // Kinds read as the symbology that carries them. HIBC: the data after
    // its "+" flag, upper case, with its modulo-43 check character.
    const QString hibc = QStringLiteral("+A123BJC5D6E71G");
    QTest::newRow("hibc-code128") << "hibc-code128" << "A123BJC5D6E71" << none << 0 << none << hibc;
    QTest::newRow("hibc-code128 lower case") << "hibc-code128" << "a123bjc5d6e71" << none << 0 << none << hibc;
    QTest::newRow("hibc-code39") << "hibc-code39" << "A123BJC5D6E71" << none << 0 << none << hibc;
    // Mod 43 over "+Z5": "+" is 41, "Z" 35 and "5" 5 in Code 39's character values; 81 mod 43 =
    // 38, which is the space. So the data ends in a space.
    QTest::newRow("hibc-code128 check a space") << "hibc-code128" << "Z5" << none << 0 << none << "+Z5 ";
    QTest::newRow("hibc-qr") << "hibc-qr" << "A123BJC5D6E71" << none << 0 << none << hibc;
    QTest::newRow("hibc-datamatrix") << "hibc-datamatrix" << "A123BJC5D6E71" << none << 0 << none << hibc;
    QTest::newRow("hibc-pdf417") << "hibc-pdf417" << "A123BJC5D6E71" << none << 0 << none << hibc;
    QTest::newRow("hibc-aztec") << "hibc-aztec" << "A123BJC5D6E71" << none << 0 << none << hibc;
    // Deutsche Post: Interleaved 2 of 5 with the check digit weighted 4 and 9.
    QTest::newRow("identcode") << "identcode" << "12345678901" << none << 0 << none << "123456789016";
    // Short numbers are padded with zeros to eleven digits before the check digit is added.
    QTest::newRow("identcode short") << "identcode" << "123" << none << 0 << none << "000000001236";
    QTest::newRow("leitcode") << "leitcode" << "1234567890123" << none << 0 << none << "12345678901236";
    QTest::newRow("dpd") << "dpd" << "%000393206219912345678101040" << none << 0 << none
                         << "%000393206219912345678101040";
    // A lower-case letter is read back in upper case.
    QTest::newRow("dpd lower case") << "dpd" << "%00039320621991234567810104a" << none << 0 << none
                                    << "%00039320621991234567810104A";
    // PZN: Code 39 of "-", the number and its modulo-11 check digit.
    QTest::newRow("pzn") << "pzn" << "1234562" << none << 0 << none << "-12345626";
    // Short numbers are padded to six digits with zeros in front before the check digit, which
    // here makes "-00001235".
    QTest::newRow("pzn short") << "pzn" << "123" << none << 0 << none << "-00001235";
    // Code 32: the number and its check digit in base 32.
    QTest::newRow("code32") << "code32" << "12345678" << none << 0 << none << "3PRM8N";
    // Even "1" fills the full six base-32 characters, with zeros in front.
    QTest::newRow("code32 short") << "code32" << "1" << none << 0 << none << "00000D";
    QTest::newRow("code39-extended") << "code39-extended" << "Hello World!" << none << 0 << none << "Hello World!";
}

void TestZint::readsBack()
{
    QFETCH(QString, name);
    QFETCH(QString, data);
    QFETCH(QString, ecc);
    QFETCH(int, size);
    QFETCH(QString, addon);
    QFETCH(QString, reading);
    // Each row's kind must have a decoder, since the whole test is a read-back.
    const Kind& k = kind(qPrintable(name));
    QVERIFY(k.decoder);
    // The set of surfaces the jobs draw on. A library kind lands on picSymbol, which the next
    // checks confirm by pointer.
    jobs::SymbolSurfaces surfaces;
    const jobs::SymbolResult symbol =
        jobs::drawSymbol(surfaces, k, data, {.addon = addon, .ecc = ecc, .symbolSize = size});
    QVERIFY2(symbol.ok(), qPrintable(symbol.message()));
    QCOMPARE(symbol.surface, &surfaces.picSymbol());
    // The reading the job reports must already equal what the decoder returns, so the program's
    // own statement of the content is tested alongside the picture.
    QCOMPARE(symbol.reading, reading);
    // At 3 pixels a module as exports make it, and from the SVG at 4.
    const formats::Rendered picture = formats::render(*symbol.surface, atPixels(3));
    QVERIFY2(picture.ok(), qPrintable(errors::textOf(picture.error)));
    QCOMPARE(zxingRead(picture.image, k.decoder), reading);
    QCOMPARE(zxingRead(svgPicture(*symbol.surface, 4), k.decoder), reading);
}

void TestZint::higherEccGivesLargerQr()
{
    // One set of surfaces is reused for every level; each draw replaces the last, and the width is
    // read right after it.
    jobs::SymbolSurfaces surfaces;
    const QString data = QStringLiteral("Asset 000123 / Building 4 / Room 17");
    // Each level at least as large as the one below, H larger than L.
    std::vector<int> widths;
    // eccLevels gives the levels from lowest to highest, as the last line pins down, so widths are
    // collected in that order.
    for (const QString& level : eccLevels(kind("qr"))) {
        QVERIFY(jobs::drawSymbol(surfaces, kind("qr"), data, {.ecc = level}).ok());
        widths.push_back(surfaces.picSymbol().imageWidth());
    }
    // Sorted allows two neighbouring levels to give the same width; the next check still requires
    // H to be strictly larger than L.
    QVERIFY(std::is_sorted(widths.begin(), widths.end()));
    QVERIFY(widths.back() > widths.front());
    QCOMPARE(eccLevels(kind("qr")), QStringList({"L", "M", "Q", "H"}));
}

void TestZint::symbolSizeGivesThatSize_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("size");
    QTest::addColumn<QString>("sizeName");
    // The quiet zone is given separately in modules, on each side.
    QTest::addColumn<QSize>("modules"); // the symbol's own, quiet zones left out
    QTest::addColumn<int>("quiet");
    // The size index is 1-based: version 5 is size 5, and its title "37x37 (version 5)" is the
    // fifth entry of symbolSizes.
    QTest::newRow("qr version 5") << "qr" << 5 << "37x37 (version 5)" << QSize(37, 37) << 4;
    QTest::newRow("qr version 1") << "qr" << 1 << "21x21 (version 1)" << QSize(21, 21) << 4;
    QTest::newRow("microqr M3") << "microqr" << 3 << "15x15 (M3)" << QSize(15, 15) << 2;
    QTest::newRow("datamatrix 32x32") << "datamatrix" << 10 << "32x32" << QSize(32, 32) << 1;
    // 16x48 means 16 rows by 48 columns, so QSize takes 48 as the width and 16 as the height.
    QTest::newRow("datamatrix 16x48") << "datamatrix" << 30 << "16x48" << QSize(48, 16) << 1;
    QTest::newRow("aztec compact 2") << "aztec" << 2 << "19x19 (compact, 2 layers)" << QSize(19, 19) << 0;
}

void TestZint::symbolSizeGivesThatSize()
{
    QFETCH(QString, name);
    QFETCH(int, size);
    QFETCH(QString, sizeName);
    QFETCH(QSize, modules);
    QFETCH(int, quiet);
    const Kind& k = kind(qPrintable(name));
    // QList::value returns an empty string for an index out of range, so a size beyond the list
    // fails the compare instead of crashing.
    QCOMPARE(symbolSizes(k).value(size - 1), sizeName);
    jobs::SymbolSurfaces surfaces;
    // "12" is short enough for the smallest size in every row, so the size asked is the size
    // drawn.
    const jobs::SymbolResult symbol =
        jobs::drawSymbol(surfaces, k, QStringLiteral("12"), {.symbolSize = size});
    QVERIFY2(symbol.ok(), qPrintable(symbol.message()));
    const QImage image = surfaces.picSymbol().Image();
    // The image is the symbol plus its quiet zone on both sides: version 5 gives 37 + 2 × 4 = 45
    // square; 16x48 gives 50 × 18.
    QCOMPARE(image.size(), modules + QSize(2 * quiet, 2 * quiet));
    // The quiet zone is paper, the symbol's corner ink (every one of these
    // has a finder or a border in its top-left or bottom-left corner).
    QVERIFY(!testing::anyDark(image, QRect(0, 0, image.width(), quiet)));
    // A strip two columns wide down the symbol's left edge must hold ink. For Aztec the quiet zone
    // is 0, so the strip starts at the image's own edge.
    QVERIFY(testing::anyDark(image, QRect(quiet, quiet, 2, modules.height())));
}

void TestZint::addonPresentInDecode()
{
    // With and without: the add-on is what the scanner reads beyond the main symbol.
    jobs::SymbolSurfaces surfaces;
    const Kind& upce = kind("upce");
    // The plain symbol first, to set the width the add-on is measured against.
    QVERIFY(jobs::drawSymbol(surfaces, upce, QStringLiteral("0123456"), {}).ok());
    const int plain = surfaces.picSymbol().imageWidth();
    QCOMPARE(zxingRead(formats::render(surfaces.picSymbol(), atPixels(3)).image, upce.decoder),
             QStringLiteral("01234565"));
    QVERIFY(
        jobs::drawSymbol(surfaces, upce, QStringLiteral("0123456"), {.addon = QStringLiteral("12")}).ok());
    // The add-on makes the symbol more than 20 pixels wider, so it is drawn and not only announced
    // in the reading.
    QVERIFY(surfaces.picSymbol().imageWidth() > plain + 20);
    QCOMPARE(zxingRead(formats::render(surfaces.picSymbol(), atPixels(3)).image, upce.decoder),
             QStringLiteral("01234565 12"));
    // "+" in the data is the same add-on.
    QVERIFY(jobs::drawSymbol(surfaces, upce, QStringLiteral("0123456+12"), {}).ok());
    QCOMPARE(surfaces.picSymbol().description(), QStringLiteral("01234565 12"));
}

void TestZint::quietZones_data()
{
    // Columns of paper left and right of the first and last bar or module.
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("data");
    QTest::addColumn<int>("left");
    QTest::addColumn<int>("right");
    // The quiet zones are in modules of the surface image: QR 4 each side, EAN-13 11 left and 7
    // right, and so on.
    QTest::newRow("qr 4") << "qr" << "quiet" << 4 << 4;
    QTest::newRow("datamatrix 1") << "datamatrix" << "quiet" << 1 << 1;
    QTest::newRow("ean13 11/7") << "ean13" << "590123412345" << 11 << 7;
    QTest::newRow("ean8 7/7") << "ean8" << "5901234" << 7 << 7;
    QTest::newRow("upce 9/7") << "upce" << "0123456" << 9 << 7;
    QTest::newRow("gs1-128 10/10") << "gs1-128" << "[01]09501101530003" << 10 << 10;
    QTest::newRow("code93 10/10") << "code93" << "QUIET" << 10 << 10;
}

void TestZint::quietZones()
{
    QFETCH(QString, name);
    QFETCH(QString, data);
    QFETCH(int, left);
    QFETCH(int, right);
    jobs::SymbolSurfaces surfaces;
    // showText is off, so the digits under the bars are not drawn; the left digit of EAN and UPC
    // sits in the quiet zone and would otherwise count as a bar.
    QVERIFY(jobs::drawSymbol(surfaces, kind(qPrintable(name)), data, {.showText = false}).ok());
    const QImage image = surfaces.picSymbol().Image();
    // first starts past the last column and last at -1, so an image with no ink leaves them there
    // and both compares fail.
    int first = image.width();
    int last = -1;
    for (int y = 0; y < image.height(); ++y) {
        // Every row is scanned and the extremes kept, so short bars, stacked rows and finder
        // patterns all count wherever their ink is.
        const std::vector<int> dark = testing::darkColumns(image, y);
        if (!dark.empty()) {
            first = std::min(first, dark.front());
            last = std::max(last, dark.back());
        }
    }
    QCOMPARE(first, left);
    // The right margin is the columns after the last ink: width - 1 - last. For a width of 113 and
    // last ink at 105 that is 7.
    QCOMPARE(image.width() - 1 - last, right);
}

void TestZint::retailStandardProportions()
{
    // At 0.33 mm a module the bars stand 22.85 mm: 69 modules, the guard bars
    // 5 modules longer, the digits under the bars between them.
    jobs::SymbolSurfaces surfaces;
    // Twelve digits, so the check digit is added; the digits under the bars are left on, as the
    // check below needs them.
    QVERIFY(jobs::drawSymbol(surfaces, kind("ean13"), QStringLiteral("590123412345"), {}).ok());
    const QImage image = surfaces.picSymbol().Image();
    const int guard = 11;    // the left guard's first bar, after the quiet zone
    const int digitBar = 17; // the first bar of the first left digit, 9 of set B: 0010111
    // darkRows gives the first and last dark row of a column. The guard bar runs from row 0 to 73
    // and the data bar from 0 to 68, so the guard reaches 73 - 68 = 5 rows lower.
    QCOMPARE(testing::darkRows(image, guard), std::make_pair(0, 73));
    const auto [top, bottom] = testing::darkRows(image, digitBar);
    QCOMPARE(top, 0);
    QCOMPARE(bottom, 68);
    // The digits sit below the short bars and above the picture's foot.
    QVERIFY(testing::anyDark(image, QRect(20, 70, 40, image.height() - 70)));
    // The picture's height must go past the guard bars' foot at row 73, so the digits are inside
    // it and not cut off.
    QVERIFY(image.height() > 74);
}

void TestZint::digitsInsideThePicture_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("data");
    QTest::addColumn<QString>("addon");
    const QString none;
    QTest::newRow("ean13") << "ean13" << "590123412345" << none;
    QTest::newRow("ean13 addon") << "ean13" << "590123412345" << "12";
    QTest::newRow("isbn addon") << "isbn" << "978-0-306-40615-7" << "51995";
    QTest::newRow("upca") << "upca" << "01234567890" << none;
    QTest::newRow("upca addon") << "upca" << "01234567890" << "12345";
    QTest::newRow("upce") << "upce" << "0123456" << none;
    QTest::newRow("upce addon") << "upce" << "0123456" << "12";
    QTest::newRow("ean8 addon") << "ean8" << "5901234" << "12";
}

// The digit printed left of an EAN or UPC symbol sits in its quiet zone,
// whole: no ink in the picture's outer columns, where a picture set beside
// another would cut it, at one pixel a module or more.
void TestZint::digitsInsideThePicture()
{
    QFETCH(QString, name);
    QFETCH(QString, data);
    QFETCH(QString, addon);
    jobs::SymbolSurfaces surfaces;
    const jobs::SymbolResult symbol =
        jobs::drawSymbol(surfaces, kind(qPrintable(name)), data, {.addon = addon});
    QVERIFY2(symbol.ok(), qPrintable(symbol.message()));
    // At each scale the outermost `pixels` columns, one module wide on either side, must be free
    // of ink: the left digit and the add-on must sit inside them.
    for (int pixels : {1, 3}) {
        const formats::Rendered picture = formats::render(*symbol.surface, atPixels(pixels));
        QVERIFY(picture.ok());
        const QImage& image = picture.image;
        QVERIFY2(!testing::anyDark(image, QRect(0, 0, pixels, image.height())), qPrintable(QString::number(pixels)));
        QVERIFY2(!testing::anyDark(image, QRect(image.width() - pixels, 0, pixels, image.height())),
                 qPrintable(QString::number(pixels)));
    }
}

// The colours of every pixel, or of every fill an SVG names.
std::set<QRgb> coloursOf(const QImage& image)
{
    // Any format, indexed, greyscale or with alpha, is converted to RGB32 first, so the colours
    // compare as opaque qRgb values and decoded files and painted images give sets that can be
    // compared.
    std::set<QRgb> colours;
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < rgb.height(); ++y)
        for (int x = 0; x < rgb.width(); ++x)
            colours.insert(rgb.pixel(x, y));
    return colours;
}

// Ultracode is a symbol of colours: each written in them, none merged into
// the greys of black ink (green and magenta were both grey 127).
void TestZint::ultracodeInItsColours()
{
    jobs::SymbolSurfaces surfaces;
    const jobs::SymbolResult symbol =
        jobs::drawSymbol(surfaces, kind("ultracode"), QStringLiteral("Ultracode 2026 colours"), {});
    QVERIFY2(symbol.ok(), qPrintable(symbol.message()));
    // The six colours the symbol may use: black, white, green, cyan, magenta and yellow. Every
    // file must contain exactly these, no more, so no grey blends of ink and no extra shades.
    const std::set<QRgb> expected = {qRgb(0, 0, 0),     qRgb(255, 255, 255), qRgb(0, 255, 0),
                                     qRgb(0, 255, 255), qRgb(255, 0, 255),   qRgb(255, 255, 0)};
    // Each raster format's bytes are loaded back with QImage::fromData, so the check covers what
    // the file holds rather than the picture in memory.
    for (formats::Format format : {formats::Format::Png, formats::Format::Bmp, formats::Format::Tiff}) {
        formats::ExportSettings settings = atPixels(2);
        settings.format = format;
        const formats::Encoded file = formats::encode(*symbol.surface, settings);
        QVERIFY2(file.ok(), qPrintable(errors::textOf(file.error)));
        QCOMPARE(coloursOf(QImage::fromData(file.bytes)), expected);
    }
    // Turned, the symbol keeps its colours and the paper the one asked: a
    // chosen background, or none.
    for (const bool transparent : {false, true}) {
        formats::ExportSettings turned = atPixels(2);
        // Turned a quarter turn on a yellow-orange paper: the top-left pixel is taken as the
        // paper.
        turned.shape.rotation = 90;
        turned.background = QColor(255, 204, 0);
        turned.transparent = transparent;
        const formats::Rendered picture = formats::render(*symbol.surface, turned);
        QVERIFY2(picture.ok(), qPrintable(errors::textOf(picture.error)));
        const QRgb corner = picture.image.pixel(0, 0);
        // Transparent paper has alpha 0; opaque paper has alpha 255 and exactly the chosen colour.
        QCOMPARE(qAlpha(corner), transparent ? 0 : 255);
        if (!transparent)
            QCOMPARE(QColor(corner), turned.background);
        std::set<QRgb> inks;
        for (int y = 0; y < picture.image.height(); ++y)
            for (int x = 0; x < picture.image.width(); ++x)
                inks.insert(picture.image.pixel(x, y));
        // With the paper's colour taken out, the other colours found must number one fewer than
        // the six expected.
        inks.erase(corner);
        QCOMPARE(inks.size(), expected.size() - 1);
    }
    formats::ExportSettings svg = atPixels(2);
    svg.format = formats::Format::Svg;
    const formats::Encoded svgFile = formats::encode(*symbol.surface, svg);
    QVERIFY(svgFile.ok());
    std::set<QRgb> fills;
    // Only six-digit hex fills are collected. The set must equal the six colours exactly, so a
    // fill the SVG names that the raster files do not use also fails.
    static const QRegularExpression fill(QStringLiteral("fill=\"(#[0-9a-fA-F]{6})\""));
    for (auto it = fill.globalMatch(QString::fromUtf8(svgFile.bytes)); it.hasNext();)
        fills.insert(QColor::fromString(it.next().captured(1)).rgb());
    QCOMPARE(fills, expected);
    // The SVG as Qt renders it at 2 pixels a module must give the same six colours.
    QCOMPARE(coloursOf(svgPicture(*symbol.surface, 2)), expected);
    // The PDF drawn again without smoothing, at 4 dots a module.
    formats::ExportSettings pdf = atPixels(2);
    pdf.format = formats::Format::Pdf;
    const formats::Encoded pdfFile = formats::encode(*symbol.surface, pdf);
    QVERIFY(pdfFile.ok());
    QTemporaryDir dir;
    QVERIFY(testing::writeFile(dir.filePath(QStringLiteral("u.pdf")), pdfFile.bytes));
    // execute returns pdftoppm's exit code, 0 on success. -singlefile writes u.png without a page
    // number, the name read back below.
    QCOMPARE(QProcess::execute(QStringLiteral("pdftoppm"),
                               {QStringLiteral("-r"), QString::number(25.4 / 0.254 * 4), QStringLiteral("-aa"),
                                QStringLiteral("no"), QStringLiteral("-aaVector"), QStringLiteral("no"),
                                QStringLiteral("-png"), QStringLiteral("-singlefile"), dir.filePath(QStringLiteral("u.pdf")),
                                dir.filePath(QStringLiteral("u"))}),
             0);
    QCOMPARE(coloursOf(QImage(dir.filePath(QStringLiteral("u.png")))), expected);
}

// The heights of the dark runs down every column, in pixels.
std::set<int> runHeights(const QImage& image)
{
    // Each column is scanned top to bottom and every dark run's length is kept; the set holds each
    // distinct height once, whichever column it came from.
    std::set<int> heights;
    for (int x = 0; x < image.width(); ++x) {
        int run = 0;
        // y runs one past the last row, so a run that reaches the bottom edge is recorded on that
        // extra step.
        for (int y = 0; y <= image.height(); ++y) {
            if (y < image.height() && testing::isDark(image.pixel(x, y))) {
                ++run;
            } else if (run > 0) {
                heights.insert(run);
                run = 0;
            }
        }
    }
    return heights;
}

void TestZint::libraryBarsTakeTheHeightAsked_data()
{
    // Kinds whose bars libzint's layout sets between whole modules (below
    // their text, or at a postal code's fractional heights) as well as on them.
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("data");
    // GS1-128 and Code 93 have text under their bars; POSTNET and Australia Post have bars of
    // fractional heights. Both cases test heights that fall between whole modules.
    QTest::newRow("GS1-128") << "gs1-128" << "[01]09501101530003";
    QTest::newRow("Code 93") << "code93" << "ABC-123";
    QTest::newRow("POSTNET") << "postnet" << "12345678901";
    QTest::newRow("Australia Post") << "auspost" << "12345678";
}

void TestZint::libraryBarsTakeTheHeightAsked()
{
    QFETCH(QString, name);
    QFETCH(QString, data);
    const Kind& k = kind(qPrintable(name));
    jobs::SymbolSurfaces surfaces;
    const jobs::SymbolResult drawn = jobs::drawSymbol(surfaces, k, data, {});
    QVERIFY2(drawn.ok(), qPrintable(drawn.message()));
    formats::ExportSettings settings = atPixels(3);
    // A bar height of 12 mm asked at 300 dpi: 12 × 300 / 25.4 = 141.73, so the tallest bar must be
    // 142 dots, give or take one.
    settings.shape.barHeightMm = 12;
    const formats::Rendered picture = formats::render(surfaces.picSymbol(), settings);
    QVERIFY2(picture.ok(), qPrintable(errors::textOf(picture.error)));
    // The tallest bar is the height asked, to the dot its edges round to.
    const std::set<int> heights = runHeights(picture.image);
    QVERIFY(!heights.empty());
    const int dots = int(std::lround(12 * 300 / 25.4));
    QVERIFY2(std::abs(*heights.rbegin() - dots) <= 1, qPrintable(QString::number(*heights.rbegin())));
}

void TestZint::postalBarsAtTheirHeights_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("data");
    QTest::addColumn<QList<double>>("modules"); // each bar's height, as libzint sets them by the standard
    // Heights in modules, as libzint sets them by the standard.
    QTest::newRow("auspost") << "auspost" << "12345678" << QList<double>{10, 6.3, 2.6};
    QTest::newRow("postnet") << "postnet" << "12345" << QList<double>{5.375, 2.15};
    QTest::newRow("rm4scc") << "rm4scc" << "W1J0TR01" << QList<double>{8.49331, 5.32913, 2.16496};
}

// Postal bars were rounded to whole modules (Australia Post's 10, 6.3 and
// 2.6 became 11, 7 and 3): each file draws them at their heights, a pixel
// file rounded at its own pixels, here 10 a module.
void TestZint::postalBarsAtTheirHeights()
{
    QFETCH(QString, name);
    QFETCH(QString, data);
    QFETCH(QList<double>, modules);
    // Ten pixels a module, so the heights in modules become pixels by multiplying by ten.
    constexpr int k = 10;
    std::set<int> expected;
    // Rounded to whole pixels: Australia Post's 10, 6.3 and 2.6 give 100, 63 and 26; POSTNET's
    // 5.375 and 2.15 give 54 and 22, since lround rounds 21.5 up; RM4SCC gives 85, 53 and 22.
    for (double h : modules)
        expected.insert(int(std::lround(h * k)));
    // Checks both ways within the tolerance: each measured height near some expected one, and each
    // expected height measured. An extra height, such as a grey edge row read as ink, and a
    // missing bar height both fail.
    const auto near = [&expected](const std::set<int>& measured, int tolerance) {
        for (int h : measured)
            if (std::ranges::none_of(expected, [&](int e) { return std::abs(h - e) <= tolerance; }))
                return false;
        for (int e : expected)
            if (std::ranges::none_of(measured, [&](int h) { return std::abs(h - e) <= tolerance; }))
                return false;
        return true;
    };
    // Lists the heights measured, joined by spaces, for the failure message.
    const auto show = [](const std::set<int>& heights) {
        QStringList list;
        for (int h : heights)
            list << QString::number(h);
        return list.join(u' ');
    };
    jobs::SymbolSurfaces surfaces;
    const jobs::SymbolResult symbol = jobs::drawSymbol(surfaces, kind(qPrintable(name)), data, {});
    QVERIFY2(symbol.ok(), qPrintable(symbol.message()));
    // The pixel file: each edge rounded to its pixels, in ink alone.
    const formats::Rendered picture = formats::render(*symbol.surface, atPixels(k));
    QVERIFY(picture.ok());
    const std::set<int> png = runHeights(picture.image);
    QVERIFY2(near(png, 1), qPrintable(show(png)));
    // Only pure black and white: bar edges are rounded to whole pixels, not blended into grey.
    QVERIFY(coloursOf(picture.image) == (std::set<QRgb>{qRgb(0, 0, 0), qRgb(255, 255, 255)}));
    // The SVG and the PDF, drawn again at 10 pixels a module.
    const std::set<int> svg = runHeights(svgPicture(*symbol.surface, k));
    QVERIFY2(near(svg, 1), qPrintable(show(svg)));
    // The PDF is vector, so its resolution comes from pdftoppm's -r: 25.4 / 0.254 × 10 = 1000 dpi,
    // ten dots a module.
    formats::ExportSettings pdf = atPixels(1);
    pdf.format = formats::Format::Pdf;
    const formats::Encoded pdfFile = formats::encode(*symbol.surface, pdf);
    QVERIFY(pdfFile.ok());
    QTemporaryDir dir;
    QVERIFY(testing::writeFile(dir.filePath(QStringLiteral("p.pdf")), pdfFile.bytes));
    // Smoothing is left at pdftoppm's default here; the one-pixel tolerance covers how its edges
    // round.
    QCOMPARE(QProcess::execute(QStringLiteral("pdftoppm"),
                               {QStringLiteral("-r"), QString::number(25.4 / 0.254 * k), QStringLiteral("-png"),
                                QStringLiteral("-singlefile"), dir.filePath(QStringLiteral("p.pdf")),
                                dir.filePath(QStringLiteral("p"))}),
             0);
    const std::set<int> pdfHeights = runHeights(QImage(dir.filePath(QStringLiteral("p.png"))));
    QVERIFY2(near(pdfHeights, 1), qPrintable(show(pdfHeights)));
}

// The window, print and sheets draw a symbol through a painter at any scale:
// a postal bar whose top or foot falls between device pixels is given whole
// pixels of ink, never a row of grey, whether or not the painter smooths.
void TestZint::postalBarsCrispWhereverScaled_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("data");
    QTest::addColumn<double>("scale");
    QTest::addColumn<int>("quarterTurns");
    QTest::addColumn<bool>("smoothing"); // the painter's own hint, as the caller left it
    QTest::newRow("auspost 1.5") << "auspost" << "12345678" << 1.5 << 0 << false;
    QTest::newRow("postnet 2.25, smoothing") << "postnet" << "12345" << 2.25 << 0 << true;
    QTest::newRow("rm4scc 1.5, turned") << "rm4scc" << "W1J0TR01" << 1.5 << 1 << true;
}

void TestZint::postalBarsCrispWhereverScaled()
{
    QFETCH(QString, name);
    QFETCH(QString, data);
    QFETCH(double, scale);
    QFETCH(int, quarterTurns);
    QFETCH(bool, smoothing);
    jobs::SymbolSurfaces surfaces;
    const jobs::SymbolResult symbol = jobs::drawSymbol(surfaces, kind(qPrintable(name)), data, {});
    QVERIFY2(symbol.ok(), qPrintable(symbol.message()));
    // The recording holds the drawing as operations and points. Its points list is non-empty
    // because postal bars are recorded as polygons.
    const std::shared_ptr<const draw::Recording> recording = symbol.surface->recording();
    QVERIFY(recording);
    QVERIFY(!recording->ops.points.empty());

    // Qt's *= appends the next transform, so points are scaled, then turned, then shifted.
    QTransform transform;
    transform.scale(scale, scale);
    transform *= QTransform().rotate(90.0 * quarterTurns);
    // The bounds of the scaled and turned drawing, rounded outward to whole pixels. A quarter turn
    // puts x below zero: 100 × 20 at 1.5 becomes 150 × 30, then spans x from -30 to 0.
    const QRect bounds = transform.mapRect(QRectF(QPointF(0, 0), QSizeF(recording->size))).toAlignedRect();
    // Shifting by minus the bounds' top-left corner brings the drawing back to the image's origin,
    // so nothing is drawn off the image.
    transform *= QTransform::fromTranslate(-bounds.left(), -bounds.top());
    QImage image(bounds.size(), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    // The painter's smoothing is set from the row, as a caller's painter might have it; the bars
    // must be crisp either way.
    painter.setRenderHint(QPainter::Antialiasing, smoothing);
    painter.setTransform(transform);
    // The whole recording is replayed, in a rect of its own size, under the painter's transform.
    draw::replayRecording(painter, *recording, QRect(QPoint(0, 0), recording->size), {});
    painter.end();

    // The bars' area: every corner of every postal bar, as drawn.
    QPolygonF corners;
    for (const QPointF& p : recording->ops.points)
        corners << transform.map(p);
    // toAlignedRect rounds outward to whole pixels; the intersection keeps the area inside the
    // image.
    const QRect bars = corners.boundingRect().toAlignedRect().intersected(image.rect());
    QVERIFY(!bars.isEmpty());
    // Only black and white in that area: a grey pixel would be a bar edge left between device
    // pixels.
    QCOMPARE(coloursOf(image.copy(bars)), (std::set<QRgb>{qRgb(0, 0, 0), qRgb(255, 255, 255)}));
    // And no bar rounded away: the middle of each is ink.
    for (const auto& op : recording->ops.list)
        if (const auto* polygon = std::get_if<draw::Ops::Polygon>(&op)) {
            QPolygonF shape;
            for (int i = 0; i < polygon->count; ++i)
                shape << recording->ops.points[size_t(polygon->first + i)];
            const QPointF middle = transform.map(shape.boundingRect().center());
            QVERIFY(image.rect().contains(int(std::floor(middle.x())), int(std::floor(middle.y()))));
            QCOMPARE(image.pixel(int(std::floor(middle.x())), int(std::floor(middle.y()))), qRgb(0, 0, 0));
        }
}

void TestZint::badDataRefusedPlainly_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("data");
    QTest::addColumn<QString>("ecc");
    QTest::addColumn<int>("size");
    QTest::addColumn<QString>("addon");
    // A message beginning with "^" is a regular expression without that caret, matched anywhere in
    // the message; other messages must match exactly.
    QTest::addColumn<QString>("message"); // exactly, or a pattern when it starts with ^
    const QString none;
    QTest::newRow("ean13 letter") << "ean13"
                                  << "59012341234a" << none << 0 << none
                                  << "EAN-13 takes digits only: 'a' at position 12 is not one";
    QTest::newRow("ean13 check digit") << "ean13" << "5901234123458" << none << 0 << none
                                       << "The check digit is 7, not 8";
    QTest::newRow("ean13 length") << "ean13"
                                  << "59012341234" << none << 0 << none
                                  << "Enter 12 digit number for EAN-13, or 13 with the check digit: 11 given";
    QTest::newRow("ean8 check digit") << "ean8" << "59012342" << none << 0 << none
                                      << "The check digit is 4, not 2";
    QTest::newRow("itf14 check digit") << "itf14" << "12345678901234" << none << 0 << none
                                       << "The check digit is 1, not 4";
    QTest::newRow("sscc18 check digit") << "sscc18" << "123456789012345671" << none << 0 << none
                                        << "The check digit is 5, not 1";
    // Spaces are dropped before the digits are checked, so the spaced form meets the same
    // check-digit test.
    QTest::newRow("itf14 as printed, check digit") << "itf14" << "1 54 00141 28876 4" << none << 0 << none
                                                   << "The check digit is 3, not 4";
    QTest::newRow("itf14 length") << "itf14" << "154001412887630" << none << 0 << none
                                  << "ITF-14 takes 13 digits, or 14 with the check digit; this is 15 digits";
    QTest::newRow("itf14 letter with the check digit")
        << "itf14" << "1540014128876A" << none << 0 << none
        << "Invalid character \"A\" at position 14: ITF-14 takes digits only";
    // A trailing space is named by its code point, U+0020, at position 15.
    QTest::newRow("itf14 trailing space") << "itf14" << "15400141288763 " << none << 0 << none
                                          << "Invalid character U+0020 at position 15: ITF-14 takes digits only";
    QTest::newRow("ean14 length") << "ean14" << "1 54 00141 28876 30" << none << 0 << none
                                  << "EAN-14 takes 13 digits, or 14 with the check digit; this is 15 digits";
    QTest::newRow("sscc18 length") << "sscc18" << "1234567890123456789" << none << 0 << none
                                   << "SSCC-18 takes 17 digits, or 18 with the check digit; this is 19 digits";
    QTest::newRow("sscc18 letter with the check digit")
        << "sscc18" << "12345678901234567X" << none << 0 << none
        << "Invalid character \"X\" at position 18: SSCC-18 takes digits only";
    QTest::newRow("upce system") << "upce"
                                 << "2123456" << none << 0 << none
                                 << "UPC-E starts with 0 or 1: this starts with 2";
    QTest::newRow("isbn check digit") << "isbn" << "978-0-306-40615-8" << none << 0 << none
                                      << "The check digit is 7, not 8";
    QTest::newRow("isbn letter") << "isbn"
                                 << "978-0-3O6-40615-7" << none << 0 << none
                                 << "ISBN takes digits only: 'O' at position 8 is not one";
    // "A1234": the start letter at position 1 has no stop letter at the other end.
    QTest::newRow("codabar start without stop") << "codabar"
                                                << "A1234" << none << 0 << none
                                                << "Codabar takes start and stop letters at both ends or at "
                                                   "neither: \"A\" at position 1 has no partner";
    QTest::newRow("codabar character, where typed")
        << "codabar"
        << "12#4" << none << 0 << none
        << "Invalid character \"#\" at position 3: Codabar takes digits "
           "and - $ : / . + between its start and stop letters";
    // Only the start of the words is pinned; the regex stands alone in the column.
    QTest::newRow("codabar character within letters")
        << "codabar"
        << "A12E4B" << none << 0 << none << "^\"E\" at position 4";
    QTest::newRow("addon length") << "ean13" << "590123412345" << none << 0 << "123"
                                  << "An add-on is 2 or 5 digits, not \"123\"";
    QTest::newRow("addon where none") << "qr" << "x" << none << 0 << "12"
                                      << "QR Code takes no add-on";
    // "[01]" and 14 digits make 18 characters, so the unclosed "[" is at 19.
    QTest::newRow("gs1 unclosed") << "gs1-128" << "[01]09501101530003[17" << none << 0 << none
                                  << "Unbalanced bracket at position 19: \"[\" is never closed";
    QTest::newRow("gs1 stray close") << "gs1-datamatrix" << "[01]09501101530003]17[261231" << none << 0 << none
                                     << "Unbalanced bracket at position 19: \"]\" closes no AI";
    // A composite's part after the "|" is counted where it stands in the data typed.
    QTest::newRow("composite part unclosed") << "gs1-128-cc"
                                             << "[01]09501101530003|[10" << none << 0 << none
                                             << "Unbalanced bracket at position 20: \"[\" is never closed";
    // 18 characters, the "|" and "[10]AB" make 25, so "[2X]" begins at 26.
    QTest::newRow("composite part's AI not digits") << "gs1-128-cc"
                                                    << "[01]09501101530003|[10]AB[2X]7" << none << 0 << none
                                                    << "The AI at position 26 is not 2 to 4 digits: [2X]";
    QTest::newRow("gs1 no ai")
        << "databar-expanded"
        << "0950110153000" << none << 0 << none
        << "GS1 data begins with an AI in brackets or parentheses, such as [01] or (01)";
    // The AIs in parentheses as printed: a parenthesis of no AI could be the data's or a typing slip.
    QTest::newRow("gs1 parentheses in the data")
        << "gs1-128"
        << "(01)09501101530003(10)A(B)" << none << 0 << none
        << "\"(\" at position 24 is no AI's: with the AIs in parentheses, "
           "the data can hold none; put the AIs in brackets, such as [10], "
           "to keep it";
    QTest::newRow("gs1 parentheses unclosed")
        << "gs1-datamatrix"
        << "(01)09501101530003(17" << none << 0 << none << "^\"\\(\" at position 19 is no AI's";
    QTest::newRow("gs1 parentheses and brackets")
        << "gs1-qr"
        << "(01)09501101530003[17]261231" << none << 0 << none
        << "GS1 data has its AIs in parentheses or in brackets, not both: "
           "\"[\" at position 19";
    // 14 digits after "(01)": the last, the check digit, is at position 18.
    QTest::newRow("gs1 parentheses, check digit") << "gs1-128"
                                                  << "(01)09501101530004(17)261231" << none << 0 << none
                                                  << "The check digit of AI (01) at position 18 is 3, not 4";
    QTest::newRow("gs1 parentheses, a GS1 rule") << "gs1-128"
                                                 << "(01)09501101530003(17)261331" << none << 0 << none
                                                 << "^Invalid month '13' in AI \\(17\\) at position 25";
    QTest::newRow("gs1 ai length") << "gs1-qr" << "[01]123" << none << 0 << none << "^AI \\(01\\)";
    QTest::newRow("databar too long") << "databar" << "123456789012345" << none << 0 << none
                                      << "Too long for GS1 DataBar: at most 14 characters";
    // 3000 letters exceed QR Code's limit at level H for this data.
    QTest::newRow("qr too long at H") << "qr" << QString(3000, u'a') << "H" << 0 << none
                                      << "Too long for QR Code at level H: at most 1273 characters of this data";
    // At version 1 and level M, 30 letters exceed the 14 that fit.
    QTest::newRow("qr too long at a size") << "qr" << QString(30, u'a') << "M" << 1 << none
                                           << "Too long for QR Code at level M at size 21x21 (version 1): at most 14 "
                                              "characters of this data";
    QTest::newRow("maxicode too long") << "maxicode" << QString(200, u'x') << none << 0 << none
                                       << "^Too long for MaxiCode: at most \\d+ characters of this data";
    QTest::newRow("code93 non-ascii") << "code93" << QString::fromUtf8("AB€C") << none << 0 << none
                                      << "^Invalid character \"€\" at position 3";
    QTest::newRow("msi letter") << "msi" << "12A4" << none << 0 << none
                                << "Invalid character \"A\" at position 3: MSI Plessey takes digits only";
    QTest::newRow("code11 letter") << "code11" << "12-3x" << none << 0 << none
                                   << "Invalid character \"x\" at position 5: Code 11 takes digits and \"-\" only";
    QTest::newRow("postnet letter") << "postnet" << "1234a" << none << 0 << none
                                    << "Invalid character \"a\" at position 5: POSTNET takes digits only";
    QTest::newRow("ecc unknown") << "qr" << "x" << "Z" << 0 << none
                                 << "QR Code has no level \"Z\"; its levels are L, M, Q, H";
    QTest::newRow("size out of range") << "microqr" << "1" << none << 5 << none
                                       << "Micro QR Code has sizes 1 to 4, not 5";
    // A wrong length is said as the lengths the symbology takes, never as
    // "at most 0 characters".
    QTest::newRow("dpd 3") << "dpd" << "ABC" << none << 0 << none
                           << "DPD Code takes 28 characters; this is 3 characters";
    QTest::newRow("dpd 27") << "dpd" << QString(27, u'1') << none << 0 << none
                            << "DPD Code takes 28 characters; this is 27 characters";
    QTest::newRow("dpd 30") << "dpd" << QString(30, u'1') << none << 0 << none
                            << "DPD Code takes 28 characters; this is 30 characters";
    QTest::newRow("vin 16") << "vin" << "1M8GDM9AXKP04278" << none << 0 << none
                            << "Vehicle Identification Number takes 17 characters; this is 16 characters";
    QTest::newRow("bc412 3") << "bc412" << "AB1" << none << 0 << none
                             << "BC412 takes 7 to 18 characters; this is 3 characters";
    QTest::newRow("auspost 9") << "auspost" << "123456789" << none << 0 << none
                               << "Australia Post Standard takes 8, 13, 16, 18 or 23 characters; this is 9 characters";
    QTest::newRow("auspost letter in the first 8")
        << "auspost" << "1234567A" << none << 0 << none
        << "Invalid character \"A\" at position 8: Australia Post Standard takes digits only in its first 8 "
           "characters";
    // libzint measures the length before the characters.
    QTest::newRow("msi many letters") << "msi" << QString(32000, u'A') << none << 0 << none
                                      << "Invalid character \"A\" at position 1: MSI Plessey takes digits only";
    // The emoji is one character in the count: position 2, not 3, although QString holds it as two
    // UTF-16 units.
    QTest::newRow("code93 emoji") << "code93" << QString::fromUtf8("A\U0001F600B") << none << 0 << none
                                  << QString::fromUtf8("^Invalid character \"\U0001F600\" at position 2");
    // Lengths libzint only warns about, which no reader of the standard takes.
    QTest::newRow("postnet 6") << "postnet" << "123456" << none << 0 << none
                               << "POSTNET takes 5, 9 or 11 characters; this is 6 characters";
    QTest::newRow("postnet 4") << "postnet" << "1234" << none << 0 << none
                               << "POSTNET takes 5, 9 or 11 characters; this is 4 characters";
    QTest::newRow("planet 12") << "planet" << "123456789012" << none << 0 << none
                               << "PLANET takes 11 or 13 characters; this is 12 characters";
    QTest::newRow("cepnet 7") << "cepnet" << "1234567" << none << 0 << none << "CEPNet takes 8 digits; this is 7 digits";
    // A size chosen that the data does not fit, which libzint enlarges.
    QTest::newRow("pdf417 2 columns") << "pdf417" << QString(1500, u'A') << none << 2 << none
                                      << "^Too long for PDF417 at size 2 data columns: at most \\d+ characters";
    QTest::newRow("micropdf417 1 column") << "micropdf417" << QString(40, u'A') << none << 1 << none
                                          << "^Too long for MicroPDF417 at size 1 data column: at most \\d+ characters";
    // 40000 characters, above the 32767 that any symbology here may take.
    QTest::newRow("too long for any") << "qr" << QString(40000, u'1') << none << 0 << none
                                      << "^The data is longer than 32767 characters";
    // libzint says "too short" with the code of "too long": no limit to name.
    QTest::newRow("codabar without a body")
        << "codabar"
        << "AB" << none << 0 << none << "Codabar: Input too short (3 character minimum)";
}

void TestZint::badDataRefusedPlainly()
{
    QFETCH(QString, name);
    QFETCH(QString, data);
    QFETCH(QString, ecc);
    QFETCH(int, size);
    QFETCH(QString, addon);
    QFETCH(QString, message);
    jobs::SymbolSurfaces surfaces;
    // A symbol drawn before stays as it was: a refusal draws nothing.
    QVERIFY(jobs::drawSymbol(surfaces, kind("qr"), QStringLiteral("before"), {}).ok());
    const auto before = surfaces.picSymbol().recording();
    const jobs::SymbolResult symbol = jobs::drawSymbol(surfaces, kind(qPrintable(name)), data,
                                                       {.addon = addon, .ecc = ecc, .symbolSize = size});
    QVERIFY(!symbol.ok());
    // A leading "^" switches to a regex match of the rest; other messages must match exactly.
    if (message.startsWith(u'^'))
        QVERIFY2(symbol.message().contains(QRegularExpression(message.mid(1))), qPrintable(symbol.message()));
    else
        QCOMPARE(symbol.message(), message);
    // Never libzint's own numbered errors.
    QVERIFY2(!symbol.message().contains(QRegularExpression(QStringLiteral("(Error|Warning) \\d"))),
             qPrintable(symbol.message()));
    QVERIFY(positionAsSaid(symbol));
    QCOMPARE(surfaces.picSymbol().recording(), before);
}

void TestZint::retailRefusedInOneWording_data()
{
    // The window's own encoders and the library's take EAN/UPC data by one
    // check: the same fault gets the same words, whichever draws it.
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("data");
    QTest::addColumn<QString>("message");
    QTest::newRow("ean13 letter") << "ean13"
                                  << "59012341234a"
                                  << "EAN-13 takes digits only: 'a' at position 12 is not one";
    QTest::newRow("ean13 length") << "ean13"
                                  << "5901-2341-234"
                                  << "Enter 12 digit number for EAN-13, or 13 with the check digit: 11 given";
    QTest::newRow("ean13 check digit") << "ean13"
                                       << "5 901234 123458"
                                       << "The check digit is 7, not 8";
    QTest::newRow("jan13 prefix") << "jan13"
                                  << "4612345678904"
                                  << "JAN-13 starts with 45 or 49: this starts with 46";
    QTest::newRow("upca check digit") << "upca"
                                      << "0 36000 29145 0"
                                      << "The check digit is 2, not 0";
    QTest::newRow("ean8 check digit") << "ean8"
                                      << "9638-5070"
                                      << "The check digit is 4, not 0";
    QTest::newRow("isbn-10 check digit") << "isbn"
                                         << "0-306-40615-3"
                                         << "The ISBN-10 check digit is 2, not 3";
    QTest::newRow("isbn letter") << "isbn"
                                 << "978-0-3O6-40615-7"
                                 << "ISBN takes digits only: 'O' at position 8 is not one";
}

void TestZint::retailRefusedInOneWording()
{
    QFETCH(QString, name);
    QFETCH(QString, data);
    QFETCH(QString, message);
    // The window's own row for the symbology, as its buttons and -t find it.
    const zint::Kind* own = jobs::symbologyNamed(name);
    QVERIFY(own);
    jobs::SymbolSurfaces surfaces;
    // The window's own encoder with a default choice.
    const jobs::SymbolResult window = jobs::drawChosen(surfaces, *own, {}, {}, data);
    // The same data through libzint, for the same name.
    const jobs::SymbolResult library = jobs::drawSymbol(surfaces, kind(qPrintable(name)), data, {});
    // The window's EAN family through the library, as --addon draws it.
    const jobs::SymbolResult withAddon =
        jobs::drawChosen(surfaces, *own, {}, {.options = {.addon = QStringLiteral("12")}}, data);
    QCOMPARE(window.message(), message);
    QCOMPARE(library.message(), message);
    QCOMPARE(withAddon.message(), message);
    // All three refusals must place their position where their words say.
    for (const jobs::SymbolResult* refused : {&window, &library, &withAddon})
        QVERIFY(positionAsSaid(*refused));
}

// Every numbered message of libzint 2.11 that the program tells apart, as
// libzint words it, and what it is about: a number put under the wrong
// finding turns a length into "too long", or lets an enlarged symbol through.
void TestZint::libraryFindingsByNumber_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("said");
    QTest::addColumn<int>("finding");
    // Each row: libzint's return code, its message as worded, and the finding the program must
    // give.
    struct Said {
        int code;
        const char* said;
        Finding finding;
    };
    static const Said kSaid[] = {
        {5, "Error 202: Data too long for HIBC LIC (110 character maximum)", Finding::TooLong},
        {6, "Error 203: Invalid character in data (alphanumerics, space and \"-.$/+%\" only)",
         Finding::Character},
        {6, "Error 204: Invalid character in input data (ISO/IEC 8859-1 only)", Finding::Character},
        {3, "Warning 222: Encoded data includes ECI 26", Finding::Other},
        {6, "Error 251: Control characters are not supported by GS1", Finding::Other},
        {6, "Error 252: Data does not start with an AI", Finding::Other},
        {6, "Error 259: Invalid data length for AI (01)", Finding::Other},
        {14, "Error 261: AI (17) position 3: Invalid month '13'", Finding::Gs1Rule},
        {7, "Error 270: Invalid check digit '1', expecting '0'", Finding::CheckDigit},
        {7, "Error 274: Invalid check digit '1', expecting '0'", Finding::CheckDigit},
        {7, "Error 275: Invalid check digit '1', expecting '5'", Finding::CheckDigit},
        {7, "Error 276: Invalid check digit '6', expecting '7'", Finding::CheckDigit},
        {5, "Error 278: Input wrong length (9, 10, or 13 characters only)", Finding::Length},
        {7, "Error 280: Invalid ISBN check digit '8', expecting '7'", Finding::CheckDigit},
        {7, "Error 281: Invalid SBN check digit '1', expecting '0'", Finding::CheckDigit},
        {5, "Error 283: Input too long (19 character maximum)", Finding::TooLong},
        {6, "Error 284: Invalid character in data (digits and \"+\" only)", Finding::Character},
        {6, "Error 285: Invalid character in data (digits, \"X\" and \"+\" only)", Finding::Character},
        {5, "Error 290: Input wrong length (8 character maximum)", Finding::TooLong},
        {6, "Error 300: Invalid character in DPD data (alphanumerics only)", Finding::Character},
        {5, "Error 301: Input too long (80 character maximum)", Finding::TooLong},
        {6, "Error 302: Invalid character in data (digits only)", Finding::Character},
        {5, "Error 303: Input too long (45 character maximum)", Finding::TooLong},
        {6, "Error 304: Invalid character in data (digits only)", Finding::Character},
        {5, "Error 305: Input too long (45 character maximum)", Finding::TooLong},
        {6, "Error 306: Invalid character in data (digits only)", Finding::Character},
        {5, "Error 307: Input too long (80 character maximum)", Finding::TooLong},
        {6, "Error 308: Invalid character in data (digits only)", Finding::Character},
        {5, "Error 309: Input too long (90 character maximum)", Finding::TooLong},
        {6, "Error 310: Invalid character in data (digits only)", Finding::Character},
        {5, "Error 311: Input too long (13 character maximum)", Finding::TooLong},
        {6, "Error 312: Invalid character in data (digits only)", Finding::Character},
        {5, "Error 313: Input wrong length (13 character maximum)", Finding::TooLong},
        {6, "Error 314: Invalid character in data (digits only)", Finding::Character},
        {5, "Error 315: Input wrong length (11 character maximum)", Finding::TooLong},
        {6, "Error 316: Invalid character in data (digits only)", Finding::Character},
        {5, "Error 320: Input too long (121 character maximum)", Finding::TooLong},
        {6, "Error 321: Invalid character in data (digits and \"-\" only)", Finding::Character},
        {5, "Error 322: Input too long (30 character maximum)", Finding::TooLong},
        {5, "Error 323: Input too long (85 character maximum)", Finding::TooLong},
        {6, "Error 324: Invalid character in data (alphanumerics, space and \"-.$/+%\" only)",
         Finding::Character},
        {5, "Error 325: Input wrong length (7 character maximum)", Finding::TooLong},
        {6, "Error 326: Invalid character in data (digits only)", Finding::Character},
        {5, "Error 328: Input too long (85 character maximum)", Finding::TooLong},
        {5, "Error 330: Input too long (107 character maximum)", Finding::TooLong},
        {6, "Error 331: Invalid character in data, extended ASCII not allowed", Finding::Character},
        {5, "Error 333: Input too long (7 character maximum)", Finding::TooLong},
        {6, "Error 334: Invalid character in data (digits only)", Finding::Character},
        {5, "Error 336: Input wrong length (17 characters required)", Finding::Length},
        {5, "Error 340: Input too long (160 character maximum)", Finding::TooLong},
        {5, "Error 342: Input too long (160 character maximum)", Finding::TooLong},
        {5, "Error 345: Input too long (17 character maximum)", Finding::TooLong},
        {6, "Error 346: Invalid character in data (digits only)", Finding::Character},
        {5, "Error 347: Input too long (13 character maximum)", Finding::TooLong},
        {6, "Error 348: Invalid character in data (digits only)", Finding::Character},
        {5, "Error 349: DPD input wrong length (28 characters required)", Finding::Length},
        {5, "Error 350: Input too long (6 character maximum)", Finding::TooLong},
        {6, "Error 351: Invalid character in data (digits only)", Finding::Character},
        {6, "Error 352: Data out of range (3 to 131070)", Finding::Other},
        {6, "Error 353: Data out of range (4 to 64570080)", Finding::Other},
        {5, "Error 354: Input too long (8 character maximum", Finding::TooLong},
        {6, "Error 355: Invalid character in data (digits only)", Finding::Character},
        {5, "Error 356: Input too long (60 character maximum)", Finding::TooLong},
        {6, "Error 357: Invalid character in data (\"0123456789-$:/.+ABCD\" only)", Finding::Character},
        {6, "Error 358: Does not begin with \"A\", \"B\", \"C\" or \"D\"", Finding::Other},
        {5, "Error 360: Input too long (8 character maximum)", Finding::TooLong},
        {6, "Error 361: Invalid character in data (digits only)", Finding::Character},
        {5, "Error 362: Input too short (3 character minimum)", Finding::Other},
        {5, "Error 370: Input too long (65 character maximum)", Finding::TooLong},
        {6, "Error 371: Invalid character in data (digits and \"ABCDEF\" only)", Finding::Character},
        {5, "Error 372: Input too long (65 character maximum)", Finding::TooLong},
        {6, "Error 377: Invalid character in data (digits only)", Finding::Character},
        {5, "Error 380: Input too long (14 character maximum)", Finding::TooLong},
        {6, "Error 381: Invalid character in data (digits only)", Finding::Character},
        {5, "Error 382: Input too long (14 character maximum)", Finding::TooLong},
        {6, "Error 383: Invalid character in data (digits only)", Finding::Character},
        {5, "Error 390: Input too long (30 character maximum)", Finding::TooLong},
        {5, "Error 392: Input too long (60 character maximum)", Finding::TooLong},
        {6, "Error 393: Invalid character in data (digits and \"X\" only)", Finding::Character},
        {5, "Error 401: Input wrong length (8, 13, 16, 18 or 23 characters only)", Finding::Length},
        {5, "Error 403: Input too long (8 character maximum)", Finding::TooLong},
        {6, "Error 404: Invalid character in data (alphanumerics, space and \"#\" only)", Finding::Character},
        {6, "Error 405: Invalid character in DPID (first 8 characters) (digits only)", Finding::Character},
        {8, "Error 411: Columns parameter not in 0, 9..67", Finding::Other},
        {5, "Error 413: Data string too long", Finding::TooLong},
        {8, "Error 445: No primary (linear) message", Finding::Other},
        {5, "Error 450: Input too long (32 character maximum)", Finding::TooLong},
        {6, "Error 451: Invalid character in data (digits and \"-\" only)", Finding::Character},
        {6, "Error 452: Invalid length for tracking code (20 characters required)", Finding::Other},
        {5, "Error 463: Input string too long", Finding::TooLong},
        {5, "Error 464: Input string too long", Finding::TooLong},
        {5, "Error 467: Input data too long", Finding::TooLong},
        {2, "Warning 469: Specified symbol size too small for data", Finding::SizeEnlarged},
        {2, "Warning 470: Specified symbol size too small for data", Finding::SizeEnlarged},
        {5, "Error 474: Input data too long", Finding::TooLong},
        {4, "Warning 478: Input length is not standard (11 or 13 characters)", Finding::Length},
        {4, "Warning 479: Input length is not standard (5, 9 or 11 characters)", Finding::Length},
        {5, "Error 480: Input too long (38 character maximum)", Finding::TooLong},
        {6, "Error 481: Invalid character in data (digits only)", Finding::Character},
        {5, "Error 482: Input too long (38 character maximum)", Finding::TooLong},
        {6, "Error 483: Invalid character in data (digits only)", Finding::Character},
        {5, "Error 484: Input too long (6 character maximum)", Finding::TooLong},
        {6, "Error 485: Invalid character in data (digits only)", Finding::Character},
        {5, "Error 486: Input too long (1 character maximum)", Finding::TooLong},
        {6, "Error 487: Invalid character in data (\"A\", \"B\", \"C\", \"D\" or \"E\" only)",
         Finding::Character},
        {5, "Error 488: Input too long (50 character maximum)", Finding::TooLong},
        {6, "Error 489: Invalid character in data (alphanumerics only)", Finding::Character},
        {5, "Error 490: Input too long (18 character maximum)", Finding::TooLong},
        {6, "Error 491: Invalid character in data (alphanumerics only)", Finding::Character},
        {5, "Error 492: Input too long (100 character maximum)", Finding::TooLong},
        {6, "Error 493: Invalid character in data (\"D\", \"A\", \"F\" and \"T\" only)", Finding::Character},
        {5, "Error 494: Input too long (90 character maximum)", Finding::TooLong},
        {6, "Error 495: Invalid character in data (digits only)", Finding::Character},
        {5, "Error 496: Input too long (20 character maximum)", Finding::TooLong},
        {6, "Error 497: Invalid character in data (alphanumerics and \"-\" only)", Finding::Character},
        {5, "Error 505: Data too long for specified Aztec Code symbol size", Finding::TooLong},
        {5, "Error 507: Input too large (3 character maximum)", Finding::TooLong},
        {6, "Error 508: Invalid character in data (digits only)", Finding::Character},
        {5, "Error 522: Input too long for selected symbol size", Finding::TooLong},
        {5, "Error 531: Input data too long", Finding::TooLong},
        {5, "Error 534: Input data too long for selected symbol size", Finding::TooLong},
        {5, "Error 541: Input too long for selected error correction level", Finding::TooLong},
        {5, "Error 542: Input too long for selected symbol size", Finding::TooLong},
        {5, "Error 553: Input data too long", Finding::TooLong},
        {5, "Error 561: Input too long for selected error correction level", Finding::TooLong},
        {5, "Error 562: Input data too long", Finding::TooLong},
        {5, "Error 569: Input too long for selected symbol size", Finding::TooLong},
        {5, "Error 573: Input too long for selected symbol", Finding::TooLong},
        {5, "Error 578: Input too long for selected error correction level", Finding::TooLong},
        {5, "Error 580: Input too long (26 character maximum)", Finding::TooLong},
        {6, "Error 581: Invalid character in data (alphanumerics and space only)", Finding::Character},
        {6, "Error 582: Format (1st character) out of range (0 to 4)", Finding::Other},
        {6, "Error 583: Version ID (2nd character) out of range (1 to 4)", Finding::Other},
        {6, "Error 584: Class (3rd character) out of range (0 to 9 and A to E)", Finding::Other},
        {6, "Error 586: Invalid Item ID at character 6 (digits only)", Finding::Other},
        {6, "Error 587: Invalid postcode \"890123   \"", Finding::Other},
        {2, "Warning 748: Columns increased from 1 to 2", Finding::SizeEnlarged},
        {5, "Error 760: Data too long to fit in symbol", Finding::TooLong},
        {5, "Error 777: Input data too long", Finding::TooLong},
        {4, "Warning 780: Input is wrong length (should be 8 digits)", Finding::Length},
        {5, "Error 790: Input wrong length (should be between 7 and 18 characters)", Finding::Length},
        {6, "Error 791: Invalid character in data (alphanumerics only, excluding the letter \"O\")",
         Finding::Character},
    };
    // Each row is named by its message, so a failing row shows the message itself.
    for (const Said& s : kSaid)
        QTest::newRow(s.said) << s.code << QString::fromUtf8(s.said) << int(s.finding);
    // Numbers no libzint this program knows gives: its words decide.
    QTest::newRow("unknown number, too long")
        << ZINT_ERROR_TOO_LONG << QStringLiteral("Error 999: Input too long (5 character maximum)")
        << int(Finding::TooLong);
    QTest::newRow("unknown number, a length")
        << ZINT_ERROR_TOO_LONG << QStringLiteral("Error 998: Input wrong length (12 characters required)")
        << int(Finding::Length);
    QTest::newRow("unknown number, a check digit")
        << ZINT_ERROR_INVALID_CHECK << QStringLiteral("Error 997: Invalid check digit '3', expecting '4'")
        << int(Finding::CheckDigit);
    QTest::newRow("unknown number, an enlarged size")
        << ZINT_WARN_INVALID_OPTION << QStringLiteral("Warning 996: Symbol size increased")
        << int(Finding::SizeEnlarged);
    QTest::newRow("unknown number, another warning")
        << ZINT_WARN_INVALID_OPTION << QStringLiteral("Warning 995: Option ignored") << int(Finding::Other);
    // Words alone, with no number at all, are placed the same way.
    QTest::newRow("no number") << ZINT_ERROR_INVALID_DATA
                               << QStringLiteral("Invalid character in data (digits only)")
                               << int(Finding::Character);
}

void TestZint::libraryFindingsByNumber()
{
    QFETCH(int, code);
    QFETCH(QString, said);
    QFETCH(int, finding);
    QCOMPARE(int(findingOf(code, said)), finding);
}

// The numbers above are libzint's as installed: a libzint that numbered its
// messages otherwise would leave the table mapping numbers it never gives.
void TestZint::libraryGivesTheNumbersTabled_data()
{
    QTest::addColumn<int>("symbology");
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<int>("size");
    QTest::addColumn<QString>("said");
    QTest::addColumn<int>("finding");
    QTest::newRow("check digit") << BARCODE_UPCA << QByteArray("036000291450") << 0
                                 << "Error 270: " << int(Finding::CheckDigit);
    QTest::newRow("GS1 rule") << BARCODE_GS1_128 << QByteArray("[01]09501101530003[17]261331") << 0
                              << "Error 261: " << int(Finding::Gs1Rule);
    QTest::newRow("wrong length") << BARCODE_VIN << QByteArray("1M8GDM9AXKP04278") << 0
                                  << "Error 336: " << int(Finding::Length);
    QTest::newRow("length not standard")
        << BARCODE_POSTNET << QByteArray("123456") << 0 << "Warning 479: " << int(Finding::Length);
    QTest::newRow("too long") << BARCODE_DBAR_OMN << QByteArray("123456789012345") << 0
                              << "Error 380: " << int(Finding::TooLong);
    QTest::newRow("too long for a size")
        << BARCODE_QRCODE << QByteArray(30, 'a') << 1 << "Error 569: " << int(Finding::TooLong);
    QTest::newRow("character") << BARCODE_MSI_PLESSEY << QByteArray("12A4") << 0
                               << "Error 377: " << int(Finding::Character);
    QTest::newRow("columns increased")
        << BARCODE_PDF417 << QByteArray(1500, 'A') << 2 << "Warning 748: " << int(Finding::SizeEnlarged);
    QTest::newRow("size too small") << BARCODE_MICROPDF417 << QByteArray(40, 'A') << 1
                                    << "Warning 469: " << int(Finding::SizeEnlarged);
    QTest::newRow("too short") << BARCODE_CODABAR << QByteArray("AB") << 0
                               << "Error 362: " << int(Finding::Other);
}

void TestZint::libraryGivesTheNumbersTabled()
{
    QFETCH(int, symbology);
    QFETCH(QByteArray, data);
    QFETCH(int, size);
    QFETCH(QString, said);
    QFETCH(int, finding);
    // A libzint symbol owned by SymbolPtr, encoded directly with no program code in between.
    SymbolPtr symbol(ZBarcode_Create());
    symbol->symbology = symbology;
    // option_2 carries the size; 0 leaves it to libzint.
    symbol->option_2 = size;
    // Bracketed data switches on GS1 mode, and WARN_FAIL_ALL has libzint fail where it would
    // otherwise only warn, as the GS1 rows need.
    if (data.startsWith('[')) {
        symbol->input_mode = GS1_MODE;
        symbol->warn_level = WARN_FAIL_ALL;
    }
    const int code = ZBarcode_Encode(symbol.get(), reinterpret_cast<const unsigned char*>(data.constData()),
                                     int(data.size()));
    const QString errtxt = QString::fromUtf8(symbol->errtxt);
    // Errors and warnings both return non-zero; the text must start with the number tabled, so a
    // renumbered libzint fails here.
    QVERIFY2(code != 0 && errtxt.startsWith(said), qPrintable(errtxt));
    // The live message is placed the same way the table above places it.
    QCOMPARE(int(findingOf(code, errtxt)), finding);
}

void TestZint::mostThatFitsAtTheChosenSize_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("size");
    QTest::newRow("pdf417 1 column") << "pdf417" << 1;
    QTest::newRow("pdf417 2 columns") << "pdf417" << 2;
    QTest::newRow("micropdf417 1 column") << "micropdf417" << 1;
    QTest::newRow("micropdf417 2 columns") << "micropdf417" << 2;
}

// The figure a refusal names holds at the size chosen: that many characters
// draw a symbol as wide as the size's own, one more is refused.
void TestZint::mostThatFitsAtTheChosenSize()
{
    QFETCH(QString, name);
    QFETCH(int, size);
    const Kind& k = kind(qPrintable(name));
    jobs::SymbolSurfaces surfaces;
    // One letter gives the width of the size's own symbol.
    QVERIFY(jobs::drawSymbol(surfaces, k, QStringLiteral("A"), {.symbolSize = size}).ok());
    const int width = surfaces.picSymbol().imageWidth();
    const jobs::SymbolResult refused =
        jobs::drawSymbol(surfaces, k, QString(2000, u'A'), {.symbolSize = size});
    QVERIFY(!refused.ok());
    // The figure is read from the words themselves.
    const QRegularExpressionMatch most =
        QRegularExpression(QStringLiteral("at most (\\d+) characters")).match(refused.message());
    QVERIFY2(most.hasMatch(), qPrintable(refused.message()));
    const int count = most.captured(1).toInt();
    QVERIFY(count > 0);
    // That many letters must fit, at the same width: not enlarged to a bigger symbol.
    const jobs::SymbolResult fits = jobs::drawSymbol(surfaces, k, QString(count, u'A'), {.symbolSize = size});
    QVERIFY2(fits.ok(), qPrintable(fits.message()));
    QCOMPARE(surfaces.picSymbol().imageWidth(), width);
    // One more letter must be refused.
    QVERIFY(!jobs::drawSymbol(surfaces, k, QString(count + 1, u'A'), {.symbolSize = size}).ok());
}

void TestZint::gs1CheckDigits_data()
{
    // libzint only warns of a wrong check digit in GS1 keys and encodes it;
    // every kind that takes AIs in brackets refuses it, the position counted
    // in the data as typed, the composite part's after the linear part's.
    // The same for data that breaks the standard's other rules.
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("data");
    QTest::addColumn<QString>("message"); // empty where the data is right
    const QString right;
    QTest::newRow("gs1-128 GTIN") << "gs1-128" << "[01]09501101530003" << right;
    // "[01]" and 14 digits: the check digit is the 18th character.
    QTest::newRow("gs1-128 GTIN wrong") << "gs1-128" << "[01]09501101530004"
                                        << "The check digit of AI (01) at position 18 is 3, not 4";
    QTest::newRow("gs1-datamatrix SSCC") << "gs1-datamatrix" << "[00]106141411234567897" << right;
    // "[00]" and 18 digits: the check digit is the 22nd character.
    QTest::newRow("gs1-datamatrix SSCC wrong") << "gs1-datamatrix" << "[00]106141411234567891"
                                               << "The check digit of AI (00) at position 22 is 7, not 1";
    QTest::newRow("gs1-qr GLN after a date") << "gs1-qr" << "[17]261231[414]9501101530003" << right;
    // "[17]261231" is 10, "[414]" 15, and 13 digits make 28.
    QTest::newRow("gs1-qr GLN wrong after a date") << "gs1-qr" << "[17]261231[414]9501101530008"
                                                   << "The check digit of AI (414) at position 28 is 3, not 8";
    QTest::newRow("databar-expanded GTIN wrong") << "databar-expanded" << "[01]09501101530005[3103]001750"
                                                 << "The check digit of AI (01) at position 18 is 3, not 5";
    QTest::newRow("gs1-aztec GDTI, serial after") << "gs1-aztec" << "[253]4012345000009ABC" << right;
    QTest::newRow("gs1-aztec GDTI wrong") << "gs1-aztec" << "[253]4012345000001ABC"
                                          << "The check digit of AI (253) at position 18 is 9, not 1";
    QTest::newRow("gs1-dotcode GSRN wrong") << "gs1-dotcode" << "[8018]123456789012345674"
                                            << "The check digit of AI (8018) at position 24 is 5, not 4";
    QTest::newRow("gs1-128-cc") << "gs1-128-cc" << "[01]09501101530003|[10]AB[02]09501101530003" << right;
    QTest::newRow("gs1-128-cc linear wrong") << "gs1-128-cc" << "[01]09501101530004|[10]AB"
                                             << "The check digit of AI (01) at position 18 is 3, not 4";
    // 18, the "|", "[10]AB" and "[02]" make 29; 14 digits bring the check digit to 43.
    QTest::newRow("gs1-128-cc composite wrong") << "gs1-128-cc" << "[01]09501101530003|[10]AB[02]09501101530009"
                                                << "The check digit of AI (02) at position 43 is 3, not 9";
    QTest::newRow("gs1-128-cc parentheses, composite wrong")
        << "gs1-128-cc"
        << "(01)09501101530003|(10)AB(02)09501101530009"
        << "The check digit of AI (02) at position 43 is 3, not 9";
    QTest::newRow("gs1-128-cc parentheses, linear wrong")
        << "gs1-128-cc"
        << "(01)09501101530004|(10)AB"
        << "The check digit of AI (01) at position 18 is 3, not 4";
    // 18, the "|", "[00]" make 23; 18 digits bring the check digit to 41.
    QTest::newRow("dbar-exp-cc composite wrong") << "dbar-exp-cc" << "[01]09501101530003|[00]106141411234567890"
                                                 << "The check digit of AI (00) at position 41 is 7, not 0";
    // A batch or lot number is no key: its last digit is the user's.
    QTest::newRow("lot number ends as it likes") << "gs1-128" << "[10]12345678" << right;
    // The standard's other rules, which libzint also only warned of.
    QTest::newRow("gs1-128 month 13") << "gs1-128" << "[01]09501101530003[17]261399"
                                      << "Invalid month '13' in AI (17) at position 25";
    QTest::newRow("gs1-datamatrix character outside the set") << "gs1-datamatrix" << "[10]AB~"
                                                              << "Invalid character '~' in AI (10) at position 7: GS1 allows no such character there";
    // The same month one position later, after the "|".
    QTest::newRow("gs1-128-cc month 13, composite part") << "gs1-128-cc" << "[01]09501101530003|[17]261399"
                                                         << "Invalid month '13' in AI (17) at position 26";
    QTest::newRow("gs1-128-cc month 13, linear part") << "gs1-128-cc" << "[01]09501101530003[17]261399|[10]AB"
                                                      << "Invalid month '13' in AI (17) at position 25";
}

void TestZint::gs1CheckDigits()
{
    QFETCH(QString, name);
    QFETCH(QString, data);
    QFETCH(QString, message);
    jobs::SymbolSurfaces surfaces;
    const jobs::SymbolResult symbol = jobs::drawSymbol(surfaces, kind(qPrintable(name)), data, {});
    QCOMPARE(symbol.message(), message);
    // Success exactly where no message is expected.
    QCOMPARE(symbol.ok(), message.isEmpty());
    // Every refusal must also place its position where its words say.
    QVERIFY(symbol.ok() || positionAsSaid(symbol));
}

void TestZint::gridDrawnAsTheBitmap_data()
{
    // Matrix symbols and PDF417's family are drawn from libzint's module rows,
    // with the quiet zones and row heights put in here: every such kind, and
    // their sizes, levels and GS1 data, must come out as the bitmap libzint
    // would have made, to the pixel and to the recorded bar.
    QTest::addColumn<int>("index"); // into kinds(): not every kind has a name
    QTest::addColumn<QString>("data");
    QTest::addColumn<QString>("ecc");
    QTest::addColumn<int>("size");
    const QStringList samples = {QStringLiteral("Grid 12345"), QStringLiteral("12345"), QStringLiteral("7"),
                                 QStringLiteral("[01]09501101530003[17]261231"), QStringLiteral("A123BJC5D6E71")};
    const QString longText = QStringLiteral("Rows of modules drawn straight from the grid, 0123456789. ").repeated(6);
    int kinds = 0;
    for (int index = 0; index < int(zint::kinds().size()); ++index) {
        const Kind& k = zint::kinds()[size_t(index)];
        // True only if the kind encodes the data and lays it out on the grid.
        const auto onGrid = [&](const QString& data, const Options& options) {
            const errors::Result<Encoding> e = encode(k, data, options);
            return e.ok() && e->layout == Layout::Grid;
        };
        // The first of the five samples that lays out on the grid; kinds that lay none out are
        // left out entirely.
        const auto sample = std::ranges::find_if(samples, [&](const QString& d) { return onGrid(d, {}); });
        if (sample == samples.end())
            continue;
        ++kinds;
        const char* title = k.title;
        QTest::addRow("%s %s", title, qPrintable(*sample)) << index << *sample << QString() << 0;
        // Long plain text is not AI data, so GS1 kinds skip it.
        if (!(k.options & Gs1) && onGrid(longText, {}))
            QTest::addRow("%s long", title) << index << longText << QString() << 0;
        // Each error-correction level that still lays the sample out on the grid gets a row.
        for (const QString& level : eccLevels(k))
            if (onGrid(*sample, {.ecc = level}))
                QTest::addRow("%s ecc %s", title, qPrintable(level)) << index << *sample << level << 0;
        // The set drops duplicates: four sizes give 1, 2, 2, 4, kept as 1, 2, 4.
        const int sizes = int(symbolSizes(k).size());
        for (int size : std::set<int>{1, 2, sizes / 2, sizes}) {
            // The smallest sizes hold a digit or two.
            for (const QString& data : {QStringLiteral("7"), *sample})
                if (size > 0 && onGrid(data, {.symbolSize = size})) {
                    QTest::addRow("%s size %d", title, size) << index << data << QString() << size;
                    break;
                }
        }
    }
    // The matrix kinds and PDF417's (HIBC's among them), not one fewer.
    if (kinds < 18)
        qFatal("only %d kinds are drawn from the grid", kinds);
}

void TestZint::gridDrawnAsTheBitmap()
{
    QFETCH(int, index);
    QFETCH(QString, data);
    QFETCH(QString, ecc);
    QFETCH(int, size);
    const Kind& k = zint::kinds()[size_t(index)];
    const Options options{.ecc = ecc, .symbolSize = size};
    const errors::Result<Encoding> encodedOnGrid = encode(k, data, options);
    // The fourth argument false gives libzint's bitmap layout; both must encode, with the same
    // reading.
    const errors::Result<Encoding> encodedAsBitmap = encode(k, data, options, false);
    QVERIFY(encodedOnGrid.ok() && encodedAsBitmap.ok());
    const Encoding& grid = *encodedOnGrid;
    const Encoding& bitmap = *encodedAsBitmap;
    QCOMPARE(grid.layout, Layout::Grid);
    QCOMPARE(bitmap.layout, Layout::Bitmap);
    QCOMPARE(grid.reading, bitmap.reading);
    // Two fresh picSymbol surfaces, so neither drawing sees the other's.
    draw::Surface fromGrid = jobs::makeSurface(jobs::SurfaceId::picSymbol);
    draw::Surface fromBitmap = jobs::makeSurface(jobs::SurfaceId::picSymbol);
    drawEncoding(fromGrid, grid);
    drawEncoding(fromBitmap, bitmap);
    // The grid's image is exactly libzint's bitmap size.
    QCOMPARE(fromGrid.Image().size(), QSize(bitmap.symbol->bitmap_width, bitmap.symbol->bitmap_height));
    // Pixel for pixel the same image.
    QCOMPARE(fromGrid.Image(), fromBitmap.Image());
    // The same bars, so the same SVG and PDF.
    QCOMPARE(fromGrid.toSvg(), fromBitmap.toSvg());
    QCOMPARE(fromGrid.description(), fromBitmap.description());
}

void TestZint::modulesSetAsAPainterFillsThem_data()
{
    // Export sets a drawing of modules alone straight into its pixels; it
    // must be the picture a painter makes of the same recording.
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("data");
    QTest::addColumn<int>("pixels");
    QTest::newRow("qr 3") << "qr" << "modules as painted" << 3;
    QTest::newRow("pdf417 2") << "pdf417" << "rows of modules as painted" << 2;
    // Postal bars of whole modules (POSTNET's are not: drawn at their heights).
    QTest::newRow("daft 4") << "daft" << "FADTFADT" << 4;
    QTest::newRow("code16k 5") << "code16k" << "stacked 16K" << 5;
}

void TestZint::modulesSetAsAPainterFillsThem()
{
    QFETCH(QString, name);
    QFETCH(QString, data);
    QFETCH(int, pixels);
    jobs::SymbolSurfaces surfaces;
    QVERIFY(jobs::drawSymbol(surfaces, kind(qPrintable(name)), data, {}).ok());
    const draw::Surface& surface = surfaces.picSymbol();
    formats::ExportSettings settings = atPixels(pixels);
    // A dark blue ink rather than black, so the palette check below tests the colour and not only
    // black.
    settings.foreground = QColor(0x20, 0x40, 0x80);
    const formats::Rendered picture = formats::render(surface, settings);
    QVERIFY(picture.ok());
    // The export's expected size: the surface's size times pixels.
    const QSize size(surface.imageWidth() * pixels, surface.pixels().height() * pixels);
    QCOMPARE(picture.image.size(), size);
    QImage painted(size, QImage::Format_RGB32);
    painted.fill(Qt::white);
    {
        QPainter p(&painted);
        // Scaled so one recording unit is `pixels` pixels.
        p.scale(pixels, pixels);
        surface.replay(p, QRect(QPoint(0, 0), size));
    }
    int inked = 0;
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x) {
            // Ink 255 is full coverage and white 0; the export's palette index must match pixel
            // for pixel, so the index is coverage.
            const int ink = 255 - qGray(painted.pixel(x, y));
            QCOMPARE(picture.image.pixelIndex(x, y), ink);
            // Counts fully inked pixels.
            inked += ink == 255;
        }
    // More fully inked pixels than one row's width, so something was drawn.
    QVERIFY(inked > size.width());
    // The colours are the palette's: ink in the foreground.
    QCOMPARE(picture.image.color(255), settings.foreground.rgb());
}

void TestZint::hexagonsAndCircles()
{
    jobs::SymbolSurfaces surfaces;
    // MaxiCode: 30 x 33 hexagons' worth of polygons and the bullseye's rings.
    QVERIFY(jobs::drawSymbol(surfaces, kind("maxicode"), QStringLiteral("Hexagons"), {}).ok());
    const auto maxi = surfaces.picSymbol().recording();
    int polygons = 0;
    int rings = 0;
    // Each operation is checked by type: polygons are hexagons, ellipses with a stroke are rings.
    for (const draw::Ops::Op& op : maxi->ops.list) {
        if (const auto* p = std::get_if<draw::Ops::Polygon>(&op)) {
            ++polygons;
            // Every polygon has six corners.
            QCOMPARE(p->count, 6);
            // Pointed at top and bottom, a module high, sqrt(3)/2 of one wide.
            const auto corners = std::span(maxi->ops.points).subspan(size_t(p->first), 6);
            const auto [left, right] = std::ranges::minmax(corners | std::views::transform(&QPointF::x));
            const auto [top, bottom] = std::ranges::minmax(corners | std::views::transform(&QPointF::y));
            // Exactly one module high, and sqrt(3)/2, about 0.866, wide within 1e-6.
            QCOMPARE(bottom - top, 1.0);
            QVERIFY(qAbs(right - left - std::sqrt(3.0) / 2) < 1e-6);
        }
        if (const auto* e = std::get_if<draw::Ops::Ellipse>(&op))
            rings += e->stroke > 0;
    }
    QVERIFY(polygons > 200);
    // Three rings in the bullseye.
    QCOMPARE(rings, 3);
    const QByteArray maxiSvg = surfaces.picSymbol().toSvg();
    // One "<polygon points=" per polygon op in the SVG.
    QCOMPARE(maxiSvg.count("<polygon points="), qsizetype(polygons));
    // The three rings appear unfilled with a black stroke.
    QCOMPARE(maxiSvg.count("fill=\"none\" stroke=\"#000000\""), qsizetype(3));
    // DotCode: dots, filled circles in the SVG and round ink when replayed.
    QVERIFY(jobs::drawSymbol(surfaces, kind("dotcode"), QStringLiteral("Dots 123"), {}).ok());
    const auto dots = surfaces.picSymbol().recording();
    // The first ellipse op, a dot.
    const auto firstDot = std::find_if(dots->ops.list.begin(), dots->ops.list.end(), [](const draw::Ops::Op& op) {
        return std::holds_alternative<draw::Ops::Ellipse>(op);
    });
    QVERIFY(firstDot != dots->ops.list.end());
    const QByteArray dotSvg = surfaces.picSymbol().toSvg();
    QVERIFY(dotSvg.count("<circle") > 20);
    // One "<circle" per ellipse op.
    QCOMPARE(dotSvg.count("<circle"), qsizetype(std::count_if(dots->ops.list.begin(), dots->ops.list.end(),
                                                               [](const draw::Ops::Op& op) {
                                                                   return std::holds_alternative<draw::Ops::Ellipse>(op);
                                                               })));
    QVERIFY(!dotSvg.contains("<rect x=\"3\""));
    const auto& dot = std::get<draw::Ops::Ellipse>(*firstDot);
    // 8 pixels a module, in grey.
    const QImage big =
        formats::render(surfaces.picSymbol(), atPixels(8)).image.convertToFormat(QImage::Format_Grayscale8);
    // The dot's centre in modules times 8.
    const QPoint centre(int(dot.cx * 8), int(dot.cy * 8));
    QVERIFY(testing::isDark(big.pixel(centre)));
    // Round: the corner of the dot's module square stays paper.
    const QPoint corner(int((dot.cx - 0.5f) * 8), int((dot.cy - 0.5f) * 8));
    QVERIFY(!testing::isDark(big.pixel(corner)));
}

void TestZint::scanCheckReadsLibraryKinds_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("data");
    QTest::addColumn<QString>("addon");
    QTest::newRow("qr") << "qr" << "scan check" << QString();
    QTest::newRow("maxicode") << "maxicode" << "scan check" << QString();
    QTest::newRow("upce addon") << "upce" << "0123456" << "12345";
    QTest::newRow("gs1-128") << "gs1-128" << "[01]09501101530003[10]AB12[17]261231" << QString();
    QTest::newRow("databar-expanded") << "databar-expanded" << "[01]09501101530003[3103]001750" << QString();
    // Read as their carriers, in the carrier's mode.
    QTest::newRow("code39-extended") << "code39-extended" << "Hello World!" << QString();
    QTest::newRow("hibc-code39") << "hibc-code39" << "A123BJC5D6E71" << QString();
    QTest::newRow("code32") << "code32" << "12345678" << QString();
    QTest::newRow("identcode") << "identcode" << "12345678901" << QString();
}

void TestZint::scanCheckReadsLibraryKinds()
{
    QFETCH(QString, name);
    QFETCH(QString, data);
    QFETCH(QString, addon);
    const Kind& k = kind(qPrintable(name));
    jobs::SymbolSurfaces surfaces;
    const jobs::SymbolResult symbol = jobs::drawSymbol(surfaces, k, data, {.addon = addon});
    QVERIFY(symbol.ok());
    // As export checks what it writes, and as a batch checks each line.
    const verify::Verdict verdict =
        verify::checkExport(*symbol.surface, atPixels(2), k, {.expected = symbol.reading});
    QVERIFY2(verdict.reads(), qPrintable(verdict.details()));
    // The headline quotes the reading.
    QCOMPARE(verdict.headline(), "Scans as " + symbol.reading);
    // The batch's line check, with read-back required by true.
    const errors::Result<jobs::CheckedFile> file =
        jobs::encodeChecked(symbol, atPixels(2), verify::lineCheck(k), true);
    // The ternary reads error() only when the result is an error.
    QVERIFY2(file.ok(), file.ok() ? "" : qPrintable(file.error().text));
    QVERIFY2(file->unread.isEmpty(), qPrintable(file->unread));
    // The window's worker reads the request the same way; a wrong reading is caught.
    verify::Request request;
    request.image = formats::render(*symbol.surface, atPixels(2)).image;
    request.kind = &k;
    // A reading with "0" appended is expected, so the decoder's true reading is a misread.
    request.context.expected = symbol.reading + QStringLiteral("0");
    QCOMPARE(verify::check(request).outcome, verify::Verdict::Outcome::Misread);
}

void TestZint::noDecoderIsNotChecked()
{
    const Kind& dotcode = kind("dotcode");
    QVERIFY(!dotcode.decoder);
    jobs::SymbolSurfaces surfaces;
    const jobs::SymbolResult symbol = jobs::drawSymbol(surfaces, dotcode, QStringLiteral("unread"), {});
    QVERIFY(symbol.ok());
    const verify::Verdict verdict =
        verify::checkExport(*symbol.surface, atPixels(3), dotcode, {.expected = symbol.reading});
    // No decoder: NotChecked rather than a pass or a fail.
    QCOMPARE(verdict.outcome, verify::Verdict::Outcome::NotChecked);
    QCOMPARE(verdict.headline(), QStringLiteral("Not checked: no decoder reads DotCode"));
    QVERIFY(!verdict.reads());
    QVERIFY(!verdict.checked());
    verify::Request request;
    request.image = formats::render(*symbol.surface, atPixels(3)).image;
    request.kind = &dotcode;
    // The window's worker gives the same headline for the same picture.
    QCOMPARE(verify::check(request).headline(), verdict.headline());
    // A batch writes its files unread rather than refuse or pass them.
    QVERIFY(!verify::lineCheck(dotcode));
    QVERIFY(verify::lineCheck(kind("qr")));
    // Decoders read a composite's linear part and Codablock F's rows apart,
    // never the whole: a part read is no check of the symbol.
    for (const Kind& k : kinds())
        if (ZBarcode_Cap(k.id, ZINT_CAP_COMPOSITE) || k.id == BARCODE_CODABLOCKF || k.id == BARCODE_HIBC_BLOCKF)
            QVERIFY2(!k.decoder, k.title);
}

// A picture that does not read back makes no file where reading back is
// required, and says so as a check that failed, not as a file not written;
// otherwise the file is made and the reason kept beside it.
void TestZint::fileThatDoesNotReadBack()
{
    jobs::SymbolSurfaces surfaces;
    const jobs::SymbolResult symbol = jobs::drawSymbol(surfaces, kind("qr"), QStringLiteral("x"), {});
    QVERIFY(symbol.ok());
    const QString misread = QStringLiteral("Misread as y");
    // Misread only for a real picture read as "x", so seeing "Misread as y" shows encodeChecked
    // passed both.
    const jobs::ReadBack readBack = [&](const QImage& picture, const QString& reading) {
        return picture.isNull() || reading != QLatin1String("x") ? QStringLiteral("not asked") : misread;
    };
    // Read-back required: no file, an error of kind NotChecked with the misread as its text.
    const errors::Result<jobs::CheckedFile> refused =
        jobs::encodeChecked(symbol, atPixels(2), readBack, true);
    QVERIFY(!refused.ok());
    QCOMPARE(int(refused.error().kind), int(errors::Error::Kind::NotChecked));
    QCOMPARE(refused.error().text, misread);
    // Read-back not required: the file is made and the reason kept in unread.
    const errors::Result<jobs::CheckedFile> kept = jobs::encodeChecked(symbol, atPixels(2), readBack, false);
    QVERIFY(kept.ok());
    QCOMPARE(kept->unread, misread);
    // The bytes start with PNG's signature.
    QVERIFY(kept->bytes.startsWith("\x89PNG"));
}

// QTEST_MAIN makes the application and runs the slots. The .moc include supplies the meta-object
// code for the Q_OBJECT class defined in this file.
QTEST_MAIN(TestZint)
#include "tst_zint.moc"
