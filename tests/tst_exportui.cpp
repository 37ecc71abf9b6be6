// Export and print from the window: the File menu and its shortcuts, the export
// dialog driven from the keyboard, what reaches the file, the printer and a
// drag, the read-back warning, and what a failure or a cancel leaves behind.
#include "support/TestWindow.h"

#include "draw/PictureBox.h"
#include "handout/ExportDialog.h"
#include "verify/ExportCheck.h"

#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPainter>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QSpinBox>
#include <QStandardPaths>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <csignal>
#include <sys/resource.h>

using formats::ExportSettings;
using formats::Format;
using testing::select;
using testing::Window;

// Registers these three types with Qt's meta-type system, so that QTest::addColumn and QFETCH can
// carry them in the data-driven rows below.
Q_DECLARE_METATYPE(formats::Format)
Q_DECLARE_METATYPE(formats::ExportSettings)
Q_DECLARE_METATYPE(ZXing::BarcodeFormat)

namespace {

// Turns a QImage's dots per metre back into dots per inch. For example, 203 dpi is stored as about
// 7992 dots per metre, and 7992 × 25.4 / 1000 rounds back to 203.
constexpr double kMmPerInch = 25.4;

// Opens the export dialog through the window's own action, as a user would. The dialog must
// already exist as a child of the window when trigger() returns, because the lookup runs straight
// after it. If no ExportDialog is found, the result is null.
ExportDialog* openExport(const Window& w)
{
    w->fileExport->trigger();
    return w->findChild<ExportDialog*>();
}

// Ctrl+A first selects everything the field holds, so the typed text replaces the value a spin box
// opened with instead of being appended to it.
void retype(QWidget* field, const QString& text)
{
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(field, text);
}

// The top-left of the page, where the symbol is printed: a whole page at 600 dpi
// is more than an image reader takes.
QImage renderPdfPage(const QString& pdf, int dpi, const QString& stem)
{
    // pdftoppm's -W and -H crop the rendering to this many pixels from the top-left corner: four
    // inches, e.g. 2400 × 2400 pixels at 600 dpi. -singlefile makes it write exactly stem.png for
    // the first page, with no page number added to the name.
    const QString inches4 = QString::number(4 * dpi);
    QProcess process;
    process.start(QStringLiteral("pdftoppm"),
                  {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-png"),
                   QStringLiteral("-singlefile"), QStringLiteral("-W"), inches4, QStringLiteral("-H"),
                   inches4, pdf, stem});
    // A program that does not finish within 60 seconds, or exits with a non-zero status, gives a
    // null image after its stderr is logged. Callers either check isNull or let the decode that
    // follows fail.
    if (!process.waitForFinished(60000) || process.exitCode() != 0) {
        qWarning() << process.readAllStandardError();
        return {};
    }
    // A QImageReader is used rather than the QImage constructor so that the reason for a failed
    // read can be logged.
    QImageReader reader(stem + QStringLiteral(".png"));
    const QImage page = reader.read();
    if (page.isNull())
        qWarning() << reader.errorString();
    return page;
}

// Width in pixels of the narrowest dark run along a row.
int narrowestBar(const QImage& image, int row)
{
    // The result starts at the image width, and that is what comes back when the row holds no
    // closed dark run. A run is measured only when a light pixel ends it. For light, dark×3,
    // light, dark×2, light the result is 2.
    int narrowest = image.width();
    int run = 0;
    for (int x = 0; x < image.width(); ++x) {
        if (testing::isDark(image.pixel(x, row))) {
            ++run;
        } else if (run > 0) {
            narrowest = std::min(narrowest, run);
            run = 0;
        }
    }
    return narrowest;
}

// The first row from the top that crosses bars.
int barRow(const QImage& image)
{
    // Returns two rows below the first row with more than 20 dark columns, so the measured row
    // lies inside the bars rather than on the row where they start. Returns -1 when no row has
    // that many dark columns.
    for (int y = 0; y < image.height(); ++y)
        if (testing::darkColumns(image, y).size() > 20)
            return y + 2;
    return -1;
}

} // namespace

// Qt Test runs each private slot as one test. A slot with a matching _data slot runs once for each
// row that slot adds. initTestCase runs once before all tests, and init runs before every test.
class TestExportUi : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase();
    void init();
    void fileMenuStandsBeforeAbout();
    void symbolActionsFollowThePicture_data();
    void symbolActionsFollowThePicture();
    void shortcutsTriggerTheActions();
    void dialogShowsWhatTheFileWillBe();
    void planIsShownWhole_data();
    void planIsShownWhole();
    void keyboardFillsAndAcceptsTheDialog();
    void cancelWritesNothing();
    void failedExportSaysWhyAndKeepsTheFile();
    void nameOfAnotherFormatIsRefused_data();
    void nameOfAnotherFormatIsRefused();
    void lowContrastIsWrittenWithAWarning();
    void exportCheckReadsWhatWasWritten_data();
    void exportCheckReadsWhatWasWritten();
    void printMenuPrintsTheShownSymbol();
    void previewAndCancelledPrint();
    void printToAFullDiskSaysSo_data();
    void printToAFullDiskSaysSo();
    void dragOffersPngSvgAndFile();
    void pictureMenuOffersTheSymbolActions();
    void standardProportionsExportTheStandardSymbol_data();
    void standardProportionsExportTheStandardSymbol();
    void standardProportionsOnlyForTheEanFamily_data();
    void standardProportionsOnlyForTheEanFamily();
    void shapeChosenInTheDialogReachesFileAndPrint();
    void sizeByOverallWidthOrModule();
    void overallWidthLeavesTheWindowsMargins_data();
    void overallWidthLeavesTheWindowsMargins();

  private:
    // Holds the INI files QSettings writes for the user scope, so settings read and written during
    // the run stay inside this directory and are removed with it.
    QTemporaryDir m_settings;
    // Shared destination for exported files, printed PDFs and their PNG renderings. Several tests
    // also hand it to the Window they build.
    QTemporaryDir m_folder;
};

void TestExportUi::initTestCase()
{
    // isValid is false when a temporary directory could not be created, and every path built from
    // it later would point nowhere.
    QVERIFY(m_settings.isValid() && m_folder.isValid());
    // Never the user's own choices, nor a Pictures folder on the test machine.
    QStandardPaths::setTestModeEnabled(true);
    // Affects only QSettings objects that use IniFormat at user scope, such as the one init clears
    // before each test.
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_settings.path());
    // A file size limit must fail the write, not kill the test.
    std::signal(SIGXFSZ, SIG_IGN);
}

// Clears the barcode-generator export settings before every test, so that choices one test
// accepted in the dialog cannot become the starting values of the next.
void TestExportUi::init()
{
    QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("barcode-generator"),
              QStringLiteral("export"))
        .clear();
}

void TestExportUi::fileMenuStandsBeforeAbout()
{
    Window w;
    // The menu bar must hold exactly two entries: the File menu first and the help entry second.
    const QList<QAction*> bar = w->menuBar()->actions();
    QCOMPARE(bar.size(), 2);
    QCOMPARE(bar[0], w->fileMenu->menuAction());
    QCOMPARE(bar[1], w->help);
    QCOMPARE(w->fileMenu->title(), QStringLiteral("&File"));
    // Every entry reachable by its own letter.
    QSet<QChar> letters;
    // The character after an entry's first '&' is its mnemonic. Letters are compared in lower
    // case, so two entries marked on p and P fail, as does an entry with no '&' at all.
    for (QAction* action : w->fileMenu->actions()) {
        if (action->isSeparator())
            continue;
        const qsizetype amp = action->text().indexOf(u'&');
        QVERIFY2(amp >= 0, qPrintable(action->text()));
        QVERIFY2(!letters.contains(action->text()[amp + 1].toLower()), qPrintable(action->text()));
        letters.insert(action->text()[amp + 1].toLower());
    }
    // Here the shortcuts are only compared as properties; shortcutsTriggerTheActions presses them
    // and checks what they do.
    QCOMPARE(w->fileExport->shortcut(), QKeySequence(QStringLiteral("Ctrl+Shift+S")));
    QCOMPARE(w->filePrint->shortcut(), QKeySequence(QStringLiteral("Ctrl+P")));
    QCOMPARE(w->fileQuit->shortcut(), QKeySequence(QStringLiteral("Ctrl+Q")));
}

