#pragma once

// Print Labels: a whole sheet of label products, one symbol a label, from the
// window's current symbol, lines or a CSV file. Any window that draws symbols
// opens it with its own drawer; it asks the user nothing except through the
// platform seam, so tests drive it without a modal dialog.

#include "sheets/Catalogue.h"
#include "sheets/SheetLayout.h"
#include "sheets/SheetWriter.h"
#include "zint/Symbols.h"

#include <QDialog>
#include <QImage>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class Platform;
class QCheckBox;
class QComboBox;
class QDialogButtonBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPrinter;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QStackedWidget;
class QTimer;
class QTreeWidget;
class QGroupBox;
class QIODevice;
class QLayout;
namespace linear {
struct Options;
}

// What the window opening the dialog lends it: its symbols, drawn with its
// symbology, options and label font, and their read-back.
struct LabelSymbols {
    // Draws one datum as the window would; see sheets::SymbolDrawer.
    sheets::SymbolDrawer draw;
    // The scan check of a drawn label's picture; may be empty (no check).
    jobs::ReadBack readBack;
    // The symbol on view, for "Current symbol"; empty when none is shown.
    QString currentData;
    // The window's label font: the captions are set in it.
    QString labelFont;
    // What the labels are drawn as, with its options, in words: the dialog
    // shows it, so that data of another symbology is not a mystery.
    QString symbology;
    // Whether its bars take a height (a stacked symbol's each row): a matrix
    // symbol has none to set.
    jobs::BarHeight bars = jobs::BarHeight::Bars;
    // Why bars of the height chosen fall short of the standard (see
    // sheets::PaintOptions); unset: nothing is said of them.
    std::function<QString(double moduleMm, double barHeightMm, const draw::Reshape& reshape)> barHeightNote;
};

// "Code 39 (Add Label, Add Check Character)": the window's symbology as it draws it.
QString labelSymbologyText(const zint::Kind& kind, const linear::Options& asked);
// "QR Code (error correction H, size 21x21 (version 1))": a library symbology.
QString labelSymbologyText(const zint::Kind& kind, const zint::Options& options);

// The preview of one page: the sheet painted as the PDF has it, with the
// labels' outlines, which are never printed.
class SheetPreview : public QWidget {
    Q_OBJECT
  public:
    explicit SheetPreview(QWidget* parent = nullptr);
    // Paints the page now; what painting it noted (labels too small, ...).
    sheets::PaintResult setPage(const sheets::SheetLayout* layout, int page);
    // While the sheet is made on another thread, the page is not painted
    // again: its symbols are drawn by the same drawer.
    void setFrozen(bool frozen) { m_frozen = frozen; }
    // Where the page lies in the widget, in its pixels.
    QRectF pageRect() const;
    QSize sizeHint() const override;
    // What the preview says of bars shorter than their standard (see sheets::PaintOptions).
    std::function<QString(double moduleMm, double barHeightMm, const draw::Reshape& reshape)> barHeightNote;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    const sheets::SheetLayout* m_layout = nullptr;
    int m_page = 0;
    bool m_frozen = false;
    QImage m_image; // the page as last painted, remade when the layout or size changes
};

class PrintLabelsDialog : public QDialog {
    Q_OBJECT
  public:
    PrintLabelsDialog(Platform& platform, LabelSymbols symbols, QWidget* parent = nullptr);
    ~PrintLabelsDialog() override;

    // The products of glabels-data, read once for the program.
    static const sheets::Catalogue& catalogue();

