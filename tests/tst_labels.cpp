// Print Labels: the dialog the File menu opens, its product list, its preview,
// the PDF it saves beside the command line's and the choices it keeps.
#include "handout/PrintLabels.h"
#include "support/TestWindow.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QElapsedTimer>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTreeWidget>

#include <atomic>

using testing::Window;

namespace {

// status stays -1 when the program did not finish within the wait or did not exit normally; err is
// then empty.
struct Run {
    int status = -1;
    QString err;
};

// The program as a shell runs it, with no display.
Run runProgram(const QStringList& arguments)
{
    QProcess process;
    QProcessEnvironment env = testing::withoutDisplay();
    process.setProcessEnvironment(env);
    process.start(QStringLiteral(PROGRAM_PATH), arguments);
    // A process still running after 120 seconds gives the default Run, so the caller sees status
    // -1.
    if (!process.waitForFinished(120000))
        return {};
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAllStandardError())};
}

// Every page of a PDF at `dpi`, without smoothing, so that two files drawn
// alike give the same pixels.
std::vector<QImage> pages(const QString& pdf, int dpi)
{
    const QString stem = pdf + QStringLiteral("-page");
    QProcess process;
    // pdftoppm is asked for greyscale pages with both text and vector antialiasing off; it writes
    // one PGM file per page, named from stem.
    process.start(QStringLiteral("pdftoppm"),
                  {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-gray"), QStringLiteral("-aa"),
                   QStringLiteral("no"), QStringLiteral("-aaVector"), QStringLiteral("no"), pdf, stem});
    // A timeout or a failing pdftoppm gives no pages, so the callers' page-count comparisons fail
    // instead of reading images.
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return {};
    std::vector<QImage> images;
    const QFileInfo info(stem);
    // Only the files for this PDF's stem are matched, sorted by name so that the images come back
    // in page order.
    QStringList names = QDir(info.absolutePath())
                            .entryList({info.fileName() + QStringLiteral("-*.pgm")}, QDir::Files, QDir::Name);
    for (const QString& name : names) {
        const QString path = QDir(info.absolutePath()).filePath(name);
        images.push_back(QImage(path));
        // Each page file is removed once it is loaded, so a later call in the same folder does not
        // pick up pages left over from an earlier PDF.
        QFile::remove(path);
    }
    return images;
}

// The lines are numbered with three zero-padded digits starting at from: for example lines(2, 9)
// gives "L009\nL010\n".
QString lines(int count, int from = 1)
{
    QString text;
    for (int i = from; i < from + count; ++i)
        text += QStringLiteral("L%1\n").arg(i, 3, 10, QLatin1Char('0'));
    return text;
}

// A custom sheet as a user fills it in: the page, then in mm the label's size,
// the grid, the first label's corner and the pitch across and down.
struct CustomSheet {
    const char* page;
    double width, height;
    int columns, rows;
    double left, top, across, down;
};

// Custom is chosen first, and then each value goes into its box; a spin box limits a value to its
// range, so a value outside that range would be changed silently.
void fillCustomSheet(PrintLabelsDialog* dialog, const CustomSheet& sheet)
{
    dialog->useCustom->setChecked(true);
    dialog->customPage->setCurrentText(QString::fromLatin1(sheet.page));
    dialog->labelWidth->setValue(sheet.width);
    dialog->labelHeight->setValue(sheet.height);
    dialog->columns->setValue(sheet.columns);
    dialog->rows->setValue(sheet.rows);
    dialog->firstLeft->setValue(sheet.left);
    dialog->firstTop->setValue(sheet.top);
    dialog->pitchAcross->setValue(sheet.across);
    dialog->pitchDown->setValue(sheet.down);
}

// The window's boxes as the command line sets them.
QStringList windowOptions(const Window& w)
{
    // Box 0 and box 1 add an option only when they are unchecked and box 2 only when it is
    // checked, so the command line draws with the same options as the window.
    QStringList args;
    if (!w->Check1[0]->isChecked())
        args << QStringLiteral("--no-optimize");
    if (!w->Check1[1]->isChecked())
        args << QStringLiteral("--no-label");
    if (w->Check1[2]->isChecked())
        args << QStringLiteral("--check");
    return args;
}

// A label's rectangle in the preview's pixels.
QRectF inPreview(const PrintLabelsDialog& dialog, int spot)
{
    // One scale from the page's width is used for both axes: for example a page 400 px wide for
    // 200 mm gives 2 px/mm, so a label at (5, 10) mm of 60 × 30 mm maps to an offset of (10, 20)
    // px and a size of 120 × 60 px.
    const sheets::Sheet& sheet = dialog.layout()->sheet();
    const QRectF page = dialog.preview->pageRect();
    const double scale = page.width() / sheet.pageMm.width();
    const QRectF mm = sheet.labelRect(spot);
    return {page.topLeft() + mm.topLeft() * scale, mm.size() * scale};
}

// The outline's grey (neither paper nor ink) within two pixels of x along row y.
bool outlineNear(const QImage& image, double x, double y)
{
    // Five pixels, from x − 2 to x + 2, are checked on row y, so the outline may be found up to
    // two pixels away from the computed edge.
    for (int dx = -2; dx <= 2; ++dx) {
        const QRgb pixel = image.pixel(int(std::round(x)) + dx, int(std::round(y)));
        const int grey = qGray(pixel);
        // Equal red, green and blue with a grey level between 100 and 245 excludes both white
        // paper and dark bars.
        if (qRed(pixel) == qGreen(pixel) && qGreen(pixel) == qBlue(pixel) && grey > 100 && grey < 245)
            return true;
    }
    return false;
}

} // namespace

