// The main window: start state, typing, symbology buttons, option boxes,
// widening, and the routing of EAN and UPC-A input.
#include "support/TestWindow.h"

#include "app/HelpTexts.h"
#include "app/LinkLabel.h"
#include "app/Placement.h"
#include "app/frmSplashbm.h"
#include "draw/Geometry.h"
#include "draw/PictureBox.h"

#include <QAccessible>
#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRandomGenerator>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QTest>

#include <ctime>

#include <sys/resource.h>

using testing::select;
using testing::Window;

namespace {

// Sets the three option boxes in index order (optimise, label, check character); any nonzero
// argument checks a box. Each setChecked can redraw the symbol by itself, as boxesRedrawAtOnce
// shows, so callers set the boxes before the text whose drawing they measure.
void setBoxes(BarcodeGenerator* w, int optimize, int label, int check)
{
    w->Check1[0]->setChecked(optimize);
    w->Check1[1]->setChecked(label);
    w->Check1[2]->setChecked(check);
}

// Which of the three overlapping areas and two hints can be seen.
QString onView(BarcodeGenerator* w)
{
    // The names are listed in a fixed order and joined with ", ", so the tests compare exact
    // strings; when nothing is visible the result is an empty string, which
    // upcHintFollowsTheButton expects after clearing the input.
    QStringList shown;
    if (w->Picture1().Visible())
        shown << "Picture1";
    if (w->picEan().Visible())
        shown << "picEan";
    if (w->picUPC().Visible())
        shown << "picUPC";
    // Label9 carries its text so that a test also checks which symbology's hint is showing, not
    // only that some hint is.
    if (!w->Label9->isHidden())
        shown << "Label9: " + w->Label9->text();
    if (!w->Label5->isHidden())
        shown << "Label5";
    return shown.join(", ");
}

// Returns the x positions of dark pixels along one row. Row 10 lies inside the bars, which run
// over rows 1 to 50 with a label, so back() gives the right edge of the stop character.
std::vector<int> barColumns(const draw::Surface& s, int row = 10)
{
    return testing::darkColumns(s.Image(), row);
}

} // namespace

// Each private slot is one test that QTest runs in turn; a slot ending in _data fills the rows
// that the slot of the same name reads with QFETCH.
class TestWindow : public QObject {
    Q_OBJECT
  private slots:
    void startState();
    void typingDrawsCode39();
    void countFollowsEveryEdit();
    void wideningThresholds_data();
    void wideningThresholds();
    void windowNeverNarrowsNorOutgrowsTheScreen();
    void longInputStaysCompleteAndQuick_data();
    void longInputStaysCompleteAndQuick();
    void badInputNeverCrashes_data();
    void badInputNeverCrashes();
    void symbologyButtonsSetTheBoxes();
    void eanButtonsLockAllBoxes_data();
    void eanButtonsLockAllBoxes();
    void helpFollowsTheSelection();
    void boxesRedrawAtOnce();
    void switchingBackShowsTheLinearSymbol();
    void clearInput_data();
    void clearInput();
    void routing_data();
    void routing();
    void upcHintFollowsTheButton();
    void upcSampleErrorIsAnErrorBox();
    void everyControlHasAnAccessibleName();
    void aboutWindowOpensAndCloses();
    void aboutClosesOnlyOnATypingKey_data();
    void aboutClosesOnlyOnATypingKey();
    void hintNeverSitsBehindALinearSymbol_data();
    void hintNeverSitsBehindALinearSymbol();
    void countShowsWhole_data();
    void countShowsWhole();
    void placementKeepsTheCornerOnScreen_data();
    void placementKeepsTheCornerOnScreen();
    void screenShowsEverySameWidthEdit();
};

void TestWindow::startState()
{
    Window w;
    // The window starts on the first symbology button with optimise and label checked and the
    // check-character box clear; setBoxes and the later tests rely on these defaults.
    QVERIFY(w->Option1[0]->isChecked());
    QCOMPARE(w->LinearSymbology, 0);
    QVERIFY(w->Check1[0]->isChecked());
    QVERIFY(w->Check1[1]->isChecked());
    QVERIFY(!w->Check1[2]->isChecked());
    QVERIFY(w->Text1->text().isEmpty());
    QCOMPARE(w->windowTitle(), QStringLiteral("Tessaline Barcode Generator  - Freeware -"));
    // With no input the picture is blank but visible, and the Label5 hint is listed after it
    // because the hint lies beneath the picture.
    QCOMPARE(onView(w.w.get()), QStringLiteral("Picture1, Label5"));
    QVERIFY(!testing::anyDark(w->Picture1().Image(), w->Picture1().Image().rect()));
    QVERIFY(w->HelpT->isHidden());
    QCOMPARE(w->HelpT->toPlainText(), helptext::Code39);
    // These three buttons are hidden from the start, so the tab-order test counts only the buttons
    // that remain.
    for (QRadioButton* hidden : {w->Option4, w->Option5, w->Option6})
        QVERIFY(hidden->isHidden());
    QVERIFY(w->List1->count() > 0);
    QCOMPARE(w->FontB->text(), QStringLiteral("Tahoma"));
    // Client area 10935 x 6870 twips; controls at their window-data places.
    QCOMPARE(w->centralWidget()->size(), draw::twipsRect(0, 0, 10935, 6870).size());
    // Geometry is given in twips and converted through draw::twipsRect, so the expected pixel
    // rectangles follow the same rounding as the window's own layout.
    QCOMPARE(w->Text1->geometry(), draw::twipsRect(1200, 3840, 3855, 390));
    QCOMPARE(w->pictureBox(w->Picture1())->geometry(), draw::twipsRect(1200, 4440, 4635, 1215));
    // The hint lies under the picture and is covered by it.
    QVERIFY(w->centralWidget()->children().indexOf(w->Label5) <
            w->centralWidget()->children().indexOf(w->pictureBox(w->Picture1())));
}