// Each row gives a symbology, the input typed, and whether a symbol rather than a message or hint
// ends up in the picture. Shown is false for empty input, for characters the symbology refuses,
// and for digit strings shorter than it needs.
void TestExportUi::symbolActionsFollowThePicture_data()
{
    QTest::addColumn<QString>("symbology");
    QTest::addColumn<QString>("input");
    QTest::addColumn<bool>("shown");
    QTest::newRow("Code 39") << "Code 39"
                             << "HELLO" << true;
    QTest::newRow("empty input") << "Code 39"
                                 << "" << false;
    QTest::newRow("message in the picture") << "Code 39"
                                            << "HE#LO" << false;
    QTest::newRow("Codabar") << "Codabar"
                             << "1234" << true;
    QTest::newRow("Interleaved 2 of 5 letters") << "Interleaved 2 of 5"
                                                << "12A4" << false;
    QTest::newRow("EAN-13 hint") << "EAN-13"
                                 << "12345" << false;
    // EAN-13 and ISBN take 12 digits and UPC-A takes 11 here. With only 5 or 10 digits the row
    // expects a hint and no symbol.
    QTest::newRow("EAN-13") << "EAN-13"
                            << "501234567890" << true;
    QTest::newRow("ISBN") << "ISBN"
                          << "978020137962" << true;
    QTest::newRow("UPC-A hint") << "UPC-A"
                                << "0360002914" << false;
    QTest::newRow("UPC-A") << "UPC-A"
                           << "03600029145" << true;
}

void TestExportUi::symbolActionsFollowThePicture()
{
    QFETCH(QString, symbology);
    QFETCH(QString, input);
    QFETCH(bool, shown);
    Window w;
    // A symbol first, so that a greyed action is not merely the start state.
    w->Text1->setText(QStringLiteral("1"));
    select(w.w.get(), symbology);
    w->Text1->setText(input);
    // symbolShown must match the row. All four symbol actions must then be enabled exactly when a
    // symbol is drawn, while Quit stays enabled either way.
    QCOMPARE(w->symbolShown(), shown);
    for (QAction* action : {w->fileExport, w->filePrint, w->filePrintPreview, w->pictureCopy})
        QVERIFY2(action->isEnabled() == shown, qPrintable(action->text()));
    QVERIFY(w->fileQuit->isEnabled());
}

void TestExportUi::shortcutsTriggerTheActions()
{
    // The window is shown and made active because the shortcuts sent by QTest::keySequence reach
    // only an active window.
    Window w(m_folder.path());
    w->show();
    QVERIFY(QTest::qWaitForWindowActive(w.w.get()));
    select(w.w.get(), QStringLiteral("Code 128"));
    w->Text1->setText(QStringLiteral("KEYS"));

    // The dialog must exist and be visible as soon as the key sequence has been handled.
    QTest::keySequence(w.w.get(), QKeySequence(QStringLiteral("Ctrl+Shift+S")));
    ExportDialog* dialog = w->findChild<ExportDialog*>();
    QVERIFY(dialog);
    QVERIFY(dialog->isVisible());
    // After reject, QTRY_VERIFY polls until the window no longer has the dialog among its
    // children.
    dialog->reject();
    QTRY_VERIFY(!w->findChild<ExportDialog*>());
    // Closing the dialog can leave the window inactive, so it is reactivated before the next
    // shortcut; otherwise Ctrl+P would not reach it.
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w.w.get()));

    const QString pdf = QDir(m_folder.path()).filePath(QStringLiteral("shortcut.pdf"));
    // The print path writes its page to this PDF. Exactly one print dialog and a non-empty file
    // show that Ctrl+P printed.
    w.platform->pdfPath = pdf;
    QTest::keySequence(w.w.get(), QKeySequence(QStringLiteral("Ctrl+P")));
    QCOMPARE(w.platform->printDialogs, 1);
    QVERIFY(QFileInfo(pdf).size() > 0);

    // Ctrl+Q must leave the window hidden.
    QTest::keySequence(w.w.get(), QKeySequence(QStringLiteral("Ctrl+Q")));
    QVERIFY(!w->isVisible());
}

void TestExportUi::dialogShowsWhatTheFileWillBe()
{
    Window w;
    select(w.w.get(), QStringLiteral("Code 39"));
    w->Text1->setText(QStringLiteral("PLAN"));
    ExportDialog* dialog = openExport(w);
    QVERIFY(dialog);
    // The plan multiplies this surface size by the whole pixels per module. At 4 pixels per
    // module, a surface of W × H gives a 4W × 4H file.
    const QSize surface = formats::surfaceSize(w->Picture1());

    // 0.33 mm at 300 dpi is 3.9 dots: 4 whole pixels, a module of 0.339 mm.
    dialog->setSettings({Format::Png, 0.33, 300, Qt::black, Qt::white, false});
    // With PNG, a bitmap format, the resolution field is enabled.
    QVERIFY(dialog->dpi->isEnabled());
    QString text = dialog->planText->text();
    QVERIFY2(text.contains(QStringLiteral("4 pixels per module")), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("0.339 mm")), qPrintable(text));
    QVERIFY2(
        text.contains(QStringLiteral("%1 x %2 pixels").arg(surface.width() * 4).arg(surface.height() * 4)),
        qPrintable(text));

    // The plan follows each edit, not only the settings it opened with.
    dialog->dpi->setValue(203);
    // At 203 dpi, 0.33 mm is 0.33 × 203 / 25.4 ≈ 2.64 dots, which the plan shows as 3 pixels per
    // module. The dots are rounded to the nearest whole pixel, not cut off: 300 dpi gives 3.90,
    // which becomes 4.
    text = dialog->planText->text();
    QVERIFY2(text.contains(QStringLiteral("3 pixels per module")), qPrintable(text));

    // A vector file keeps the module as asked and has no resolution.
    dialog->format->setCurrentIndex(dialog->format->findText(QStringLiteral("SVG")));
    // For SVG the resolution field is disabled, transparency is offered, and the module is shown
    // exactly as entered, to three decimals.
    QVERIFY(!dialog->dpi->isEnabled());
    QVERIFY(dialog->transparent->isEnabled());
    text = dialog->planText->text();
    QVERIFY2(text.contains(QStringLiteral("0.330 mm")) && !text.contains(QStringLiteral("pixels")),
             qPrintable(text));

    // A bitmap cannot be transparent, whatever the box held.
    dialog->transparent->setChecked(true);
    // A checked transparency box greys the background colour. After the switch to BMP the box
    // itself is greyed, and settings() reports no transparency although the box was left checked.
    QVERIFY(!dialog->background->isEnabled());
    dialog->format->setCurrentIndex(dialog->format->findText(QStringLiteral("BMP")));
    QVERIFY(!dialog->transparent->isEnabled());
    QVERIFY(dialog->background->isEnabled());
    QVERIFY(!dialog->settings().transparent);

    // What cannot be written cannot be accepted.
    dialog->format->setCurrentIndex(dialog->format->findText(QStringLiteral("PNG")));
    // 25.4 mm at 9600 dpi is 9600 pixels per module in each direction. The plan calls that too
    // large and the OK button is disabled, so the dialog cannot be accepted.
    dialog->moduleMm->setValue(25.4);
    dialog->dpi->setValue(9600);
    QVERIFY(!dialog->buttons->button(QDialogButtonBox::Ok)->isEnabled());
    QVERIFY2(dialog->planText->text().contains(QStringLiteral("too large")),
             qPrintable(dialog->planText->text()));
    // The format list must hold exactly as many entries as availableFormats reports.
    QCOMPARE(dialog->format->count(), formats::availableFormats().size());
}

