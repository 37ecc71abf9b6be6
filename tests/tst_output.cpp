// Copy, save, the label font list, the link, and the EAN code-set display,
// save and print.
#include "support/TestWindow.h"

#include "app/LinkLabel.h"
#include "ean/EanModules.h"
#include "formats/Format.h"
#include "formats/SaveFile.h"
#include "handout/QtPlatform.h"
#include "jobs/BatchRunner.h"
#include "jobs/Fonts.h"

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QDesktopServices>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QPainter>
#include <QProcess>
#include <QPushButton>
#include <QRawFont>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>

#include <climits>
#include <csignal>
#include <cstring>
#include <malloc.h>
#include <new>
#include <sys/resource.h>
#include <sys/stat.h>

using testing::readAll;
using testing::select;
using testing::Window;
using testing::writeFile;

namespace {

// Returns whatever image the clipboard's current MIME data holds, converted out of its QVariant;
// if the clipboard holds no image the cast yields a null QImage, and the pixel comparisons that
// use it then fail.
QImage clipboardImage()
{
    return qvariant_cast<QImage>(QGuiApplication::clipboard()->mimeData()->imageData());
}

// Receives the URLs that QDesktopServices routes to it once it is registered as the handler for a
// scheme. The slot is invoked by the name given at registration, so it must stay "open" and stay a
// slot.
class UrlCatcher : public QObject {
    Q_OBJECT
  public:
    // Every URL handed to open, in arrival order, so a test can compare the whole list and catch a
    // second or a missing open.
    QList<QUrl> opened;
  public slots:
    void open(const QUrl& url) { opened << url; }
};

} // namespace

// QtTest runs each private slot as one test function. Each "_data" companion builds a table first,
// and its test then runs once per row, reading the columns back with QFETCH.
class TestOutput : public QObject {
    Q_OBJECT
  private slots:
    void copyPutsTheShownSurface_data();
    void copyPutsTheShownSurface();
    void copyAndSaveNeedInput();
    void copyAndSaveNeverExportAnEarlierNumber_data();
    void copyAndSaveNeverExportAnEarlierNumber();
    void saveWritesTheBitmapAfterOk();
    void cancelWritesNothing();
    void unsafeCharactersBecomeUnderscores_data();
    void unsafeCharactersBecomeUnderscores();
    void failedSaveKeepsTheOldFile();
    void fileNamesHoldNoForbiddenCharacter();
    void directionControlsBecomeUnderscores_data();
    void directionControlsBecomeUnderscores();
    void saveReplacesALinkNeverItsTarget_data();
    void saveReplacesALinkNeverItsTarget();
    void keepingSaveNeverReplaces_data();
    void keepingSaveNeverReplaces();
    void droppedStagedFileLeavesNothing();
    void batchLineOutOfMemoryIsRefusedAlone();
    void batchNeverHoldsALongLineWhole();
    void saveSaysWhenTheFolderIsGone_data();
    void saveSaysWhenTheFolderIsGone();
    void saveRefusesANameTooLongAtOnce_data();
    void saveRefusesANameTooLongAtOnce();
    void saveQuestionFitsTheScreen();
    void fontListIsTheTestFontsOnly();
    void exportFilterShowsEveryFileOfItsFormat();
    void fontChoiceRelabelsAllPictures();
    void fontChoiceByKeyboard_data();
    void fontChoiceByKeyboard();
    void linkHoverFollowsTheMouse_data();
    void linkHoverFollowsTheMouse();
    void linkOpensByMouseAndKeyboard_data();
    void linkOpensByMouseAndKeyboard();
    void resetImagesClearsUpc();
    void moduleDisplay_data();
    void moduleDisplay();
    void eanViewCommandMessages();
    void eanSaveWritesIntoTheProgramFolder();
    void eanPrintsOnePage();
    void failingPrinterReportsOnce();
    void eanPrintToAFullDiskKeepsTheOldFile();
    void copyOffersTheSameSymbolAsSvg_data();
    void copyOffersTheSameSymbolAsSvg();
    void clipboardSvgIsWellFormed_data();
    void clipboardSvgIsWellFormed();
    void clipboardSvgIsWrittenOnlyWhenAskedFor();
    void clipboardAndExportWriteOneSvg_data();
    void clipboardAndExportWriteOneSvg();
    void bitmapsCarry96Dpi();
};

// Each row names the symbology to select, the text to type, and whether the copy is started by
// Enter in the text box (true) or by a click on Command1 (false). Together the rows cover both
// triggers and four symbologies.
void TestOutput::copyPutsTheShownSurface_data()
{
    QTest::addColumn<QString>("symbology");
    QTest::addColumn<QString>("input");
    QTest::addColumn<bool>("enter");
    QTest::newRow("Code 128 by button") << "Code 128"
                                        << "Hello" << false;
    QTest::newRow("Code 39 by Enter") << "Code 39"
                                      << "HELLO" << true;
    QTest::newRow("EAN-13") << "EAN-13"
                            << "123456789012" << false;
    QTest::newRow("UPC-A by Enter") << "UPC-A"
                                    << "09736339584" << true;
}

void TestOutput::copyPutsTheShownSurface()
{
    QFETCH(QString, symbology);
    QFETCH(QString, input);
    QFETCH(bool, enter);
    Window w;
    w->show();
    select(w.w.get(), symbology);
    w->Text1->setText(input);
    // Plain text is put on the clipboard before the copy. The hasText check further down then
    // proves the copy replaced the clipboard's whole contents rather than adding an image beside
    // the old text.
    QGuiApplication::clipboard()->setText(QStringLiteral("old"));
    if (enter)
        QTest::keyClick(w->Text1, Qt::Key_Return);
    else
        w->Command1->click();
    // drawnOn picks the surface that this symbology draws on. The clipboard image must equal that
    // surface pixel for pixel, so the copy hands out exactly what the user sees.
    const draw::Surface& shown = testing::drawnOn(w.w.get(), symbology);
    QVERIFY(shown.Visible());
    QVERIFY(testing::samePixels(clipboardImage(), shown.Image()));
    QVERIFY(!QGuiApplication::clipboard()->mimeData()->hasText()); // emptied first
    // No message box at all: a valid input copies without a question or a warning.
    QVERIFY(w.platform->messages.empty());
}

// With the text box left empty, Enter (copy) and Command4 (save) each raise one plain Ok box with
// the same request. The kept clipboard text and the empty folder prove that neither command acted.
void TestOutput::copyAndSaveNeedInput()
{
    QTemporaryDir dir;
    Window w(dir.path());
    QGuiApplication::clipboard()->setText(QStringLiteral("kept"));
    QTest::keyClick(w->Text1, Qt::Key_Return);
    w->Command4->click();
    // Two boxes, one from the Return key and one from the save button, so both commands check the
    // input on their own.
    QCOMPARE(w.platform->messages.size(), size_t(2));
    for (const testing::Message& m : w.platform->messages) {
        QCOMPARE(m.text, QStringLiteral("Please Type the Barcode Data First"));
        QCOMPARE(m.icon, QMessageBox::NoIcon);
        QCOMPARE(m.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    }
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("kept"));
    QVERIFY(QDir(dir.path()).entryList(QDir::Files).isEmpty());
}

// Each row types a complete number and then an incomplete one. The hint is the box both commands
// must show for the incomplete text.
void TestOutput::copyAndSaveNeverExportAnEarlierNumber_data()
{
    QTest::addColumn<QString>("symbology");
    QTest::addColumn<QString>("complete");
    QTest::addColumn<QString>("incomplete");
    QTest::addColumn<QString>("hint");
    QTest::newRow("EAN-13 short") << "EAN-13"
                                  << "123456789012"
                                  << "12345678901"
                                  << "Enter 12 digit number for EAN-13";
    QTest::newRow("EAN-13 letter") << "EAN-13"
                                   << "123456789012"
                                   << "12345678901X"
                                   << "Enter 12 digit number for EAN-13";
    QTest::newRow("UPC-A letter") << "UPC-A"
                                  << "09736339584"
                                  << "0973633958X"
                                  << "Enter 11 digit number for UPC-A";
}

// Guards against the commands falling back to the symbol drawn for the earlier, valid number. Once
// the text no longer makes a valid code, copy and save must refuse with the hint instead of
// exporting the stale picture.
void TestOutput::copyAndSaveNeverExportAnEarlierNumber()
{
    QFETCH(QString, symbology);
    QFETCH(QString, complete);
    QFETCH(QString, incomplete);
    QFETCH(QString, hint);
    QTemporaryDir dir;
    Window w(dir.path());
    select(w.w.get(), symbology);
    // The complete number is set first, so a valid symbol has been drawn before the text turns
    // invalid.
    w->Text1->setText(complete);
    w->Text1->setText(incomplete);
    QGuiApplication::clipboard()->setText(QStringLiteral("kept"));
    w->Command1->click();
    w->Command4->click();
    // One hint from the copy and one from the save, and no save question in between.
    QCOMPARE(w.platform->messages.size(), size_t(2));
    QCOMPARE(w.platform->messages[0].text, hint);
    QCOMPARE(w.platform->messages[1].text, hint);
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("kept"));
    QVERIFY(QDir(dir.path()).entryList(QDir::Files).isEmpty());
}

