// The All Symbologies window: opened from the main window's File menu, it
// finds a symbology, redraws it on every keystroke and reads it back, shows
// only the chosen symbology's options, says what is wrong with bad data,
// remembers its choices and exports through the main window's paths.
#include "support/TestWindow.h"

#include "handout/BatchExport.h"
#include "handout/ExportDialog.h"
#include "handout/PrintLabels.h"
#include "handout/ScanMark.h"
#include "sheets/Catalogue.h"
#include "studio/StudioWindow.h"
#include "studio/SymbolView.h"
#include "zint/OptionTable.h"
#include "zint/Symbols.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QSignalSpy>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include <algorithm>

using studio::StudioWindow;
using testing::Window;

namespace {

// Opens the window as a user does, by the shortcut of the main window's menu
// entry, handed the way to open it as the program hands it.
StudioWindow* openStudio(const Window& w)
{
    w->setAllSymbologiesOpener(&studio::openStudio);
    w->show();
    if (!QTest::qWaitForWindowExposed(w.w.get()))
        return nullptr;
    QTest::keySequence(w.w.get(), QKeySequence(QStringLiteral("Ctrl+M")));
    return w->findChild<StudioWindow*>();
}

// The controls of the library's options, by their rows' keys.
QComboBox* choiceOf(StudioWindow* s, QStringView key)
{
    return qobject_cast<QComboBox*>(s->optionControl(key));
}

QLineEdit* typedOf(StudioWindow* s, QStringView key)
{
    return qobject_cast<QLineEdit*>(s->optionControl(key));
}

// Types as a user does, then waits for the picture the worker draws.
void retype(StudioWindow* s, const QString& text)
{
    s->data->clear();
    QTest::keyClicks(s->data, text);
    s->finishDrawing();
}

void setData(StudioWindow* s, const QString& text)
{
    s->data->setPlainText(text);
    s->finishDrawing();
}

// What the view shows, read as a scanner would.
QString decodeShown(StudioWindow* s, ZXing::BarcodeFormat format)
{
    return QString::fromStdString(testing::decode(s->view->shownImage(), format, 1));
}

// Chooses the symbology and types the data as a user does; the picture then
// reads as `reading` alike to a scanner, to the window and to its scan check.
// The caller returns when the test has failed here.
void typeThenRead(StudioWindow* s, const QString& name, const QString& typed, const QString& reading)
{
    QVERIFY(s->choose(name));
    retype(s, typed);
    QVERIFY2(s->symbolShown(), qPrintable(s->problem->text()));
    QCOMPARE(s->reading(), reading);
    QCOMPARE(decodeShown(s, ZXing::BarcodeFormatFromString(s->kind()->decoder)), reading);
    QTRY_VERIFY2(s->scanMark->verdict() && s->scanMark->verdict()->reads(),
                 s->scanMark->verdict() ? qPrintable(s->scanMark->verdict()->details()) : "no verdict");
}

bool anyDarkShown(StudioWindow* s)
{
    const QImage shown = s->view->shownImage();
    return testing::anyDark(shown, shown.rect());
}

const zint::Kind& kindNamed(const char* name)
{
    const zint::Kind* kind = zint::kindNamed(QString::fromLatin1(name));
    if (!kind)
        qFatal("no symbology %s", name);
    return *kind;
}

} // namespace

class TestStudio : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase();
    void init();
    void menuEntryOpensOneWindow();
    void opensReadyToTypeTheData();
    void typingRedrawsAndReadsBack();
    void gs1AsPrintedOnCases_data();
    void gs1AsPrintedOnCases();
    void numbersAsPrintedAreTaken_data();
    void numbersAsPrintedAreTaken();
    void searchFindsByTitleNameAndDescription_data();
    void searchFindsByTitleNameAndDescription();
    void downFromTheSearchEntersTheList();
    void exportButtonBesideThePicture();
    void searchThatFindsNothingSaysSo();
    void onlyTheChosenSymbologysOptions_data();
    void onlyTheChosenSymbologysOptions();
    void optionControlsFollowTheirTable();
    void optionsReachTheSymbol();
    void badDataShowsTheMessageAndNoPicture_data();
    void badDataShowsTheMessageAndNoPicture();
    void symbologyWithoutDecoderIsNotChecked();
    void choicesAreRemembered();
    void exportWritesAFileThatDecodes();
    void printAndCopyServeTheSymbol();
    void batchExportDrawsTheChosenSymbology();
    void printLabelsDrawsTheChosenSymbology();
    void printLabelsBarHeightIsTheSymbologys_data();
    void printLabelsBarHeightIsTheSymbologys();
    void zoomEnlargesByWholePixels();
    void typingIntoALargeQrCodeStaysWithinAFrame();

  private:
    QTemporaryDir m_settings;
    QTemporaryDir m_folder;
};

void TestStudio::initTestCase()
{
    QVERIFY(m_settings.isValid() && m_folder.isValid());
    QStandardPaths::setTestModeEnabled(true);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_settings.path());
}

void TestStudio::init()
{
    for (const char* file : {"studio", "export"})
        QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("barcode-generator"),
                  QString::fromLatin1(file))
            .clear();
}