void TestExportUi::planIsShownWhole_data()
{
    QTest::addColumn<ExportSettings>("settings");
    QTest::addColumn<QString>("says");
    // Each row gives settings that lengthen the plan and a phrase the plan must contain. The rows
    // are: a bitmap too large, the same size in bars of 0xdd grey on white (where the contrast
    // phrase is the one checked), a module too long for a PDF page, and white bars on black.
    QTest::newRow("too large") << ExportSettings{Format::Png, 25.4, 9600, Qt::black, Qt::white, false}
                               << "too large";
    QTest::newRow("too large, in pale bars")
        << ExportSettings{Format::Png, 25.4, 9600, QColor(0xdd, 0xdd, 0xdd), Qt::white, false}
        << "differ little";
    QTest::newRow("too long for a PDF page")
        << ExportSettings{Format::Pdf, 25.4, 300, Qt::black, Qt::white, false} << "PDF page";
    QTest::newRow("light on dark") << ExportSettings{Format::Svg, 0.33, 300, Qt::white, Qt::black, false}
                                   << "Light bars";
}

// The dialog opens on a short plan; a longer one later must still be read to
// its end, inside the screen.
void TestExportUi::planIsShownWhole()
{
    QFETCH(ExportSettings, settings);
    QFETCH(QString, says);
    Window w;
    select(w.w.get(), QStringLiteral("Code 128"));
    // Long data makes the Code 128 symbol wide enough that a 25.4 mm module is too large both for
    // a bitmap and for a PDF page.
    w->Text1->setText(QStringLiteral("Long enough to be too large at a full inch a module"));
    ExportDialog* dialog = openExport(w);
    QVERIFY(dialog);
    // Waiting until the dialog is exposed gives the label a laid-out width. setSettings comes
    // after that, so the plan grows from the short text the dialog opened with.
    QVERIFY(QTest::qWaitForWindowExposed(dialog));
    dialog->setSettings(settings);
    // Lets the layout requests caused by the new plan text run before any geometry is read.
    QCoreApplication::processEvents();
    QLabel* plan = dialog->planText;
    QVERIFY2(plan->text().contains(says), qPrintable(plan->text()));
    // As it grew, then made as small as the user can make it.
    for (const bool shrunk : {false, true}) {
        if (shrunk) {
            // resize(1, 1) asks for less than the layout allows, so the dialog ends up at the
            // smallest size its layout permits.
            dialog->resize(1, 1);
            QCoreApplication::processEvents();
        }
        // Every line the text wraps to fits the label's height, and the label the dialog.
        QVERIFY2(plan->height() >= plan->heightForWidth(plan->width()),
                 qPrintable(QStringLiteral("%1 px high, %2 needed at %3 px wide")
                                .arg(plan->height())
                                .arg(plan->heightForWidth(plan->width()))
                                .arg(plan->width())));
        // The label's rectangle, mapped into dialog coordinates, must lie inside the dialog, and
        // the dialog's frame inside the screen's available area. Together these ensure no line of
        // the plan is clipped or off screen.
        QVERIFY(dialog->rect().contains(QRect(plan->mapTo(dialog, QPoint(0, 0)), plan->size())));
        QVERIFY(dialog->screen()->availableGeometry().contains(dialog->frameGeometry()));
    }
}

void TestExportUi::keyboardFillsAndAcceptsTheDialog()
{
    Window w;
    w->show();
    select(w.w.get(), QStringLiteral("Code 128"));
    w->Text1->setText(QStringLiteral("A/B 7"));
    ExportDialog* dialog = openExport(w);
    QVERIFY(dialog);
    QVERIFY(QTest::qWaitForWindowActive(dialog));

    // Format, then the buddies' letters reach each field.
    QCOMPARE(QApplication::focusWidget(), dialog->format);
    // The format box must hold focus when the dialog opens. Choosing BMP and then pressing Home
    // must land on PNG, the first entry.
    dialog->format->setCurrentIndex(dialog->format->findText(QStringLiteral("BMP")));
    QTest::keyClick(dialog->format, Qt::Key_Home);
    QCOMPARE(dialog->format->currentText(), QStringLiteral("PNG"));
    // Alt with a label's mnemonic letter moves focus to that label's buddy: M reaches the module
    // field and R the resolution field. On the transparency check box, Alt+T toggles it, which
    // QTRY_VERIFY waits to see.
    QTest::keyClick(dialog, Qt::Key_M, Qt::AltModifier);
    QCOMPARE(QApplication::focusWidget(), dialog->moduleMm);
    retype(dialog->moduleMm, QStringLiteral("0.5"));
    QTest::keyClick(dialog, Qt::Key_R, Qt::AltModifier);
    QCOMPARE(QApplication::focusWidget(), dialog->dpi);
    retype(dialog->dpi, QStringLiteral("203"));
    QTest::keyClick(dialog, Qt::Key_T, Qt::AltModifier);
    QTRY_VERIFY(dialog->transparent->isChecked());

    // The data's "/" cannot stand in a file name: File Save's rule, in the Pictures folder.
    const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    const QString chosen = QDir(m_folder.path()).filePath(QStringLiteral("keyboard.png"));
    // chosenFile is returned as the user's answer when the window asks for a file name.
    // proposedFiles records each name the window proposed.
    w.platform->chosenFile = chosen;
    // Return in the focused resolution field accepts the dialog through its default button, and
    // the window then asks for a file name once.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QTRY_VERIFY(!w->findChild<ExportDialog*>());
    QCOMPARE(w.platform->proposedFiles.size(), size_t(1));
    // The proposed name is built from the data, with "/" replaced by "_" and the space kept. It
    // lies in the Pictures folder that QStandardPaths gives in test mode.
    QCOMPARE(w.platform->proposedFiles[0], QDir(pictures).filePath(QStringLiteral("TSL_A_B 7.png")));
    QVERIFY(w.platform->messages.empty());

    // 0.5 mm at 203 dpi is 4 dots; the file says 203 dpi, and has an alpha channel.
    QImageReader reader(chosen);
    const QImage file = reader.read();
    QVERIFY2(!file.isNull(), qPrintable(reader.errorString()));
    QCOMPARE(file.size(), formats::surfaceSize(w->Picture1()) * 4);
    // The dots per metre stored in the file must convert back to 203, so the resolution is
    // recorded in the PNG and not only used to size it.
    QCOMPARE(std::lround(file.dotsPerMeterX() * kMmPerInch / 1000.0), 203L);
    QVERIFY(file.hasAlphaChannel());
    // The top-left pixel is fully transparent, since no background was painted there.
    QCOMPARE(qAlpha(file.pixel(0, 0)), 0);
    // Painting the file onto white gives the decoder an opaque picture in which the transparent
    // background reads as white.
    QImage onWhite(file.size(), QImage::Format_RGB32);
    onWhite.fill(Qt::white);
    QPainter(&onWhite).drawImage(0, 0, file);
    QCOMPARE(testing::decode(onWhite, ZXing::BarcodeFormat::Code128), std::string("A/B 7"));

    // The next export starts from these choices, in the folder last used.
    dialog = openExport(w);
    QVERIFY(dialog);
    // The dialog reopens with the last accepted choices: 0.5 mm, 203 dpi and transparency checked.
    QCOMPARE(dialog->moduleMm->value(), 0.5);
    QCOMPARE(dialog->dpi->value(), 203);
    QVERIFY(dialog->transparent->isChecked());
    // Accepting again proposes a second name. It is now in the folder of keyboard.png, the file
    // chosen last, rather than in Pictures.
    dialog->accept();
    QCOMPARE(w.platform->proposedFiles.size(), size_t(2));
    QCOMPARE(QFileInfo(w.platform->proposedFiles[1]).absolutePath(), m_folder.path());
}