// No answer is queued on the platform here, so the save question is answered in a way that lets
// the save go ahead. Each case must then write a BMP that matches the shown surface and scans back
// to the expected text.
void TestOutput::saveWritesTheBitmapAfterOk()
{
    QTemporaryDir dir;
    Window w(dir.path());
    // decoded includes the check digit the program appends. For EAN-13, 123456789012 weighted
    // 1,3,1,3… sums to 92, and (10 − 2) % 10 = 8 gives 1234567890128. For UPC-A, the odd positions
    // of 09736339584 (0,7,6,3,5,4 = 25) are tripled to 75, the even ones add 32, and 107 gives
    // check digit 3, so 097363395843.
    struct Case {
        const char* symbology;
        const char* input;
        ZXing::BarcodeFormat format;
        const char* decoded;
    };
    const Case cases[] = {
        {"Code 128", "Label 42", ZXing::BarcodeFormat::Code128, "Label 42"},
        {"EAN-13", "123456789012", ZXing::BarcodeFormat::EAN13, "1234567890128"},
        {"UPC-A", "09736339584", ZXing::BarcodeFormat::UPCA, "097363395843"},
    };
    for (const Case& c : cases) {
        select(w.w.get(), QString::fromLatin1(c.symbology));
        w->Text1->setText(QString::fromLatin1(c.input));
        // The recorded boxes are cleared for every case, so the count of one means only this
        // save's question was shown.
        w.platform->messages.clear();
        w->Command4->click();
        // The file name is TSL_ followed by the typed text and .bmp, placed in the folder the
        // window was given.
        const QString path =
            QDir(dir.path()).filePath(QStringLiteral("TSL_%1.bmp").arg(QLatin1String(c.input)));
        QCOMPARE(w.platform->messages.size(), size_t(1));
        const testing::Message& ask = w.platform->messages.front();
        QCOMPARE(ask.title, QStringLiteral("File Save"));
        QCOMPARE(ask.buttons, QMessageBox::Ok | QMessageBox::Cancel);
        // The question shows the full target path with native separators, so the user sees exactly
        // where the file will land.
        QCOMPARE(ask.text, QStringLiteral("Do you want to save the barcode image of %1 as %2")
                               .arg(QLatin1String(c.input), QDir::toNativeSeparators(path)));
        // "BM" is the BMP signature, so the bytes are a real bitmap whatever the name's suffix
        // says.
        QCOMPARE(readAll(path).left(2), QByteArray("BM"));
        QImage saved(path, "BMP");
        const draw::Surface& shown = testing::drawnOn(w.w.get(), QString::fromLatin1(c.symbology));
        QVERIFY(testing::samePixels(saved, shown.Image()));
        // Scanning the saved file proves the output is a readable symbol, not just a copy of the
        // on-screen pixels.
        QCOMPARE(QString::fromStdString(testing::decode(saved, c.format)), QString::fromLatin1(c.decoded));
    }
}

void TestOutput::cancelWritesNothing()
{
    QTemporaryDir dir;
    Window w(dir.path());
    w->Text1->setText(QStringLiteral("ABC"));
    // answers is a queue of replies to the boxes that follow; Cancel answers the save question.
    w.platform->answers = {QMessageBox::Cancel};
    w->Command4->click();
    QCOMPARE(w.platform->messages.size(), size_t(1));
    // Hidden files are listed too, so a temporary file left behind by an abandoned save would also
    // fail the test.
    QVERIFY(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

// shown is the text as the question quotes it. Direction controls become underscores even there,
// while path separators stay visible in the question and are replaced only in the file name. For
// example, "../a/b:c" keeps its dots, and each "/" and ":" turns into "_".
void TestOutput::unsafeCharactersBecomeUnderscores_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("shown"); // the input as the question shows it
    QTest::addColumn<QString>("fileName");
    QTest::newRow("separators") << "../a/b:c"
                                << "../a/b:c"
                                << "TSL_.._a_b_c.bmp";
    // Listed as "TSL_pmb.exe.CBA" if the override reached the name.
    QTest::newRow("right-to-left override") << QStringLiteral("\u202EABC.exe") << "_ABC.exe"
                                            << "TSL__ABC.exe.bmp";
    QTest::newRow("isolate and marks") << QStringLiteral("\u2067A\u200FB\u2069") << "_A_B_"
                                       << "TSL__A_B_.bmp";
}

// The exact one-entry folder listing proves that the name was rewritten and that nothing else,
// hidden or not, was created beside it.
void TestOutput::unsafeCharactersBecomeUnderscores()
{
    QFETCH(QString, input);
    QFETCH(QString, shown);
    QFETCH(QString, fileName);
    QTemporaryDir dir;
    Window w(dir.path());
    select(w.w.get(), QStringLiteral("Code 128"));
    w->Text1->setText(input);
    w.platform->messages.clear();
    w->Command4->click();
    QCOMPARE(w.platform->messages.size(), size_t(1));
    QCOMPARE(w.platform->messages.front().text,
             QStringLiteral("Do you want to save the barcode image of %1 as %2")
                 .arg(shown, QDir::toNativeSeparators(QDir(dir.path()).filePath(fileName))));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{fileName});
}

// Two kinds of failure are tried in one window: a write cut short by a tiny file-size limit, and a
// folder standing at the target name. Each gives the question and then a warning, and neither may
// touch what already exists.
void TestOutput::failedSaveKeepsTheOldFile()
{
    QTemporaryDir dir;
    Window w(dir.path());
    w->Text1->setText(QStringLiteral("OLD"));
    const QString path = QDir(dir.path()).filePath(QStringLiteral("TSL_OLD.bmp"));
    QVERIFY(writeFile(path, "previous contents"));

    // A full disk: every write beyond a few bytes fails.
    {
        // The limit holds only inside this block, so later checks and the second case write
        // normally.
        const testing::TinyFileLimit full;
        w->Command4->click();
    }
    // The question comes first and the warning second; the warning is the one checked.
    QCOMPARE(w.platform->messages.size(), size_t(2));
    QCOMPARE(w.platform->messages[1].icon, QMessageBox::Warning);
    QVERIFY(w.platform->messages[1].text.startsWith(QStringLiteral("The barcode image was not saved as ")));
    QCOMPARE(readAll(path), QByteArray("previous contents"));

    // A directory where the file must go.
    w->Text1->setText(QStringLiteral("DIR"));
    // A folder named like the target file, so the rename into place cannot succeed.
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("TSL_DIR.bmp")));
    w.platform->messages.clear();
    w->Command4->click();
    QCOMPARE(w.platform->messages.size(), size_t(2));
    QVERIFY(w.platform->messages[1].text.startsWith(QStringLiteral("The barcode image was not saved as ")));
    QVERIFY(QFileInfo(QDir(dir.path()).filePath(QStringLiteral("TSL_DIR.bmp"))).isDir());

    // No temporary file is left behind by any of the failures.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
             QStringList{QStringLiteral("TSL_OLD.bmp")});
}

// Feeds all 128 ASCII code units, NUL and DEL included, through safeFileName. The length must stay
// the same, so each unwanted unit is replaced one for one, never dropped. No control unit and none
// of the nine listed characters may survive.
void TestOutput::fileNamesHoldNoForbiddenCharacter()
{
    QString all;
    for (char16_t c = 0; c < 128; ++c)
        all += QChar(c);
    const QString safe = formats::safeFileName(all);
    QCOMPARE(safe.size(), all.size());
    for (const QChar c : safe) {
        QVERIFY(c.unicode() >= 0x20 && c.unicode() != 0x7F);
        QVERIFY(!QStringLiteral("/\\:*?\"<>|").contains(c));
    }
    // Letters and an inner space pass through unchanged, so the rewriting touches only the listed
    // characters.
    QCOMPARE(formats::safeFileName(QStringLiteral("AB CD")), QStringLiteral("AB CD"));
}