void TestStudio::menuEntryOpensOneWindow()
{
    Window w;
    QCOMPARE(w->fileAllSymbologies->shortcut(), QKeySequence(QStringLiteral("Ctrl+M")));
    QVERIFY(w->fileMenu->actions().contains(w->fileAllSymbologies));
    StudioWindow* s = openStudio(w);
    QVERIFY(s);
    QVERIFY(s->isVisible());
    QVERIFY(s->isWindow());
    // Asked again, the open window comes forward; no second one.
    w->fileAllSymbologies->trigger();
    QCOMPARE(w->findChildren<StudioWindow*>().size(), 1);
    QCOMPARE(w->findChild<StudioWindow*>(), s);
    // Closed, it goes; asked again, a new one opens.
    QPointer<StudioWindow> closed = s;
    s->close();
    QTRY_VERIFY(!closed);
    w->fileAllSymbologies->trigger();
    QVERIFY(w->findChild<StudioWindow*>());
    // Every symbology is in the list, under its group.
    s = w->findChild<StudioWindow*>();
    int items = 0;
    for (QTreeWidgetItemIterator it(s->list, QTreeWidgetItemIterator::NoChildren); *it; ++it)
        ++items;
    QCOMPARE(items, int(zint::kinds().size()));
}

// Typing at once goes into the data, as in the main window; the search is
// Ctrl+F away and, found again, its words are selected to be typed over.
void TestStudio::opensReadyToTypeTheData()
{
    Window w;
    StudioWindow* s = openStudio(w);
    QVERIFY(s);
    // The offscreen platform activates no window itself.
    QApplication::setActiveWindow(s);
    QVERIFY(QTest::qWaitForWindowActive(s));
    QCOMPARE(QApplication::focusWidget(), s->data);
    const QString before = s->data->toPlainText();
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("TYPED"));
    QCOMPARE(s->data->toPlainText(), before + QStringLiteral("TYPED"));
    QVERIFY(s->search->text().isEmpty());

    QTest::keySequence(s, QKeySequence::Find);
    QCOMPARE(QApplication::focusWidget(), s->search);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("postal"));
    QCOMPARE(s->search->text(), QStringLiteral("postal"));
    s->data->setFocus();
    QTest::keySequence(s, QKeySequence::Find);
    QCOMPARE(QApplication::focusWidget(), s->search);
    QCOMPARE(s->search->selectedText(), QStringLiteral("postal"));
}

void TestStudio::numbersAsPrintedAreTaken_data()
{
    // Copied from under the bars, spaced or hyphenated as the command line
    // takes them.
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("reading");
    QTest::newRow("EAN-13 spaced") << "ean13"
                                   << "5 901234 123457"
                                   << "5901234123457";
    QTest::newRow("EAN-13 hyphenated") << "ean13"
                                       << "590-1234-12345-7"
                                       << "5901234123457";
    QTest::newRow("UPC-A spaced") << "upca"
                                  << "0 36000 29145 2"
                                  << "036000291452";
    QTest::newRow("EAN-8 hyphenated") << "ean8"
                                      << "9638-5074"
                                      << "96385074";
    QTest::newRow("ISBN-10 ending in 0") << "isbn"
                                         << "0-306-40616-0"
                                         << "9780306406164";
    // Codabar as libraries print it, within its start and stop letters.
    QTest::newRow("Codabar with start and stop") << "codabar"
                                                 << "A31234000123456B"
                                                 << "31234000123456";
}

void TestStudio::numbersAsPrintedAreTaken()
{
    QFETCH(QString, name);
    QFETCH(QString, typed);
    QFETCH(QString, reading);
    Window w;
    StudioWindow* s = openStudio(w);
    QVERIFY(s);
    typeThenRead(s, name, typed, reading);
}

// GS1 data as printed on cases, the AIs in parentheses, is taken as the
// same data in brackets, and the scan line says what was read with its AIs.
void TestStudio::gs1AsPrintedOnCases_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("reading"); // as a decoder returns it
    const QString gs = QString(QChar(0x1D));
    QTest::newRow("GS1-128, parentheses") << "gs1-128"
                                          << "(01)09501101530003(17)261231(10)LOT7A"
                                          << "0109501101530003"
                                             "17261231"
                                             "10LOT7A";
    QTest::newRow("GS1-128, brackets") << "gs1-128"
                                       << "[01]09501101530003[17]261231[10]LOT7A"
                                       << "0109501101530003"
                                          "17261231"
                                          "10LOT7A";
    QTest::newRow("GS1 DataMatrix, a separator") << "gs1-datamatrix"
                                                 << "(01)09501101530003(10)LOT7A(17)261231"
                                                 << "0109501101530003"
                                                    "10LOT7A" +
                                                        gs + "17261231";
}

void TestStudio::gs1AsPrintedOnCases()
{
    QFETCH(QString, name);
    QFETCH(QString, typed);
    QFETCH(QString, reading);
    Window w;
    StudioWindow* s = openStudio(w);
    QVERIFY(s);
    typeThenRead(s, name, typed, reading);
    if (QTest::currentTestFailed())
        return;
    QString asPrinted = typed;
    asPrinted.replace(u'[', u'(').replace(u']', u')');
    QCOMPARE(s->scanMark->verdict()->headline(), QStringLiteral("Scans as ") + asPrinted);
}