void TestWindow::typingDrawsCode39()
{
    Window w;
    w->show();
    QTest::keyClicks(w->Text1, QStringLiteral("A"));
    QCOMPARE(w->Text2->text(), QStringLiteral("1"));
    // One Code 39 character yields a picture 1715 twips wide; the widening tests below compare
    // against widths in the same unit.
    QCOMPARE(w->Picture1().Width(), 1715.0);
    const QImage image = w->Picture1().Image();
    const auto columns = testing::darkColumns(image, 10);
    // The first bar sits at x 20 and the last at x 80, leaving the 20 pixels to its left light.
    QCOMPARE(columns.front(), 20);
    QCOMPARE(columns.back(), 80);
    // With the label on, the bars run from row 1 to row 50 and the rows under them are left for
    // the text.
    QCOMPARE(testing::darkRows(image, 20), std::make_pair(1, 50));
    // The label A is the only ink below the bars, from x 42.
    QVERIFY(testing::anyDark(image, QRect(42, 51, 14, 20)));
    QVERIFY(!testing::anyDark(image, QRect(0, 51, 42, 30)));
    // Once there is input, the Label5 hint is no longer listed, so it has been hidden rather than
    // left beneath the picture.
    QCOMPARE(onView(w.w.get()), QStringLiteral("Picture1"));
    // Lower-case "bc" is appended; the decoded "ABC" shows that the input is upper-cased before
    // encoding and that the count goes to 3.
    QTest::keyClicks(w->Text1, QStringLiteral("bc"));
    QCOMPARE(w->Text2->text(), QStringLiteral("3"));
    QCOMPARE(QString::fromStdString(testing::decode(w->Picture1().Image(), ZXing::BarcodeFormat::Code39)),
             QStringLiteral("ABC"));
}

void TestWindow::countFollowsEveryEdit()
{
    Window w;
    w->show();
    QTest::keyClicks(w->Text1, QStringLiteral("A"));
    const QImage before = w->Picture1().Image();
    QTest::keyClick(w->Text1, Qt::Key_Backspace);
    // Backspace down to an empty box still updates the count to 0, even though no new symbol is
    // drawn.
    QCOMPARE(w->Text2->text(), QStringLiteral("0"));
    // The picture keeps the symbol it showed.
    QCOMPARE(w->Picture1().Image(), before);
}

void TestWindow::wideningThresholds_data()
{
    // Each row pairs a length that keeps the client width with the next length that widens it.
    // Widths are in twips: 54 Interleaved 2 of 5 digits give 9255 and 55 give 9561, which passes
    // the threshold.
    QTest::addColumn<QString>("symbology");
    QTest::addColumn<int>("length");
    QTest::addColumn<double>("pictureWidth");
    QTest::addColumn<bool>("widens");
    QTest::newRow("I2of5 54 digits") << "Interleaved 2 of 5" << 54 << 9255.0 << false;
    QTest::newRow("I2of5 55 digits") << "Interleaved 2 of 5" << 55 << 9561.0 << true;
    // 55 and 56 digits give the same picture width, so the threshold is decided by the width drawn
    // and not by the character count.
    QTest::newRow("I2of5 56 digits") << "Interleaved 2 of 5" << 56 << 9561.0 << true;
    QTest::newRow("Code 128 49") << "Code 128" << 49 << 9410.0 << false;
    QTest::newRow("Code 128 50") << "Code 128" << 50 << 9575.0 << true;
    QTest::newRow("Codabar 46") << "Codabar" << 46 << 9485.0 << false;
    QTest::newRow("Codabar 47") << "Codabar" << 47 << 9665.0 << true;
}

void TestWindow::wideningThresholds()
{
    QFETCH(QString, symbology);
    QFETCH(int, length);
    QFETCH(double, pictureWidth);
    QFETCH(bool, widens);
    Window w;
    select(w.w.get(), symbology);
    // The boxes are cleared before the text is set, so the measured width belongs to the plain
    // symbol drawn by setText.
    setBoxes(w.w.get(), 0, 0, 0);
    const int before = w->width();
    w->Text1->setText(QString(length, u'7'));
    QCOMPARE(w->Picture1().Width(), pictureWidth);
    // A widening window becomes the picture width plus 2000 twips. For example, Code 128 with 50
    // characters gives 9575 + 2000 = 11575 twips, converted to pixels; otherwise the width stays
    // exactly as it was.
    QCOMPARE(w->width(), widens ? draw::twipsToPixels(pictureWidth + 2000) : before);
}