// The units that must be replaced form four ranges: U+061C, U+200E–U+200F, U+202A–U+202E and
// U+2066–U+2069. Rows marked "kept" sit just outside them.
void TestOutput::directionControlsBecomeUnderscores_data()
{
    // Each range's ends and the code units just outside them.
    QTest::addColumn<char16_t>("unit");
    QTest::addColumn<bool>("replaced");
    QTest::newRow("U+061B kept") << char16_t(0x061B) << false;
    QTest::newRow("U+061C arabic letter mark") << char16_t(0x061C) << true;
    QTest::newRow("U+200D kept") << char16_t(0x200D) << false;
    QTest::newRow("U+200E left-to-right mark") << char16_t(0x200E) << true;
    QTest::newRow("U+200F right-to-left mark") << char16_t(0x200F) << true;
    QTest::newRow("U+2010 kept") << char16_t(0x2010) << false;
    QTest::newRow("U+2029 kept") << char16_t(0x2029) << false;
    QTest::newRow("U+202A left-to-right embedding") << char16_t(0x202A) << true;
    QTest::newRow("U+202E right-to-left override") << char16_t(0x202E) << true;
    QTest::newRow("U+202F kept") << char16_t(0x202F) << false;
    QTest::newRow("U+2065 kept") << char16_t(0x2065) << false;
    QTest::newRow("U+2066 left-to-right isolate") << char16_t(0x2066) << true;
    QTest::newRow("U+2069 pop directional isolate") << char16_t(0x2069) << true;
    QTest::newRow("U+206A kept") << char16_t(0x206A) << false;
}

// Each unit is set between A and B. safeFileName and withoutDirectionControls must give the same
// answer, so the file name and the quoted question hide the same units.
void TestOutput::directionControlsBecomeUnderscores()
{
    QFETCH(char16_t, unit);
    QFETCH(bool, replaced);
    const QString text = QStringLiteral("A") + QChar(unit) + QStringLiteral("B");
    const QString expected = replaced ? QStringLiteral("A_B") : text;
    QCOMPARE(formats::safeFileName(text), expected);
    QCOMPARE(formats::withoutDirectionControls(text), expected);
}

// An empty string means nothing is at the path; the other rows put a file, a link to a missing
// target, or a folder there.
void TestOutput::keepingSaveNeverReplaces_data()
{
    QTest::addColumn<QString>("inTheWay"); // what stands at the path, if anything
    QTest::newRow("nothing") << "";
    QTest::newRow("a file") << "file";
    QTest::newRow("a dangling link") << "link";
    QTest::newRow("a folder") << "folder";
}

// The no-overwrite save of the command line and batches: the name is taken or
// not in one step, and whatever stands there stays as it was.
void TestOutput::keepingSaveNeverReplaces()
{
    QFETCH(QString, inTheWay);
    QTemporaryDir root;
    const QString path = root.filePath(QStringLiteral("out.png"));
    if (inTheWay == u"file") {
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly) && old.write("old") == 3);
    }
    if (inTheWay == u"link")
        QVERIFY(QFile::link(QStringLiteral("nowhere"), path));
    if (inTheWay == u"folder")
        QVERIFY(QDir(root.path()).mkdir(QStringLiteral("out.png")));
    // keepExisting asks for the save to happen only if the name is still free, without replacing
    // anything.
    const formats::SaveResult result = formats::saveBytes("new", path, {.keepExisting = true});
    // Hidden and system entries are listed so a leftover temporary file or a replaced link would
    // also show.
    const QStringList left =
        QDir(root.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    QCOMPARE(left, QStringList{QStringLiteral("out.png")}); // no temporary file beside it
    if (inTheWay.isEmpty()) {
        QVERIFY(result.saved && !result.existed);
        QCOMPARE(readAll(path), QByteArray("new"));
        return;
    }
    // When the name is already taken, the result is "not saved, existed" and carries no error: an
    // occupied name is an outcome here, not a failure.
    QVERIFY(!result.saved);
    QVERIFY(result.existed);
    QVERIFY2(!result.error, qPrintable(errors::textOf(result.error)));
    const QFileInfo info(path);
    // The dangling link must still be a link. QFileInfo reports it as a link but not as a folder,
    // so both comparisons hold only if it is left untouched.
    QCOMPARE(info.isSymLink(), inTheWay == u"link");
    QCOMPARE(info.isDir(), inTheWay == u"folder");
    if (inTheWay == u"file")
        QCOMPARE(readAll(path), QByteArray("old"));
}

// A staged file is written hidden beside its target and placed only by commit. Destroying it
// without a commit must remove it, and a commit must place the file only once.
void TestOutput::droppedStagedFileLeavesNothing()
{
    QTemporaryDir root;
    const QString path = root.filePath(QStringLiteral("deep/er/out.svg"));
    {
        // makeFolders lets staging create deep/er under the temporary root first.
        const formats::StagedFile staged = formats::stageBytes("never placed", path, {.makeFolders = true});
        QVERIFY2(staged.ok(), qPrintable(staged.error()));
        // Written beside the target, hidden, until it is put in place.
        QCOMPARE(QDir(root.filePath(QStringLiteral("deep/er"))).entryList(QDir::Files | QDir::Hidden).size(),
                 1);
    }
    // The staged object went out of scope at the closing brace without a commit, so its hidden
    // file must be gone.
    QVERIFY(QDir(root.filePath(QStringLiteral("deep/er"))).entryList(QDir::Files | QDir::Hidden).isEmpty());
    formats::StagedFile staged = formats::stageBytes("placed", path);
    QVERIFY(staged.commit().saved);
    // At most once: a second commit has nothing left to place.
    QVERIFY(!staged.commit().saved);
    QCOMPARE(readAll(path), QByteArray("placed"));
}

// Memory running out while one line is drawn or checked refuses that line,
// by number, and the batch goes on with the next on fresh surfaces.
void TestOutput::batchLineOutOfMemoryIsRefusedAlone()
{
    QTemporaryDir dir;
    QByteArray lines = "A1\nB2\nC3\nD4\n";
    QBuffer input(&lines);
    QVERIFY(input.open(QIODevice::ReadOnly));
    jobs::BatchSettings settings;
    settings.kind = &jobs::kindOf(zint::Own::Code128);
    // {n} in the pattern becomes the line number, which is why the files are named 1.png to 4.png.
    settings.pattern = dir.filePath(QStringLiteral("{n}.png"));
    settings.jobs = 2;
    // The check sees each drawn image and what was read back from it; an empty string passes the
    // line.
    settings.check = [](const QImage&, const QString& reading) -> QString {
        if (reading.startsWith(QLatin1String("B2")))
            throw std::bad_alloc();
        return {};
    };
    std::vector<jobs::LineOutcome> reports;
    const jobs::BatchSummary summary = jobs::BatchRunner(settings).run(
        input, jobs::countLines(input), [&](const jobs::LineOutcome& o) { reports.push_back(o); }, {});
    QCOMPARE(summary.written, 3);
    QCOMPARE(summary.failed, 1);
    // Only the failed line is reported, so a line that succeeds produces no callback call here.
    QCOMPARE(reports.size(), size_t(1));
    QCOMPARE(reports.front().line, 2);
    QVERIFY2(reports.front().message().endsWith(
                 QLatin1String("2.png not written: there is not enough memory to draw it")),
             qPrintable(reports.front().message()));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
             (QStringList{"1.png", "3.png", "4.png"}));
    QCOMPARE(QString::fromStdString(testing::decode(QImage(dir.filePath(QStringLiteral("4.png"))),
                                                    ZXing::BarcodeFormat::Code128)),
             QStringLiteral("D4"));
}

namespace {
// A line of `length` digits made up as it is read, then a short line; keeps
// the most memory the heap held while it was read.
class EndlessLine : public QIODevice {
  public:
    explicit EndlessLine(qint64 length) : m_left(length) { open(QIODevice::ReadOnly); }
    bool isSequential() const override { return true; }
    // The largest heap use seen at any read, in bytes: memory handed out by malloc plus memory in
    // mmapped blocks. It stays 0 where mallinfo2 reports nothing.
    size_t peak = 0;

  protected:
    // Heap use is sampled before each read. The device first serves '7's until m_left runs out,
    // then the tail. Once the tail is spent it returns 0 bytes, and readers take that as the end
    // of the data.
    qint64 readData(char* data, qint64 maxSize) override
    {
        const struct mallinfo2 heap = mallinfo2();
        peak = std::max(peak, heap.uordblks + heap.hblkhd);
        if (m_left > 0) {
            const qint64 n = std::min(maxSize, m_left);
            std::memset(data, '7', size_t(n));
            m_left -= n;
            return n;
        }
        const qint64 n = std::min<qint64>(maxSize, m_tail.size() - m_at);
        std::memcpy(data, m_tail.constData() + m_at, size_t(n));
        m_at += n;
        return n;
    }
    // The device is opened read-only, so any write is refused with -1.
    qint64 writeData(const char*, qint64) override { return -1; }

  private:
    // Digits still to be produced for the long first line.
    qint64 m_left;
    // What follows the long line: its newline, a short line "AB", and a final newline.
    QByteArray m_tail = "\nAB\n";
    // How much of the tail has already been handed out.
    qint64 m_at = 0;
};
} // namespace