void TestStudio::typingRedrawsAndReadsBack()
{
    Window w;
    StudioWindow* s = openStudio(w);
    QVERIFY(s);
    QVERIFY(s->choose(u"qr"));
    QCOMPARE(QString::fromUtf8(s->kind()->name), QStringLiteral("qr"));
    QSignalSpy verdicts(s->scanMark, &ScanMark::shown);
    retype(s, QStringLiteral("HELLO STUDIO"));
    QCOMPARE(decodeShown(s, ZXing::BarcodeFormat::QRCode), QStringLiteral("HELLO STUDIO"));
    QTRY_VERIFY(s->scanMark->verdict() && s->scanMark->verdict()->reads());
    QVERIFY(s->scanMark->isVisible());
    QVERIFY2(s->scanMark->text().contains(QStringLiteral("HELLO STUDIO")), qPrintable(s->scanMark->text()));

    // Each keystroke redraws; the mark follows the latest picture.
    QTest::keyClicks(s->data, QStringLiteral(" 2"));
    s->finishDrawing();
    QCOMPARE(decodeShown(s, ZXing::BarcodeFormat::QRCode), QStringLiteral("HELLO STUDIO 2"));
    QTRY_VERIFY(s->scanMark->text().contains(QStringLiteral("HELLO STUDIO 2")));
    QVERIFY(s->scanMark->verdict()->reads());
    QVERIFY(s->fileExport->isEnabled());

    // Several lines go into a 2D symbol whole.
    QTest::keyClick(s->data, Qt::Key_Return);
    QTest::keyClicks(s->data, QStringLiteral("LINE"));
    s->finishDrawing();
    QCOMPARE(decodeShown(s, ZXing::BarcodeFormat::QRCode), QStringLiteral("HELLO STUDIO 2\nLINE"));
    // The mark's one line keeps its height: the line break is shown, not made.
    QTRY_VERIFY(s->scanMark->text().endsWith(QStringLiteral("\nLINE")));
    const auto* markText = s->scanMark->findChild<QLabel*>(QStringLiteral("ScanMarkText"));
    QVERIFY(markText);
    QVERIFY2(!markText->text().contains(u'\n') && markText->text().contains(QStringLiteral("LINE")),
             qPrintable(markText->text()));

    // Emptied while the last keystroke's picture is still being drawn:
    // that picture never comes on view, and nothing is checked.
    QTest::keyClicks(s->data, QStringLiteral(" MORE"));
    QVERIFY(s->drawing());
    s->data->clear();
    s->finishDrawing();
    QVERIFY(!s->symbolShown());
    QVERIFY(!anyDarkShown(s));
    QVERIFY(!s->scanMark->isVisible());
    QVERIFY(!s->fileExport->isEnabled());
    QVERIFY(!s->problem->isVisible());
}

void TestStudio::searchFindsByTitleNameAndDescription_data()
{
    QTest::addColumn<QString>("search");
    QTest::addColumn<QString>("found");
    QTest::addColumn<QString>("notFound");
    QTest::addColumn<QString>("chosen"); // after the search; empty: the one chosen before
    QTest::newRow("title") << "data matrix"
                           << "datamatrix"
                           << "qr"
                           << "datamatrix";
    QTest::newRow("name, any case") << "MICROQR"
                                    << "microqr"
                                    << "qr"
                                    << "microqr";
    QTest::newRow("several words") << "gs1 matrix"
                                   << "gs1-datamatrix"
                                   << "datamatrix"
                                   << "";
    QTest::newRow("description") << QString::fromUtf8(kindNamed("postnet").description).section(u' ', -2)
                                 << "postnet"
                                 << "qr"
                                 << "";
    QTest::newRow("group") << "postal"
                           << "auspost"
                           << "qr"
                           << "";
    // The main window's own are here too, as the library draws them.
    QTest::newRow("the main window's Codabar") << "codabar"
                                               << "codabar"
                                               << "qr"
                                               << "codabar";
    QTest::newRow("the main window's Code 39") << "code 39"
                                               << "code39"
                                               << "qr"
                                               << "code39";
    QTest::newRow("the main window's Interleaved 2 of 5") << "interleaved"
                                                          << "itf"
                                                          << "qr"
                                                          << "";
    QTest::newRow("a word's plural") << "library"
                                     << "codabar"
                                     << "qr"
                                     << "";
    QTest::newRow("a name among others that hold it") << "gs1-128"
                                                      << "gs1-128"
                                                      << "qr"
                                                      << "gs1-128";
}

void TestStudio::searchFindsByTitleNameAndDescription()
{
    QFETCH(QString, search);
    QFETCH(QString, found);
    QFETCH(QString, notFound);
    QFETCH(QString, chosen);
    Window w;
    StudioWindow* s = openStudio(w);
    QVERIFY(s);
    QVERIFY(s->choose(u"qr"));
    QTest::keyClicks(s->search, search);
    QStringList shown;
    for (QTreeWidgetItemIterator it(s->list, QTreeWidgetItemIterator::NoChildren); *it; ++it)
        if (!(*it)->isHidden() && !(*it)->parent()->isHidden())
            shown << (*it)->text(0);
    QVERIFY2(shown.contains(QString::fromUtf8(kindNamed(found.toLatin1()).title)),
             qPrintable(shown.join(u',')));
    QVERIFY2(!shown.contains(QString::fromUtf8(kindNamed(notFound.toLatin1()).title)),
             qPrintable(shown.join(u',')));
    // Typing a search never changes the symbology, letter by letter; naming
    // one exactly chooses it.
    QCOMPARE(QString::fromUtf8(s->kind()->name), chosen.isEmpty() ? QStringLiteral("qr") : chosen);
    // A group none of whose symbologies match is hidden with them.
    for (int g = 0; g < s->list->topLevelItemCount(); ++g) {
        QTreeWidgetItem* group = s->list->topLevelItem(g);
        bool any = false;
        for (int i = 0; i < group->childCount(); ++i)
            any = any || !group->child(i)->isHidden();
        QCOMPARE(group->isHidden(), !any);
    }
}

