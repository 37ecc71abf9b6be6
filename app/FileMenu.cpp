// The File menu, the pictures' context menu and dragging a symbol out: export
// and print at a true size through formats/ and desktop/, each result read back by verify/.
#include "app/BarcodeGenerator.h"

#include "desktop/Print.h"
#include "draw/PictureBox.h"
#include "formats/FileName.h"
#include "handout/BatchExport.h"
#include "handout/ExportDialog.h"
#include "handout/PrintLabels.h"
#include "handout/ShownSymbol.h"
#include "jobs/Choice.h"
#include "verify/ExportCheck.h"
#include "verify/ScanCheck.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QDrag>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QMouseEvent>
#include <QPrinter>
#include <QSettings>
#include <QTemporaryDir>

#include <algorithm>

namespace {


} // namespace

// Must run after m_boxes is filled and the help menu exists: insertMenu places File before help.
// updateSymbolActions at the end needs every action created above.
void BarcodeGenerator::buildFileMenu()
{
    fileMenu = new QMenu(QStringLiteral("&File"), this);
    fileMenu->setObjectName(QStringLiteral("fileMenu"));
    // Every other symbology, in a window of its own.
    fileAllSymbologies = fileMenu->addAction(QStringLiteral("&All Symbologies…"), this, [this] {
        // The opener may be empty; setAllSymbologiesOpener and the line below keep the action
        // disabled in that case.
        if (m_openAllSymbologies)
            m_openAllSymbologies(this, *m_platform);
    });
    fileAllSymbologies->setObjectName(QStringLiteral("fileAllSymbologies"));
    fileAllSymbologies->setEnabled(bool(m_openAllSymbologies));
    fileAllSymbologies->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_M));
    fileMenu->addSeparator();
    fileExport = fileMenu->addAction(QStringLiteral("&Export…"), this, &BarcodeGenerator::File_Export);
    fileExport->setObjectName(QStringLiteral("fileExport"));
    fileExport->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
    // Draws its own symbols from lines: it needs none on view.
    fileBatchExport =
        fileMenu->addAction(QStringLiteral("&Batch Export…"), this, &BarcodeGenerator::BatchExport);
    fileBatchExport->setObjectName(QStringLiteral("fileBatchExport"));
    fileMenu->addSeparator();
    filePrint = fileMenu->addAction(QStringLiteral("&Print…"), this, &BarcodeGenerator::File_Print);
    filePrint->setObjectName(QStringLiteral("filePrint"));
    filePrint->setShortcut(QKeySequence::Print);
    filePrintPreview =
        fileMenu->addAction(QStringLiteral("Print Pre&view…"), this, &BarcodeGenerator::File_PrintPreview);
    filePrintPreview->setObjectName(QStringLiteral("filePrintPreview"));
    // Needs no symbol on view: the labels may come from lines or a CSV file.
    filePrintLabels =
        fileMenu->addAction(QStringLiteral("Print &Labels…"), this, &BarcodeGenerator::File_PrintLabels);
    filePrintLabels->setObjectName(QStringLiteral("filePrintLabels"));
    filePrintLabels->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_L));
    printCaption = fileMenu->addAction(QStringLiteral("Print the Data as a &Caption"));
    printCaption->setObjectName(QStringLiteral("printCaption"));
    printCaption->setCheckable(true);
    fileMenu->addSeparator();
    // Quit goes through QWidget::close, so the window's normal close handling still applies.
    fileQuit = fileMenu->addAction(QStringLiteral("&Quit"), this, &QWidget::close);
    fileQuit->setObjectName(QStringLiteral("fileQuit"));
    fileQuit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    menuBar()->insertMenu(help, fileMenu);

    pictureMenu = new QMenu(this);
    pictureMenu->setObjectName(QStringLiteral("pictureMenu"));
    // Export and Print are the same QAction objects as in the File menu, so updateSymbolActions
    // enables or disables them in both menus at once.
    pictureCopy = pictureMenu->addAction(QStringLiteral("&Copy"), this, &BarcodeGenerator::Command1_Click);
    pictureMenu->addAction(fileExport);
    pictureMenu->addAction(filePrint);
    // Each picture box pops the shared menu at the click point mapped to screen coordinates. The
    // event filter routes the box's events through this window.
    for (draw::PictureBox* box : m_boxes) {
        box->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(box, &QWidget::customContextMenuRequested, this,
                [this, box](const QPoint& at) { pictureMenu->popup(box->mapToGlobal(at)); });
        box->installEventFilter(this);
    }
    updateSymbolActions();
}