// A line far longer than the window takes is skipped to its end as it is
// read, never held whole (which took gigabytes for a line of a few million).
void TestOutput::batchNeverHoldsALongLineWhole()
{
    QTemporaryDir dir;
    constexpr qint64 kLength = qint64(256) << 20;
    EndlessLine input(kLength);
    jobs::BatchSettings settings;
    settings.kind = &jobs::kindOf(zint::Own::Code128);
    settings.pattern = dir.filePath(QStringLiteral("{n}.png"));
    const struct mallinfo2 before = mallinfo2();
    std::vector<jobs::LineOutcome> reports;
    const jobs::BatchSummary summary = jobs::BatchRunner(settings).run(
        input, -1, [&](const jobs::LineOutcome& o) { reports.push_back(o); }, {});
    QCOMPARE(summary.written, 1);
    QCOMPARE(reports.size(), size_t(1));
    QCOMPARE(reports.front().line, 1);
    QCOMPARE(reports.front().message(), jobs::dataTooLongMessage());
    // The long line counts as refused data, with the standard too-long message, rather than as a
    // drawing failure.
    QCOMPARE(int(reports.front().error->kind), int(errors::Error::Kind::RefusedData));
    // A sanitizer keeps the heap to itself: nothing to measure then.
    if (input.peak > 0)
        QVERIFY2(input.peak < before.uordblks + before.hblkhd + (kLength >> 4),
                 qPrintable(
                     QStringLiteral("%1 MB held").arg((input.peak - before.uordblks - before.hblkhd) >> 20)));
    QVERIFY(QFileInfo::exists(dir.filePath(QStringLiteral("2.png"))));
}

void TestOutput::saveReplacesALinkNeverItsTarget_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("link to a file outside") << "file";
    QTest::newRow("dangling link") << "dangling";
    QTest::newRow("link to a named pipe") << "pipe";
    QTest::newRow("file of its own") << "own";
}

// A link at the save path points into another folder, through a relative target. Saving must
// replace the link itself with a regular file and leave whatever it pointed at, a file, nothing,
// or a named pipe, exactly as it was. Writing through the link into the pipe would block with no
// reader.
void TestOutput::saveReplacesALinkNeverItsTarget()
{
    QFETCH(QString, kind);
    QTemporaryDir root;
    QDir(root.path()).mkdir(QStringLiteral("here"));
    QDir(root.path()).mkdir(QStringLiteral("outside"));
    const QString here = root.filePath(QStringLiteral("here"));
    const QString outside = root.filePath(QStringLiteral("outside"));
    const QString path = QDir(here).filePath(QStringLiteral("TSL_LINK.bmp"));
    const QString victim = QDir(outside).filePath(QStringLiteral("victim"));
    if (kind == u"file" || kind == u"own") {
        // In the "own" row the regular file is the save target itself; in the "file" row it is the
        // file the link points at.
        QFile f(kind == u"own" ? path : victim);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("victim");
        f.close();
        // A replaced file keeps who may read it.
        QVERIFY(::chmod(QFile::encodeName(f.fileName()).constData(), 0640) == 0);
    }
    if (kind == u"pipe")
        QVERIFY(::mkfifo(QFile::encodeName(victim).constData(), 0600) == 0);
    if (kind != u"own")
        QVERIFY(QFile::link(QStringLiteral("../outside/victim"), path));
    // A snapshot including hidden and system entries, so any file created outside would show in
    // the comparison below.
    const QStringList outsideBefore =
        QDir(outside).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);

    Window w(here);
    w->Text1->setText(QStringLiteral("LINK"));
    w.platform->messages.clear();
    w->Command4->click();
    // No question is answered here: the default answer lets the save proceed.
    QCOMPARE(w.platform->messages.size(), size_t(1)); // the question, and no failure

    // The new file stands where the link stood, and nothing outside has changed.
    const QFileInfo saved(path);
    QVERIFY(!saved.isSymLink());
    QVERIFY(saved.isFile());
    QVERIFY(testing::samePixels(QImage(path, "BMP"), w->Picture1().Image()));
    QCOMPARE(QDir(here).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System),
             QStringList{QStringLiteral("TSL_LINK.bmp")});
    QCOMPARE(QDir(outside).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System),
             outsideBefore);
    struct stat st {};
    if (kind == u"file")
        QCOMPARE(readAll(victim), QByteArray("victim"));
    // lstat examines the pipe itself, so its type is checked without opening it.
    if (kind == u"pipe")
        QVERIFY(::lstat(QFile::encodeName(victim).constData(), &st) == 0 && S_ISFIFO(st.st_mode));
    QVERIFY(::stat(QFile::encodeName(path).constData(), &st) == 0);
    // umask can only be read by setting it, so it is set to 0 and put back at once. A fresh file
    // gets 0666 with the mask's bits cleared: with a mask of 022 that is 0644.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    QCOMPARE(st.st_mode & 0777, kind == u"own" ? mode_t(0640) : mode_t(0666 & ~mask));
}

// false removes the folder the window saves into; true also makes that folder the process's
// current folder before removing it.
void TestOutput::saveSaysWhenTheFolderIsGone_data()
{
    QTest::addColumn<bool>("processFolder"); // else the folder the window was given
    QTest::newRow("folder removed") << false;
    QTest::newRow("process's current folder removed") << true;
}

// When the save folder has vanished, the save must warn at once without asking first, and must not
// recreate the folder or write anywhere under the root.
void TestOutput::saveSaysWhenTheFolderIsGone()
{
    QFETCH(bool, processFolder);
    QTemporaryDir root;
    const QString gone = root.filePath(QStringLiteral("gone"));
    QVERIFY(QDir(root.path()).mkdir(QStringLiteral("gone")));
    Window w(gone);
    w->Text1->setText(QStringLiteral("GONE"));
    w.platform->messages.clear();
    const QString before = QDir::currentPath();
    if (processFolder) {
        // What the real platform reports from inside a removed folder.
        QVERIFY(QDir::setCurrent(gone));
        QVERIFY(QDir(root.path()).rmdir(QStringLiteral("gone")));
        // The real platform's answer from inside the removed folder becomes the folder the
        // window's platform reports.
        w.platform->currentFolder = QtPlatform(nullptr).currentDirectory();
    } else {
        QVERIFY(QDir(root.path()).rmdir(QStringLiteral("gone")));
    }
    w->Command4->click();
    // The current folder is restored right after the click, so neither the checks below nor later
    // tests run from a removed folder.
    QDir::setCurrent(before);
    QCOMPARE(w.platform->messages.size(), size_t(1)); // said at once, without asking first
    const testing::Message& m = w.platform->messages.front();
    QCOMPARE(m.icon, QMessageBox::Warning);
    QCOMPARE(m.title, QStringLiteral("File Save"));
    QCOMPARE(m.text, QStringLiteral(
                         "The current folder no longer exists, so the barcode image can't be saved in it."));
    QVERIFY(QDir(root.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).isEmpty());
}

// The rows sit at both sides of 255 bytes: 247 + 8 = 255, 248 + 8 = 256, 123 × 2 + 8 = 254, 124 ×
// 2 + 8 = 256 (é takes two UTF-8 bytes), and 2000 + 8 = 2008.
void TestOutput::saveRefusesANameTooLongAtOnce_data()
{
    // "TSL_" and ".bmp" add 8 bytes to the input's UTF-8.
    QTest::addColumn<QString>("input");
    QTest::addColumn<int>("bytes"); // of the file name
    QTest::newRow("247 ASCII: 255 bytes") << QString(247, u'A') << 255;
    QTest::newRow("248 ASCII: 256 bytes") << QString(248, u'A') << 256;
    QTest::newRow("123 two-byte: 254 bytes") << QString(123, u'\u00E9') << 254;
    QTest::newRow("124 two-byte: 256 bytes") << QString(124, u'\u00E9') << 256;
    QTest::newRow("2000 characters") << QString(2000, u'A') << 2008;
}