// From the search, Down goes on into what was found, the first found
// chosen; the list's long titles are whole in their tooltips.
void TestStudio::downFromTheSearchEntersTheList()
{
    Window w;
    StudioWindow* s = openStudio(w);
    QVERIFY(s);
    QApplication::setActiveWindow(s);
    QVERIFY(QTest::qWaitForWindowActive(s));
    QVERIFY(s->choose(u"qr"));
    QTest::keySequence(s, QKeySequence::Find);
    QTest::keyClicks(s->search, QStringLiteral("postal"));
    QTest::keyClick(s->search, Qt::Key_Down);
    QCOMPARE(QApplication::focusWidget(), s->list);
    QTreeWidgetItem* first = nullptr;
    for (QTreeWidgetItemIterator it(s->list, QTreeWidgetItemIterator::NoChildren); *it && !first; ++it)
        if (!(*it)->isHidden() && !(*it)->parent()->isHidden())
            first = *it;
    QVERIFY(first);
    QCOMPARE(s->list->currentItem(), first);
    QCOMPARE(zint::groupTitle(s->kind()->group), QStringLiteral("Postal"));
    QVERIFY(!s->searchHint->isVisible());
    // Down again moves within the list, as a list does.
    QTest::keyClick(s->list, Qt::Key_Down);
    QVERIFY(s->list->currentItem() != first);
    for (QTreeWidgetItemIterator it(s->list, QTreeWidgetItemIterator::NoChildren); *it; ++it)
        if ((*it)->parent())
            QVERIFY2((*it)->toolTip(0).startsWith((*it)->text(0) + QStringLiteral(": ")),
                     qPrintable((*it)->toolTip(0)));
}

// A search that finds nothing says so, rather than leave an empty list.
void TestStudio::searchThatFindsNothingSaysSo()
{
    Window w;
    StudioWindow* s = openStudio(w);
    QVERIFY(s);
    QTest::keyClicks(s->search, QStringLiteral("qr zzzz"));
    QVERIFY(s->searchHint->isVisible());
    QCOMPARE(s->searchHint->text(),
             QStringLiteral(
                 "No symbology has every word of \"qr zzzz\" in its name or description; try fewer words."));
    for (int g = 0; g < s->list->topLevelItemCount(); ++g)
        QVERIFY(s->list->topLevelItem(g)->isHidden());
    s->search->clear();
    QVERIFY(!s->searchHint->isVisible());
}

// Export is a button beside the picture as well as the menu's entry, there
// only while a symbol is.
void TestStudio::exportButtonBesideThePicture()
{
    Window w;
    StudioWindow* s = openStudio(w);
    QVERIFY(s);
    QVERIFY(s->choose(u"qr"));
    retype(s, QStringLiteral("EXPORT ME"));
    QVERIFY(s->exportButton->isVisible());
    QVERIFY(s->exportButton->isEnabled());
    QVERIFY(!s->findChild<ExportDialog*>());
    QTest::mouseClick(s->exportButton, Qt::LeftButton);
    ExportDialog* dialog = s->findChild<ExportDialog*>();
    QVERIFY(dialog);
    QVERIFY(dialog->isVisible());
    dialog->reject();
    s->data->clear();
    s->finishDrawing();
    QVERIFY(!s->exportButton->isEnabled());
}

void TestStudio::onlyTheChosenSymbologysOptions_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("addon");
    QTest::addColumn<bool>("ecc");
    QTest::addColumn<bool>("size");
    QTest::addColumn<bool>("text");
    QTest::newRow("QR Code") << "qr" << false << true << true << false;
    QTest::newRow("Data Matrix") << "datamatrix" << false << false << true << false;
    QTest::newRow("EAN-8") << "ean8" << true << false << false << true;
    QTest::newRow("UPC-E") << "upce" << true << false << false << true;
    QTest::newRow("Code 93") << "code93" << false << false << false << true;
    QTest::newRow("PDF417") << "pdf417" << false << true << true << false;
}

void TestStudio::onlyTheChosenSymbologysOptions()
{
    QFETCH(QString, name);
    QFETCH(bool, addon);
    QFETCH(bool, ecc);
    QFETCH(bool, size);
    QFETCH(bool, text);
    Window w;
    StudioWindow* s = openStudio(w);
    QVERIFY(s);
    // From a symbology with every other option, so that a row left on view shows.
    QVERIFY(s->choose(name == u"qr" ? u"ean8" : u"qr"));
    QVERIFY(s->choose(name));
    QCOMPARE(typedOf(s, u"addon")->isVisibleTo(s), addon);
    QCOMPARE(choiceOf(s, u"ecc")->isVisibleTo(s), ecc);
    QCOMPARE(choiceOf(s, u"symbolSize")->isVisibleTo(s), size);
    QCOMPARE(s->showText->isVisibleTo(s), text);
    const zint::Kind& kind = *s->kind();
    // The choices are the symbology's own, after its default.
    QCOMPARE(choiceOf(s, u"ecc")->count(), ecc ? int(zint::eccLevels(kind).size()) + 1 : 0);
    QCOMPARE(choiceOf(s, u"symbolSize")->count(), size ? int(zint::symbolSizes(kind).size()) + 1 : 0);
    for (QWidget* option : {s->optionControl(u"addon"), s->optionControl(u"ecc"),
                            s->optionControl(u"symbolSize"), static_cast<QWidget*>(s->showText)})
        QVERIFY2(!option->toolTip().isEmpty(), qPrintable(option->objectName()));
}