class TestLabels : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase();
    void init();
    void fileMenuOpensTheDialog();
    void listsProductsAndSearches_data();
    void listsProductsAndSearches();
    void unsupportedProductsAreGreyed();
    void previewShowsOutlinesThatAreNotPrinted();
    void saveAsPdfWritesTheCommandLinesSheet_data();
    void saveAsPdfWritesTheCommandLinesSheet();
    void badLinesAreNamedAndLeftEmptyOrSkipped_data();
    void badLinesAreNamedAndLeftEmptyOrSkipped();
    void labelsThatDoNotReadAreNamed();
    void aSymbolTooLargeForItsLabelIsSaid();
    void aFailedSaveIsSaidAndWritesNothing();
    void choicesPersist();
    void printGoesThroughThePrinter();
    void printToAFullDiskLeavesWhatWasThere_data();
    void printToAFullDiskLeavesWhatWasThere();
    void showsTheSymbologyItDraws();
    void aFileThatIsNoFileIsNotRead_data();
    void aFileThatIsNoFileIsNotRead();
    void savingDrawsOffTheWindowsThread();

  private:
    PrintLabelsDialog* open(Window& w);
    // The dialog over the window showing `data` in Code 128, to fill Avery 5160
    // with it; nullptr when the label data has no such product.
    PrintLabelsDialog* openOnShown(Window& w, const QString& data);
    QTemporaryDir m_settings;
    QTemporaryDir m_folder;
};

void TestLabels::initTestCase()
{
    // The two temporary folders must exist before anything is written to them.
    QVERIFY(m_settings.isValid() && m_folder.isValid());
    // Test mode makes QStandardPaths return test locations, so the program's standard folders are
    // not the user's.
    QStandardPaths::setTestModeEnabled(true);
    // Ini settings for the user scope are kept in the temporary folder, so the tests never read or
    // change the user's own settings.
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_settings.path());
    // Without products no test below can choose a sheet, so the catalogue's error is shown here
    // instead.
    QVERIFY2(!PrintLabelsDialog::catalogue().products().empty(),
             qPrintable(PrintLabelsDialog::catalogue().error()));
}

void TestLabels::init()
{
    // init runs before each test function, so each one starts with the dialog's saved choices
    // cleared; choicesPersist therefore checks persistence only within its own run.
    QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("barcode-generator"),
              QStringLiteral("labels"))
        .clear();
}

PrintLabelsDialog* TestLabels::open(Window& w)
{
    PrintLabelsDialog* dialog = w->File_PrintLabels();
    // Laid out, so that the preview has its size.
    QCoreApplication::processEvents();
    return dialog;
}

PrintLabelsDialog* TestLabels::openOnShown(Window& w, const QString& data)
{
    testing::select(w.w.get(), QStringLiteral("Code 128"));
    w->Text1->setText(data);
    PrintLabelsDialog* dialog = open(w);
    // The product must exist in the installed label data; when it does not, nullptr is returned
    // and the callers' QVERIFY(dialog) fails.
    if (!dialog->selectProduct(QStringLiteral("Avery 5160")))
        return nullptr;
    // The current symbol is chosen after the product, as the data to fill the sheet with.
    dialog->fromCurrent->setChecked(true);
    return dialog;
}

void TestLabels::fileMenuOpensTheDialog()
{
    Window w(m_folder.path());
    QVERIFY(w->fileMenu->actions().contains(w->filePrintLabels));
    QCOMPARE(w->filePrintLabels->shortcut(), QKeySequence(QStringLiteral("Ctrl+L")));
    // Lines need no symbol on view.
    QVERIFY(w->filePrintLabels->isEnabled());
    // The action opens the dialog as a child of the window, which is how findChild finds it.
    w->filePrintLabels->trigger();
    auto* dialog = w->findChild<PrintLabelsDialog*>();
    QVERIFY(dialog);
    QVERIFY(dialog->isVisible());
    QCOMPARE(dialog->windowModality(), Qt::WindowModal);
    // Nothing on view: the current symbol cannot be chosen.
    QVERIFY(!dialog->fromCurrent->isEnabled());
    QVERIFY(dialog->fromLines->isChecked());
    // The first dialog is closed before the second open, which then shows choices the first one
    // left.
    dialog->close();

    w->Text1->setText(QStringLiteral("ABC123"));
    PrintLabelsDialog* second = open(w);
    QVERIFY(second->fromCurrent->isEnabled());
    // Lines were left last time with no file to read them from: the symbol on
    // view is chosen, not an empty sheet.
    QVERIFY(second->fromCurrent->isChecked());
    // Four copies of the shown symbol give four labels, the first of which holds the window's
    // text.
    second->copies->setValue(4);
    second->refresh();
    QVERIFY(second->layout());
    QCOMPARE(second->layout()->labelCount(), 4);
    QCOMPARE(second->layout()->items().front().data, QStringLiteral("ABC123"));
}

void TestLabels::listsProductsAndSearches_data()
{
    // Each row gives the typed search, a product it must find and a product that selectProduct
    // must fail to choose.
    QTest::addColumn<QString>("search");
    QTest::addColumn<QString>("found");
    QTest::addColumn<QString>("notFound");
    QTest::newRow("part") << "5160"
                          << "Avery 5160"
                          << "Avery L7160";
    QTest::newRow("part in any case") << "l7160"
                                      << "Avery L7160"
                                      << "Avery 5160";
    QTest::newRow("brand and part") << "avery 5160"
                                    << "Avery 5160"
                                    << "Avery 5161";
    // An empty search hides nothing, and the empty notFound skips the negative check.
    QTest::newRow("everything") << ""
                                << "Avery L7160"
                                << "";
}