// Up to 255 bytes, the usual question appears and the file is written. Over that, one Ok-only
// warning gives the byte count at once, nothing is asked, and nothing is written.
void TestOutput::saveRefusesANameTooLongAtOnce()
{
    QFETCH(QString, input);
    QFETCH(int, bytes);
    QTemporaryDir dir;
    Window w(dir.path());
    select(w.w.get(), QStringLiteral("Code 128"));
    w->Text1->setText(input);
    w.platform->messages.clear();
    w->Command4->click();
    QCOMPARE(w.platform->messages.size(), size_t(1));
    const testing::Message& m = w.platform->messages.front();
    QCOMPARE(m.title, QStringLiteral("File Save"));
    const QStringList files = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
    if (bytes <= 255) {
        QCOMPARE(m.buttons, QMessageBox::Ok | QMessageBox::Cancel);
        QCOMPARE(files, QStringList{QStringLiteral("TSL_") + input + QStringLiteral(".bmp")});
    } else {
        QCOMPARE(m.icon, QMessageBox::Warning);
        QCOMPARE(m.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
        QCOMPARE(m.text,
                 QStringLiteral("The barcode image can't be saved: a file name made from this input would "
                                "be %1 bytes long, and the file system allows 255.")
                     .arg(bytes));
        QVERIFY(files.isEmpty());
    }
}

void TestOutput::saveQuestionFitsTheScreen()
{
    // The longest name the file system takes, in a folder nested deep: both would
    // otherwise stretch the question far beyond the screen.
    QTemporaryDir root;
    QString folder = root.path();
    // Each step adds 61 characters, a slash and 60 f's, until the path reaches 3000. A root of 20
    // characters, for example, stops after 49 steps at 3009.
    while (folder.size() < 3000)
        folder += QStringLiteral("/") + QString(60, u'f');
    QVERIFY(QDir().mkpath(folder));
    // 247 characters plus TSL_ and .bmp make a 255-byte name, the longest that is accepted.
    const QString input(247, u'W');
    Window w(folder);
    w->show();
    select(w.w.get(), QStringLiteral("Code 128"));
    w->Text1->setText(input);
    w.platform->messages.clear();
    w->Command4->click();
    QCOMPARE(w.platform->messages.size(), size_t(1));
    const testing::Message& ask = w.platform->messages.front();
    QVERIFY(ask.text.startsWith(QStringLiteral("Do you want to save the barcode image of WWW")));
    QVERIFY(ask.text.endsWith(QStringLiteral("WWW.bmp")));
    // Shortened in the middle: the folder's start and the file's end stay.
    QVERIFY(ask.text.contains(QStringLiteral(" as ") + root.path().left(10)));
    // The shortening applies only to the question: the file is still written with its full name in
    // the deep folder.
    QCOMPARE(QDir(folder).entryList(QDir::Files),
             QStringList{QStringLiteral("TSL_") + input + QStringLiteral(".bmp")});

    // The box as the window's platform shows it, buttons and all on the screen.
    // The offscreen screen squeezes a box that is too big, so what the box asks
    // for counts as well as where it ends up.
    QMessageBox box(ask.icon, ask.title, ask.text, ask.buttons, w.w.get());
    box.show();
    const QRect screen = w->screen()->availableGeometry();
    // Both where the box lands and the size it asks for must fit the available screen area.
    QVERIFY2(
        screen.contains(box.frameGeometry()) && box.sizeHint().width() <= screen.width() &&
            box.sizeHint().height() <= screen.height(),
        qPrintable(QStringLiteral("wants %1 x %2").arg(box.sizeHint().width()).arg(box.sizeHint().height())));
    box.close();
}

// Every picture a test compares is drawn with these fonts and no others, however
// many more the machine has (tests/CMakeLists.txt gives the tests a font
// configuration of their own). None has CJK glyphs, so "\u65e5 is Invalid" shows
// a missing-glyph box on every machine, as the golden pictures hold it. Tahoma
// comes from fonts-wine's own folder, as on a user's machine, where no font
// configuration lists it.
void TestOutput::fontListIsTheTestFontsOnly()
{
    // Collects every row of the font list, sorted so the comparison does not depend on the order
    // fonts are listed in.
    Window w;
    QStringList fonts;
    for (int row = 0; row < w->List1->count(); ++row)
        fonts << w->List1->item(row)->text();
    fonts.sort();
    // With Qt's three generic names, which it offers on every machine.
    QCOMPARE(fonts, QStringList({QStringLiteral("DejaVu Sans"), QStringLiteral("DejaVu Sans Mono"),
                                 QStringLiteral("DejaVu Serif"), QStringLiteral("Monospace"),
                                 QStringLiteral("Sans Serif"), QStringLiteral("Serif"),
                                 QStringLiteral("Tahoma")}));
    // QRawFont::fromFont reports the face actually used, so a fallback chosen in place of Tahoma
    // would show another family name.
    const QRawFont tahoma = QRawFont::fromFont(jobs::tahoma(14.25, false));
    QCOMPARE(tahoma.familyName(), QStringLiteral("Tahoma"));
}

// Choosing a font relabels the three drawing surfaces, keeps each surface's own point size, and
// changes only the label, not the bars.
void TestOutput::fontChoiceRelabelsAllPictures()
{
    Window w;
    w->Text1->setText(QStringLiteral("FONT"));
    const QImage before = w->Picture1().Image();
    // A serif face if the machine has one, so the label visibly changes.
    auto items = w->List1->findItems(QStringLiteral("DejaVu Serif"), Qt::MatchExactly);
    if (items.isEmpty())
        items = w->List1->findItems(QStringLiteral("Serif"), Qt::MatchContains);
    QVERIFY(!items.isEmpty());
    const QString family = items.front()->text();
    // The current item is set and the click handler is then called directly, the same sequence a
    // mouse click leads to.
    w->List1->setCurrentItem(items.front());
    w->List1_Click();
    QCOMPARE(w->FontB->text(), family);
    for (const draw::Surface* s : {&w->Picture1(), &w->picUPC(), &w->picEan()})
        QCOMPARE(s->Font().family(), family);
    // The font choice changes only the family: Picture1 stays at 14.25 points and picUPC at 9.75.
    QCOMPARE(w->Picture1().Font().pointSizeF(), 14.25);
    QCOMPARE(w->picUPC().Font().pointSizeF(), 9.75);
    const QImage after = w->Picture1().Image();
    // Same bars, other label.
    QCOMPARE(after.copy(0, 0, after.width(), 50), before.copy(0, 0, before.width(), 50));
    QVERIFY(after != before);
}

// move is counted from row 1, where the test starts. Return and Space do not move the row, they
// confirm it.
void TestOutput::fontChoiceByKeyboard_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("move"); // from the current row; INT_MAX for the last row
    QTest::newRow("Down") << int(Qt::Key_Down) << 1;
    QTest::newRow("Up") << int(Qt::Key_Up) << -1;
    QTest::newRow("End") << int(Qt::Key_End) << INT_MAX;
    QTest::newRow("Return") << int(Qt::Key_Return) << 0;
    QTest::newRow("Space") << int(Qt::Key_Space) << 0;
}

// A keyboard choice does what a click does, and the focus stays in the list.
void TestOutput::fontChoiceByKeyboard()
{
    QFETCH(int, key);
    QFETCH(int, move);
    Window w;
    w->show();
    // Keyboard events reach the list only once the window is active.
    QVERIFY(QTest::qWaitForWindowActive(w.w.get()));
    QListWidget* list = w->List1;
    QVERIFY(list->count() >= 3);
    w->Text1->setText(QStringLiteral("FONT"));
    list->setFocus();
    list->setCurrentRow(1); // as a click's press would, without the click
    // Row 1 must be Tahoma, and the row change alone has already applied it.
    QCOMPARE(w->FontB->text(), QStringLiteral("Tahoma"));
    QTest::keyClick(list, Qt::Key(key));
    // INT_MAX stands for the last row. End from row 1 in a list of n rows gives row n − 1; Down
    // gives row 2.
    const int row = move == INT_MAX ? list->count() - 1 : 1 + move;
    QCOMPARE(list->currentRow(), row);
    const QString family = list->item(row)->text();
    QCOMPARE(w->FontB->text(), family);
    for (const draw::Surface* s : {&w->Picture1(), &w->picUPC(), &w->picEan()})
        QCOMPARE(s->Font().family(), family);
    // The choice must not move the focus out of the list, so the user can keep browsing with the
    // keys.
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(list));
    // The same picture as a click on that font gives.
    Window clicked;
    clicked->Text1->setText(QStringLiteral("FONT"));
    clicked->List1->setCurrentRow(row);
    clicked->List1_Click();
    QVERIFY(testing::samePixels(w->Picture1().Image(), clicked->Picture1().Image()));
}

// QPalette's seven-colour constructor takes the window text colour first. The light theme has
// black text; the dark theme has light grey (230, 230, 230) text on dark backgrounds.
void TestOutput::linkHoverFollowsTheMouse_data()
{
    QTest::addColumn<QPalette>("theme");
    QTest::newRow("light") << QPalette(Qt::black, Qt::white, Qt::white, Qt::darkGray, Qt::gray, Qt::black,
                                       Qt::white);
    QPalette dark(QColor(230, 230, 230), QColor(40, 40, 40), QColor(70, 70, 70), QColor(20, 20, 20),
                  QColor(50, 50, 50), QColor(230, 230, 230), QColor(30, 30, 30));
    QTest::newRow("dark") << dark;
}