// Every symbology against every row of the library's option table: the
// control on view exactly where the symbology's kind takes the option, its
// choices the symbology's own, and what is chosen or typed read into the
// options only there.
void TestStudio::optionControlsFollowTheirTable()
{
    Window w;
    StudioWindow* s = openStudio(w);
    QVERIFY(s);
    // Nothing to draw while the symbologies go by.
    s->data->clear();
    for (const zint::Kind& kind : zint::kinds()) {
        if (!kind.name)
            continue;
        QVERIFY2(s->choose(QString::fromUtf8(kind.name)), kind.name);
        QCOMPARE(s->kind(), &kind);
        for (const zint::OptionRow& row : zint::optionRows()) {
            const QString where =
                QStringLiteral("%1, %2").arg(QString::fromUtf8(kind.title), QString::fromLatin1(row.key));
            const bool takes = (kind.options & row.takenBy) != 0;
            QWidget* control = s->optionControl(QString::fromLatin1(row.key));
            QVERIFY2(control, qPrintable(where));
            QVERIFY2(control->isVisibleTo(s) == takes, qPrintable(where));
            if (auto* choice = qobject_cast<QComboBox*>(control)) {
                const QStringList choices = takes ? row.choices(kind) : QStringList();
                QVERIFY2(choice->count() == (takes ? choices.size() + 1 : 0), qPrintable(where));
                if (!takes)
                    continue;
                QCOMPARE(choice->itemText(choice->count() - 1), choices.last());
                choice->setCurrentIndex(choice->count() - 1);
            } else {
                static_cast<QLineEdit*>(control)->setText(QStringLiteral("12"));
            }
            const zint::Options o = s->options();
            if (row.key == std::string_view("addon"))
                QCOMPARE(o.addon, takes ? QStringLiteral("12") : QString());
            else if (row.key == std::string_view("ecc"))
                QCOMPARE(o.ecc, row.choices(kind).last());
            else if (row.key == std::string_view("symbolSize"))
                QCOMPARE(o.symbolSize, int(row.choices(kind).size()));
            else
                QFAIL(qPrintable(where + QStringLiteral(": no case here of what it puts into the options")));
        }
    }
}

void TestStudio::optionsReachTheSymbol()
{
    Window w;
    StudioWindow* s = openStudio(w);
    QVERIFY(s);
    QVERIFY(s->choose(u"qr"));
    // Fits the smallest version at the lowest level, not at the highest.
    retype(s, QStringLiteral("OPTIONS OF A QR CODE"));
    const QSize automatic = s->view->pictureSize();
    // A higher level of error correction makes a larger symbol of the same data.
    choiceOf(s, u"ecc")->setCurrentIndex(choiceOf(s, u"ecc")->findData(QStringLiteral("H")));
    s->finishDrawing();
    QVERIFY(s->view->pictureSize().width() > automatic.width());
    QCOMPARE(decodeShown(s, ZXing::BarcodeFormat::QRCode), QStringLiteral("OPTIONS OF A QR CODE"));
    // A fixed size is the size drawn.
    choiceOf(s, u"ecc")->setCurrentIndex(0);
    choiceOf(s, u"symbolSize")->setCurrentIndex(choiceOf(s, u"symbolSize")->count() - 1);
    s->finishDrawing();
    const QSize largest = s->view->pictureSize();
    choiceOf(s, u"symbolSize")->setCurrentIndex(choiceOf(s, u"symbolSize")->count() - 2);
    s->finishDrawing();
    QVERIFY(s->view->pictureSize().width() < largest.width());

    // An add-on is read with the symbol.
    QVERIFY(s->choose(u"ean8"));
    retype(s, QStringLiteral("9031101"));
    QTest::keyClicks(typedOf(s, u"addon"), QStringLiteral("12"));
    s->finishDrawing();
    QCOMPARE(s->options().addon, QStringLiteral("12"));
    QVERIFY2(s->reading().contains(QStringLiteral("12")), qPrintable(s->reading()));
    QTRY_VERIFY(s->scanMark->verdict() && s->scanMark->verdict()->reads());
}

void TestStudio::badDataShowsTheMessageAndNoPicture_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("good");
    QTest::addColumn<QString>("bad");
    QTest::addColumn<QString>("said"); // the message where a row checks it
    QTest::newRow("letters in EAN-8") << "ean8"
                                      << "9031101"
                                      << "90311AB"
                                      << "";
    QTest::newRow("letter in EAN-13, worded as on the command line")
        << "ean13"
        << "5 901234 123457"
        << "5 901234 12345a"
        << "EAN-13 takes digits only: 'a' at position 15 is not one";
    QTest::newRow("unbalanced GS1 bracket") << "gs1-128"
                                            << "[01]09501101530003"
                                            << "[01]0950110153000"
                                            << "";
    QTest::newRow("wrong GTIN check digit") << "gs1-qr"
                                            << "[01]09501101530003"
                                            << "[01]09501101530004"
                                            << "The check digit of AI (01) at position 18 is 3, not 4";
    QTest::newRow("line break in a linear symbol") << "code93"
                                                   << "CODE"
                                                   << "CO\nDE"
                                                   << "";
    QTest::newRow("too long for a Micro QR") << "microqr"
                                             << "12345" << QString(200, u'7') << "";
}

void TestStudio::badDataShowsTheMessageAndNoPicture()
{
    QFETCH(QString, name);
    QFETCH(QString, good);
    QFETCH(QString, bad);
    QFETCH(QString, said);
    Window w;
    StudioWindow* s = openStudio(w);
    QVERIFY(s);
    QVERIFY(s->choose(name));
    setData(s, good);
    QVERIFY2(s->symbolShown(), qPrintable(s->problem->text()));
    QVERIFY(anyDarkShown(s));
    QTRY_VERIFY(s->scanMark->verdict());
    setData(s, bad);
    QVERIFY(!s->symbolShown());
    QVERIFY(s->problem->isVisible());
    QVERIFY(!s->problem->text().isEmpty());
    if (!said.isEmpty())
        QCOMPARE(s->problem->text(), said);
    // The picture of the good data is gone, and with it every action on it.
    QVERIFY(!anyDarkShown(s));
    QVERIFY(!s->scanMark->isVisible());
    for (QAction* action : {s->fileExport, s->filePrint, s->filePrintPreview, s->editCopy})
        QVERIFY2(!action->isEnabled(), qPrintable(action->text()));
    // Set right again, the symbol is back and the message gone.
    setData(s, good);
    QVERIFY(s->symbolShown());
    QVERIFY(!s->problem->isVisible());
}