void TestLabels::listsProductsAndSearches()
{
    QFETCH(QString, search);
    QFETCH(QString, found);
    QFETCH(QString, notFound);
    Window w(m_folder.path());
    PrintLabelsDialog* dialog = open(w);
    // Ctrl+A selects whatever the box already holds, so the typed search replaces it.
    QTest::keyClick(dialog->search, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(dialog->search, search);
    int visible = 0;
    for (int i = 0; i < dialog->products->topLevelItemCount(); ++i)
        visible += dialog->products->topLevelItem(i)->isHidden() ? 0 : 1;
    // Every product the search finds, and no other.
    QCOMPARE(visible, int(PrintLabelsDialog::catalogue().search(search).size()));
    // Selection is by the row's name, and a row hidden by the search cannot be chosen.
    QVERIFY(dialog->selectProduct(found));
    if (!notFound.isEmpty())
        QVERIFY(!dialog->selectProduct(notFound));
    // The row says the paper, the label's size and the layout.
    const QTreeWidgetItem* item = dialog->products->currentItem();
    QCOMPARE(item->text(0), found);
    const sheets::Product* product = PrintLabelsDialog::catalogue().find(found);
    QVERIFY(product);
    // Columns 2, 3 and 4 must match the product's sheet as the catalogue describes it.
    QCOMPARE(item->text(2), product->sheet.paperName);
    QCOMPARE(item->text(3), product->sheet.labelSizeText());
    QCOMPARE(item->text(4), product->sheet.layoutText());
    // refresh builds the layout from the chosen row, so the layout's sheet must be the product's.
    dialog->refresh();
    QCOMPARE(dialog->layout()->sheet().name, product->sheet.name);
}

void TestLabels::unsupportedProductsAreGreyed()
{
    const auto& all = PrintLabelsDialog::catalogue().products();
    // The first product that is not supported is used; when the data has none the test is skipped,
    // not failed.
    const auto unsupported =
        std::find_if(all.begin(), all.end(), [](const auto& p) { return !p.supported(); });
    if (unsupported == all.end())
        QSKIP("the installed label data has no product of another shape");
    Window w(m_folder.path());
    PrintLabelsDialog* dialog = open(w);
    // Searching by the product's part makes its row visible; the loop finds the row by its full
    // name.
    dialog->search->setText(unsupported->part);
    const QTreeWidgetItem* row = nullptr;
    for (int i = 0; i < dialog->products->topLevelItemCount(); ++i)
        if (dialog->products->topLevelItem(i)->text(0) == unsupported->name())
            row = dialog->products->topLevelItem(i);
    QVERIFY(row);
    QVERIFY(!row->isHidden());
    // The row is shown but can be neither enabled nor selected, and column 4 tells why.
    QVERIFY(!(row->flags() & Qt::ItemIsEnabled));
    QVERIFY(!(row->flags() & Qt::ItemIsSelectable));
    QVERIFY2(row->text(4).contains(QStringLiteral("Not supported")), qPrintable(row->text(4)));
}

void TestLabels::previewShowsOutlinesThatAreNotPrinted()
{
    Window w(m_folder.path());
    PrintLabelsDialog* dialog = openOnShown(w, QStringLiteral("ABC123"));
    QVERIFY(dialog);
    // Three copies on a sheet of 30 labels leave labels 3 to 29 empty, so both filled and empty
    // labels can be checked.
    dialog->copies->setValue(3);
    dialog->refresh();
    QVERIFY(dialog->layout());
    QCOMPARE(dialog->layout()->sheet().labelsPerPage(), 30);
    // The preview is converted to RGB32 so that pixels can be compared with qRgb, and a ratio of 1
    // makes preview coordinates equal image pixels.
    const QImage shown = dialog->preview->grab().toImage().convertToFormat(QImage::Format_RGB32);
    QCOMPARE(shown.devicePixelRatio(), 1.0);

    // Filled and empty labels alike are outlined, on both sides; the gap
    // between two labels is paper.
    for (int spot : {0, 1, 5, 29}) {
        const QRectF label = inPreview(*dialog, spot);
        const double y = label.center().y();
        QVERIFY2(outlineNear(shown, label.left(), y), qPrintable(QString::number(spot)));
        QVERIFY2(outlineNear(shown, label.right(), y), qPrintable(QString::number(spot)));
        QVERIFY2(outlineNear(shown, label.center().x(), label.top()), qPrintable(QString::number(spot)));
    }
    const QRectF first = inPreview(*dialog, 0);
    const QRectF second = inPreview(*dialog, 1);
    // The point halfway between the first label's right edge and the second label's left edge must
    // be pure white.
    QCOMPARE(shown.pixel(int((first.right() + second.left()) / 2), int(first.center().y())),
             qRgb(255, 255, 255));
    // The symbol is on the first label, none on the sixth.
    QVERIFY(testing::anyDark(shown, first.toRect().adjusted(3, 3, -3, -3)));
    QVERIFY(!testing::anyDark(shown, inPreview(*dialog, 5).toRect().adjusted(3, 3, -3, -3)));

    // The PDF has the symbols and no outline.
    const QString pdf = QDir(m_folder.path()).filePath(QStringLiteral("outlines.pdf"));
    // chosenFile is the answer the test's platform gives to the save dialog.
    w.platform->chosenFile = pdf;
    dialog->saveAsPdf();
    const std::vector<QImage> printed = pages(pdf, 100);
    QCOMPARE(int(printed.size()), 1);
    const sheets::Sheet& sheet = dialog->layout()->sheet();
    // 100 dpi is about 3.94 pixels per millimetre.
    const double dots = 100 / 25.4;
    for (int spot : {0, 5}) {
        const QRectF mm = sheet.labelRect(spot);
        // The strip is 3 px wide, starting one pixel left of the label's left edge, and it leaves
        // out 3 px at the top and 3 px at the bottom: for example a label 25.4 mm high, about 100
        // px, gives a strip 94 px tall.
        const QRect edge(int(mm.left() * dots) - 1, int(mm.top() * dots) + 3, 3, int(mm.height() * dots) - 6);
        QVERIFY2(!testing::anyDark(printed[0], edge), qPrintable(QString::number(spot)));
        // Every pixel must be exactly 255, which is stricter than anyDark: even the outline's
        // light grey would fail.
        for (int y = edge.top(); y <= edge.bottom(); ++y)
            for (int x = edge.left(); x <= edge.right(); ++x)
                QCOMPARE(qGray(printed[0].pixel(x, y)), 255);
    }
    // Ink inside the first label's content rectangle shows that the symbol is printed while its
    // outline is not.
    QVERIFY(testing::anyDark(
        printed[0],
        QRectF(sheet.contentRect(0).topLeft() * dots, sheet.contentRect(0).size() * dots).toRect()));
}

void TestLabels::saveAsPdfWritesTheCommandLinesSheet_data()
{
    // The command-line name of the symbology, passed after -t.
    QTest::addColumn<QString>("symbology");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("product"); // empty: the custom sheet below
    QTest::addColumn<QString>("input");
    QTest::addColumn<bool>("csv");
    QTest::addColumn<int>("firstLabel");
    QTest::addColumn<int>("copies");
    // An index into the dialog's caption box.
    QTest::addColumn<int>("captionChoice");
    // The options the command line needs to make the same choices as the dialog's boxes.
    QTest::addColumn<QStringList>("cliArgs");
    QTest::addColumn<int>("pageCount");
    QTest::addColumn<double>("barHeightMm"); // 0: Automatic
    QTest::addColumn<int>("rotationChoice"); // 0: Automatic, then 0, 90, 180, 270 degrees

    // 40 lines starting at label 5 of a 30-label sheet fill 26 labels on page one and 14 on page
    // two, so two pages.
    QTest::newRow("letter, lines, data caption, partly used sheet")
        << "Code 128"
        << "code128"
        << "Avery 5160" << lines(40) << false << 5 << 1 << 1 << QStringList{"--first-label", "5", "--caption"}
        << 2 << 0.0 << 0;
    // Eight lines, three copies each, give 24 labels, which fill two pages of this sheet.
    QTest::newRow("A4, copies") << "Code 39"
                                << "code39"
                                << "Avery L7160" << lines(8) << false << 1 << 3 << 0
                                << QStringList{"--copies", "3"} << 2 << 0.0 << 0;
    // The CSV holds a quoted comma, a blank line and doubled quotes; the data is taken from the
    // "sku" column and the caption from "name" and column 3, as the dialog's "name, 3" below.
    QTest::newRow("CSV, header names, caption columns")
        << "Code 128"
        << "code128"
        << "Avery 5160"
        << QStringLiteral(
               "name,sku,price\n\"Tea, green\",T-100,2.50\n\nCoffee,C-200,4.00\n\"Say \"\"hi\"\"\",H-1,1\n")
        << true << 1 << 1 << 2
        << QStringList{"--csv", "--header",         "--column", "sku", "--caption-column",
                       "name",  "--caption-column", "3"}
        << 1 << 0.0 << 0;
    // The --custom-sheet text states the same A5 sheet that fillCustomSheet enters below: 60 × 30
    // mm labels, 2 × 4, first at 10 × 12 mm, pitch 65 × 33 mm; 5 lines from label 2 fit its 8
    // labels.
    QTest::newRow("custom sheet") << "Code 39"
                                  << "code39"
                                  << "" << lines(5) << false << 2 << 1 << 1
                                  << QStringList{"--custom-sheet",
                                                 "page=A5,label=60x30,grid=2x4,first=10x12,pitch=65x33",
                                                 "--first-label", "2", "--caption"}
                                  << 1 << 0.0 << 0;
    // Rotation index 2 is 90 degrees, following the column's order: Automatic, 0, 90, 180, 270.
    QTest::newRow("bars 6 mm high, turned a quarter")
        << "Code 128"
        << "code128"
        << "Avery 5160" << lines(4) << false << 1 << 1 << 1
        << QStringList{"--caption", "--height", "6", "--rotate", "90"} << 1 << 6.0 << 2;
}

void TestLabels::saveAsPdfWritesTheCommandLinesSheet()
{
    QFETCH(QString, symbology);
    QFETCH(QString, type);
    QFETCH(QString, product);
    QFETCH(QString, input);
    QFETCH(bool, csv);
    QFETCH(int, firstLabel);
    QFETCH(int, copies);
    QFETCH(int, captionChoice);
    QFETCH(QStringList, cliArgs);
    QFETCH(int, pageCount);
    QFETCH(double, barHeightMm);
    QFETCH(int, rotationChoice);

    // Each row writes into its own folder, so the data file and both PDFs of one row never meet
    // another row's.
    QTemporaryDir folder;
    const QString data = folder.filePath(csv ? QStringLiteral("data.csv") : QStringLiteral("data.txt"));
    QVERIFY(testing::writeFile(data, input.toUtf8()));

    // The window is given this row's folder.
    Window w(folder.path());
    testing::select(w.w.get(), symbology);
    PrintLabelsDialog* dialog = open(w);
    if (product.isEmpty()) {
        fillCustomSheet(dialog, {"A5", 60, 30, 2, 4, 10, 12, 65, 33});
    } else {
        QVERIFY(dialog->selectProduct(product));
    }
    (csv ? dialog->fromCsv : dialog->fromLines)->setChecked(true);
    // The test's platform answers the open dialog with the data file, and chooseFile puts its path
    // into the file box.
    w.platform->openFileAnswer = data;
    dialog->chooseFile();
    QCOMPARE(dialog->file->text(), data);
    if (csv) {
        dialog->header->setChecked(true);
        dialog->dataColumn->setText(QStringLiteral("sku"));
        dialog->captionColumns->setText(QStringLiteral("name, 3"));
    }
    dialog->firstLabel->setValue(firstLabel);
    dialog->copies->setValue(copies);
    dialog->caption->setCurrentIndex(captionChoice);
    dialog->barHeight->setValue(barHeightMm);
    dialog->rotation->setCurrentIndex(rotationChoice);

    const QString fromDialog = folder.filePath(QStringLiteral("dialog.pdf"));
    w.platform->chosenFile = fromDialog;
    dialog->saveAsPdf();
    QVERIFY2(QFileInfo::exists(fromDialog), qPrintable(dialog->notes->toPlainText()));
    // A warning from saving would mean the PDF was written with something left out, so any warning
    // fails the row.
    for (const testing::Message& m : w.platform->messages)
        QVERIFY2(m.icon != QMessageBox::Warning, qPrintable(m.text));
    QVERIFY2(dialog->notes->toPlainText().contains(QStringLiteral("Scan check: all")),
             qPrintable(dialog->notes->toPlainText()));

    const QString fromCli = folder.filePath(QStringLiteral("cli.pdf"));
    // The command line reads the same file and writes its own PDF, with the sheet's product when
    // one is used, then the row's options and the window's boxes.
    QStringList args{QStringLiteral("-t"), type,   QStringLiteral("--batch"), data,
                     QStringLiteral("-o"), fromCli};
    if (!product.isEmpty())
        args << QStringLiteral("--sheet") << product;
    args << cliArgs << windowOptions(w);
    const Run run = runProgram(args);
    // Status 0 requires a normal exit within the wait, and stderr is shown when it fails.
    QVERIFY2(run.status == 0, qPrintable(run.err));
    // Bars shorter than their standard are said by both, or by neither.
    const QString shortBars = QStringLiteral("high are shorter than");
    QCOMPARE(dialog->notes->toPlainText().contains(shortBars), run.err.contains(shortBars));

    // Both files are drawn at 72 dpi without antialiasing, so that alike drawings give equal
    // pixels.
    const std::vector<QImage> a = pages(fromDialog, 72);
    const std::vector<QImage> b = pages(fromCli, 72);
    // Both counts are checked before the loop, which indexes b by a's pages.
    QCOMPARE(int(a.size()), pageCount);
    QCOMPARE(int(b.size()), pageCount);
    for (size_t i = 0; i < a.size(); ++i) {
        QVERIFY(testing::anyDark(a[i], a[i].rect()));
        // Each page must have ink, so that two blank pages cannot pass as the same.
        QVERIFY2(testing::samePixels(a[i], b[i]), qPrintable(QStringLiteral("page %1").arg(i + 1)));
    }
}

void TestLabels::badLinesAreNamedAndLeftEmptyOrSkipped_data()
{
    QTest::addColumn<int>("choice");
    // Indices are of the non-blank lines, in order: 0 is "1234", 1 is "AB", 2 is "5678".
    QTest::addColumn<QList<int>>("itemsOnPage"); // by filling order, -1 an empty label
    QTest::newRow("left empty") << 0 << QList<int>{0, -1, 2};
    QTest::newRow("skipped") << 1 << QList<int>{0, 2};
}

void TestLabels::badLinesAreNamedAndLeftEmptyOrSkipped()
{
    QFETCH(int, choice);
    QFETCH(QList<int>, itemsOnPage);
    Window w(m_folder.path());
    testing::select(w.w.get(), QStringLiteral("Interleaved 2 of 5"));
    PrintLabelsDialog* dialog = open(w);
    QVERIFY(dialog->selectProduct(QStringLiteral("Avery 5160")));
    dialog->fromLines->setChecked(true);
    // With no file the pasted text is read; its blank third line gives no label in either choice.
    dialog->file->clear();
    dialog->pasted->setPlainText(QStringLiteral("1234\nAB\n\n5678\n"));
    dialog->badLines->setCurrentIndex(choice);
    dialog->refresh();
    QList<int> items;
    // The items of page 0's slots, in the order they are filled.
    for (const sheets::Slot& slot : dialog->layout()->slotsOnPage(0))
        items << slot.item;
    QCOMPARE(items, itemsOnPage);
    // Named by its line, the blank line counted.
    const QString notes = dialog->notes->toPlainText();
    QVERIFY2(notes.contains(QStringLiteral("Line 2:")), qPrintable(notes));
    QVERIFY2(notes.contains(choice == 0 ? QStringLiteral("left empty") : QStringLiteral("skipped")),
             qPrintable(notes));
    // A bad line does not prevent saving.
    QVERIFY(dialog->pdfButton->isEnabled());
}

void TestLabels::labelsThatDoNotReadAreNamed()
{
    Window w(m_folder.path());
    testing::select(w.w.get(), QStringLiteral("Code 128"));
    // A copy of the window's symbols, whose read-back alone is replaced.
    LabelSymbols symbols = w->labelSymbols();
    // A decoder that cannot read one of the data.
    const jobs::ReadBack real = symbols.readBack;
    // The lambda keeps the real read-back by value and answers for every reading except "L005".
    symbols.readBack = [real](const QImage& picture, const QString& reading) {
        return reading == QLatin1String("L005") ? QStringLiteral("read as nothing") : real(picture, reading);
    };
    // The dialog is made directly, with the changed symbols, rather than through the File menu.
    PrintLabelsDialog dialog(*w.platform, symbols, w.w.get());
    QVERIFY(dialog.selectProduct(QStringLiteral("Avery 5160")));
    dialog.fromLines->setChecked(true);
    dialog.file->clear();
    // Six labels, L001 to L006, on one page.
    dialog.pasted->setPlainText(lines(6));
    const QString pdf = QDir(m_folder.path()).filePath(QStringLiteral("unread.pdf"));
    w.platform->chosenFile = pdf;
    dialog.saveAsPdf();
    QVERIFY(QFileInfo::exists(pdf));
    // The fifth label: the second row's second column.
    const QString notes = dialog.notes->toPlainText();
    QVERIFY2(notes.contains(QStringLiteral("Page 1, row 2, column 2 (line 5): read as nothing")),
             qPrintable(notes));
    // Only the fifth label fails, so the count is 1 of 6, and a single warning names its place.
    QVERIFY2(notes.contains(QStringLiteral("1 of 6 labels do not read")), qPrintable(notes));
    QCOMPARE(int(w.platform->messages.size()), 1);
    QCOMPARE(w.platform->messages[0].icon, QMessageBox::Warning);
    QVERIFY(w.platform->messages[0].text.contains(QStringLiteral("row 2, column 2")));
}

void TestLabels::aSymbolTooLargeForItsLabelIsSaid()
{
    Window w(m_folder.path());
    testing::select(w.w.get(), QStringLiteral("Code 128"));
    PrintLabelsDialog* dialog = open(w);
    fillCustomSheet(dialog, {"A4", 15, 10, 2, 2, 10, 10, 20, 12});
    dialog->fromLines->setChecked(true);
    dialog->file->clear();
    dialog->pasted->setPlainText(QStringLiteral("1\nABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789\n"));
    // Only refresh is called here, so the label too small for its symbol must be named before any
    // save.
    dialog->refresh();
    // Seen in the preview, before anything is printed.
    QVERIFY2(dialog->notes->toPlainText().contains(QStringLiteral("Page 1, row 1, column 2 (line 2)")),
             qPrintable(dialog->notes->toPlainText()));
    const QString pdf = QDir(m_folder.path()).filePath(QStringLiteral("too-large.pdf"));
    w.platform->chosenFile = pdf;
    dialog->saveAsPdf();
    // The PDF is still written, with that label left empty, and a single warning says so.
    QVERIFY(QFileInfo::exists(pdf));
    QCOMPARE(int(w.platform->messages.size()), 1);
    QCOMPARE(w.platform->messages[0].icon, QMessageBox::Warning);
    QVERIFY2(w.platform->messages[0].text.contains(QStringLiteral("left empty")),
             qPrintable(w.platform->messages[0].text));
    QVERIFY(w.platform->messages[0].text.contains(QStringLiteral("row 1, column 2")));
}

void TestLabels::aFailedSaveIsSaidAndWritesNothing()
{
    Window w(m_folder.path());
    PrintLabelsDialog* dialog = openOnShown(w, QStringLiteral("ABC123"));
    QVERIFY(dialog);
    // The folder in this path does not exist, so writing the file must fail.
    const QString pdf = QDir(m_folder.path()).filePath(QStringLiteral("no-such-folder/labels.pdf"));
    w.platform->chosenFile = pdf;
    dialog->saveAsPdf();
    QVERIFY(!QFileInfo::exists(pdf));
    QCOMPARE(int(w.platform->messages.size()), 1);
    QCOMPARE(w.platform->messages[0].icon, QMessageBox::Warning);
    QVERIFY2(w.platform->messages[0].text.contains(QStringLiteral("could not be written")),
             qPrintable(w.platform->messages[0].text));
    // After the failure the notes do not claim that the file was written.
    QVERIFY(!dialog->notes->toPlainText().contains(QStringLiteral("was written")));
    // Enter in the search box prints nothing.
    dialog->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(dialog));
    dialog->search->setFocus();
    // The dialog has no default button, so Return neither opens a print dialog nor closes the
    // dialog.
    QTest::keyClick(dialog->search, Qt::Key_Return);
    QCOMPARE(w.platform->printDialogs, 0);
    QVERIFY(dialog->isVisible());
    // No button that Enter would press: Browse, the pages, Print, ...
    for (const QPushButton* button : dialog->findChildren<QPushButton*>())
        QVERIFY2(!button->isDefault(), qPrintable(button->text()));
}