void TestExportUi::cancelWritesNothing()
{
    Window w;
    select(w.w.get(), QStringLiteral("Code 39"));
    w->Text1->setText(QStringLiteral("CANCEL"));
    const QString path = QDir(m_folder.path()).filePath(QStringLiteral("cancelled.png"));
    w.platform->chosenFile = path;

    ExportDialog* dialog = openExport(w);
    QVERIFY(dialog);
    // Escape rejects the dialog before any file name is asked for, so nothing is proposed.
    QTest::keyClick(dialog, Qt::Key_Escape);
    QTRY_VERIFY(!w->findChild<ExportDialog*>());
    QVERIFY(w.platform->proposedFiles.empty());

    // Cancelled in the file chooser.
    w.platform->chosenFile = QString();
    // With chosenFile empty, the file question is answered as cancelled. One name is proposed, but
    // no file and no message follow, and no name containing "cancel" appears in the folder, hidden
    // ones included.
    dialog = openExport(w);
    dialog->accept();
    QCOMPARE(w.platform->proposedFiles.size(), size_t(1));
    QVERIFY(!QFile::exists(path));
    QVERIFY(w.platform->messages.empty());
    QCOMPARE(
        QDir(m_folder.path()).entryList(QDir::Files | QDir::Hidden).filter(QStringLiteral("cancel")).size(),
        0);
}

void TestExportUi::failedExportSaysWhyAndKeepsTheFile()
{
    Window w;
    select(w.w.get(), QStringLiteral("Code 39"));
    w->Text1->setText(QStringLiteral("FULL"));
    const QString path = QDir(m_folder.path()).filePath(QStringLiteral("kept.png"));
    {
        // A file already at the target path holds "old", so the test can show that a failed export
        // leaves it as it was.
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("old");
    }
    w.platform->chosenFile = path;
    ExportDialog* dialog = openExport(w);
    QVERIFY(dialog);
    {
        // The guard lives only for the accept, so its file size limit covers just the export's
        // write. With SIGXFSZ ignored in initTestCase, crossing the limit fails the write instead
        // of ending the process.
        const testing::TinyFileLimit full;
        dialog->accept();
    }
    // Exactly one warning is expected, starting with the not-exported text, and the old bytes must
    // still be at the path.
    QCOMPARE(w.platform->messages.size(), size_t(1));
    QCOMPARE(w.platform->messages[0].icon, QMessageBox::Warning);
    QVERIFY2(w.platform->messages[0].text.startsWith(QStringLiteral("The symbol was not exported to ")),
             qPrintable(w.platform->messages[0].text));
    QFile old(path);
    QVERIFY(old.open(QIODevice::ReadOnly));
    QCOMPARE(old.readAll(), QByteArray("old"));

    // A folder that is gone: said, and nothing made.
    w.platform->messages.clear();
    // This path lies in a subfolder that does not exist. Accepting must give one message and
    // create no file there.
    const QString gone = QDir(m_folder.path()).filePath(QStringLiteral("gone/x.svg"));
    w.platform->chosenFile = gone;
    dialog = openExport(w);
    dialog->format->setCurrentIndex(dialog->format->findText(QStringLiteral("SVG")));
    dialog->accept();
    QCOMPARE(w.platform->messages.size(), size_t(1));
    QVERIFY(!QFile::exists(gone));
}

void TestExportUi::nameOfAnotherFormatIsRefused_data()
{
    // The format chosen in the dialog and the name typed in the file dialog:
    // the file opens as what its name says, or is not written.
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("written"); // empty when refused
    // A suffix belonging to another format is refused. A matching suffix is kept whatever its
    // case. A name without a suffix gains the format's own, and a suffix of no known format stays
    // as typed.
    QTest::newRow("TIFF as .png") << "TIFF" << "label.png" << "";
    QTest::newRow("PNG as .svg") << "PNG" << "label.svg" << "";
    QTest::newRow("TIFF as .tif") << "TIFF" << "label.tif" << "label.tif";
    QTest::newRow("PDF as .PDF") << "PDF" << "label.PDF" << "label.PDF";
    QTest::newRow("no suffix gets the format's") << "BMP" << "label" << "label.bmp";
    QTest::newRow("a suffix of no format is the user's") << "PNG" << "label.v2" << "label.v2";
}

void TestExportUi::nameOfAnotherFormatIsRefused()
{
    QFETCH(QString, format);
    QFETCH(QString, typed);
    QFETCH(QString, written);
    Window w;
    select(w.w.get(), QStringLiteral("Code 39"));
    w->Text1->setText(QStringLiteral("NAMED"));
    const QDir folder(m_folder.path());
    w.platform->chosenFile = folder.filePath(typed);
    ExportDialog* dialog = openExport(w);
    QVERIFY(dialog);
    dialog->format->setCurrentIndex(dialog->format->findText(format));
    QCOMPARE(dialog->format->currentText(), format);
    dialog->accept();
    // Only names starting with "label" are listed, hidden ones included, so a refused export that
    // left a temporary file behind would also fail the empty check.
    const QStringList files = folder.entryList({QStringLiteral("label*")}, QDir::Files | QDir::Hidden);
    if (written.isEmpty()) {
        QVERIFY2(files.isEmpty(), qPrintable(files.join(u' ')));
        QCOMPARE(w.platform->messages.size(), size_t(1));
        // The one message must name the format that was chosen.
        QVERIFY2(w.platform->messages[0].text.contains(format), qPrintable(w.platform->messages[0].text));
        return;
    }
    QCOMPARE(w.platform->messages.size(), size_t(0));
    QCOMPARE(files, QStringList{written});
    // What it holds is the chosen format, whatever the case of its name.
    QCOMPARE(QImageReader(folder.filePath(written)).format().isEmpty(), format == u"PDF" || format == u"SVG");
    // The test expects QImageReader to report no format for the PDF and SVG files. For the bitmap
    // formats, the upper-cased format the reader reports must be the chosen one, even for
    // label.v2.
    if (format != u"PDF" && format != u"SVG")
        QCOMPARE(QString::fromLatin1(QImageReader(folder.filePath(written)).format()).toUpper(),
                 format == u"TIFF" ? QStringLiteral("TIFF") : format);
    // Removing the written file leaves the shared folder with no label files for the next row,
    // whose listing counts them all.
    QVERIFY(QFile::remove(folder.filePath(written)));
}

void TestExportUi::lowContrastIsWrittenWithAWarning()
{
    Window w;
    select(w.w.get(), QStringLiteral("Code 128"));
    w->Text1->setText(QStringLiteral("PALE"));
    const QString path = QDir(m_folder.path()).filePath(QStringLiteral("pale.png"));
    w.platform->chosenFile = path;
    ExportDialog* dialog = openExport(w);
    QVERIFY(dialog);
    // These are bars of 0xee grey on white. The plan already has something to say before accept.
    dialog->setSettings({Format::Png, 0.33, 300, QColor(0xee, 0xee, 0xee), Qt::white, false});
    QVERIFY(!dialog->planText->text().isEmpty());
    dialog->accept();
    // Written as asked, in the colours asked ...
    const QImage file(path);
    QVERIFY(!file.isNull());
    // The top-left pixel has the white background, and no pixel on the first row counts as dark.
    QCOMPARE(file.pixel(0, 0), qRgb(0xff, 0xff, 0xff));
    QVERIFY(testing::darkColumns(file, 0).empty());
    // ... and the user told that a decoder does not read it, and why.
    QCOMPARE(w.platform->messages.size(), size_t(1));
    // The file was still written. Exactly one Warning says so, with "written as asked", and names
    // lightness as the reason a decoder does not read it.
    const testing::Message& warning = w.platform->messages[0];
    QCOMPARE(warning.icon, QMessageBox::Warning);
    QVERIFY2(warning.text.contains(QStringLiteral("written as asked")), qPrintable(warning.text));
    QVERIFY2(warning.text.contains(QStringLiteral("lightness")), qPrintable(warning.text));
}