// Hovering underlines the link and turns it pure blue without bold. Leaving removes the underline
// and brings back the theme's text colour. Hovering again at another point re-underlines it, so
// the effect repeats.
void TestOutput::linkHoverFollowsTheMouse()
{
    QFETCH(QPalette, theme);
    Window w;
    w->setPalette(theme);
    w->show();
    // Mouse moves are delivered only after the window is exposed.
    QVERIFY(QTest::qWaitForWindowExposed(w.w.get()));
    auto* link = w->LblLink;
    const QColor normal = theme.color(QPalette::WindowText);
    QCOMPARE(link->palette().color(QPalette::WindowText), normal);
    // Real moves, as the window system delivers them: over the link, then over
    // a free part of the window.
    QTest::mouseMove(link, link->rect().center());
    QVERIFY(link->font().underline());
    QVERIFY(!link->font().bold());
    QCOMPARE(link->palette().color(QPalette::WindowText), QColor(0, 0, 255));
    QTest::mouseMove(w->centralWidget(), QPoint(5, w->centralWidget()->height() - 5));
    QVERIFY(!link->font().underline());
    // The theme's text colour, not a fixed black that a dark theme hides.
    QCOMPARE(link->palette().color(QPalette::WindowText), normal);
    QTest::mouseMove(link, link->rect().center() + QPoint(10, 0));
    QVERIFY(link->font().underline());
}

void TestOutput::linkOpensByMouseAndKeyboard_data()
{
    QTest::addColumn<int>("key"); // 0 for a click
    QTest::newRow("click") << 0;
    QTest::newRow("Return") << int(Qt::Key_Return);
    QTest::newRow("Enter") << int(Qt::Key_Enter);
    QTest::newRow("Space") << int(Qt::Key_Space);
}

// The link is reachable with Tab, drawn differently when focused, and opens the address once by a
// click, Return, Enter or Space. A click leaves the keyboard focus where it was.
void TestOutput::linkOpensByMouseAndKeyboard()
{
    QFETCH(int, key);
    Window w;
    w->show();
    QVERIFY(QTest::qWaitForWindowActive(w.w.get()));
    auto* link = w->LblLink;
    // The label shows only the host part of the address it opens.
    QCOMPARE(link->text(), QUrl(BarcodeGenerator::kLinkAddress).host());
    // Reached with Tab after the last command, and then drawn with a focus frame.
    const QImage unfocused = link->grab().toImage();
    w->Command2->setFocus();
    QTest::keyClick(w->Command2, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(link));
    QVERIFY(link->grab().toImage() != unfocused);
    UrlCatcher catcher;
    // URLs with the https scheme now go to catcher.open instead of a browser.
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &catcher, "open");
    if (key == 0) {
        // A click opens the site and leaves the focus where it was.
        w->Text1->setFocus();
        QTest::mouseClick(link, Qt::LeftButton);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(w->Text1));
    } else
        QTest::keyClick(link, Qt::Key(key));
    // The handler is removed before catcher is destroyed at the end of the function.
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
    // Exactly one URL, the full address: no double open, and no open of the shortened text shown
    // on the label.
    QCOMPARE(catcher.opened, QList<QUrl>{QUrl(BarcodeGenerator::kLinkAddress)});
}

void TestOutput::resetImagesClearsUpc()
{
    Window w;
    // Clearing before anything is drawn must not fail or show a message.
    w->cmdClear_Click(); // harmless before anything is drawn
    select(w.w.get(), QStringLiteral("UPC-A"));
    w->Text1->setText(QStringLiteral("09736339584"));
    QCOMPARE(w->R[5]->text(), QStringLiteral("3"));
    w->cmdClear_Click();
    // After clearing, the UPC picture holds no dark pixel anywhere.
    QVERIFY(!testing::anyDark(w->picUPC().Image(), w->picUPC().Image().rect()));
    for (int i = 0; i < 6; ++i) {
        QCOMPARE(w->L[i]->text(), QStringLiteral("0"));
        QCOMPARE(w->R[i]->text(), QStringLiteral("0"));
    }
}

// start is the first of the five module rows shown. Module m belongs to set m / 10 with digit m %
// 10, so 30 rows cover three sets. Start 8 shows set 0 digits 8–9 and set 1 digits 0–2.
void TestOutput::moduleDisplay_data()
{
    QTest::addColumn<int>("start");
    QTest::newRow("set A 0-4") << 0;
    QTest::newRow("set A 8-9, set B 0-2") << 8;
    QTest::newRow("set C 5-9") << 25;
}

// Opens the module view with command 0, scrolls to start, and checks each of the five rows. Each
// of its seven cells must be black or white as eanPattern says, with a light grey outline on the
// cell's left edge and dark caption pixels to its left.
void TestOutput::moduleDisplay()
{
    QFETCH(int, start);
    Window w;
    w->EanViewCommand(0);
    QVERIFY(!w->Scroll1->isHidden());
    // A maximum of 25 lets the last window show modules 25 to 29, the end of the third set.
    QCOMPARE(w->Scroll1->maximum(), 25);
    w->Scroll1->setValue(start);
    const QImage image = w->picEan().Image();
    for (int r = 0; r < 5; ++r) {
        const int m = start + r;
        const int set = m / 10;
        const char* pattern = ean::eanPattern(set, m % 10);
        // Cell k spans 60 + 5k .. 65 + 5k; rows 16r + 2 .. 16r + 14 units.
        const int y = w->picEan().toPixelY(16 * r + 8);
        for (int k = 0; k < 7; ++k) {
            // x = 62 + 5k lies inside cell k, which spans 60 + 5k to 65 + 5k; x = 60 + 5k is its
            // outline.
            const QRgb cell = image.pixel(62 + 5 * k, y);
            QCOMPARE(cell, pattern[k] == '1' ? qRgb(0, 0, 0) : qRgb(255, 255, 255));
            QCOMPARE(image.pixel(60 + 5 * k, y), qRgb(0xE0, 0xE0, 0xE0)); // light grey outline
        }
        // The caption stands left of the cells.
        QVERIFY(testing::anyDark(image, QRect(0, w->picEan().toPixelY(16 * r + 3), 55, 8)));
    }
}

// View commands 2, 4 and 1 open quietly, and 3 gives an information box. With no input, file
// command 1 (save) and file command 2 (print) each refuse, and the print refusal is a warning.
void TestOutput::eanViewCommandMessages()
{
    Window w;
    w->EanViewCommand(2);
    w->EanViewCommand(4);
    QVERIFY(w.platform->messages.empty());
    w->EanViewCommand(3);
    QCOMPARE(w.platform->messages.size(), size_t(1));
    QCOMPARE(w.platform->messages[0].text, QStringLiteral("Not yet implemented."));
    QCOMPARE(w.platform->messages[0].icon, QMessageBox::Information);
    w->EanViewCommand(1);
    w->EanFileCommand(1);
    w->EanFileCommand(2);
    // Three boxes in all, so view command 1 added none.
    QCOMPARE(w.platform->messages.size(), size_t(3));
    QCOMPARE(w.platform->messages[1].text, QStringLiteral("Nothing to save!"));
    QCOMPARE(w.platform->messages[2].text, QStringLiteral("No bar code to print!"));
    QCOMPARE(w.platform->messages[2].icon, QMessageBox::Warning);
}

// The EAN save writes EAN-<13 digits>.bmp into the window's folder, and saving twice replaces the
// file. A later failing save warns and leaves the earlier file as it was.
void TestOutput::eanSaveWritesIntoTheProgramFolder()
{
    QTemporaryDir dir;
    Window w(dir.path());
    select(w.w.get(), QStringLiteral("EAN-13"));
    w->Text1->setText(QStringLiteral("123456789012"));
    for (int i = 0; i < 2; ++i) // the second save replaces the first
        w->EanFileCommand(1);
    const QString path = QDir(dir.path()).filePath(QStringLiteral("EAN-1234567890128.bmp"));
    // One confirmation per save; the second one, checked here, names the replaced path.
    QCOMPARE(w.platform->messages.size(), size_t(2));
    QCOMPARE(w.platform->messages[1].text,
             QStringLiteral("Ean saved as: \"%1\"").arg(QDir::toNativeSeparators(path)));
    QVERIFY(testing::samePixels(QImage(path), w->picEan().Image()));
    // A failed save says so and keeps the old file.
    const QByteArray before = readAll(path);
    // Check digit for 451234567890: odd positions 4+1+3+5+7+9 = 29, even positions (5+2+4+6+8+0) ×
    // 3 = 75, total 104, so 6. A folder takes that file's name, and the save must fail.
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("EAN-4512345678906.bmp")));
    w->Option7->click();
    w->Text1->setText(QStringLiteral("451234567890"));
    w->EanFileCommand(1);
    QVERIFY(w.platform->messages.back().text.startsWith(QStringLiteral("The EAN image was not saved")));
    QCOMPARE(readAll(path), before);
}