void TestLabels::choicesPersist()
{
    {
        // This window and its dialog are destroyed at the end of the block, so the second window
        // below can only see saved choices.
        Window w(m_folder.path());
        PrintLabelsDialog* dialog = open(w);
        dialog->search->setText(QStringLiteral("L7160"));
        QVERIFY(dialog->selectProduct(QStringLiteral("Avery L7160")));
        // Both a product and a custom sheet are set; custom is checked last, and it is custom that
        // comes back.
        fillCustomSheet(dialog, {"120x180", 50.5, 25, 2, 6, 8, 9.5, 55, 27});
        dialog->fromCsv->setChecked(true);
        dialog->file->setText(QStringLiteral("/somewhere/items.csv"));
        dialog->header->setChecked(true);
        dialog->dataColumn->setText(QStringLiteral("sku"));
        dialog->captionColumns->setText(QStringLiteral("name,2"));
        dialog->caption->setCurrentIndex(2);
        dialog->firstLabel->setValue(7);
        dialog->copies->setValue(2);
        dialog->badLines->setCurrentIndex(1);
        // The dialog is rejected, and the choices are still expected back in the next one.
        dialog->reject();
    }
    // A new window over the same folder, with settings from the same temporary folder.
    Window w(m_folder.path());
    PrintLabelsDialog* dialog = open(w);
    QVERIFY(dialog->useCustom->isChecked());
    QCOMPARE(dialog->customPage->currentText(), QStringLiteral("120x180"));
    QCOMPARE(dialog->labelWidth->value(), 50.5);
    QCOMPARE(dialog->labelHeight->value(), 25.0);
    QCOMPARE(dialog->columns->value(), 2);
    QCOMPARE(dialog->rows->value(), 6);
    QCOMPARE(dialog->firstLeft->value(), 8.0);
    QCOMPARE(dialog->firstTop->value(), 9.5);
    QCOMPARE(dialog->pitchAcross->value(), 55.0);
    QCOMPARE(dialog->pitchDown->value(), 27.0);
    QCOMPARE(dialog->search->text(), QStringLiteral("L7160"));
    QCOMPARE(dialog->products->currentItem()->text(0), QStringLiteral("Avery L7160"));
    QVERIFY(dialog->fromCsv->isChecked());
    QCOMPARE(dialog->file->text(), QStringLiteral("/somewhere/items.csv"));
    QVERIFY(dialog->header->isChecked());
    QCOMPARE(dialog->dataColumn->text(), QStringLiteral("sku"));
    QCOMPARE(dialog->captionColumns->text(), QStringLiteral("name,2"));
    QCOMPARE(dialog->caption->currentIndex(), 2);
    QCOMPARE(dialog->firstLabel->value(), 7);
    QCOMPARE(dialog->copies->value(), 2);
    QCOMPARE(dialog->badLines->currentIndex(), 1);
    // The custom sheet is the one chosen: its page and grid.
    dialog->file->clear();
    dialog->fromLines->setChecked(true);
    dialog->pasted->setPlainText(QStringLiteral("A1\n"));
    dialog->refresh();
    QVERIFY(dialog->layout());
    QCOMPARE(dialog->layout()->sheet().pageMm, QSizeF(120, 180));
    // The custom grid of 2 columns and 6 rows gives 12 labels per page.
    QCOMPARE(dialog->layout()->sheet().labelsPerPage(), 12);
}