void TestWindow::windowNeverNarrowsNorOutgrowsTheScreen()
{
    Window w;
    w->show();
    select(w.w.get(), QStringLiteral("Code 128"));
    // Run on the usual screen and on one narrower than the window (ctest
    // tst_window_small_screen): centred where it fits, never with its menu off
    // the screen's left or top edge, never over the right edge when it could
    // clear it.
    const QRect available = w->screen()->availableGeometry();
    // A frame wider than the available area may overhang the right edge, but its left and top must
    // never leave the screen, so the menu stays reachable.
    const auto onScreen = [&] {
        const QRect frame = w->frameGeometry();
        return frame.x() >= available.x() && frame.y() >= available.y() &&
               (frame.width() > available.width() || frame.right() <= available.right());
    };
    const QRect start = w->frameGeometry();
    const bool fits = start.width() <= available.width();
    // The 3-pixel tolerance allows for a window that settles slightly wider after being shown.
    if (fits) // the shown window may settle a few pixels wider
        QVERIFY(qAbs(start.center().x() - available.center().x()) <= 3);
    QVERIFY2(onScreen(), qPrintable(QStringLiteral("%1,%2 %3x%4")
                                        .arg(start.x())
                                        .arg(start.y())
                                        .arg(start.width())
                                        .arg(start.height())));
    w->Text1->setText(QString(55, u'x'));
    const int wide = w->width();
    if (fits)
        QVERIFY(wide > draw::twipsToPixels(10935));
    // Grown to the right, it moves left rather than overhang the screen's edge.
    QVERIFY2(
        onScreen(),
        qPrintable(QStringLiteral("%1 + %2").arg(w->frameGeometry().x()).arg(w->frameGeometry().width())));
    // A shorter text must not shrink the window back: the width reached earlier is kept.
    w->Text1->setText(QStringLiteral("x"));
    QCOMPARE(w->width(), wide);
    // 32767 is the longest text the box takes; the window must still not overhang a screen that it
    // could fit.
    w->Text1->setText(QString(32767, u'x'));
    QVERIFY(onScreen());
    QVERIFY(w->frameGeometry().width() <= std::max(available.width(), start.width()));
    // The image still holds the whole symbol: 55 + 11n modules, stop bar last.
    const QImage image = w->Picture1().Image();
    // For n = 32767 this gives 55 + 360437 - 1 = 360491, the index of the last dark column; the
    // pixel after it must be light.
    const int lastBar = 55 + 11 * 32767 - 1;
    QVERIFY(image.width() > lastBar);
    QVERIFY(testing::isDark(image.pixel(lastBar, 10)));
    QVERIFY(!testing::isDark(image.pixel(lastBar + 1, 10)));
}

void TestWindow::longInputStaysCompleteAndQuick_data()
{
    QTest::addColumn<QString>("symbology");
    QTest::addColumn<QChar>("character");
    QTest::addColumn<int>("lastBar");
    // With the start-up boxes: Code 128 spaces stay at their module count, so
    // 55 + 11n; Codabar "1" is 12 + 4 pixels with its gap, start and stop 16.
    QTest::newRow("Code 128") << "Code 128" << QChar(u'x') << 55 + 11 * 32767 - 1;
    QTest::newRow("Codabar") << "Codabar" << QChar(u'1') << 20 + 34 + 16 * 32767 - 1;
}