void TestExportUi::exportCheckReadsWhatWasWritten_data()
{
    // Each row gives a format, bar and background colours, transparency, and whether the exported
    // symbol should read.
    QTest::addColumn<Format>("format");
    QTest::addColumn<QColor>("foreground");
    QTest::addColumn<QColor>("background");
    QTest::addColumn<bool>("transparent");
    QTest::addColumn<bool>("reads");
    QTest::newRow("PNG") << Format::Png << QColor(Qt::black) << QColor(Qt::white) << false << true;
    QTest::newRow("BMP dark blue on cream")
        << Format::Bmp << QColor(0, 0, 0x80) << QColor(0xff, 0xff, 0xe0) << false << true;
    // Read as grey alone, every pixel of a transparent picture has the bars' colour.
    QTest::newRow("PNG transparent") << Format::Png << QColor(Qt::black) << QColor(Qt::white) << true << true;
    QTest::newRow("SVG transparent") << Format::Svg << QColor(0x20, 0x40, 0x20) << QColor(Qt::white) << true
                                     << true;
    // Pale grey bars on white, and grey bars on the same grey, must both fail to read, each with a
    // reason naming lightness.
    QTest::newRow("PDF pale") << Format::Pdf << QColor(0xf0, 0xf0, 0xf0) << QColor(Qt::white) << false
                              << false;
    QTest::newRow("PNG same colour") << Format::Png << QColor(Qt::gray) << QColor(Qt::gray) << false << false;
}

void TestExportUi::exportCheckReadsWhatWasWritten()
{
    QFETCH(Format, format);
    QFETCH(QColor, foreground);
    QFETCH(QColor, background);
    QFETCH(bool, transparent);
    QFETCH(bool, reads);
    Window w;
    select(w.w.get(), QStringLiteral("EAN-13"));
    w->Text1->setText(QStringLiteral("501234567890"));
    const ExportSettings settings{format, 0.33, 300, foreground, background, transparent};
    verify::Context context;
    // The expected reading is the 12 digits entered plus the final digit the symbol carries, 0
    // here.
    context.expected = QStringLiteral("5012345678900");
    // The EAN picture, the row's settings and the symbol kind go to checkExport. Its verdict must
    // read exactly when the row says so, and details() is shown when it does not.
    const verify::Verdict verdict =
        verify::checkExport(w->picEan(), settings, jobs::kindOf(zint::Own::Ean13), context);
    QVERIFY2(verdict.reads() == reads, qPrintable(verdict.details()));
    if (!reads)
        QVERIFY2(verdict.reason.contains(QStringLiteral("lightness")), qPrintable(verdict.details()));
}

void TestExportUi::printMenuPrintsTheShownSymbol()
{
    Window w(m_folder.path());
    // The last export's module width is the printed one; 0.5 mm at 600 dpi is 12 dots.
    ExportDialog::remember({Format::Png, 0.5, 300, Qt::black, Qt::white, false});
    // remember stores these settings as the last export's without opening the dialog. Only the
    // module width matters for the print here.
    select(w.w.get(), QStringLiteral("Codabar"));
    w->Text1->setText(QStringLiteral("40156"));
    const QString pdf = QDir(m_folder.path()).filePath(QStringLiteral("printed.pdf"));
    w.platform->pdfPath = pdf;
    w->printCaption->setChecked(true);
    // With the caption option on, printing shows one print dialog, gives no message and writes a
    // non-empty PDF.
    w->filePrint->trigger();
    QCOMPARE(w.platform->printDialogs, 1);
    QVERIFY(w.platform->messages.empty());
    QVERIFY2(QFileInfo(pdf).size() > 0, qPrintable(pdf));
    // The page is rendered at 600 dpi and cropped to its top-left four inches.
    const QImage page = renderPdfPage(pdf, 600, QDir(m_folder.path()).filePath(QStringLiteral("printed")));
    QVERIFY(!page.isNull());
    QCOMPARE(testing::decode(page, ZXing::BarcodeFormat::Codabar), std::string("40156"));
    const int row = barRow(page);
    QVERIFY(row >= 0);
    // 0.5 × 600 / 25.4 ≈ 11.8 dots, so the narrowest bar on the measured row must be 12 pixels,
    // give or take one.
    QVERIFY2(std::abs(narrowestBar(page, row) - 12) <= 1,
             qPrintable(QString::number(narrowestBar(page, row))));
    // The caption is the data, under the bars.
    const auto [top, bottom] = testing::darkRows(page, testing::darkColumns(page, row).front());
    // darkRows gives the first and last dark rows of the first bar's column. top must not be
    // negative, so that column does hold ink.
    QVERIFY(top >= 0);
    int lastInk = 0;
    // This scans up from the bottom for the last row holding any ink. That row must lie more than
    // 20 pixels (about 0.85 mm at 600 dpi) below the bar's last dark row.
    for (int y = page.height() - 1; y > 0 && !lastInk; --y)
        if (!testing::darkColumns(page, y).empty())
            lastInk = y;
    QVERIFY2(lastInk > bottom + 20, "no caption under the symbol");
}

void TestExportUi::previewAndCancelledPrint()
{
    Window w(m_folder.path());
    select(w.w.get(), QStringLiteral("UPC-A"));
    w->Text1->setText(QStringLiteral("03600029145"));
    const QString pdf = QDir(m_folder.path()).filePath(QStringLiteral("preview.pdf"));
    w.platform->pdfPath = pdf;
    // With cancelPrint set, the print dialog is answered as cancelled and no PDF appears.
    w.platform->cancelPrint = true;
    w->filePrint->trigger();
    QVERIFY(!QFile::exists(pdf));

    w->filePrintPreview->trigger();
    // The preview counts once and still writes the PDF at pdfPath. It decodes as the UPC-A data
    // with its check digit 2.
    QCOMPARE(w.platform->previews, 1);
    const QImage page = renderPdfPage(pdf, 300, QDir(m_folder.path()).filePath(QStringLiteral("preview")));
    QCOMPARE(testing::decode(page, ZXing::BarcodeFormat::UPCA), std::string("036000291452"));

    // A printer that cannot start: said, and no verdict on a page never printed.
    w.platform->brokenPrinter = true;
    // brokenPrinter makes the printer fail to start, which must give one message. The flag and the
    // messages are then reset so the next case starts clean.
    w.platform->cancelPrint = false;
    w->filePrint->trigger();
    QCOMPARE(w.platform->messages.size(), size_t(1));
    QVERIFY2(w.platform->messages[0].text.startsWith(QStringLiteral("The symbol was not printed")),
             qPrintable(w.platform->messages[0].text));
    w.platform->brokenPrinter = false;
    w.platform->messages.clear();

    // Too wide for the page: said, not printed.
    ExportDialog::remember({Format::Png, 25.4, 300, Qt::black, Qt::white, false});
    // A 25.4 mm module makes the symbol too wide for the page. Print refuses with a message naming
    // the printable area.
    w.platform->cancelPrint = false;
    w->filePrint->trigger();
    QCOMPARE(w.platform->messages.size(), size_t(1));
    QVERIFY2(w.platform->messages[0].text.contains(QStringLiteral("printable area")),
             qPrintable(w.platform->messages[0].text));
}

void TestExportUi::printToAFullDiskSaysSo_data()
{
    QTest::addColumn<bool>("preview");
    // Each row says whether the print starts from the preview, and what bytes the PDF's path held
    // before.
    QTest::addColumn<QByteArray>("old"); // what the PDF's path held before; empty for nothing
    QTest::newRow("print") << false << QByteArray();
    QTest::newRow("print over an older file") << false << QByteArray("old");
    QTest::newRow("preview's print") << true << QByteArray();
}