void TestLabels::printGoesThroughThePrinter()
{
    Window w(m_folder.path());
    PrintLabelsDialog* dialog = openOnShown(w, QStringLiteral("PRINT1"));
    QVERIFY(dialog);
    // 31 copies on a sheet of 30 labels need two pages.
    dialog->copies->setValue(31);
    const QString pdf = QDir(m_folder.path()).filePath(QStringLiteral("printed.pdf"));
    // pdfPath is where the test's printer writes, and it is removed so that a file left from an
    // earlier run cannot pass the checks.
    w.platform->pdfPath = pdf;
    QFile::remove(pdf);

    // With printing cancelled, the print dialog is shown once and nothing is written.
    w.platform->cancelPrint = true;
    dialog->print();
    QCOMPARE(w.platform->printDialogs, 1);
    QVERIFY(!QFileInfo::exists(pdf));

    w.platform->cancelPrint = false;
    dialog->print();
    // 30 dpi is enough to count the pages.
    QCOMPARE(int(pages(pdf, 30).size()), 2);
    QVERIFY2(dialog->notes->toPlainText().contains(QStringLiteral("Scan check: all 31 labels read back")),
             qPrintable(dialog->notes->toPlainText()));

    // The preview is counted by the test's platform, and no message was raised by any of the three
    // calls.
    dialog->printPreview();
    QCOMPARE(w.platform->previews, 1);
    QVERIFY(w.platform->messages.empty());
}