void TestWindow::longInputStaysCompleteAndQuick()
{
    QFETCH(QString, symbology);
    QFETCH(QChar, character);
    QFETCH(int, lastBar);
    Window w;
    w->show();
    select(w.w.get(), symbology);
    // The window's thread's own CPU time: a machine busy with other work must
    // not fail the test, a redraw that does too much must.
    const auto threadMs = [] {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return qint64(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
    };
    const qint64 start = threadMs();
    w->Text1->setText(QString(32767, character)); // the longest text the box takes
    // Events are processed inside the timed span, so the repaint caused by setText is counted
    // along with the redraw.
    QCoreApplication::processEvents();
    const qint64 ms = threadMs() - start;
    QCOMPARE(w->Text1->text().size(), 32767);
    const QImage image = w->Picture1().Image();
    // Pixel 20 dark and pixel 19 light confirm that the symbol starts where expected after the
    // margin, even for a very long input.
    QVERIFY(testing::isDark(image.pixel(20, 10)));
    QVERIFY(!testing::isDark(image.pixel(19, 10)));
    QVERIFY(testing::isDark(image.pixel(lastBar, 10)));
    QVERIFY(!testing::isDark(image.pixel(lastBar + 1, 10)));
    QVERIFY(w->width() <= w->screen()->availableGeometry().width());
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // ru_maxrss is read as kilobytes here, so dividing by 1024 prints megabytes and 300 * 1024
    // below stands for 300 MB.
    qInfo("%s, 32767 characters: redraw and repaint %lld ms, peak %ld MB", qPrintable(symbology), ms,
          usage.ru_maxrss / 1024);
#if !defined(__SANITIZE_ADDRESS__)
    QVERIFY2(ms < 1000, "a pasted text must not freeze the window");
    QVERIFY2(usage.ru_maxrss < 300 * 1024, "memory stays bounded");
#endif
}

void TestWindow::badInputNeverCrashes_data()
{
    QTest::addColumn<QString>("symbology");
    for (const char* s : {"Code 39", "Interleaved 2 of 5", "Code 128", "Codabar", "EAN-13", "UPC-A"})
        QTest::newRow(s) << s;
}

void TestWindow::badInputNeverCrashes()
{
    QFETCH(QString, symbology);
    Window w;
    select(w.w.get(), symbology);
    // A fixed seed makes the twenty random strings the same on every run, so a failure can be
    // repeated.
    QRandomGenerator random(1234);
    // Lone high and low surrogates, alone, after digits and repeated 32767 times, test input that
    // is not valid UTF-16.
    const QString loneHigh(QChar(0xD800));
    const QString loneLow(QChar(0xDC00));
    const QStringList inputs{
        loneHigh,
        loneLow,
        QStringLiteral("12") + loneHigh,
        QString::fromUtf8("\xF0\x9F\x98\x80"),
        QStringLiteral("\t\r\n"),
        QString(QChar(0x7F)),
        QString::fromUtf8("\xC3\x9F"), // sharp s grows in upper case
        QString(32767, u'1'),
        QString(32767, QChar(0xD800)),
    };
    QStringList all = inputs;
    for (int i = 0; i < 20; ++i) {
        QString random16;
        for (int n = 0; n < 12; ++n)
            random16 += QChar(char16_t(random.bounded(1, 0x10000)));
        all << random16;
    }
    for (const QString& input : all) {
        w->Text1->setText(input);
        // The count must equal the length of what the box actually holds after setText, counted in
        // UTF-16 units.
        QCOMPARE(w->Text2->text(), QString::number(w->Text1->text().size()));
        // Every linear redraw leaves bars or a message in the picture.
        QVERIFY(testing::anyDark(w->Picture1().Image(), QRect(0, 0, 400, 60)));
    }
}

void TestWindow::symbologyButtonsSetTheBoxes()
{
    Window w;
    // One expected state per linear symbology: whether the check-character box ends checked and
    // enabled, and its tooltip.
    struct Expect {
        const char* name;
        bool check;
        bool checkEnabled;
        const char* tip;
    };
    const Expect expectations[] = {
        {"Code 128", true, false, "Not optional"},
        {"Code 39", false, true, "Optional"},
        {"Codabar", false, false, "Not used"},
        {"Interleaved 2 of 5", false, true, "Optional"},
    };
    for (const Expect& e : expectations) {
        // The label box is unchecked before each selection, so the following check proves that
        // choosing a symbology checks and enables it again.
        w->Check1[1]->setChecked(false);
        select(w.w.get(), QString::fromLatin1(e.name));
        QCOMPARE(w->Check1[2]->isChecked(), e.check);
        QCOMPARE(w->Check1[2]->isEnabled(), e.checkEnabled);
        QCOMPARE(w->Check1[2]->toolTip(), QString::fromLatin1(e.tip));
        QVERIFY2(w->Check1[1]->isChecked() && w->Check1[1]->isEnabled(), e.name);
        QVERIFY(w->Check1[0]->isEnabled());
    }
}

void TestWindow::eanButtonsLockAllBoxes_data()
{
    QTest::addColumn<QString>("symbology");
    for (const char* s : {"EAN-13", "JAN-13", "ISBN", "UPC-A"})
        QTest::newRow(s) << s;
}

void TestWindow::eanButtonsLockAllBoxes()
{
    QFETCH(QString, symbology);
    Window w;
    // All boxes are cleared first, so finding them checked and disabled afterwards proves that the
    // EAN-family buttons set them.
    setBoxes(w.w.get(), 0, 0, 0);
    select(w.w.get(), symbology);
    for (QCheckBox* box : w->Check1) {
        QVERIFY(box->isChecked());
        QVERIFY(!box->isEnabled());
    }
}

void TestWindow::helpFollowsTheSelection()
{
    Window w;
    // Checking Check2 shows the help pane; each selection then replaces its text with the help for
    // that symbology.
    w->Check2->setChecked(true);
    QVERIFY(!w->HelpT->isHidden());
    const std::pair<const char*, QString> expected[] = {
        {"Codabar", helptext::Codabar}, {"Code 128", helptext::Code128},
        {"EAN-13", helptext::Ean13},    {"Interleaved 2 of 5", helptext::Interleaved2of5},
        {"JAN-13", helptext::Jan13},    {"ISBN", helptext::Isbn},
        {"UPC-A", helptext::UpcA},      {"Code 39", helptext::Code39},
    };
    for (const auto& [name, text] : expected) {
        select(w.w.get(), QString::fromLatin1(name));
        QCOMPARE(w->HelpT->toPlainText(), text);
    }
    // Code 39 is the last entry selected, so its help text is expected to remain after the pane is
    // hidden.
    w->Check2->setChecked(false);
    QVERIFY(w->HelpT->isHidden());
    QCOMPARE(w->HelpT->toPlainText(), helptext::Code39);
}

void TestWindow::boxesRedrawAtOnce()
{
    Window w;
    w->Text1->setText(QStringLiteral("AB"));
    // With the label on, the bars run over rows 1 to 50.
    QCOMPARE(testing::darkRows(w->Picture1().Image(), 20), std::make_pair(1, 50));
    w->Check1[1]->setChecked(false);
    const QImage unlabelled = w->Picture1().Image();
    // Unchecking the label redraws at once: the bars lengthen to row 58 and nothing is drawn below
    // row 58.
    QCOMPARE(testing::darkRows(unlabelled, 20), std::make_pair(1, 58));
    QVERIFY(!testing::anyDark(unlabelled, QRect(0, 59, unlabelled.width(), 30)));
    // Each character with its gap is 16 + 5 pixels optimised, 16 plain: AB has
    // four characters with start and stop.
    const int optimised = barColumns(w->Picture1()).back();
    w->Check1[0]->setChecked(false);
    // Plain drawing drops 5 pixels from each of the four characters, so the right edge moves left
    // by 20. The expected value is optimised - 20 + 1, i.e. 19 pixels to the left.
    QCOMPARE(barColumns(w->Picture1()).back(), optimised - 4 * 5 + 1);
    // With an empty input a click leaves the picture blank.
    w->Command2_Click();
    w->Check1[1]->setChecked(true);
    QVERIFY(!testing::anyDark(w->Picture1().Image(), w->Picture1().Image().rect()));
}

void TestWindow::switchingBackShowsTheLinearSymbol()
{
    Window w;
    // Twelve digits are valid both for EAN-13 and for Code 39, so each view has a symbol to show.
    w->Text1->setText(QStringLiteral("123456789012"));
    select(w.w.get(), QStringLiteral("EAN-13"));
    QCOMPARE(onView(w.w.get()), QStringLiteral("picEan"));
    select(w.w.get(), QStringLiteral("Code 39"));
    // Returning to Code 39 hides picEan and shows Picture1 again, holding the Code 39 symbol for
    // the same text.
    QCOMPARE(onView(w.w.get()), QStringLiteral("Picture1"));
    QCOMPARE(QString::fromStdString(testing::decode(w->Picture1().Image(), ZXing::BarcodeFormat::Code39)),
             QStringLiteral("123456789012"));
}

void TestWindow::clearInput_data()
{
    QTest::addColumn<QString>("symbology");
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("shown");
    QTest::newRow("Code 39") << "Code 39"
                             << "ABC"
                             << "Picture1";
    QTest::newRow("EAN-13") << "EAN-13"
                            << "123456789012"
                            << "picEan";
    QTest::newRow("UPC-A") << "UPC-A"
                           << "09736339584"
                           << "picUPC";
}

void TestWindow::clearInput()
{
    QFETCH(QString, symbology);
    QFETCH(QString, input);
    QFETCH(QString, shown);
    Window w;
    select(w.w.get(), symbology);
    w->Text1->setText(input);
    // The clear command empties the input and the count, keeps the view that belongs to the
    // symbology, and leaves all three pictures blank.
    w->Command2->click();
    QCOMPARE(w->Text1->text(), QString());
    QCOMPARE(w->Text2->text(), QStringLiteral("0"));
    QCOMPARE(onView(w.w.get()), shown);
    // The object name goes into the failure message, so a failure shows which surface still held
    // ink.
    for (const draw::Surface* s : {&w->Picture1(), &w->picEan(), &w->picUPC()})
        QVERIFY2(!testing::anyDark(s->Image(), s->Image().rect()), qPrintable(s->objectName()));
}

void TestWindow::routing_data()
{
    QTest::addColumn<QString>("symbology");
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("shown");
    // Invalid EAN-family input shows Label9 with a hint specific to the symbology, while invalid
    // UPC-A input shows Label5 instead.
    const QString ean13Hint = "Label9: Enter 12 digit number for EAN-13";
    const QString janHint = "Label9: Enter 12 digit number starting with '45' or '49' for JAN-13";
    const QString isbnHint = "Label9: Enter 12 digit number starting with '978' or '979' for ISBN";
    // The rows sit on both sides of each rule: 11 and 13 digits or a letter are rejected, 12
    // digits accepted; JAN-13 also needs 45 or 49 and ISBN 978 or 979.
    QTest::newRow("EAN-13 11 digits") << "EAN-13"
                                      << "12345678901" << ean13Hint;
    QTest::newRow("EAN-13 12 digits") << "EAN-13"
                                      << "123456789012"
                                      << "picEan";
    QTest::newRow("EAN-13 13 digits") << "EAN-13"
                                      << "1234567890123" << ean13Hint;
    QTest::newRow("EAN-13 12 with a letter") << "EAN-13"
                                             << "12345678901X" << ean13Hint;
    QTest::newRow("JAN-13 46") << "JAN-13"
                               << "461234567890" << janHint;
    QTest::newRow("JAN-13 45") << "JAN-13"
                               << "451234567890"
                               << "picEan";
    QTest::newRow("JAN-13 49") << "JAN-13"
                               << "491234567890"
                               << "picEan";
    QTest::newRow("JAN-13 49 with a letter") << "JAN-13"
                                             << "4912345678X0" << janHint;
    QTest::newRow("ISBN 977") << "ISBN"
                              << "977020137962" << isbnHint;
    QTest::newRow("ISBN 978") << "ISBN"
                              << "978020137962"
                              << "picEan";
    QTest::newRow("ISBN 979") << "ISBN"
                              << "979020137962"
                              << "picEan";
    QTest::newRow("EAN-8 7 digits") << "EAN-8"
                                    << "1234567"
                                    << "picEan";
    QTest::newRow("EAN-8 6 digits") << "EAN-8"
                                    << "123456"
                                    << "Label9: Enter 7 digit number for EAN-8";
    // UPC-A accepts exactly 11 digits; 10, 12 or a letter all return to the Label5 hint.
    QTest::newRow("UPC-A 10 digits") << "UPC-A"
                                     << "0973633958"
                                     << "Label5";
    QTest::newRow("UPC-A 11 digits") << "UPC-A"
                                     << "09736339584"
                                     << "picUPC";
    QTest::newRow("UPC-A 11 with a letter") << "UPC-A"
                                            << "0973633958X"
                                            << "Label5";
    QTest::newRow("UPC-A 12 digits") << "UPC-A"
                                     << "097363395843"
                                     << "Label5";
}

void TestWindow::routing()
{
    QFETCH(QString, symbology);
    QFETCH(QString, input);
    QFETCH(QString, shown);
    Window w;
    select(w.w.get(), symbology);
    // First a complete number, so a stale symbol would have something to show.
    const QString complete = symbology == u"UPC-A"    ? "12345678901"
                             : symbology == u"EAN-8"  ? "7654321"
                             : symbology == u"JAN-13" ? "450000000000"
                             : symbology == u"ISBN"   ? "978000000000"
                                                      : "000000000000";
    w->Text1->setText(complete);
    w->Text1->setText(input);
    QCOMPARE(onView(w.w.get()), shown);
    QCOMPARE(w->Text2->text(), QString::number(input.size()));
    if (shown == u"picEan") {
        const QString code = w->EanText->text();
        // The EAN text begins with the input followed by the added check digit, and the decoded
        // symbol must match it exactly.
        QVERIFY(code.startsWith(input));
        QCOMPARE(QString::fromStdString(
                     testing::decode(w->picEan().Image(), input.size() == 7 ? ZXing::BarcodeFormat::EAN8
                                                                            : ZXing::BarcodeFormat::EAN13)),
                 code);
    }
    if (shown == u"picUPC")
        QCOMPARE(QString::fromStdString(testing::decode(w->picUPC().Image(), ZXing::BarcodeFormat::UPCA)),
                 input + "3");
    // The linear tail ran too: Picture1 holds the Code 39 symbol of the input.
    QVERIFY(testing::anyDark(w->Picture1().Image(), QRect(0, 0, 300, 60)));
}

void TestWindow::upcHintFollowsTheButton()
{
    Window w;
    select(w.w.get(), QStringLiteral("UPC-A"));
    // Selecting UPC-A with an empty box already shows the Label5 hint.
    QCOMPARE(onView(w.w.get()), QStringLiteral("Label5")); // also for an empty input
    w->Text1->setText(QStringLiteral("09736339584"));
    QCOMPARE(onView(w.w.get()), QStringLiteral("picUPC"));
    select(w.w.get(), QStringLiteral("Code 39"));
    // Ten digits are entered while Code 39 is selected; switching back to UPC-A checks the
    // existing text and shows the hint.
    w->Text1->setText(QStringLiteral("0973633958"));
    select(w.w.get(), QStringLiteral("UPC-A"));
    QCOMPARE(onView(w.w.get()), QStringLiteral("Label5"));
    w->Text1->clear();
    // Clearing the text while UPC-A is selected leaves nothing visible, unlike selecting UPC-A
    // with an empty box.
    QCOMPARE(onView(w.w.get()), QString());
}

// The UPC-A renderer only returns its complaint; the window must still show it
// as an error over its own caption, and only once.
void TestWindow::upcSampleErrorIsAnErrorBox()
{
    Window w;
    // An empty UPC field makes cmdGen_Click fail, so exactly one message must have been recorded
    // by the test platform.
    w->txtUPC->clear();
    w->cmdGen_Click();
    QCOMPARE(w.platform->messages.size(), size_t(1));
    const testing::Message& m = w.platform->messages.front();
    // The message uses the critical icon and the window's own title rather than a caption of its
    // own.
    QCOMPARE(m.icon, QMessageBox::Critical);
    QCOMPARE(m.title, w->windowTitle());
    QVERIFY(m.text.startsWith(QStringLiteral("You must enter a minimum 12 digit number")));
    // After the error the UPC field holds the 12-digit sample again.
    QCOMPARE(w->txtUPC->text(), QStringLiteral("097363395843"));
}

void TestWindow::everyControlHasAnAccessibleName()
{
    Window w;
    w->show();
    const auto name = [](QWidget* widget) {
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(widget);
        return a ? a->text(QAccessible::Name) : QString();
    };
    // Every control a person sees or reaches by Tab says what it is.
    for (QWidget* child : w->centralWidget()->findChildren<QWidget*>()) {
        // Hidden widgets, scroll bars, widgets nested inside other controls and Line1 are skipped;
        // every other direct child must have a name.
        if (!child->isVisibleTo(w.w.get()) || qobject_cast<QScrollBar*>(child) ||
            child->parentWidget() != w->centralWidget() || child == w->Line1)
            continue;
        QVERIFY2(!name(child).isEmpty(), qPrintable(child->objectName()));
    }
    QCOMPARE(name(w->Text1), QStringLiteral("Barcode data"));
    QCOMPARE(name(w->Text2), QStringLiteral("Number of characters"));
    QCOMPARE(name(w->HelpT), QStringLiteral("Help text"));
    QCOMPARE(name(w->pictureBox(w->Picture1())), QStringLiteral("Barcode picture"));
    QCOMPARE(name(w->Check1[0]), QStringLiteral("Optimize for Printing"));
    QCOMPARE(name(w->Option8), QStringLiteral("ISBN(Bookland EAN)"));
    // The picture says what it encodes, or the message it shows.
    const auto description = [](QWidget* widget) {
        return QAccessible::queryAccessibleInterface(widget)->text(QAccessible::Description);
    };
    w->Text1->setText(QStringLiteral("abc"));
    // The picture's description is the upper-cased text it encodes, or the message drawn in its
    // place, such as the one for an invalid "*".
    QCOMPARE(description(w->pictureBox(w->Picture1())), QStringLiteral("ABC"));
    w->Text1->setText(QStringLiteral("a*c"));
    QCOMPARE(description(w->pictureBox(w->Picture1())), QStringLiteral("* is Invalid"));
    select(w.w.get(), QStringLiteral("EAN-13"));
    w->Text1->setText(QStringLiteral("123456789012"));
    // The EAN-13 description includes the added check digit: 123456789012 becomes 1234567890128.
    QCOMPARE(description(w->pictureBox(w->picEan())), QStringLiteral("EAN-13 1234567890128"));
    // Tab starts at the input and its count, then walks each part of the window from top to
    // bottom and left to right.
    QList<QWidget*> chain{w->Text1};
    // Walks the focus chain from Text1 until it comes back round, keeping visible direct children
    // that accept Tab focus.
    for (QWidget* next = w->Text1->nextInFocusChain(); next != w->Text1; next = next->nextInFocusChain())
        if (next->isVisibleTo(w.w.get()) && (next->focusPolicy() & Qt::TabFocus) &&
            next->parentWidget() == w->centralWidget())
            chain << next;
    QStringList names;
    for (QWidget* c : chain)
        names << c->objectName();
    // Nineteen stops in all; on failure the object names are printed so the actual order can be
    // read.
    QVERIFY2(chain.size() == 19, qPrintable(names.join(u',')));
    // A part is in reading order when each widget is not above the previous one, and when on the
    // same row it is not to the left of it.
    const auto readingOrder = [](const QList<QWidget*>& part) {
        for (qsizetype i = 1; i < part.size(); ++i) {
            const QPoint a = part[i - 1]->pos(), b = part[i]->pos();
            if (b.y() < a.y() || (b.y() == a.y() && b.x() < a.x()))
                return false;
        }
        return true;
    };
    QCOMPARE(chain[1], static_cast<QWidget*>(w->Text2));
    // The chain is split as Text1 and Text2, then eight symbology buttons at 2 to 9, four settings
    // at 10 to 13, and five controls at 14 to 18.
    QVERIFY(readingOrder(chain.mid(2, 8)));  // symbology buttons
    QVERIFY(readingOrder(chain.mid(10, 4))); // settings
    QVERIFY(readingOrder(chain.mid(14, 5))); // help switch, commands and the link
    QCOMPARE(chain[2], static_cast<QWidget*>(w->Option2));
    QCOMPARE(chain[13], static_cast<QWidget*>(w->List1));
    QCOMPARE(chain[17], static_cast<QWidget*>(w->Command2));
    QCOMPARE(chain[18], static_cast<QWidget*>(w->LblLink));
}

void TestWindow::aboutWindowOpensAndCloses()
{
    Window w;
    w->show();
    w->help->trigger();
    frmSplashbm* about = w->splash();
    QVERIFY(about && about->isVisible());
    // The about window is not modal, so the main window stays usable while it is open.
    QVERIFY(!about->isModal());
    QCOMPARE(about->imgLogo->pixmap().size(), QSize(549, 250));
    // A space key closes it; the lines that follow check that a click on the logo and a click
    // inside Frame1 do the same.
    QTest::keyClick(about, Qt::Key_Space);
    QVERIFY(!about->isVisible());
    w->help->trigger();
    QTest::mouseClick(about->imgLogo, Qt::LeftButton);
    QVERIFY(!about->isVisible());
    w->help->trigger();
    QTest::mouseClick(about->Frame1, Qt::LeftButton, {}, QPoint(5, 5));
    QVERIFY(!about->isVisible());
    // Closing the main window takes the picture window with it.
    w->help->trigger();
    QVERIFY(about->isVisible());
    // close() must succeed and hide the open about window with it.
    QVERIFY(w->close());
    QVERIFY(!about->isVisible());
    QCOMPARE(w->Image1->pixmap().size(), QSize(380, 35));
}

void TestWindow::aboutClosesOnlyOnATypingKey_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("closes");
    QTest::newRow("letter") << int(Qt::Key_A) << true;
    QTest::newRow("digit") << int(Qt::Key_7) << true;
    QTest::newRow("space") << int(Qt::Key_Space) << true;
    QTest::newRow("Return") << int(Qt::Key_Return) << true;
    QTest::newRow("Enter") << int(Qt::Key_Enter) << true;
    QTest::newRow("Escape") << int(Qt::Key_Escape) << true;
    // The start of a shortcut such as Alt+F4 must leave the window open, or
    // the rest of it reaches the main window.
    QTest::newRow("Alt") << int(Qt::Key_Alt) << false;
    QTest::newRow("Ctrl") << int(Qt::Key_Control) << false;
    QTest::newRow("Shift") << int(Qt::Key_Shift) << false;
    QTest::newRow("Super") << int(Qt::Key_Meta) << false;
    QTest::newRow("F4") << int(Qt::Key_F4) << false;
}