// Printing to a PDF file on a disk that takes only the file's first bytes:
// the user is told, and the path holds what it held before or nothing.
void TestExportUi::printToAFullDiskSaysSo()
{
    QFETCH(bool, preview);
    QFETCH(QByteArray, old);
    Window w(m_folder.path());
    select(w.w.get(), QStringLiteral("Codabar"));
    w->Text1->setText(QStringLiteral("40156"));
    // A separate temporary directory, so the listing below sees only what this test wrote.
    QTemporaryDir folder;
    const QString pdf = folder.filePath(QStringLiteral("full.pdf"));
    // In the row with old bytes, the path is filled first so the test can show that a failed print
    // leaves it intact.
    if (!old.isEmpty()) {
        QFile file(pdf);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(old);
    }
    w.platform->pdfPath = pdf;
    {
        // Only the trigger runs under the file size limit, so the checks and the second print that
        // follow run without it.
        const testing::TinyFileLimit full;
        (preview ? w->filePrintPreview : w->filePrint)->trigger();
    }
    // Exactly one warning must name the PDF's path. The folder then holds full.pdf only if it
    // existed before, so no partial or hidden temporary file is left, and an older file keeps its
    // bytes.
    QCOMPARE(w.platform->messages.size(), size_t(1));
    const testing::Message& said = w.platform->messages.front();
    QCOMPARE(said.icon, QMessageBox::Warning);
    QVERIFY2(said.text.startsWith(QStringLiteral("The symbol was not printed")) && said.text.contains(pdf),
             qPrintable(said.text));
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden),
             old.isEmpty() ? QStringList() : QStringList{QStringLiteral("full.pdf")});
    if (!old.isEmpty()) {
        QFile file(pdf);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), old);
    }

    // With room on the disk the same printer writes the whole page.
    w.platform->messages.clear();
    (preview ? w->filePrintPreview : w->filePrint)->trigger();
    // Without the limit, the same action, print or preview, writes a PDF that renders and decodes.
    QVERIFY(w.platform->messages.empty());
    const QImage page = renderPdfPage(pdf, 300, folder.filePath(QStringLiteral("page")));
    QCOMPARE(testing::decode(page, ZXing::BarcodeFormat::Codabar), std::string("40156"));
}

void TestExportUi::dragOffersPngSvgAndFile()
{
    Window w;
    select(w.w.get(), QStringLiteral("Code 39"));
    w->Text1->setText(QStringLiteral("DRAG ME"));
    // The remembered export is a PDF with a 0.25 mm module at 300 dpi and dark blue bars on white.
    ExportDialog::remember({Format::Pdf, 0.25, 300, QColor(0, 0, 0x80), Qt::white, false});
    const desktop::DragData data = w->dragData();
    // When no mime data comes back, the text of dragData's error is shown as the failure message.
    QVERIFY2(data.mime, qPrintable(errors::textOf(data.error)));
    const QMimeData& mime = *data.mime;
    QVERIFY(mime.hasFormat(QStringLiteral("image/png")));
    QVERIFY(mime.hasFormat(QStringLiteral("image/svg+xml")));
    // Exactly one file URL comes with the PNG and SVG data, although the remembered format is PDF.
    QCOMPARE(mime.urls().size(), 1);

    // The pixels at the export's scale (0.25 mm at 300 dpi: 3 pixels) and colours.
    const QImage png = QImage::fromData(mime.data(QStringLiteral("image/png")), "PNG");
    // 0.25 × 300 / 25.4 ≈ 2.95, rounded to 3 pixels per module, so the PNG is three times the
    // surface in each direction.
    QCOMPARE(png.size(), formats::surfaceSize(w->Picture1()) * 3);
    QCOMPARE(testing::decode(png, ZXing::BarcodeFormat::Code39), std::string("DRAG ME"));
    QVERIFY(testing::darkColumns(png, 30).size() > 0);
    // The first dark pixel on row 30 must be exactly the remembered bar colour, 0x000080.
    QCOMPARE(png.pixel(testing::darkColumns(png, 30).front(), 30), qRgb(0, 0, 0x80));

    // The file a file manager copies is that PNG, named as File Save names it.
    const QString file = mime.urls()[0].toLocalFile();
    // The URL is a local file, and its bytes must equal the PNG in the mime data.
    QCOMPARE(QFileInfo(file).fileName(), QStringLiteral("TSL_DRAG ME.png"));
    QFile written(file);
    QVERIFY(written.open(QIODevice::ReadOnly));
    QCOMPARE(written.readAll(), mime.data(QStringLiteral("image/png")));

    // The SVG draws the same symbol.
    QSvgRenderer svg(mime.data(QStringLiteral("image/svg+xml")));
    // The SVG is rendered onto white at the PNG's size and must decode to the same text.
    QVERIFY(svg.isValid());
    QImage raster(png.size(), QImage::Format_RGB32);
    raster.fill(Qt::white);
    QPainter painter(&raster);
    svg.render(&painter);
    painter.end();
    QCOMPARE(testing::decode(raster, ZXing::BarcodeFormat::Code39), std::string("DRAG ME"));

    // Nothing to drag while a message stands in the picture.
    w->Text1->setText(QStringLiteral("DR#G"));
    // Input that puts a message in the picture leaves dragData without mime data.
    QVERIFY(!w->dragData().mime);
}

void TestExportUi::pictureMenuOffersTheSymbolActions()
{
    Window w;
    w->show();
    select(w.w.get(), QStringLiteral("Code 39"));
    w->Text1->setText(QStringLiteral("MENU"));
    const QList<QAction*> actions = w->pictureMenu->actions();
    // The picture menu holds three actions. The second and third are the very export and print
    // actions of the File menu.
    QCOMPARE(actions.size(), 3);
    QCOMPARE(actions[1], w->fileExport);
    QCOMPARE(actions[2], w->filePrint);
    draw::PictureBox* box = w->pictureBox(w->Picture1());
    // Emitting the picture box's context-menu signal must pop the menu up. It is then hidden so it
    // does not stay open during the copy.
    emit box->customContextMenuRequested(QPoint(10, 10));
    QTRY_VERIFY(w->pictureMenu->isVisible());
    w->pictureMenu->hide();

    // Copy from the menu is the window's Copy: the symbol reaches the clipboard.
    QGuiApplication::clipboard()->clear();
    // The clipboard was cleared first, so the image found afterwards came from the menu's first
    // action.
    actions[0]->trigger();
    QVERIFY(QGuiApplication::clipboard()->mimeData()->hasImage());
}

void TestExportUi::standardProportionsExportTheStandardSymbol_data()
{
    QTest::addColumn<QString>("symbology");
    QTest::addColumn<QString>("data");
    QTest::addColumn<QString>("reading");
    QTest::addColumn<ZXing::BarcodeFormat>("format");
    // Each row gives the digits typed (12, or 11 for UPC-A), the full reading with its check
    // digit, and the decoder format. JAN-13 and ISBN read as EAN-13.
    QTest::newRow("EAN-13") << "EAN-13"
                            << "400638133393"
                            << "4006381333931" << ZXing::BarcodeFormat::EAN13;
    QTest::newRow("JAN-13") << "JAN-13"
                            << "491234567890"
                            << "4912345678904" << ZXing::BarcodeFormat::EAN13;
    QTest::newRow("ISBN") << "ISBN"
                          << "978030640615"
                          << "9780306406157" << ZXing::BarcodeFormat::EAN13;
    QTest::newRow("UPC-A") << "UPC-A"
                           << "03600029145"
                           << "036000291452" << ZXing::BarcodeFormat::UPCA;
}