void TestStudio::symbologyWithoutDecoderIsNotChecked()
{
    const zint::Kind& postnet = kindNamed("postnet");
    QVERIFY(!postnet.decoder);
    Window w;
    StudioWindow* s = openStudio(w);
    QVERIFY(s);
    QVERIFY(s->choose(u"postnet"));
    retype(s, QStringLiteral("12345"));
    QVERIFY(s->symbolShown());
    const QString expected =
        QStringLiteral("Not checked: no decoder reads ") + QString::fromUtf8(postnet.title);
    QTRY_COMPARE(s->scanMark->text(), expected);
    QVERIFY(!s->scanMark->verdict()->reads());
    // Its mark is neither the tick's green nor the warning's amber: only greys.
    const QImage mark = s->scanMark->grab().toImage();
    bool coloured = false;
    for (int y = 0; y < mark.height(); ++y)
        for (int x = 0; x < mark.width(); ++x) {
            const QColor c = mark.pixelColor(x, y);
            coloured =
                coloured ||
                std::max({c.red(), c.green(), c.blue()}) - std::min({c.red(), c.green(), c.blue()}) > 24;
        }
    QVERIFY(!coloured);
    // Printed, it is not warned about either: unread is not misread.
    w.platform->pdfPath = QDir(m_folder.path()).filePath(QStringLiteral("unchecked.pdf"));
    s->filePrint->trigger();
    QVERIFY(QFileInfo(w.platform->pdfPath).size() > 0);
    QVERIFY(w.platform->messages.empty());
    // Going back to a symbology a decoder reads, the tick returns.
    QVERIFY(s->choose(u"code93"));
    QTRY_VERIFY(s->scanMark->verdict() && s->scanMark->verdict()->reads());
}

void TestStudio::choicesAreRemembered()
{
    QRect geometry;
    {
        Window w;
        StudioWindow* s = openStudio(w);
        QVERIFY(s);
        QVERIFY(s->choose(u"datamatrix"));
        s->data->setPlainText(QStringLiteral("REMEMBER\nME"));
        choiceOf(s, u"symbolSize")->setCurrentIndex(8);
        s->view->setZoom(7);
        s->barHeight->setValue(12.5);
        s->rotation->setCurrentIndex(s->rotation->findData(270));
        s->resize(1000, 700);
        geometry = s->geometry();
        // QR Code keeps its own level, apart from Data Matrix's size.
        QVERIFY(s->choose(u"qr"));
        choiceOf(s, u"ecc")->setCurrentIndex(choiceOf(s, u"ecc")->findData(QStringLiteral("Q")));
        // And EAN-8 its add-on, typed.
        QVERIFY(s->choose(u"ean8"));
        QTest::keyClicks(typedOf(s, u"addon"), QStringLiteral("12"));
        QVERIFY(s->choose(u"datamatrix"));
        QCOMPARE(choiceOf(s, u"symbolSize")->currentIndex(), 8);
        s->close();
    }
    Window w;
    StudioWindow* s = openStudio(w);
    QVERIFY(s);
    QCOMPARE(QString::fromUtf8(s->kind()->name), QStringLiteral("datamatrix"));
    QCOMPARE(s->data->toPlainText(), QStringLiteral("REMEMBER\nME"));
    // Typing goes on from the end of what was remembered.
    QTest::keyClicks(s->data, QStringLiteral("!"));
    QCOMPARE(s->data->toPlainText(), QStringLiteral("REMEMBER\nME!"));
    QCOMPARE(choiceOf(s, u"symbolSize")->currentIndex(), 8);
    QCOMPARE(s->view->zoomSetting(), 7);
    QCOMPARE(s->barHeight->value(), 12.5);
    QCOMPARE(s->rotation->currentData().toInt(), 270);
    QCOMPARE(s->size(), geometry.size());
    s->finishDrawing();
    QVERIFY2(s->symbolShown(), qPrintable(s->problem->text()));
    QVERIFY(s->choose(u"qr"));
    QCOMPARE(choiceOf(s, u"ecc")->currentData().toString(), QStringLiteral("Q"));
    QVERIFY(s->choose(u"ean8"));
    QCOMPARE(typedOf(s, u"addon")->text(), QStringLiteral("12"));
    QCOMPARE(s->options().addon, QStringLiteral("12"));
}

void TestStudio::exportWritesAFileThatDecodes()
{
    Window w(m_folder.path());
    StudioWindow* s = openStudio(w);
    QVERIFY(s);
    QVERIFY(s->choose(u"datamatrix"));
    retype(s, QStringLiteral("EXPORTED 42"));
    const QString path = QDir(m_folder.path()).filePath(QStringLiteral("studio.png"));
    w.platform->chosenFile = path;
    s->activateWindow();
    QTRY_COMPARE(QApplication::activeWindow(), s);
    QTest::keySequence(s, QKeySequence(QStringLiteral("Ctrl+Shift+S")));
    auto* dialog = s->findChild<ExportDialog*>();
    QVERIFY(dialog);
    dialog->accept();
    QVERIFY(QFileInfo::exists(path));
    QImageReader reader(path);
    const QImage image = reader.read();
    QVERIFY2(!image.isNull(), qPrintable(reader.errorString()));
    QCOMPARE(QString::fromStdString(testing::decode(image, ZXing::BarcodeFormat::DataMatrix, 1)),
             QStringLiteral("EXPORTED 42"));
    // Read back as written: no warning.
    QVERIFY(w.platform->messages.empty());
    // Named after the symbology and the data.
    QVERIFY2(w.platform->proposedFiles.back().endsWith(QStringLiteral("datamatrix_EXPORTED 42.png")),
             qPrintable(w.platform->proposedFiles.back()));
}