void TestWindow::aboutClosesOnlyOnATypingKey()
{
    QFETCH(int, key);
    QFETCH(bool, closes);
    Window w;
    w->show();
    w->help->trigger();
    frmSplashbm* about = w->splash();
    QVERIFY(about->isVisible());
    QTest::keyClick(about, Qt::Key(key));
    QCOMPARE(about->isVisible(), !closes);
    // Whichever key was pressed, the main window stays visible.
    QVERIFY(w->isVisible());
}

void TestWindow::hintNeverSitsBehindALinearSymbol_data()
{
    QTest::addColumn<QString>("symbology");
    QTest::addColumn<QString>("hint");
    QTest::newRow("JAN-13") << "JAN-13"
                            << "Enter 12 digit number starting with '45' or '49' for JAN-13";
    QTest::newRow("ISBN") << "ISBN"
                          << "Enter 12 digit number starting with '978' or '979' for ISBN";
    QTest::newRow("EAN-13") << "EAN-13"
                            << "Enter 12 digit number for EAN-13";
    QTest::newRow("EAN-8") << "EAN-8"
                           << "Enter 7 digit number for EAN-8";
}

void TestWindow::hintNeverSitsBehindALinearSymbol()
{
    QFETCH(QString, symbology);
    QFETCH(QString, hint);
    Window w;
    w->show();
    select(w.w.get(), symbology);
    w->Text1->setText(QStringLiteral("123"));
    // Typing 123 and then clearing puts the window back into the state where a new key press
    // starts a fresh drawing.
    w->Command2->click();
    // The first keystrokes after "Clear Input" draw a Code 39 symbol into Picture1.
    QTest::keyClicks(w->Text1, QStringLiteral("97"));
    // Only the hint is listed while Picture1 still holds ink, so the linear picture has been
    // hidden and not merely covered.
    QCOMPARE(onView(w.w.get()), "Label9: " + hint);
    QVERIFY(testing::anyDark(w->Picture1().Image(), QRect(0, 0, 200, 50)));
}