// Off by default: the window's picture is exported as it was. Checked, the
// file holds the standard's symbol of the same number, taller for the same
// module width; the choice is remembered and the window's picture untouched.
void TestExportUi::standardProportionsExportTheStandardSymbol()
{
    QFETCH(QString, symbology);
    QFETCH(QString, data);
    QFETCH(QString, reading);
    QFETCH(ZXing::BarcodeFormat, format);
    Window w;
    select(w.w.get(), symbology);
    w->Text1->setText(data);
    // UPC-A is drawn on picUPC and the others on picEan. That picture's image is kept to show the
    // exports leave it untouched.
    const draw::Surface& shown = symbology == QLatin1String("UPC-A") ? w->picUPC() : w->picEan();
    const QImage before = shown.Image();
    // Exports through the dialog as a 0.33 mm, 300 dpi PNG. The proportions box is set only when a
    // value is given, so nullopt keeps the state the dialog opened with. The result is a null
    // image when there is no dialog, the box is hidden, or no file was written.
    const auto exportTo = [&](const QString& name, std::optional<bool> standard) -> QImage {
        ExportDialog* dialog = openExport(w);
        if (!dialog || !dialog->proportions->isVisibleTo(dialog))
            return {};
        if (standard)
            dialog->proportions->setChecked(*standard);
        dialog->moduleMm->setValue(0.33);
        dialog->dpi->setValue(300);
        // The format box's item data holds each Format as an int, so findData picks PNG whatever
        // its label says.
        dialog->format->setCurrentIndex(dialog->format->findData(int(Format::Png)));
        const QString path = QDir(m_folder.path()).filePath(name);
        w.platform->chosenFile = path;
        dialog->accept();
        return QImage(path);
    };
    const QImage window = exportTo(QStringLiteral("window.png"), std::nullopt);
    QVERIFY(!window.isNull());
    const QImage standard = exportTo(QStringLiteral("standard.png"), true);
    QVERIFY(!standard.isNull());
    QVERIFY(w.platform->messages.empty());
    QCOMPARE(QString::fromStdString(testing::decode(window, format, 1)), reading);
    QCOMPARE(QString::fromStdString(testing::decode(standard, format, 1)), reading);
    // 0.33 mm at 300 dpi is 4 dots a module; the standard's bars are 22.85 mm
    // (270 dots) where the window's are about 15.8 mm.
    const auto tallestBar = [](const QImage& image) {
        // For every column, the ink height runs from its first to its last dark row; the tallest
        // of these is the tallest bar.
        int tallest = 0;
        for (int x = 0; x < image.width(); ++x) {
            const auto [top, bottom] = testing::darkRows(image, x);
            tallest = std::max(tallest, bottom - top + 1);
        }
        return tallest;
    };
    // 22.85 × 300 / 25.4 ≈ 269.9 dots, and at least 250 are required. The window's bars of about
    // 15.8 mm are about 187 dots, and 187 × 13 / 10 = 243 must stay below the standard's height.
    QVERIFY2(tallestBar(standard) >= 250, qPrintable(QString::number(tallestBar(standard))));
    QVERIFY2(tallestBar(window) * 13 / 10 < tallestBar(standard),
             qPrintable(QStringLiteral("%1 %2").arg(tallestBar(window)).arg(tallestBar(standard))));
    // The window's picture must be the same pixel for pixel as before both exports.
    QVERIFY(testing::samePixels(shown.Image(), before));
    // Remembered, for the next export.
    ExportDialog* again = openExport(w);
    QVERIFY(again);
    // The next dialog opens with the box checked. Unchecking it and accepting must make the dialog
    // after that open unchecked.
    QVERIFY(again->proportions->isChecked());
    again->proportions->setChecked(false);
    again->accept();
    QVERIFY(!openExport(w)->proportions->isChecked());
}

void TestExportUi::standardProportionsOnlyForTheEanFamily_data()
{
    QTest::addColumn<QString>("symbology");
    QTest::addColumn<QString>("data");
    QTest::newRow("Code 39") << "Code 39"
                             << "ABC";
    QTest::newRow("Code 128") << "Code 128"
                              << "abc 128";
}

void TestExportUi::standardProportionsOnlyForTheEanFamily()
{
    QFETCH(QString, symbology);
    QFETCH(QString, data);
    Window w;
    w->show();
    select(w.w.get(), symbology);
    w->Text1->setText(data);
    ExportDialog* dialog = openExport(w);
    QVERIFY(dialog);
    // For symbologies outside the EAN family the box is hidden, and standardProportions() reports
    // false.
    QVERIFY(!dialog->proportions->isVisibleTo(dialog));
    QVERIFY(!dialog->standardProportions());
}

// QTEST_MAIN supplies main(), which creates the application and runs the slots. The .moc include
// brings in the meta-object code for the Q_OBJECT class declared in this .cpp file.
QTEST_MAIN(TestExportUi)
#include "tst_exportui.moc"

namespace {

// How many times a column goes from paper to ink, top to bottom.
int inkRunsDown(const QImage& image, int x)
{
    // Counts the starts of dark runs going down a column: for light, dark, dark, light, dark it
    // returns 2. A column through upright bars meets at most one run per bar stripe, while a
    // column through a symbol turned a quarter crosses every bar.
    int runs = 0;
    bool inInk = false;
    for (int y = 0; y < image.height(); ++y) {
        const bool dark = testing::isDark(image.pixel(x, y));
        runs += dark && !inInk;
        inInk = dark;
    }
    return runs;
}

} // namespace

void TestExportUi::shapeChosenInTheDialogReachesFileAndPrint()
{
    Window w(m_folder.path());
    select(w.w.get(), QStringLiteral("Code 128"));
    w->Text1->setText(QStringLiteral("SHAPE-1"));
    // The upright picture from the window, kept to compare the file's size and to find its first
    // bar.
    const QImage upright = w->Picture1().Image();
    ExportDialog* dialog = openExport(w);
    QVERIFY(dialog);
    // Automatic until asked otherwise: the bars as drawn, upright.
    QCOMPARE(dialog->barHeight->text(), QStringLiteral("Automatic"));
    // An automatic bar height is reported as 0 mm in the settings.
    QCOMPARE(dialog->settings().shape.barHeightMm, 0.0);
    dialog->format->setCurrentIndex(dialog->format->findData(int(Format::Png)));
    // 0.254 mm at 300 dpi is exactly 3 dots, so the scales below are whole numbers. 10 mm × 300 /
    // 25.4 ≈ 118.1, which gives 118 dots of bar.
    dialog->moduleMm->setValue(0.254);
    dialog->dpi->setValue(300);
    dialog->barHeight->setValue(10);
    // The rotation box's item data is the angle in degrees.
    dialog->rotation->setCurrentIndex(dialog->rotation->findData(90));
    const QString chosen = QDir(m_folder.path()).filePath(QStringLiteral("shaped.png"));
    w.platform->chosenFile = chosen;
    dialog->accept();
    QTRY_VERIFY(!w->findChild<ExportDialog*>());
    QVERIFY(w.platform->messages.empty());

    // Turned a quarter: the picture is as tall as the symbol was long, 3 dots a
    // module, and its bars, turned back, 10 mm (118 dots) high.
    const QImage file(chosen);
    QCOMPARE(file.height(), upright.width() * 3);
    // Turning the file back by -90 degrees lines its columns up with the upright picture's at
    // three pixels each. Column firstBar × 3 + 1 is the middle of the three columns drawn from
    // that first dark column.
    const QImage back = file.transformed(QTransform().rotate(-90));
    const int firstBar = testing::darkColumns(upright, 20).front();
    const auto [top, bottom] = testing::darkRows(back, firstBar * 3 + 1);
    QCOMPARE(bottom - top + 1, 118);
    QCOMPARE(testing::decode(file, ZXing::BarcodeFormat::Code128, 1), std::string("SHAPE-1"));

    // The next export starts from the same shape.
    dialog = openExport(w);
    QVERIFY(dialog);
    // The reopened dialog must hold the bar height of 10 mm and the 90 degree rotation. It is
    // rejected, so nothing is exported.
    QCOMPARE(dialog->barHeight->value(), 10.0);
    QCOMPARE(dialog->rotation->currentData().toInt(), 90);
    dialog->reject();
    QTRY_VERIFY(!w->findChild<ExportDialog*>());

    // Print follows the last export: the page holds the turned symbol, its
    // bars crossed by a column, not by a row.
    const QString pdf = QDir(m_folder.path()).filePath(QStringLiteral("shaped.pdf"));
    w.platform->pdfPath = pdf;
    w->filePrint->trigger();
    QVERIFY2(w.platform->messages.empty(),
             qPrintable(w.platform->messages.empty() ? QString() : w.platform->messages[0].text));
    const QImage page =
        renderPdfPage(pdf, 300, QDir(m_folder.path()).filePath(QStringLiteral("shaped-page")));
    QVERIFY(!page.isNull());
    QCOMPARE(testing::decode(page, ZXing::BarcodeFormat::Code128, 1), std::string("SHAPE-1"));
    // Every fourth column of the page, and of the page turned a quarter, is checked for the most
    // ink runs any column meets. More than 20 down the page and fewer than 10 across it means the
    // bars lie horizontally, as the turned symbol has them.
    int down = 0;
    for (int x = 0; x < page.width(); x += 4)
        down = std::max(down, inkRunsDown(page, x));
    const QImage across = page.transformed(QTransform().rotate(90));
    int sideways = 0;
    for (int x = 0; x < across.width(); x += 4)
        sideways = std::max(sideways, inkRunsDown(across, x));
    QVERIFY2(down > 20 && sideways < 10, qPrintable(QStringLiteral("%1 %2").arg(down).arg(sideways)));
}