// Printing here writes print.pdf into the window's folder. The poppler tools then check the PDF:
// pdfinfo for one page, pdftotext for the caption, and pdftoppm to render the page so the symbol
// can be scanned.
void TestOutput::eanPrintsOnePage()
{
    QTemporaryDir dir;
    Window w(dir.path());
    select(w.w.get(), QStringLiteral("EAN-13"));
    w->Text1->setText(QStringLiteral("123456789012"));
    w->EanFileCommand(2);
    const QString pdf = QDir(dir.path()).filePath(QStringLiteral("print.pdf"));
    QCOMPARE(w.platform->messages.size(), size_t(1));
    // The message gives the full code with its check digit, followed by the path of the written
    // PDF.
    QCOMPARE(w.platform->messages[0].text, QStringLiteral("Printing EAN Code: 1234567890128\r\nna ") + pdf);
    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {pdf});
    // waitForFinished also returns false when the tool cannot be started, so a machine without it
    // fails here.
    QVERIFY(info.waitForFinished());
    const QString pages = QString::fromLatin1(info.readAllStandardOutput());
    QVERIFY2(QRegularExpression(QStringLiteral("Pages:\\s+1\\n")).match(pages).hasMatch(), qPrintable(pages));
    QProcess text;
    text.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    QVERIFY(text.waitForFinished());
    QVERIFY(text.readAllStandardOutput().contains("EAN 13 Code: 1234567890128"));
    QProcess render;
    render.start(QStringLiteral("pdftoppm"),
                 {QStringLiteral("-r"), QStringLiteral("288"), QStringLiteral("-png"),
                  QStringLiteral("-singlefile"), pdf, QDir(dir.path()).filePath(QStringLiteral("page"))});
    QVERIFY(render.waitForFinished());
    const QImage page(QDir(dir.path()).filePath(QStringLiteral("page.png")));
    QVERIFY(!page.isNull());
    // The symbol at (200, 1600) twips: 40, 320 pixels at 288 dots per inch.
    const QImage symbol =
        page.copy(0, 250, 600, 400).scaled(200, 133, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    QCOMPARE(QString::fromStdString(testing::decode(symbol, ZXing::BarcodeFormat::EAN13)),
             QStringLiteral("1234567890128"));
}

// A failing printer gives exactly one warning, with fixed prefixes on its text and title, not one
// box for each failed step.
void TestOutput::failingPrinterReportsOnce()
{
    QTemporaryDir dir;
    Window w(dir.path());
    select(w.w.get(), QStringLiteral("EAN-13"));
    w->Text1->setText(QStringLiteral("123456789012"));
    w.platform->brokenPrinter = true;
    w->EanFileCommand(2);
    QCOMPARE(w.platform->messages.size(), size_t(1));
    QVERIFY(w.platform->messages[0].text.startsWith(QStringLiteral("Chyba tisku: ")));
    QVERIFY(w.platform->messages[0].title.startsWith(QStringLiteral("Chyba: ")));
    QCOMPARE(w.platform->messages[0].icon, QMessageBox::Warning);
}

// The EAN page printed to a PDF file on a full disk: said once, and the file
// that was there stays as it was.
void TestOutput::eanPrintToAFullDiskKeepsTheOldFile()
{
    QTemporaryDir dir;
    Window w(dir.path());
    select(w.w.get(), QStringLiteral("EAN-13"));
    w->Text1->setText(QStringLiteral("123456789012"));
    const QString pdf = QDir(dir.path()).filePath(QStringLiteral("print.pdf"));
    QVERIFY(writeFile(pdf, "old"));
    {
        const testing::TinyFileLimit full;
        w->EanFileCommand(2);
    }
    // The single warning must name the PDF path and say it could not be written.
    QCOMPARE(w.platform->messages.size(), size_t(1));
    const testing::Message& said = w.platform->messages.front();
    QCOMPARE(said.icon, QMessageBox::Warning);
    QVERIFY2(said.text.startsWith(QStringLiteral("Chyba tisku: ")) && said.text.contains(pdf) &&
                 said.text.contains(QStringLiteral("could not be written")),
             qPrintable(said.text));
    QCOMPARE(readAll(pdf), QByteArray("old"));
    // Only print.pdf remains, with its old bytes, so no hidden partial PDF was left beside it.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("print.pdf")});
}

// format is stored as an int so the column holds a plain value. label is one text element the SVG
// must contain: the full input for Code 128 and Code 39, and the texts " 8 " and "3" for the
// EAN-13 and UPC-A rows.
void TestOutput::copyOffersTheSameSymbolAsSvg_data()
{
    QTest::addColumn<QString>("symbology");
    QTest::addColumn<QString>("input");
    QTest::addColumn<int>("format");
    QTest::addColumn<QString>("decoded");
    QTest::addColumn<QString>("label");
    QTest::newRow("Code 128") << "Code 128"
                              << "Hello, SVG" << int(ZXing::BarcodeFormat::Code128) << "Hello, SVG"
                              << "Hello, SVG";
    QTest::newRow("Code 39") << "Code 39"
                             << "VECTOR-39" << int(ZXing::BarcodeFormat::Code39) << "VECTOR-39"
                             << "VECTOR-39";
    QTest::newRow("EAN-13") << "EAN-13"
                            << "123456789012" << int(ZXing::BarcodeFormat::EAN13) << "1234567890128"
                            << " 8 ";
    QTest::newRow("UPC-A") << "UPC-A"
                           << "09736339584" << int(ZXing::BarcodeFormat::UPCA) << "097363395843"
                           << "3";
}

// The copy also offers an SVG of the same picture. Its viewBox equals the image size, so one user
// unit is one pixel, bars are rect elements, and the label is text. Rendered, it scans like the
// bitmap.
void TestOutput::copyOffersTheSameSymbolAsSvg()
{
    QFETCH(QString, symbology);
    QFETCH(QString, input);
    QFETCH(int, format);
    QFETCH(QString, decoded);
    QFETCH(QString, label);
    Window w;
    select(w.w.get(), symbology);
    w->Text1->setText(input);
    w->Command1->click();
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    QVERIFY(data->hasImage());
    const QByteArray svg = data->data(QStringLiteral("image/svg+xml"));
    QVERIFY(!svg.isEmpty());

    // Bars are rectangles, the label is text, and the picture's pixels are the
    // user units.
    QXmlStreamReader xml(svg);
    int rects = 0;
    QStringList texts;
    QString viewBox;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == u"svg")
            viewBox = xml.attributes().value(QStringLiteral("viewBox")).toString();
        else if (xml.name() == u"rect")
            ++rects;
        else if (xml.name() == u"text")
            texts << xml.readElementText(QXmlStreamReader::IncludeChildElements);
    }
    QVERIFY(!xml.hasError());
    const draw::Surface& shown = testing::drawnOn(w.w.get(), symbology);
    const QImage image = shown.Image();
    QCOMPARE(viewBox, QStringLiteral("0 0 %1 %2").arg(image.width()).arg(image.height()));
    QVERIFY(rects > 10);
    QVERIFY2(texts.contains(label), qPrintable(texts.join(u'|')));

    // Rendered at 1 and at 3 pixels a module, it scans as the bitmap does.
    QSvgRenderer renderer(svg);
    QVERIFY(renderer.isValid());
    for (const int scale : {1, 3}) {
        // The raster is made scale times the bitmap's size and filled white first, so areas the
        // SVG leaves unpainted read as background.
        QImage raster(image.size() * scale, QImage::Format_RGB32);
        raster.fill(Qt::white);
        QPainter p(&raster);
        renderer.render(&p, QRectF(QPointF(0, 0), QSizeF(raster.size())));
        p.end();
        QCOMPARE(QString::fromStdString(testing::decode(raster, ZXing::BarcodeFormat(format))), decoded);
        if (scale == 1) {
            // The same modules as the bitmap, column for column.
            QCOMPARE(testing::darkColumns(raster, 20), testing::darkColumns(image, 20));
        }
    }
}

// format −1 marks inputs the symbology rejects, so the picture shows an error message instead of a
// symbol. U+0001 and U+FFFF cannot appear in XML 1.0 at all, so for those rows only " is Invalid"
// can remain.
void TestOutput::clipboardSvgIsWellFormed_data()
{
    QTest::addColumn<QString>("symbology");
    QTest::addColumn<QString>("input");
    QTest::addColumn<int>("format");    // -1: a message, no symbol
    QTest::addColumn<QString>("shown"); // the text of the picture, as XML can hold it
    QTest::newRow("Code 128 markup characters")
        << "Code 128"
        << R"(A<B>&"C')" << int(ZXing::BarcodeFormat::Code128) << R"(A<B>&"C')";
    QTest::newRow("Code 128 entity-like text")
        << "Code 128"
        << "&amp; &#0; ]]>" << int(ZXing::BarcodeFormat::Code128) << "&amp; &#0; ]]>";
    QTest::newRow("Code 39 message naming <") << "Code 39"
                                              << "< is Invalid" << -1 << "< is Invalid";
    QTest::newRow("Code 39 message naming a control character")
        << "Code 39" << QStringLiteral("A\x01B") << -1 << " is Invalid";
    QTest::newRow("Codabar message naming a non-character")
        << "Codabar" << QString(QChar(0xFFFF)) << -1 << " is Invalid";
}