void TestWindow::countShowsWhole_data()
{
    QTest::addColumn<int>("length");
    QTest::newRow("one digit") << 1;
    QTest::newRow("four digits") << 9999;
    QTest::newRow("five digits, the longest input") << 32767;
}

void TestWindow::countShowsWhole()
{
    QFETCH(int, length);
    Window w;
    w->show();
    w->Text1->setText(QString(length, u'1'));
    const QString count = QString::number(length);
    QCOMPARE(w->Text2->text(), count);
    // What the box shows: its ink must span the whole number, as the same
    // text drawn without a box does, not the part a scrolled line edit leaves.
    const auto inkSpan = [](const QImage& image, int margin) {
        int first = -1, last = -1;
        for (int x = margin; x < image.width() - margin; ++x)
            for (int y = margin; y < image.height() - margin; ++y)
                if (testing::isDark(image.pixel(x, y))) {
                    if (first < 0)
                        first = x;
                    last = x;
                    break;
                }
        return std::make_pair(first, last);
    };
    // The box as it draws itself, compared with the same font drawing the same count on a 200 by
    // 40 white image.
    const QImage shown = w->Text2->grab().toImage();
    const auto [first, last] = inkSpan(shown, 2);
    QImage alone(200, 40, QImage::Format_RGB32);
    alone.fill(Qt::white);
    {
        QPainter p(&alone);
        p.setFont(w->Text2->font());
        p.setPen(Qt::black);
        p.drawText(alone.rect(), Qt::AlignCenter, count);
    }
    const auto [aloneFirst, aloneLast] = inkSpan(alone, 0);
    QVERIFY(first >= 0);
    // The two ink widths must agree within one pixel, so no digit is scrolled out of the box.
    QVERIFY2(qAbs((last - first) - (aloneLast - aloneFirst)) <= 1,
             qPrintable(QStringLiteral("ink %1 to %2 in the box, %3 px alone")
                            .arg(first)
                            .arg(last)
                            .arg(aloneLast - aloneFirst + 1)));
    // The count is centred in its box.
    QVERIFY(qAbs((first + last) - (shown.width() - 1)) <= 3);
    // Short counts keep the window's font.
    if (length < 1000)
        QCOMPARE(w->Text2->font().pointSizeF(), w->font().pointSizeF());
}