// The window draws its symbols with margins wider than their quiet zones: an
// overall width is the symbol and its quiet zones alone, in the plan and in
// the file. It is the symbol's own width, before the Rotation turns it.
void TestExportUi::overallWidthLeavesTheWindowsMargins_data()
{
    // Each row gives the symbology, data, overall width in mm, resolution, rotation, the symbol's
    // width in modules with its quiet zones, and the left quiet zone in modules.
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("data");
    QTest::addColumn<double>("widthMm");
    QTest::addColumn<int>("dpi");
    QTest::addColumn<int>("rotation");
    QTest::addColumn<int>("modules");
    QTest::addColumn<int>("quietLeft");
    // 40 mm at 300 dpi is 472.4 dots, and 472.4 / 154 = 3.07, floored to 3. That gives a 462 pixel
    // wide symbol with 30 quiet pixels on the left.
    QTest::newRow("Code 128") << "Code 128"
                              << "SKU-00001" << 40.0 << 300 << 0 << 154 << 10;
    // 33 mm at 600 dpi is 779.5 dots, and 779.5 / 113 = 6.90, floored to 6. That gives 678 pixels
    // with 66 quiet on the left.
    QTest::newRow("EAN-13") << "EAN-13"
                            << "501234567890" << 33.0 << 600 << 0 << 113 << 11;
    QTest::newRow("Code 128 turned") << "Code 128"
                                     << "SKU-00001" << 40.0 << 300 << 90 << 154 << 10;
    QTest::newRow("EAN-13 turned") << "EAN-13"
                                   << "501234567890" << 33.0 << 600 << 270 << 113 << 11;
}

void TestExportUi::overallWidthLeavesTheWindowsMargins()
{
    QFETCH(QString, button);
    QFETCH(QString, data);
    QFETCH(double, widthMm);
    QFETCH(int, dpi);
    QFETCH(int, rotation);
    QFETCH(int, modules);
    QFETCH(int, quietLeft);
    Window w(m_folder.path());
    select(w.w.get(), button);
    w->Text1->setText(data);
    ExportDialog* dialog = openExport(w);
    QVERIFY(dialog);
    if (dialog->offersStandardProportions())
        dialog->proportions->setChecked(false);
    dialog->format->setCurrentIndex(dialog->format->findData(int(Format::Png)));
    dialog->dpi->setValue(dpi);
    // Index 1 of sizeBy sizes the symbol by its overall width, which enables the width field.
    dialog->sizeBy->setCurrentIndex(1);
    dialog->overallWidth->setValue(widthMm);
    dialog->rotation->setCurrentIndex(dialog->rotation->findData(rotation));
    // A quarter or three-quarter turn swaps the file's sides. The symbol's width then shows as the
    // plan's second number, e.g. "x 462 pixels", where upright it is "462 x".
    const bool turned = rotation % 180 != 0;
    // The pixels per module are floored, so the symbol never comes out wider than the width asked
    // for.
    const int k = int(std::floor(widthMm * dpi / 25.4 / modules));
    const QString along =
        turned ? QStringLiteral("x %1 pixels").arg(modules * k) : QStringLiteral("%1 x").arg(modules * k);
    QVERIFY2(dialog->planText->text().contains(along), qPrintable(dialog->planText->text()));
    const QString chosen = QDir(m_folder.path()).filePath(QStringLiteral("wide.png"));
    w.platform->chosenFile = chosen;
    dialog->accept();
    QTRY_VERIFY(!w->findChild<ExportDialog*>());
    QVERIFY(w.platform->messages.empty());
    // FastTransformation turns the file back exactly for multiples of 90 degrees. Its width must
    // be modules × k, and the first dark column a quarter of the way down must sit at quietLeft ×
    // k, so no margin lies beyond the quiet zones.
    const QImage file = QImage(chosen).transformed(QTransform().rotate(-rotation), Qt::FastTransformation);
    QCOMPARE(file.width(), modules * k);
    QCOMPARE(testing::darkColumns(file, file.height() / 4).front(), quietLeft * k);
}

void TestExportUi::sizeByOverallWidthOrModule()
{
    Window w(m_folder.path());
    select(w.w.get(), QStringLiteral("Code 39"));
    w->Text1->setText(QStringLiteral("WIDTH"));
    ExportDialog* dialog = openExport(w);
    QVERIFY(dialog);
    // For SVG the module field is enabled and the width field greyed. widthMm stays 0 until a
    // width is chosen.
    dialog->format->setCurrentIndex(dialog->format->findData(int(Format::Svg)));
    QVERIFY(dialog->moduleMm->isEnabled());
    QVERIFY(!dialog->overallWidth->isEnabled());
    QCOMPARE(dialog->settings().shape.widthMm, 0.0);
    dialog->sizeBy->setCurrentIndex(1);
    dialog->overallWidth->setValue(42.5);
    // Sizing by width greys the module field, and the settings carry the width as entered.
    QVERIFY(!dialog->moduleMm->isEnabled());
    QCOMPARE(dialog->settings().shape.widthMm, 42.5);
    // The plan says the module the width gives, and the width itself.
    QVERIFY2(dialog->planText->text().contains(QStringLiteral("42.5 x")),
             qPrintable(dialog->planText->text()));
    // Bars shorter than Code 39 asks are said, as they would be written.
    dialog->barHeight->setValue(4);
    // A 4 mm bar height brings a Code 39 warning into the plan. Setting it back to 0, automatic,
    // removes the warning.
    QVERIFY2(
        dialog->planText->text().contains(QStringLiteral("Bars 4 mm high are shorter than Code 39 asks")),
        qPrintable(dialog->planText->text()));
    dialog->barHeight->setValue(0);
    QVERIFY(!dialog->planText->text().contains(QStringLiteral("shorter than")));
    // A matrix symbol has no bars: the field is greyed and gives none.
    dialog->barHeight->setValue(12);
    // setBars(None) greys the bar height field, and the settings report 0 mm although 12 was
    // entered.
    dialog->setBars(jobs::BarHeight::None);
    QVERIFY(!dialog->barHeight->isEnabled());
    QCOMPARE(dialog->settings().shape.barHeightMm, 0.0);
    dialog->reject();
}