void TestLabels::printToAFullDiskLeavesWhatWasThere_data()
{
    QTest::addColumn<bool>("preview");
    // An empty array means that nothing is at the PDF's path before printing.
    QTest::addColumn<QByteArray>("old"); // what the PDF's path held before; empty for nothing
    QTest::newRow("print") << false << QByteArray();
    QTest::newRow("print over an older file") << false << QByteArray("old");
    QTest::newRow("preview's print") << true << QByteArray();
    QTest::newRow("preview's print over an older file") << true << QByteArray("old");
}

// Printing the sheet to a PDF file on a disk that takes only the file's first
// bytes, from the dialog or from its preview: the user is told, and the path
// holds what it held before or nothing, never a cut file.
void TestLabels::printToAFullDiskLeavesWhatWasThere()
{
    QFETCH(bool, preview);
    QFETCH(QByteArray, old);
    Window w(m_folder.path());
    PrintLabelsDialog* dialog = openOnShown(w, QStringLiteral("FULL1"));
    QVERIFY(dialog);
    QTemporaryDir folder;
    const QString pdf = folder.filePath(QStringLiteral("labels.pdf"));
    if (!old.isEmpty())
        QVERIFY(testing::writeFile(pdf, old));
    w.platform->pdfPath = pdf;
    {
        // The disk limit holds only inside this block, so the second print below has room.
        const testing::TinyFileLimit full;
        preview ? dialog->printPreview() : dialog->print();
    }
    QCOMPARE(int(w.platform->messages.size()), 1);
    QCOMPARE(w.platform->messages[0].icon, QMessageBox::Warning);
    // The warning names the path as the platform shows it, with native separators.
    QVERIFY2(w.platform->messages[0].text.contains(QDir::toNativeSeparators(pdf)),
             qPrintable(w.platform->messages[0].text));
    // Hidden files are listed too, so no partial or temporary file may be left beside the PDF.
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden),
             old.isEmpty() ? QStringList() : QStringList{QStringLiteral("labels.pdf")});
    if (!old.isEmpty())
        QCOMPARE(testing::readAll(pdf), old);

    // With room on the disk the same printer writes the whole sheet.
    w.platform->messages.clear();
    preview ? dialog->printPreview() : dialog->print();
    QVERIFY(w.platform->messages.empty());
    QCOMPARE(int(pages(pdf, 30).size()), 1);
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden),
             QStringList{QStringLiteral("labels.pdf")});
}