void TestWindow::placementKeepsTheCornerOnScreen_data()
{
    QTest::addColumn<QRect>("frame");
    QTest::addColumn<QRect>("available");
    QTest::addColumn<QPoint>("placed");
    // The window as built is 729 x 479 pixels with its menu.
    QTest::newRow("centred on 1920 x 1080, fits")
        << QRect(595, 300, 729, 479) << QRect(0, 0, 1920, 1080) << QPoint(595, 300);
    QTest::newRow("centred on 640 x 480, too wide")
        << QRect(-44, 0, 729, 479) << QRect(0, 0, 640, 480) << QPoint(0, 0);
    QTest::newRow("centred under a 32 px top panel, too tall")
        << QRect(-44, -10, 729, 520) << QRect(0, 32, 640, 448) << QPoint(0, 32);
    QTest::newRow("second screen to the right")
        << QRect(1800, 100, 729, 479) << QRect(1920, 0, 1280, 1024) << QPoint(1920, 100);
    QTest::newRow("widened past the right edge")
        << QRect(35, 60, 800, 479) << QRect(0, 0, 800, 600) << QPoint(0, 60);
    QTest::newRow("widened, room to the left")
        << QRect(1000, 60, 1000, 479) << QRect(0, 0, 1920, 1080) << QPoint(920, 60);
    // Below the bottom, y becomes 1080 - 479 = 601; widened with room on the left, x becomes 1920
    // - 1000 = 920.
    QTest::newRow("below the bottom")
        << QRect(100, 900, 729, 479) << QRect(0, 0, 1920, 1080) << QPoint(100, 601);
    // On a screen at negative coordinates the corner is clamped to that screen: -1500 becomes
    // -1280 and -200 becomes 0.
    QTest::newRow("screen to the left, negative")
        << QRect(-1500, -200, 729, 479) << QRect(-1280, 0, 1280, 1024) << QPoint(-1280, 0);
}