    QLabel* symbologyText = nullptr; // what the labels are drawn as
    // The sheet.
    QRadioButton* useProduct = nullptr;
    QRadioButton* useCustom = nullptr;
    QLineEdit* search = nullptr;
    QTreeWidget* products = nullptr;
    QComboBox* customPage = nullptr; // a paper name, or WIDTHxHEIGHT in mm
    QDoubleSpinBox* labelWidth = nullptr;
    QDoubleSpinBox* labelHeight = nullptr;
    QSpinBox* columns = nullptr;
    QSpinBox* rows = nullptr;
    QDoubleSpinBox* firstLeft = nullptr;
    QDoubleSpinBox* firstTop = nullptr;
    QDoubleSpinBox* pitchAcross = nullptr;
    QDoubleSpinBox* pitchDown = nullptr;
    QCheckBox* roundLabels = nullptr;
    // The data.
    QRadioButton* fromCurrent = nullptr;
    QRadioButton* fromLines = nullptr;
    QRadioButton* fromCsv = nullptr;
    QPlainTextEdit* pasted = nullptr;
    QLineEdit* file = nullptr; // lines or CSV; empty to use the pasted text
    QCheckBox* header = nullptr;
    QLineEdit* dataColumn = nullptr;
    QLineEdit* captionColumns = nullptr; // comma-separated numbers or names
    QComboBox* caption = nullptr;        // none, the data, CSV columns
    QSpinBox* firstLabel = nullptr;
    QSpinBox* copies = nullptr;
    QComboBox* badLines = nullptr;       // leave the label empty, or skip it
    QDoubleSpinBox* barHeight = nullptr; // millimetres; its minimum is "Automatic"
    QComboBox* rotation = nullptr;       // automatic, then 0, 90, 180, 270 degrees
    // The preview and what it found.
    SheetPreview* preview = nullptr;
    QLabel* pageText = nullptr;
    QPushButton* previousPage = nullptr;
    QPushButton* nextPage = nullptr;
    QPlainTextEdit* notes = nullptr; // bad lines, warnings, the scan check's result
    QPushButton* printButton = nullptr;
    QPushButton* previewButton = nullptr;
    QPushButton* pdfButton = nullptr;

    // Selects the first listed product of that name ("Avery 5160"); false when hidden or absent.
    bool selectProduct(const QString& name);
    // The layout as filled in now (made again), or nothing with the reason in notes.
    void refresh();
    const sheets::SheetLayout* layout() const { return m_layout.get(); }
    int page() const { return m_page; }
    void showPage(int page);

    void print();
    void printPreview();
    void saveAsPdf();
    void chooseFile();

    // The choices, saved as the dialog closes and read back when it opens.
    void remember() const;
    void restore();

    void done(int result) override;

  private:
    QGroupBox* buildSheetBox();
    QWidget* buildProductPage();
    QWidget* buildCustomPage();
    QGroupBox* buildDataBox();
    QGroupBox* buildPlacingBox();
    QLayout* buildPreviewColumn();
    QLayout* buildButtons();
    void connectControls();
    // Makes the PDF on a worker thread while a progress dialog with Cancel
    // keeps the window answering.
    sheets::PaintResult writePdf(const QString& path);
    // Runs the work on a worker thread; the window paints meanwhile.
    void offThread(const std::function<void()>& work);
    void filterProducts();
    void fillProducts();
    void updateEnabled();
    void scheduleRefresh();
    // The custom sheet in the command line's form: --custom-sheet takes it as it is.
    QString customSpec() const;
    std::optional<sheets::Sheet> chosenSheet(QString* error) const;
    void showNotes(const QStringList& found);
    // The layout made again; false while it cannot be printed (the reason is in notes).
    bool layoutReady();
    // A printer set to the sheet's paper and name, which the print dialog then offers.
    std::unique_ptr<QPrinter> sheetPrinter() const;
    // Lists the result's labels that do not read and its warnings under the
    // layout's own notes, and says it in a message box when the result failed.
    void report(const QString& title, const sheets::PaintResult& result, const QString& done);

    Platform& m_platform;
    LabelSymbols m_symbols;
    QStackedWidget* m_sheetPages = nullptr;
    QTimer* m_refreshTimer = nullptr;
    std::unique_ptr<sheets::SheetLayout> m_layout;
    QStringList m_layoutNotes;
    QStringList m_checkNotes; // the last print's or save's scan check, until the layout changes
    int m_page = 0;
    bool m_busy = false; // a sheet is being made on a worker thread
    QPushButton* m_browse = nullptr;
    QDialogButtonBox* m_buttons = nullptr;
};
