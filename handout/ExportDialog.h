#pragma once

#include "formats/Export.h"
#include "jobs/Choice.h"

#include <QDialog>

#include <memory>
#include <optional>
#include <utility>

class QCheckBox;
class QComboBox;
class QDialogButtonBox;
class QDoubleSpinBox;
class QLabel;
class QPushButton;
class QSpinBox;

namespace draw {
class Surface;
}

namespace jobs {
class SymbolSurfaces;
}

// The choices of File > Export: format, module width, resolution and colours,
// with what the file will be shown as they change. Choosing the file itself
// comes after it is accepted.
class ExportDialog : public QDialog {
    Q_OBJECT
  public:
    ExportDialog(const draw::Surface& surface, const formats::ExportSettings& settings, QWidget* parent);

    ~ExportDialog() override;

    formats::ExportSettings settings() const;
    void setSettings(const formats::ExportSettings& settings);

    // For EAN-13, JAN-13, ISBN and UPC-A: the same number in the standard
    // proportions, offered as an option (its box checked as last time). The
    // dialog keeps the surfaces it was drawn on to show its size.
    void offerStandardProportions(std::unique_ptr<jobs::SymbolSurfaces> drawn, const draw::Surface& symbol);
    bool offersStandardProportions() const { return m_standard != nullptr; }
    // The option offered and checked.
    bool standardProportions() const;

    // Whether the symbol has bars to give a height (a stacked symbol's rows
    // each): a matrix symbol has none, and the field is greyed and Automatic.
    void setBars(jobs::BarHeight bars);
    // The symbology drawn: bars shorter than its standard asks are warned of.
    void setSymbology(const zint::Kind& kind, const jobs::LibraryChoice& library);

    // The last choices, kept between runs; the defaults before the first export.
    static formats::ExportSettings remembered();
    static void remember(const formats::ExportSettings& settings);
    static bool rememberedProportions();
    static void rememberProportions(bool standard);
    static QString lastFolder();
    static void rememberFolder(const QString& folder);

    QComboBox* format = nullptr;
    QDoubleSpinBox* moduleMm = nullptr;
    // What decides the size: the module width, or the whole symbol's width.
    QComboBox* sizeBy = nullptr;
    QDoubleSpinBox* overallWidth = nullptr;
    // 0 is "Automatic": the bars as drawn.
    QDoubleSpinBox* barHeight = nullptr;
    QComboBox* rotation = nullptr;
    QSpinBox* dpi = nullptr;
    QLabel* planText = nullptr;
    QPushButton* foreground = nullptr;
    QPushButton* background = nullptr;
    QCheckBox* transparent = nullptr;
    QCheckBox* proportions = nullptr;
    QDialogButtonBox* buttons = nullptr;

  private:
    void updatePlan();
    void chooseColour(QColor& colour, const QString& title);
    void showColours();

    // The surface being exported.
    const draw::Surface& exported() const;

    const draw::Surface& m_surface;
    jobs::BarHeight m_bars = jobs::BarHeight::Bars;
    std::optional<std::pair<const zint::Kind*, jobs::LibraryChoice>> m_symbology;
    std::unique_ptr<jobs::SymbolSurfaces> m_standardDrawn;
    const draw::Surface* m_standard = nullptr;
    QColor m_foreground;
    QColor m_background;
};
