#pragma once

#include "desktop/DragData.h"
#include "formats/Export.h"
#include "handout/BatchExport.h"
#include "jobs/SymbolJob.h"
#include "zint/Symbols.h"

#include <QMainWindow>
#include <QMessageBox>
#include <QThreadPool>

#include <memory>
#include <optional>
#include <vector>

class Platform;
class PrintLabelsDialog;
class QAction;
class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QFormLayout;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPrinter;
class QPushButton;
class QTemporaryDir;
class QTreeWidget;
class QTreeWidgetItem;
class QVBoxLayout;
class ScanMark;

namespace verify {
struct Request;
}

namespace studio {

class SymbolView;

// Does the symbology answer a search? Every word of it must appear in the
// title, the name or the description, in any case.
bool kindMatches(const zint::Kind& kind, const QString& search);

// Every symbology the program draws (the main window's own as libzint draws
// them, and every other), one at a time: found in a
// searchable list, its data typed and its own options set while the symbol is
// redrawn and read back, then handed to the same export, print, clipboard,
// drag and batch paths as the main window's symbols.
class StudioWindow : public QMainWindow {
    Q_OBJECT
  public:
    explicit StudioWindow(Platform& platform, QWidget* parent = nullptr);
    ~StudioWindow() override;

    QLineEdit* search = nullptr;
    QTreeWidget* list = nullptr;
    // Says so when the search finds nothing.
    QLabel* searchHint = nullptr;
    QLabel* title = nullptr;
    QLabel* about = nullptr;
    QPlainTextEdit* data = nullptr;
    QCheckBox* showText = nullptr;
    // The size and turn of every output (export, print, copy, drag); the
    // picture on view stays upright at one pixel a module.
    QDoubleSpinBox* barHeight = nullptr; // 0: Automatic, the bars as drawn
    QComboBox* rotation = nullptr;
    SymbolView* view = nullptr;
    ScanMark* scanMark = nullptr;
    QLabel* problem = nullptr;
    QPushButton* exportButton = nullptr;

    QMenu* fileMenu = nullptr;
    QAction* fileExport = nullptr;
    QAction* fileBatchExport = nullptr;
    QAction* filePrint = nullptr;
    QAction* filePrintPreview = nullptr;
    QAction* filePrintLabels = nullptr;
    // Print Labels… is inserted before this separator, with the other ways to print.
    QAction* labelsPlace = nullptr;
    QAction* fileClose = nullptr;
    QAction* editCopy = nullptr;
    QAction* editFind = nullptr;
    QAction* zoomIn = nullptr;
    QAction* zoomOut = nullptr;
    QAction* zoomFit = nullptr;

    // The chosen symbology; null before any is chosen.
    const zint::Kind* kind() const { return m_kind; }
    // Chooses it in the list, as a click would; false when there is none of that name.
    bool choose(QStringView name);
    zint::Options options() const;
    // The control of the library's option by its row's key (zint::OptionRow):
    // a QComboBox of its choices, or a QLineEdit. nullptr for no such option.
    QWidget* optionControl(QStringView key) const;
    // The bar height and rotation chosen, for the symbology's kind of bars.
    formats::Shape shape() const;
    // The surface holding the symbol on view, or null while none is (no data,
    // or data the symbology refuses: the message says why).
    const draw::Surface* shownSurface() const { return m_symbol.surface; }
    bool symbolShown() const { return m_symbol.ok(); }
    // What a decoder should read from the symbol on view.
    const QString& reading() const { return m_symbol.reading; }
    // How long the last keystroke's redraw held the window's thread, and how
    // long the last drawing took on the worker.
    qint64 lastRedrawNs() const { return m_lastRedrawNs; }
    qint64 lastDrawNs() const { return m_lastDrawNs; }
    // A drawing is waiting or on its way: the picture on view is the one before.
    bool drawing() const { return m_running || m_waiting.has_value(); }
    // Waits for the latest drawing and shows it; the actions on the picture
    // call it, so they never act on a picture older than the data.
    void finishDrawing();

    void File_Export();
    void File_Print();
    void File_PrintPreview();
    void File_BatchExport();
    // The sheet dialog, drawing its labels in the chosen symbology and options.
    PrintLabelsDialog* File_PrintLabels();
    // The batch of a filled Batch Export dialog, in the chosen symbology and
    // options, then its summary; `keepGoing` sees every line.
    jobs::BatchSummary runBatchExport(const BatchExportRequest& request, const BatchKeepGoing& keepGoing);
    void Edit_Copy();
    // What dragging the symbol out offers, from the last export's settings.
    desktop::DragData dragData();

  protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void buildControls();
    QWidget* buildSearchList();
    void buildHeading(QVBoxLayout* layout);
    void buildDataBox(QVBoxLayout* layout);
    QWidget* buildOptions();
    void buildPictureArea(QVBoxLayout* layout);
    void connectControls();
    void enterList();
    void buildShapeControls();
    void buildMenus();
    void fillList();
    void filterList();
    void kindChosen();
    void showOptions();
    void redraw();
    void startDrawing();
    void drawingDone(quint64 serial, const jobs::SymbolResult& drawn, qint64 ns);
    void showSymbol(const jobs::SymbolResult& symbol, const QString& why);
    void updateActions();
    void checkScan();
    std::optional<verify::Request> shownSymbol() const;
    void writeExport(const formats::ExportSettings& settings);
    void printShown(QPrinter& printer, bool checkPage);
    QString exportFileName(const QString& suffix) const;
    void dragSymbol();
    void restoreSettings();
    void saveSettings() const;
    void saveKindOptions() const;
    void restoreKindOptions();
    QMessageBox::StandardButton message(QMessageBox::Icon icon, const QString& title, const QString& text);

    Platform& m_platform;
    const zint::Kind* m_kind = nullptr;
    // What is on view, and what the worker draws on: swapped when a drawing is shown.
    std::unique_ptr<jobs::SymbolSurfaces> m_front;
    std::unique_ptr<jobs::SymbolSurfaces> m_back;
    jobs::SymbolResult m_symbol; // on m_front
    struct Job {
        quint64 serial;
        const zint::Kind* kind;
        QString text;
        zint::Options options;
    };
    QThreadPool m_drawer;
    std::optional<Job> m_waiting;
    bool m_running = false;
    quint64 m_serial = 0; // of the latest redraw
    qint64 m_lastDrawNs = 0;
    QFormLayout* m_optionsForm = nullptr;
    // One for each of zint::optionRows(), in its order.
    std::vector<QWidget*> m_optionControls;
    bool m_restoring = false;
    qint64 m_lastRedrawNs = 0;
    std::unique_ptr<QTemporaryDir> m_dragFolder;
};

// Opens the window for `owner`, one for each owner: an open one is raised.
StudioWindow* openStudio(QWidget* owner, Platform& platform);

} // namespace studio