// May be called after buildFileMenu; it replaces the opener and brings the action's enabled state
// into line with it.
void BarcodeGenerator::setAllSymbologiesOpener(WindowOpener open)
{
    m_openAllSymbologies = std::move(open);
    fileAllSymbologies->setEnabled(bool(m_openAllSymbologies));
}

// Only the actions that need a symbol on view are touched; Batch Export, Print Labels and All
// Symbologies stay as they are.
void BarcodeGenerator::updateSymbolActions()
{
    const bool shown = symbolShown();
    for (QAction* action : {fileExport, filePrint, filePrintPreview, pictureCopy})
        action->setEnabled(shown);
}

QString BarcodeGenerator::exportFileName(const QString& suffix) const
{
    // The name is "TSL_", then Text1's text as formats::safeFileName makes it, a dot, and the
    // suffix.
    return QStringLiteral("TSL_") + formats::safeFileName(Text1->text()) + u'.' + suffix;
}

void BarcodeGenerator::File_Export()
{
    if (!symbolShown())
        return;
    // Window-modal and not blocking: the handler returns while the dialog is open.
    auto* dialog = new ExportDialog(selectedSurface(), ExportDialog::remembered(), this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setSymbology(selectedSymbology(), {});
    // The standard-proportions surfaces move into the dialog only when standardSymbol draws one.
    // Otherwise the unique_ptr is destroyed at the end of the if statement.
    if (auto standard = std::make_unique<jobs::SymbolSurfaces>();
        const draw::Surface* drawn = standardSymbol(*standard))
        dialog->offerStandardProportions(std::move(standard), *drawn);
    connect(dialog, &QDialog::accepted, this, [this, dialog] {
        // Proportions are remembered only when the dialog offered them, so a non-EAN export leaves
        // the stored choice alone.
        if (dialog->offersStandardProportions())
            ExportDialog::rememberProportions(dialog->standardProportions());
        writeExport(dialog->settings(), dialog->standardProportions());
    });
    dialog->open();
}

// Returns null unless an EAN-family symbol is on view. The surface returned lives inside surfaces,
// so the caller must keep surfaces alive while using it.
const draw::Surface* BarcodeGenerator::standardSymbol(jobs::SymbolSurfaces& surfaces) const
{
    if (!jobs::isEanFamily(selectedSymbology()) || !symbolShown())
        return nullptr;
    const jobs::SymbolResult drawn = jobs::drawChosen(surfaces, selectedSymbology(), options(),
                                                      {.standardProportions = true}, Text1->text());
    return drawn.surface;
}

void BarcodeGenerator::writeExport(const formats::ExportSettings& settings, bool standardProportions)
{
    // Settings are remembered before the checks below, so they persist even when nothing gets
    // exported.
    ExportDialog::remember(settings);
    // The input may have changed under a dialog that was opened from code.
    const std::optional<verify::Request> shown = shownSymbol();
    if (!shown)
        return;
    // Drawn again from the input as it is now, as the window's own picture is.
    jobs::SymbolSurfaces standard;
    const draw::Surface* standardSurface = standardProportions ? standardSymbol(standard) : nullptr;
    // Standard proportions were asked for but cannot be drawn now, for example because the
    // symbology has left the EAN family. The export is dropped rather than falling back to the
    // window's picture.
    if (standardProportions && !standardSurface)
        return;
    const draw::Surface& surface = standardSurface ? *standardSurface : selectedSurface();
    exportShownSymbol(*m_platform, this, surface, settings, *shown,
                      exportFileName(formats::formatSuffix(settings.format)));
}

void BarcodeGenerator::File_Print()
{
    if (!symbolShown())
        return;
    const std::unique_ptr<QPrinter> printer = m_platform->printer();
    // A false result from the printer setup means the user cancelled, and nothing is printed.
    if (!m_platform->setUpPrinter(*printer, this))
        return;
    printShown(*printer, true);
}

void BarcodeGenerator::File_PrintPreview()
{
    if (!symbolShown())
        return;
    const std::unique_ptr<QPrinter> printer = m_platform->printer();
    // The preview callback reads shownSymbol afresh each time it runs.
    m_platform->previewPrint(*printer, this, [this](QPrinter& pages) { printShown(pages, false); });
}

void BarcodeGenerator::printShown(QPrinter& printer, bool checkPage)
{
    const std::optional<verify::Request> shown = shownSymbol();
    if (!shown)
        return;
    // The caption is the expected reading when the menu item is checked, and empty otherwise.
    const QString caption = printCaption->isChecked() ? shown->context.expected : QString();
    printShownSymbol(*m_platform, printer, selectedSurface(), *shown, caption, checkPage);
}

LabelSymbols BarcodeGenerator::labelSymbols() const
{
    LabelSymbols symbols;
    const zint::Kind& kind = selectedSymbology();
    const linear::Options asked = options();
    const QString font = m_picture1->Font().family();
    // The dialog's own picture areas, made as the window's: its labels are the
    // window's symbols, whatever the window shows meanwhile.
    auto surfaces = std::make_shared<jobs::SymbolSurfaces>(font);
    // The surfaces are shared into the lambda so they outlive this call and every copy of draw.
    // The encoder and options are captured now, so later changes in the window do not alter the
    // labels.
    symbols.draw = [surfaces, own = kind.own, asked](const QString& data) {
        return jobs::drawSymbol(*surfaces, own, data, asked);
    };
    // Read-back uses the optimize setting as settleOptions resolves it for this encoder, not the
    // raw option asked for.
    symbols.readBack = verify::lineCheck(kind, jobs::settleOptions(kind.own, asked).options.optimize != 0);
    // currentData stays empty when no symbol is on view.
    if (symbolShown())
        symbols.currentData = Text1->text();
    symbols.labelFont = font;
    symbols.symbology = labelSymbologyText(kind, asked);
    symbols.barHeightNote = jobs::barHeightNote(kind, {});
    return symbols;
}

PrintLabelsDialog* BarcodeGenerator::File_PrintLabels()
{
    auto* dialog = new PrintLabelsDialog(*m_platform, labelSymbols(), this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
    return dialog;
}

jobs::BatchSummary BarcodeGenerator::runBatchExport(const BatchExportRequest& request,
                                                    const BatchKeepGoing& keepGoing)
{
    jobs::BatchSettings settings;
    settings.kind = &selectedSymbology();
    settings.options = options();
    settings.labelFont = m_picture1->Font().family();
    // Each file is read back as it is written; one that does not read is
    // still written, and named in the summary.
    settings.check = verify::lineCheck(*settings.kind, settings.options.optimize != 0);
    return ::runBatchExport(*m_platform, request, std::move(settings), keepGoing);
}

// The empty QString is passed as it stands, and the batch summary is discarded here.
void BarcodeGenerator::BatchExport()
{
    batchExportFromDialog(*m_platform, this, QString(),
                          [this](const BatchExportRequest& request, const BatchKeepGoing& keepGoing) {
                              runBatchExport(request, keepGoing);
                          });
}

desktop::DragData BarcodeGenerator::dragData()
{
    if (!symbolShown())
        return {nullptr, errors::usageError(QStringLiteral("There is no symbol to drag."))};
    QString name = exportFileName(QStringLiteral("png"));
    // The limit is in UTF-8 bytes, not characters. A name over the limit is replaced by a fixed
    // name.
    if (name.toUtf8().size() > formats::kMaxFileNameBytes)
        name = QStringLiteral("TSL_barcode.png");
    return dragShownSymbol(m_dragFolder, selectedSurface(), name);
}

void BarcodeGenerator::dragSymbol()
{
    desktop::DragData data = dragData();
    if (!data.mime) {
        message(QMessageBox::Warning, kCaption,
                QStringLiteral("The symbol cannot be dragged: ") + data.error->text);
        return;
    }
    auto* drag = new QDrag(this);
    // release hands ownership of the mime data to the QDrag.
    drag->setMimeData(data.mime.release());
    // The start of the picture is enough under the pointer; a long symbol's whole
    // image would be a pixmap wider than any screen.
    const QImage& image = selectedSurface().pixels();
    // The pixmap is at most 240 pixels wide, taken from the left of the image at its full height.
    drag->setPixmap(
        QPixmap::fromImage(image.copy(0, 0, std::min(selectedSurface().imageWidth(), 240), image.height())));
    // exec runs until the drop or cancel and offers only a copy.
    drag->exec(Qt::CopyAction);
}