void TestLabels::showsTheSymbologyItDraws()
{
    // With the options the labels are drawn with, whatever the window shows later.
    Window w(m_folder.path());
    testing::select(w.w.get(), QStringLiteral("Code 39"));
    // Box 1 is unchecked and box 2 checked, so the text names boxes 0 and 2 only.
    w->Check1[1]->setChecked(false);
    w->Check1[2]->setChecked(true);
    PrintLabelsDialog* dialog = open(w);
    QCOMPARE(dialog->symbologyText->text(),
             QStringLiteral("Labels of Code 39 (Optimize for Printing, Add Check Character)"));
    dialog->close();
    // A dialog opened after the window changes describes the new symbology.
    testing::select(w.w.get(), QStringLiteral("UPC-A"));
    QVERIFY(open(w)->symbologyText->text().startsWith(QLatin1String("Labels of UPC-A")));
}

void TestLabels::aFileThatIsNoFileIsNotRead_data()
{
    // Typed into the box, read 200 ms later on the window's thread: an
    // endless device or a folder would stop the window, or read nothing.
    QTest::addColumn<QString>("path");
    // Reading /dev/zero never reaches an end, and /tmp is a folder, not a file of lines.
    QTest::newRow("an endless device") << "/dev/zero";
    QTest::newRow("a folder") << "/tmp";
}