void TestWindow::placementKeepsTheCornerOnScreen()
{
    QFETCH(QRect, frame);
    QFETCH(QRect, available);
    QFETCH(QPoint, placed);
    QCOMPARE(keptOnScreen(frame, available), placed);
}

void TestWindow::screenShowsEverySameWidthEdit()
{
    Window w;
    w->show();
    // Waits until the window is exposed, so a grab reads real screen contents.
    QVERIFY(QTest::qWaitForWindowExposed(w.w.get()));
    draw::PictureBox* box = w->pictureBox(w->Picture1());
    // The grab starts inside the border, at kBorder on each side, so it lines up with the
    // surface's image at 0,0.
    const int b = draw::Surface::kBorder;
    // What reached the screen, not a fresh paint: grab() would paint the box
    // anew and hide a missed update.
    const auto onScreen = [&] {
        // Posted events are delivered first, so any update that the edit scheduled has been
        // painted before the grab.
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        const QPoint at = box->mapTo(w.w.get(), QPoint(b, b));
        return w->screen()
            ->grabWindow(w->winId(), at.x(), at.y(), box->width() - 2 * b, box->height() - 2 * b)
            .toImage();
    };
    QStringList seen;
    for (const char* input : {"AB", "CD", "XY"}) {
        w->Text1->setText(QString::fromLatin1(input));
        const QImage shown = onScreen();
        // The drawn image is cropped to the grabbed size before the pixels are compared.
        const QImage drawn = w->Picture1().Image().copy(QRect(QPoint(), shown.size()));
        QVERIFY2(testing::samePixels(shown, drawn), input);
        seen << QString::fromStdString(testing::decode(shown, ZXing::BarcodeFormat::Code39));
    }
    // Same width each time, so no resize could have forced the repaint.
    QCOMPARE(seen, (QStringList{"AB", "CD", "XY"}));
}

// QTEST_MAIN supplies main, creating the application object and running every test slot in turn.
QTEST_MAIN(TestWindow)
#include "tst_window.moc"