void TestStudio::printAndCopyServeTheSymbol()
{
    Window w(m_folder.path());
    StudioWindow* s = openStudio(w);
    QVERIFY(s);
    QVERIFY(s->choose(u"aztec"));
    retype(s, QStringLiteral("PRINTED"));
    w.platform->pdfPath = QDir(m_folder.path()).filePath(QStringLiteral("studio.pdf"));
    s->filePrint->trigger();
    QCOMPARE(w.platform->printDialogs, 1);
    QVERIFY(QFileInfo(w.platform->pdfPath).size() > 0);
    QVERIFY(w.platform->messages.empty());
    s->filePrintPreview->trigger();
    QCOMPARE(w.platform->previews, 1);

    // Copied straight after typing: the picture of the data as it is now, not the one before.
    QTest::keyClicks(s->data, QStringLiteral("2"));
    s->editCopy->trigger();
    const QImage copied = QGuiApplication::clipboard()->image();
    QCOMPARE(QString::fromStdString(testing::decode(copied, ZXing::BarcodeFormat::Aztec, 4)),
             QStringLiteral("PRINTED2"));
    const desktop::DragData dragged = s->dragData();
    QVERIFY2(dragged.mime, qPrintable(errors::textOf(dragged.error)));
    QVERIFY(dragged.mime->hasUrls());
}

void TestStudio::batchExportDrawsTheChosenSymbology()
{
    QTemporaryDir out;
    Window w;
    StudioWindow* s = openStudio(w);
    QVERIFY(s);
    QVERIFY(s->choose(u"datamatrix"));
    BatchExportDialog dialog(*w.platform);
    dialog.lines->setPlainText(QStringLiteral("ALPHA 1\nBETA 2\n"));
    dialog.folder->setText(out.path());
    const std::optional<BatchExportRequest> request = dialog.request();
    QVERIFY(request);
    const jobs::BatchSummary summary = s->runBatchExport(*request, {});
    QCOMPARE(summary.written, 2);
    QCOMPARE(summary.unread, 0);
    const QStringList lines = {QStringLiteral("ALPHA 1"), QStringLiteral("BETA 2")};
    for (int i = 0; i < lines.size(); ++i) {
        const QImage image(QDir(out.path()).filePath(QStringLiteral("%1.png").arg(i + 1)));
        QCOMPARE(QString::fromStdString(testing::decode(image, ZXing::BarcodeFormat::DataMatrix, 1)),
                 lines[i]);
    }
    QCOMPARE(w.platform->messages.size(), size_t(1));
    QCOMPARE(w.platform->messages.back().icon, QMessageBox::Information);
    // The summary belongs to this window: over the main one it would raise
    // that one over this.
    QCOMPARE(w.platform->messages.back().parent, s);
}

void TestStudio::printLabelsDrawsTheChosenSymbology()
{
    Window w(m_folder.path());
    StudioWindow* s = openStudio(w);
    QVERIFY(s);
    QCOMPARE(s->filePrintLabels->shortcut(), QKeySequence(QStringLiteral("Ctrl+L")));
    const QList<QAction*> entries = s->fileMenu->actions();
    QCOMPARE(entries.indexOf(s->filePrintLabels) + 1, entries.indexOf(s->labelsPlace));
    QVERIFY(s->choose(u"datamatrix"));
    retype(s, QStringLiteral("SHEET DM"));
    PrintLabelsDialog* dialog = s->File_PrintLabels();
    QVERIFY(dialog);
    // The symbol on view is offered; its labels are this window's symbology,
    // which only a Data Matrix read-back of the data accepts.
    QVERIFY(dialog->fromCurrent->isEnabled() && dialog->fromCurrent->isChecked());
    QCOMPARE(dialog->symbologyText->text(), QStringLiteral("Labels of Data Matrix"));
    QVERIFY(dialog->selectProduct(QStringLiteral("Avery 5160")));
    dialog->copies->setValue(3);
    const QString pdf = QDir(m_folder.path()).filePath(QStringLiteral("studio-labels.pdf"));
    w.platform->chosenFile = pdf;
    dialog->saveAsPdf();
    QVERIFY2(QFileInfo(pdf).size() > 0, qPrintable(dialog->notes->toPlainText()));
    QVERIFY2(dialog->notes->toPlainText().contains(QStringLiteral("Scan check: all 3 labels read back")),
             qPrintable(dialog->notes->toPlainText()));
    for (const testing::Message& m : w.platform->messages)
        QVERIFY2(m.icon != QMessageBox::Warning, qPrintable(m.text));
    dialog->close();
}

void TestStudio::printLabelsBarHeightIsTheSymbologys_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("data");
    QTest::addColumn<bool>("bars"); // the bar height box applies
    // Its bars stood at libzint's 17 mm whatever the box said.
    QTest::newRow("Code 93") << "code93"
                             << "HELLO93" << true;
    QTest::newRow("QR Code") << "qr"
                             << "HELLO QR" << false;
}