void TestLabels::aFileThatIsNoFileIsNotRead()
{
    QFETCH(QString, path);
    Window w(m_folder.path());
    PrintLabelsDialog* dialog = open(w);
    dialog->fromLines->setChecked(true);
    dialog->file->setText(path);
    // refresh must return within 5 seconds, which rules out reading the device to its end.
    QElapsedTimer clock;
    clock.start();
    dialog->refresh();
    QVERIFY(clock.elapsed() < 5000);
    QVERIFY2(dialog->notes->toPlainText().contains(path + QStringLiteral(" is not a file of lines.")),
             qPrintable(dialog->notes->toPlainText()));
    // No PDF can be saved without lines to print.
    QVERIFY(!dialog->pdfButton->isEnabled());
}

void TestLabels::savingDrawsOffTheWindowsThread()
{
    // The labels are drawn for the PDF on a worker while the window's thread
    // turns its events (the progress dialog's Cancel among them).
    Window w(m_folder.path());
    // The surfaces are held by a shared pointer that the lambda copies, so every copy of draw
    // keeps them alive.
    auto surfaces = std::make_shared<jobs::SymbolSurfaces>();
    // The counters are atomic because draw may run on several threads at once.
    std::atomic<int> offThread{0};
    std::atomic<int> onThread{0};
    // The test runs on the window's thread, so this is the thread to compare against.
    QThread* window = QThread::currentThread();
    LabelSymbols symbols;
    symbols.draw = [&, surfaces](const QString& data) {
        // Only one of the two counters is chosen and incremented, by reference.
        ++(QThread::currentThread() == window ? onThread : offThread);
        // Every label is drawn in Code 128 with default options, whatever the window shows.
        return jobs::drawSymbol(*surfaces, zint::Own::Code128, data, linear::Options{});
    };
    auto* dialog = new PrintLabelsDialog(*w.platform, symbols, w.w.get());
    // The dialog is made on the heap and deleted when it is closed at the end of the test.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    QVERIFY(dialog->selectProduct(QStringLiteral("Avery 5160")));
    dialog->fromLines->setChecked(true);
    dialog->file->clear();
    // 70 lines on a sheet of 30 labels give three pages: 30, 30 and 10.
    dialog->pasted->setPlainText(lines(70));
    const QString pdf = QDir(m_folder.path()).filePath(QStringLiteral("worker.pdf"));
    w.platform->chosenFile = pdf;
    // The counters are reset right before the save, so draws done while the dialog was set up are
    // not counted.
    onThread = 0;
    offThread = 0;
    dialog->saveAsPdf();
    QVERIFY2(QFileInfo(pdf).size() > 0, qPrintable(dialog->notes->toPlainText()));
    qInfo("drawn on the window's thread %d, on workers %d", onThread.load(), offThread.load());
    // The 70 lines are drawn for the layout and for the PDF's three pages on
    // workers; the window's thread draws only the preview's first page (30
    // labels), once for the new layout and once for the save's notes.
    QVERIFY(offThread >= 140);
    QVERIFY(onThread <= 60);
    QVERIFY2(dialog->notes->toPlainText().contains(QStringLiteral("was written")),
             qPrintable(dialog->notes->toPlainText()));
    dialog->close();
}

QTEST_MAIN(TestLabels)
#include "tst_labels.moc"