// Inputs full of markup characters, entity-like text and characters XML forbids must still give a
// parsable SVG. Its title and its only text element equal what the picture says, and when a symbol
// is drawn it scans as the input.
void TestOutput::clipboardSvgIsWellFormed()
{
    QFETCH(QString, symbology);
    QFETCH(QString, input);
    QFETCH(int, format);
    QFETCH(QString, shown);
    Window w;
    select(w.w.get(), symbology);
    w->Text1->setText(input);
    // The text box must keep the input unchanged, or the rows would not test the characters they
    // name.
    QCOMPARE(w->Text1->text(), input);
    w->Command1->click();
    const QByteArray svg = QGuiApplication::clipboard()->mimeData()->data(QStringLiteral("image/svg+xml"));
    QVERIFY(!svg.isEmpty());

    QXmlStreamReader xml(svg);
    QString title;
    QStringList texts;
    // Reading stops at the first parse error, so hasError below reports it rather than the loop
    // skipping past it.
    while (xml.readNext() != QXmlStreamReader::Invalid && !xml.atEnd()) {
        if (!xml.isStartElement())
            continue;
        if (xml.name() == u"title")
            title = xml.readElementText();
        else if (xml.name() == u"text")
            texts << xml.readElementText(QXmlStreamReader::IncludeChildElements);
    }
    QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
    // What the picture says reaches a vector editor unchanged, less what XML
    // cannot carry at all.
    QCOMPARE(title, shown);
    QCOMPARE(texts, QStringList{shown});

    const QImage image = w->Picture1().Image();
    QSvgRenderer renderer(svg);
    QVERIFY(renderer.isValid());
    QImage raster(image.size(), QImage::Format_RGB32);
    raster.fill(Qt::white);
    QPainter p(&raster);
    renderer.render(&p, QRectF(QPointF(0, 0), QSizeF(raster.size())));
    p.end();
    if (format >= 0) {
        QCOMPARE(QString::fromStdString(testing::decode(raster, ZXing::BarcodeFormat(format))), input);
        QCOMPARE(testing::darkColumns(raster, 20), testing::darkColumns(image, 20));
    }
}

void TestOutput::clipboardSvgIsWrittenOnlyWhenAskedFor()
{
    Window w;
    // 32767 is the default maximum length of a QLineEdit.
    w->Text1->setText(QString(32767, u'W')); // the longest Code 39 symbol the box takes
    // ru_maxrss is the process's peak resident size, which Linux reports in kilobytes; the log
    // divides by 1024 for MB.
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const long drawnPeak = usage.ru_maxrss;
    QElapsedTimer timer;
    timer.start();
    w->Command1->click();
    const qint64 copyMs = timer.elapsed();
    getrusage(RUSAGE_SELF, &usage);
    const long copyPeak = usage.ru_maxrss;
    // The SVG shows what was copied, even after the picture has changed.
    w->Text1->setText(QStringLiteral("AFTER"));
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    QVERIFY(data->formats().contains(QStringLiteral("image/svg+xml")));
    timer.restart();
    const QByteArray svg = data->data(QStringLiteral("image/svg+xml"));
    const qint64 svgMs = timer.elapsed();
    getrusage(RUSAGE_SELF, &usage);
    qInfo("Code 39, 32767 characters: copy %lld ms (peak %ld MB, %ld MB before), SVG when asked %lld ms "
          "(%lld MB, peak %ld MB)",
          copyMs, copyPeak / 1024, drawnPeak / 1024, svgMs, qint64(svg.size()) >> 20, usage.ru_maxrss / 1024);
    QVERIFY(svg.contains("WWWWWWWWWWWWWWWW"));
    QVERIFY(!svg.contains("AFTER"));
    // A second request returns identical bytes.
    QCOMPARE(data->data(QStringLiteral("image/svg+xml")), svg); // written once, then kept
    // A painter's SVG of this symbol was 33 MB: each bar a group of its own.
    QVERIFY2(svg.size() < (12 << 20), qPrintable(QString::number(svg.size())));
}

// The rows use a label with XML special characters, EAN-13 guards, and UPC-A digits drawn over the
// picture, all of which must match between copy and export.
void TestOutput::clipboardAndExportWriteOneSvg_data()
{
    QTest::addColumn<QString>("symbology");
    QTest::addColumn<QString>("input");
    QTest::newRow("Code 128 with its label") << "Code 128" << "Tag <7> & \"q\"";
    QTest::newRow("EAN-13 digits and guards") << "EAN-13" << "590123412345";
    QTest::newRow("UPC-A over its picture") << "UPC-A" << "03600029145";
}

// Copy and Export hand out the same SVG of a picture: the export only says
// how large it is in millimetres.
void TestOutput::clipboardAndExportWriteOneSvg()
{
    QFETCH(QString, symbology);
    QFETCH(QString, input);
    Window w;
    select(w.w.get(), symbology);
    w->Text1->setText(input);
    // The export encodes the same surface the window shows for the selected symbology, at 0.5 mm
    // per module.
    const draw::Surface& shown = w->surface(jobs::surfaceFor(w->selectedSymbology()));
    const formats::Encoded exported =
        formats::encode(shown, {.format = formats::Format::Svg, .moduleMm = 0.5});
    QVERIFY(exported.ok());
    w->Command1->click();
    const QByteArray copied = QGuiApplication::clipboard()->mimeData()->data(QStringLiteral("image/svg+xml"));
    // Everything after the size: the title and every element.
    const auto body = [](const QByteArray& svg) { return svg.mid(svg.indexOf("<title>")); };
    // The scale transform, up to but not including its closing parenthesis. Putting the copy's
    // scale into the export's body leaves any other difference exposed.
    const auto scale = [](const QByteArray& svg) {
        const qsizetype at = svg.indexOf("<g transform=\"scale(");
        return svg.mid(at, svg.indexOf(')', at) - at);
    };
    QVERIFY(copied.contains("<rect"));
    QCOMPARE(body(exported.bytes).replace(scale(exported.bytes), scale(copied)), body(copied));
    // The export states its size in millimetres, as the "mm\"" attribute ending shows.
    QVERIFY(exported.bytes.contains("mm\""));
}

// 96 dots per inch is 96 / 0.0254 ≈ 3779.5 pixels per metre, stored rounded as 3780. Both the
// saved BMP and the clipboard image must carry it.
void TestOutput::bitmapsCarry96Dpi()
{
    QTemporaryDir dir;
    Window w(dir.path());
    w->Text1->setText(QStringLiteral("DPI"));
    w->Command4->click();
    const QByteArray bmp = readAll(QDir(dir.path()).filePath(QStringLiteral("TSL_DPI.bmp")));
    // 54 bytes is the 14-byte file header plus the 40-byte BITMAPINFOHEADER, so both resolution
    // fields at offsets 38 and 42 are present.
    QVERIFY(bmp.size() > 54);
    // BITMAPINFOHEADER: horizontal and vertical resolution in pixels per metre.
    const auto le32 = [&](int at) {
        return quint32(quint8(bmp[at])) | quint32(quint8(bmp[at + 1])) << 8 |
               quint32(quint8(bmp[at + 2])) << 16 | quint32(quint8(bmp[at + 3])) << 24;
    };
    QCOMPARE(le32(38), 3780u);
    QCOMPARE(le32(42), 3780u);
    w->Command1->click();
    QCOMPARE(clipboardImage().dotsPerMeterX(), 3780);
}

// Expands to a main that creates the application object and runs every test slot of TestOutput.
QTEST_MAIN(TestOutput)
void TestOutput::exportFilterShowsEveryFileOfItsFormat()
{
    // A file the program writes and reads by its suffix is one the export's
    // file dialog shows, and no file of another format is.
    const QList<formats::Format> formats = {formats::Format::Png, formats::Format::Svg, formats::Format::Pdf,
                                            formats::Format::Bmp, formats::Format::Tiff};
    // Both TIFF suffixes appear, and one in upper case; QDir::match ignores case, so "A.TIF"
    // counts as shown.
    const QStringList names = {QStringLiteral("a.png"), QStringLiteral("a.svg"), QStringLiteral("a.pdf"),
                               QStringLiteral("a.bmp"), QStringLiteral("a.tiff"), QStringLiteral("a.tif"),
                               QStringLiteral("A.TIF")};
    for (const formats::Format format : formats) {
        const QString filter = formats::formatFilter(format);
        // The globs are taken from the last parenthesised group of the filter, as in "Name (*.a
        // *.b)".
        const QRegularExpressionMatch patterns = QRegularExpression(QStringLiteral("\\((.*)\\)$")).match(filter);
        QVERIFY2(patterns.hasMatch(), qPrintable(filter));
        const QStringList globs = patterns.captured(1).split(u' ');
        for (const QString& name : names) {
            const bool shown = QDir::match(globs, name);
            const std::optional<formats::Format> read = formats::formatFromSuffix(QFileInfo(name).suffix());
            // A name is shown under this filter exactly when reading its suffix gives this format.
            QVERIFY2(shown == (read == format), qPrintable(filter + u' ' + name));
        }
    }
}

#include "tst_output.moc"