void TestStudio::printLabelsBarHeightIsTheSymbologys()
{
    QFETCH(QString, kind);
    QFETCH(QString, data);
    QFETCH(bool, bars);
    Window w(m_folder.path());
    StudioWindow* s = openStudio(w);
    QVERIFY(s);
    QVERIFY(s->choose(kind));
    retype(s, data);
    PrintLabelsDialog* dialog = s->File_PrintLabels();
    QVERIFY(dialog);
    QCOMPARE(dialog->barHeight->isEnabled(), bars);
    QVERIFY(dialog->selectProduct(QStringLiteral("Avery 5160")));
    dialog->copies->setValue(1);
    dialog->barHeight->setValue(6);
    const QString pdf = QDir(m_folder.path()).filePath(QStringLiteral("bars.pdf"));
    w.platform->chosenFile = pdf;
    dialog->saveAsPdf();
    QVERIFY2(QFileInfo(pdf).size() > 0, qPrintable(dialog->notes->toPlainText()));
    QVERIFY2(dialog->notes->toPlainText().contains(QStringLiteral("Scan check: all 1 label read back")),
             qPrintable(dialog->notes->toPlainText()));
    dialog->close();
    if (!bars)
        return;
    QTemporaryDir dir;
    const QString stem = dir.filePath(QStringLiteral("page"));
    QCOMPARE(QProcess::execute(QStringLiteral("pdftoppm"),
                               {QStringLiteral("-r"), QStringLiteral("300"), QStringLiteral("-gray"),
                                QStringLiteral("-singlefile"), pdf, stem}),
             0);
    constexpr double mmPerPixel = 25.4 / 300;
    const QImage page(stem + QStringLiteral(".pgm"));
    const QRectF labelMm = sheets::Catalogue::load().find(QStringLiteral("Avery 5160"))->sheet.labelRect(0);
    const QImage label =
        page.copy(QRectF(labelMm.topLeft() / mmPerPixel, labelMm.size() / mmPerPixel).toRect())
            .convertToFormat(QImage::Format_RGB32);
    // The start character's first bar, from its top to its foot.
    int first = label.width();
    for (int y = 0; y < label.height(); ++y)
        if (const std::vector<int> dark = testing::darkColumns(label, y); !dark.empty())
            first = std::min(first, dark.front());
    QVERIFY(first < label.width());
    const auto [top, foot] = testing::darkRows(label, first);
    const double measured = (foot - top + 1) * mmPerPixel;
    QVERIFY2(std::abs(measured - 6) <= 0.3, qPrintable(QString::number(measured)));
}

void TestStudio::zoomEnlargesByWholePixels()
{
    Window w;
    StudioWindow* s = openStudio(w);
    QVERIFY(s);
    QVERIFY(s->choose(u"qr"));
    retype(s, QStringLiteral("ZOOM"));
    s->view->setZoom(3);
    s->zoomIn->trigger();
    QCOMPARE(s->view->zoom(), 4);
    // Every module is a square of whole screen pixels: only black and white, no
    // grey of a smoothed edge.
    const QImage shown = s->view->shownImage().convertToFormat(QImage::Format_Grayscale8);
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x) {
            const int grey = qGray(shown.pixel(x, y));
            QVERIFY2(grey == 0 || grey == 255,
                     qPrintable(QStringLiteral("%1 at %2,%3").arg(grey).arg(x).arg(y)));
        }
    QCOMPARE(decodeShown(s, ZXing::BarcodeFormat::QRCode), QStringLiteral("ZOOM"));
    s->zoomOut->trigger();
    QCOMPARE(s->view->zoom(), 3);
    // Fit: the largest whole factor that shows the symbol whole.
    s->zoomFit->trigger();
    const QSize room = s->view->viewport()->size();
    const QSize picture = s->view->pictureSize();
    const int z = s->view->zoom();
    QVERIFY(picture.width() * z <= room.width() && picture.height() * z <= room.height());
    QVERIFY(picture.width() * (z + 1) > room.width() - 16 || picture.height() * (z + 1) > room.height() - 16);
}

void TestStudio::typingIntoALargeQrCodeStaysWithinAFrame()
{
    Window w;
    StudioWindow* s = openStudio(w);
    QVERIFY(s);
    QVERIFY(s->choose(u"qr"));
    QString text;
    for (int i = 0; text.size() < 980; ++i)
        text += QStringLiteral("Item %1, ").arg(i);
    text.truncate(980);
    s->data->setPlainText(text);
    QTest::keyClick(s->data, Qt::Key_End, Qt::ControlModifier);
    QVERIFY(QTest::qWaitForWindowExposed(s));
    s->finishDrawing();
    // Each keystroke as the window meets it: the text box, the redraw handed
    // over, and the view painted; the drawing itself is the worker's.
    std::vector<qint64> ns;
    for (const QChar c : QStringLiteral("ABCDEFGHIJKLMNOPQRST")) {
        QElapsedTimer timer;
        timer.start();
        QTest::keyClick(s->data, c.toLatin1());
        s->view->viewport()->repaint();
        ns.push_back(timer.nsecsElapsed());
        // Typed faster than it is drawn, only the latest data is drawn.
        QCoreApplication::processEvents();
    }
    QCOMPARE(s->data->toPlainText().size(), 1000);
    // Once drawn, the picture is the latest data's.
    s->finishDrawing();
    QVERIFY(s->symbolShown());
    QCOMPARE(decodeShown(s, ZXing::BarcodeFormat::QRCode), s->data->toPlainText());
    std::vector<qint64> sorted = ns;
    std::sort(sorted.begin(), sorted.end());
    const double median = sorted[sorted.size() / 2] / 1e6;
    const double worst = sorted.back() / 1e6;
    qInfo("QR Code of 1,000 characters: the window's thread per keystroke median %.2f ms, worst %.2f ms; "
          "the drawing on the worker %.2f ms",
          median, worst, s->lastDrawNs() / 1e6);
    // A shared machine may stall one keystroke; the typical one must fit a frame.
    QVERIFY2(median < 16.0, qPrintable(QString::number(median)));
}

QTEST_MAIN(TestStudio)
#include "tst_studio.moc"
