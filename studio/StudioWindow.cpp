/*
 * Shows every symbology in a searchable, grouped list beside a data box, the chosen symbology's
 * library options and a picture of its symbol, which is read back by the scan check once drawn.
 * Each edit calls redraw(), which queues a Job; one worker draws it on the back surfaces, and
 * drawingDone() swaps them to the front only if no newer edit came meanwhile. Copy, export, print,
 * drag and label printing first call finishDrawing(), so they act on the symbol for the data as
 * typed. Settings live in their own INI store: window-wide values at the top, each symbology's
 * options in a group of its own. While restoreSettings() runs, m_restoring stops redraws and the
 * per-symbology saving and restoring that kindChosen() would otherwise do.
 */
#include "studio/StudioWindow.h"

#include "desktop/Clipboard.h"
#include "desktop/Print.h"
#include "formats/FileName.h"
#include "handout/BatchExport.h"
#include "handout/ExportDialog.h"
#include "handout/Platform.h"
#include "handout/PrintLabels.h"
#include "handout/ScanMark.h"
#include "handout/ShownSymbol.h"
#include "studio/SymbolView.h"
#include "verify/ExportCheck.h"
#include "verify/ScanCheck.h"
#include "zint/Encode.h"
#include "zint/OptionTable.h"

#include <QAction>
#include <QBuffer>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QDoubleSpinBox>
#include <QDrag>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSettings>
#include <QSplitter>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <atomic>
#include <climits>

namespace studio {

namespace {

// The window's title, and the caption of its message boxes.
const QString kCaption = QStringLiteral("All Symbologies");
// Enough refused lines to act on; the rest are counted.
constexpr int kRefusedShown = 20;
// Where a symbology's item keeps its Kind.
constexpr int kKindRole = Qt::UserRole + 1;

// Its own file: the main window's start state does not depend on it.
struct Store : QSettings {
    // Each Store opens the same user-scope INI file; save and restore make a short-lived one each
    // time.
    Store()
        : QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("barcode-generator"),
                    QStringLiteral("studio"))
    {
    }
};

// Null for a null item and for a group header, which carries no Kind under kKindRole.
const zint::Kind* kindOf(const QTreeWidgetItem* item)
{
    return item ? static_cast<const zint::Kind*>(item->data(0, kKindRole).value<const void*>()) : nullptr;
}

// The symbologies whose symbol carries no human-readable line.
bool takesShowText(const zint::Kind& kind)
{
    // True only for a symbology that is not 2D, not MultiLine and has no symbol sizes; only these
    // show the Show the text box, and options() turns the text on for every other.
    return kind.group != zint::Group::TwoD && !(kind.options & zint::MultiLine) &&
           zint::symbolSizes(kind).isEmpty();
}

// What a library option's control holds: the value its choice carries, or the text typed.
QString controlValue(const QWidget* control)
{
    // The unset entry of a choice carries an empty QString, so an unset option reads and saves as
    // "". Any control that is not a QComboBox is taken as a QLineEdit, the only two kinds
    // buildOptions() makes.
    if (const auto* choice = qobject_cast<const QComboBox*>(control))
        return choice->currentData().toString();
    return static_cast<const QLineEdit*>(control)->text();
}

// A word without its plural or -y ending, so that "library" finds
// "Libraries" and "labels" finds "label".
QString stem(const QString& word)
{
    // Short words stay whole, so that "bus" is not cut to "bu".
    if (word.size() < 4)
        return word;
    // The longer endings are tried first: "libraries" loses "ies" to give "librar", which
    // "library" also stems to; tried first, "s" would leave "librarie", found in neither "library"
    // nor "Library".
    for (const QLatin1String ending :
         {QLatin1String("ies"), QLatin1String("es"), QLatin1String("s"), QLatin1String("y")})
        if (word.endsWith(ending, Qt::CaseInsensitive))
            return word.chopped(ending.size());
    return word;
}

} // namespace

// Every word typed must be found, as typed or stemmed, case-insensitively, in the title, name,
// description or group title; an empty search has no words, so std::all_of makes every symbology
// match.
bool kindMatches(const zint::Kind& kind, const QString& search)
{
    // The group's title too: "postal" is how people look for the postal codes.
    const QString haystack = QStringLiteral("%1 %2 %3 %4")
                                 .arg(QString::fromUtf8(kind.title), QString::fromUtf8(kind.name),
                                      QString::fromUtf8(kind.description), zint::groupTitle(kind.group));
    // Only spaces part the words; empty pieces from doubled spaces are dropped.
    const QStringList words = search.split(u' ', Qt::SkipEmptyParts);
    return std::all_of(words.begin(), words.end(), [&](const QString& word) {
        return haystack.contains(word, Qt::CaseInsensitive) ||
               haystack.contains(stem(word), Qt::CaseInsensitive);
    });
}

// The order matters: the menus use the view made by buildControls(), choose() looks in the list
// fillList() makes, and restoreSettings() keeps redraw() quiet, so the one redraw() here draws the
// restored data.
StudioWindow::StudioWindow(Platform& platform, QWidget* parent)
    : QMainWindow(parent), m_platform(platform), m_front(std::make_unique<jobs::SymbolSurfaces>()),
      m_back(std::make_unique<jobs::SymbolSurfaces>())
{
    // One drawing at a time: the other core stays with the window.
    m_drawer.setMaxThreadCount(1);
    setObjectName(QStringLiteral("StudioWindow"));
    // With a parent it would otherwise be a child widget inside the main window; the flag makes it
    // a window of its own that the main window owns.
    setWindowFlag(Qt::Window);
    setWindowTitle(kCaption);
    buildControls();
    buildMenus();
    fillList();
    restoreSettings();
    // No symbology was remembered, or the remembered name is unknown: QR Code is shown.
    if (!m_kind)
        choose(u"qr");
    redraw();
    // The window opens to type data for the symbology on view, as the main
    // window does; the search is a Ctrl+F away.
    data->setFocus();
}

StudioWindow::~StudioWindow()
{
    // Closed with the main window, it gets no close event of its own.
    saveSettings();
    // Its verdicts would come to a window half taken down, and a drawing to
    // surfaces about to go.
    scanMark->clear();
    // With nothing waiting, the running drawing is the last, and waitForDone() blocks until it no
    // longer writes to m_back.
    m_waiting.reset();
    m_drawer.waitForDone();
}

// The window's parts, each built on its own so that a new option or control
// goes into one small builder.
void StudioWindow::buildControls()
{
    // Top to bottom: heading, data box, options form, then the picture with its buttons and
    // problem line.
    auto* right = new QWidget;
    auto* rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    buildHeading(rightLayout);
    buildDataBox(rightLayout);
    rightLayout->addWidget(buildOptions());
    buildPictureArea(rightLayout);

    auto* splitter = new QSplitter;
    splitter->setObjectName(QStringLiteral("splitter"));
    splitter->addWidget(buildSearchList());
    splitter->addWidget(right);
    // Index 1 is the right-hand column, so a wider window gives its width to the picture rather
    // than the list.
    splitter->setStretchFactor(1, 1);
    // Room for the longest titles, "GS1 DataBar Stacked Omnidirectional" among them.
    splitter->setSizes({300, 640});
    splitter->setContentsMargins(8, 8, 8, 8);
    setCentralWidget(splitter);
    resize(960, 640);
    // Last, because it connects signals of every control built above.
    connectControls();
}

QWidget* StudioWindow::buildSearchList()
{
    search = new QLineEdit;
    search->setObjectName(QStringLiteral("search"));
    search->setPlaceholderText(tr("Search (Ctrl+F): QR, GS1, postal, book…"));
    search->setClearButtonEnabled(true);
    search->setToolTip(tr("Shows the symbologies whose name or description holds every word typed; "
                          "Down moves into the list"));
    // For Down, which eventFilter() turns into a move into the list.
    search->installEventFilter(this);
    list = new QTreeWidget;
    list->setObjectName(QStringLiteral("symbologies"));
    list->setHeaderHidden(true);
    list->setRootIsDecorated(true);
    list->setAccessibleName(tr("Symbologies"));
    searchHint = new QLabel;
    searchHint->setObjectName(QStringLiteral("searchHint"));
    searchHint->setWordWrap(true);
    // The hint quotes what was typed, which must show as typed and not be read as rich text.
    searchHint->setTextFormat(Qt::PlainText);
    searchHint->hide();
    auto* left = new QWidget;
    auto* leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    leftLayout->addWidget(search);
    leftLayout->addWidget(searchHint);
    leftLayout->addWidget(list);
    return left;
}

void StudioWindow::buildHeading(QVBoxLayout* layout)
{
    title = new QLabel;
    title->setObjectName(QStringLiteral("title"));
    QFont big = title->font();
    big.setBold(true);
    big.setPointSizeF(big.pointSizeF() * 1.3);
    title->setFont(big);
    about = new QLabel;
    about->setObjectName(QStringLiteral("about"));
    about->setWordWrap(true);
    about->setTextFormat(Qt::PlainText);
    layout->addWidget(title);
    layout->addWidget(about);
}

void StudioWindow::buildDataBox(QVBoxLayout* layout)
{
    data = new QPlainTextEdit;
    data->setObjectName(QStringLiteral("data"));
    data->setAccessibleName(tr("Data"));
    // Tab moves focus out of the box rather than typing a tab into the data.
    data->setTabChangesFocus(true);
    // Zero is no limit on the number of lines.
    data->setMaximumBlockCount(0);
    // Four lines of the box's own font, with 12 pixels for its frame and margins.
    data->setFixedHeight(data->fontMetrics().lineSpacing() * 4 + 12);
    // For Enter, which eventFilter() refuses in a single-line symbology.
    data->installEventFilter(this);
    auto* dataLabel = new QLabel(tr("&Data:"));
    // Alt+D then moves focus into the data box.
    dataLabel->setBuddy(data);
    layout->addWidget(dataLabel);
    layout->addWidget(data);
}

// One row a symbology's option; showOptions() shows the rows the chosen one takes.
QWidget* StudioWindow::buildOptions()
{
    showText = new QCheckBox(tr("Show the &text"));
    showText->setObjectName(QStringLiteral("showText"));
    showText->setToolTip(tr("Prints the data in human-readable characters with the symbol."));
    auto* optionsBox = new QWidget;
    m_optionsForm = new QFormLayout(optionsBox);
    m_optionsForm->setContentsMargins(0, 0, 0, 0);
    // Control i belongs to optionRows()[i]: showOptions(), options() and the settings all rely on
    // that order.
    for (const zint::OptionRow& row : zint::optionRows()) {
        QWidget* control = nullptr;
        // A choice starts empty; showOptions() fills it with the choices of the symbology on view.
        if (row.choices) {
            control = new QComboBox;
        } else {
            auto* typed = new QLineEdit;
            // Typing is held to the row's pattern; the validator is parented to its line edit and
            // goes with it.
            typed->setValidator(
                new QRegularExpressionValidator(QRegularExpression(QString::fromLatin1(row.typing)), typed));
            typed->setPlaceholderText(tr(row.unset));
            control = typed;
        }
        // The row's key names the control: it is the settings key in saveKindOptions() and the key
        // optionControl() looks for.
        control->setObjectName(QString::fromLatin1(row.key));
        control->setToolTip(tr(row.toolTip));
        m_optionsForm->addRow(tr(row.label), control);
        m_optionControls.push_back(control);
    }
    m_optionsForm->addRow(QString(), showText);
    buildShapeControls();
    return optionsBox;
}

void StudioWindow::buildPictureArea(QVBoxLayout* layout)
{
    view = new SymbolView;
    view->setMinimumSize(320, 220);
    view->setContextMenuPolicy(Qt::CustomContextMenu);
    scanMark = new ScanMark(this);
    scanMark->setMinimumHeight(scanMark->height());
    problem = new QLabel;
    problem->setObjectName(QStringLiteral("problem"));
    problem->setWordWrap(true);
    problem->setTextFormat(Qt::PlainText);
    problem->setTextInteractionFlags(Qt::TextSelectableByMouse);
    QPalette warn = problem->palette();
    // A dark red marks the problem line as an error.
    warn.setColor(QPalette::WindowText, QColor(0xb0, 0x00, 0x20));
    problem->setPalette(warn);
    problem->hide();
    // The way out for the symbol on view, where a newcomer looks for it.
    exportButton = new QPushButton(tr("&Export…"));
    exportButton->setObjectName(QStringLiteral("exportButton"));
    exportButton->setToolTip(tr("Writes the symbol to a PNG, SVG, PDF, BMP or TIFF file at its true size"));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(scanMark, 1);
    buttons->addWidget(exportButton, 0, Qt::AlignTop);
    layout->addWidget(view, 1);
    layout->addLayout(buttons);
    layout->addWidget(problem);
}

void StudioWindow::connectControls()
{
    connect(search, &QLineEdit::textChanged, this, &StudioWindow::filterList);
    // Choosing a symbology, by click, keys or a search that names one, goes through kindChosen().
    connect(list, &QTreeWidget::currentItemChanged, this, &StudioWindow::kindChosen);
    connect(data, &QPlainTextEdit::textChanged, this, &StudioWindow::redraw);
    // Any option changed draws the symbol again; a choice signals a new index, a typed value each
    // change of text.
    for (QWidget* control : m_optionControls) {
        if (auto* choice = qobject_cast<QComboBox*>(control))
            connect(choice, &QComboBox::currentIndexChanged, this, &StudioWindow::redraw);
        else
            connect(static_cast<QLineEdit*>(control), &QLineEdit::textChanged, this, &StudioWindow::redraw);
    }
    connect(showText, &QCheckBox::toggled, this, &StudioWindow::redraw);
    connect(view, &SymbolView::dragRequested, this, &StudioWindow::dragSymbol);
    connect(exportButton, &QPushButton::clicked, this, &StudioWindow::File_Export);
}

void StudioWindow::buildShapeControls()
{
    // The bar height and rotation do not redraw: they shape only exports, prints, copies and
    // drags.
    barHeight = new QDoubleSpinBox;
    barHeight->setObjectName(QStringLiteral("barHeight"));
    barHeight->setDecimals(2);
    barHeight->setRange(0, formats::kMaxBarHeightMm);
    barHeight->setSingleStep(0.5);
    barHeight->setSuffix(tr(" mm"));
    // Zero shows as Automatic: no height is asked for and shape() passes 0.
    barHeight->setSpecialValueText(tr("Automatic"));
    barHeight->setToolTip(tr("The bars' height in exports, prints, copies and drags, without the text (a "
                             "stacked symbol's rows each); Automatic keeps them as drawn."));
    rotation = new QComboBox;
    rotation->setObjectName(QStringLiteral("rotation"));
    // Each entry carries its degrees as data, which findData() looks up when a rotation is
    // restored or taken from the Export dialog.
    for (const int degrees : {0, 90, 180, 270})
        rotation->addItem(tr("%1°").arg(degrees), degrees);
    rotation->setToolTip(tr("Turns the symbol clockwise in exports, prints, copies and drags."));
    m_optionsForm->addRow(tr("Bar &height:"), barHeight);
    m_optionsForm->addRow(tr("R&otation:"), rotation);
}

// The window's own rotation and bar height, with the overall width the Export dialog remembers; a
// symbology without bars, or none chosen, keeps the default bar height of formats::Shape.
formats::Shape StudioWindow::shape() const
{
    formats::Shape s;
    s.rotation = rotation->currentData().toInt();
    // The overall width is the Export dialog's alone.
    s.widthMm = ExportDialog::remembered().shape.widthMm;
    const jobs::BarHeight bars =
        m_kind ? jobs::barHeightOf(*m_kind, {.byLibrary = true}) : jobs::BarHeight::Bars;
    if (m_kind && bars != jobs::BarHeight::None) {
        s.barHeightMm = barHeight->value();
        // A stacked symbology whose heights are per row takes the height for each row, not the
        // whole symbol.
        s.perRow = bars == jobs::BarHeight::Rows;
    }
    return s;
}

void StudioWindow::buildMenus()
{
    fileMenu = menuBar()->addMenu(tr("&File"));
    fileMenu->setObjectName(QStringLiteral("fileMenu"));
    fileExport = fileMenu->addAction(tr("&Export…"), this, &StudioWindow::File_Export);
    fileExport->setObjectName(QStringLiteral("fileExport"));
    fileExport->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
    fileBatchExport = fileMenu->addAction(tr("&Batch Export…"), this, &StudioWindow::File_BatchExport);
    fileBatchExport->setObjectName(QStringLiteral("fileBatchExport"));
    fileMenu->addSeparator();
    filePrint = fileMenu->addAction(tr("&Print…"), this, &StudioWindow::File_Print);
    filePrint->setObjectName(QStringLiteral("filePrint"));
    filePrint->setShortcut(QKeySequence::Print);
    filePrintPreview = fileMenu->addAction(tr("Print Pre&view…"), this, &StudioWindow::File_PrintPreview);
    filePrintPreview->setObjectName(QStringLiteral("filePrintPreview"));
    // Print Labels is inserted before this separator, so it comes right after Print Preview and a
    // separator keeps it from Close.
    labelsPlace = fileMenu->addSeparator();
    labelsPlace->setObjectName(QStringLiteral("labelsPlace"));
    filePrintLabels = new QAction(tr("Print &Labels…"), this);
    filePrintLabels->setObjectName(QStringLiteral("filePrintLabels"));
    filePrintLabels->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_L));
    connect(filePrintLabels, &QAction::triggered, this, &StudioWindow::File_PrintLabels);
    fileMenu->insertAction(labelsPlace, filePrintLabels);
    fileClose = fileMenu->addAction(tr("&Close"), this, &QWidget::close);
    fileClose->setObjectName(QStringLiteral("fileClose"));
    fileClose->setShortcut(QKeySequence::Close);

    QMenu* edit = menuBar()->addMenu(tr("&Edit"));
    editCopy = edit->addAction(tr("&Copy"), this, &StudioWindow::Edit_Copy);
    editCopy->setObjectName(QStringLiteral("editCopy"));
    // Ctrl+C in the data box copies text; the picture's copy is the menu's.
    editCopy->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C));
    // All of the search is selected, so the next word typed replaces it.
    editFind = edit->addAction(tr("&Find Symbology"), this, [this] {
        search->setFocus(Qt::ShortcutFocusReason);
        search->selectAll();
    });
    editFind->setObjectName(QStringLiteral("editFind"));
    editFind->setShortcut(QKeySequence::Find);

    QMenu* viewMenu = menuBar()->addMenu(tr("&View"));
    zoomIn = viewMenu->addAction(tr("Zoom &In"), view, &SymbolView::zoomIn);
    zoomIn->setObjectName(QStringLiteral("zoomIn"));
    zoomIn->setShortcut(QKeySequence::ZoomIn);
    zoomOut = viewMenu->addAction(tr("Zoom &Out"), view, &SymbolView::zoomOut);
    zoomOut->setObjectName(QStringLiteral("zoomOut"));
    zoomOut->setShortcut(QKeySequence::ZoomOut);
    zoomFit = viewMenu->addAction(tr("&Fit"), view, &SymbolView::zoomToFit);
    zoomFit->setObjectName(QStringLiteral("zoomFit"));
    zoomFit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_0));

    // The picture's context menu shares the menu's actions, so updateActions() enables and
    // disables both at once.
    auto* pictureMenu = new QMenu(this);
    pictureMenu->addAction(editCopy);
    pictureMenu->addAction(fileExport);
    pictureMenu->addAction(filePrint);
    pictureMenu->addSeparator();
    pictureMenu->addAction(zoomIn);
    pictureMenu->addAction(zoomOut);
    pictureMenu->addAction(zoomFit);
    connect(view, &QWidget::customContextMenuRequested, this,
            [this, pictureMenu](const QPoint& at) { pictureMenu->popup(view->mapToGlobal(at)); });
}

void StudioWindow::fillList()
{
    QTreeWidgetItem* group = nullptr;
    std::optional<zint::Group> current;
    for (const zint::Kind& kind : zint::kinds()) {
        // A header is made each time the group changes, so the kinds of one group must come
        // together in zint::kinds() for it to get one header.
        if (!current || *current != kind.group) {
            current = kind.group;
            group = new QTreeWidgetItem(list, {zint::groupTitle(kind.group)});
            // A header is enabled but cannot be selected, so only a symbology can become current
            // from a click.
            group->setFlags(Qt::ItemIsEnabled);
            QFont font = group->font(0);
            font.setBold(true);
            group->setFont(0, font);
        }
        auto* item = new QTreeWidgetItem(group, {QString::fromUtf8(kind.title)});
        item->setData(0, kKindRole, QVariant::fromValue(static_cast<const void*>(&kind)));
        // The whole title too, where the list is too narrow for it.
        item->setToolTip(0, QStringLiteral("%1: %2").arg(QString::fromUtf8(kind.title),
                                                         QString::fromUtf8(kind.description)));
    }
    list->expandAll();
}

// Hides every symbology that does not match the search and every group left with none, and notes
// the first item, in list order, whose name or title is the whole trimmed search.
void StudioWindow::filterList()
{
    const QString text = search->text();
    const QString exact = text.trimmed();
    QTreeWidgetItem* named = nullptr;
    bool found = false;
    for (int g = 0; g < list->topLevelItemCount(); ++g) {
        QTreeWidgetItem* group = list->topLevelItem(g);
        bool any = false;
        for (int i = 0; i < group->childCount(); ++i) {
            QTreeWidgetItem* item = group->child(i);
            // Every child is a symbology item, so its Kind is never null here.
            const zint::Kind& kind = *kindOf(item);
            const bool match = kindMatches(kind, text);
            item->setHidden(!match);
            any = any || match;
            if (!named && (exact.compare(QString::fromUtf8(kind.name), Qt::CaseInsensitive) == 0 ||
                           exact.compare(QString::fromUtf8(kind.title), Qt::CaseInsensitive) == 0))
                named = item;
        }
        group->setHidden(!any);
        found = found || any;
    }
    // An empty list alone would look like a broken window.
    searchHint->setText(found ? QString()
                              : tr("No symbology has every word of \"%1\" in its name or description; "
                                   "try fewer words.")
                                    .arg(text.simplified()));
    // The hint shows only when no group has a match.
    searchHint->setVisible(!found);
    // Searching never changes the symbology on its own, which would turn the
    // data into another symbology's error on every letter typed; only a
    // search that names one exactly chooses it.
    if (named && list->currentItem() != named)
        list->setCurrentItem(named);
}

// Focus goes to the list; the current item stays if it is a visible symbology, else the first
// visible symbology becomes current.
void StudioWindow::enterList()
{
    QTreeWidgetItem* current = list->currentItem();
    if (!current || current->isHidden() || (current->parent() && current->parent()->isHidden()) ||
        !kindOf(current)) {
        // The first symbology found, as the list shows them.
        current = nullptr;
        // Leaves only, so headers with children are skipped; a symbology in a hidden group still
        // has its own hidden flag clear, which is why the parent is checked too.
        for (QTreeWidgetItemIterator it(list, QTreeWidgetItemIterator::NotHidden |
                                                  QTreeWidgetItemIterator::NoChildren);
             *it && !current; ++it)
            if (kindOf(*it) && !(*it)->parent()->isHidden())
                current = *it;
    }
    list->setFocus(Qt::TabFocusReason);
    if (current) {
        list->setCurrentItem(current);
        list->scrollToItem(current);
    }
}

// Makes the named symbology current even when the search hides it, showing it and its group first;
// false for an unknown name or one with no item.
bool StudioWindow::choose(QStringView name)
{
    const zint::Kind* wanted = zint::kindNamed(name);
    if (!wanted)
        return false;
    for (QTreeWidgetItemIterator it(list); *it; ++it) {
        if (kindOf(*it) == wanted) {
            (*it)->setHidden(false);
            if ((*it)->parent())
                (*it)->parent()->setHidden(false);
            list->setCurrentItem(*it);
            list->scrollToItem(*it);
            return true;
        }
    }
    return false;
}

// Headers, which have no Kind, and the symbology already shown are ignored. The outgoing
// symbology's options are saved before m_kind changes, since saveKindOptions() saves under
// m_kind's name.
void StudioWindow::kindChosen()
{
    const zint::Kind* chosen = kindOf(list->currentItem());
    if (!chosen || chosen == m_kind)
        return;
    // While settings are restored, the saving and restoring of options is left to
    // restoreSettings(), which restores them once for the symbology finally chosen.
    if (m_kind && !m_restoring)
        saveKindOptions();
    m_kind = chosen;
    title->setText(QString::fromUtf8(chosen->title));
    about->setText(QStringLiteral("%1\n%2").arg(QString::fromUtf8(chosen->description),
                                                tr("Data: %1").arg(QString::fromUtf8(chosen->data))));
    showOptions();
    if (!m_restoring)
        restoreKindOptions();
    redraw();
}

// Only what the chosen symbology takes is on view.
void StudioWindow::showOptions()
{
    // Signals are blocked while the controls are cleared and refilled, so they draw nothing one by
    // one; kindChosen() redraws once afterwards.
    const QSignalBlocker blockText(showText);
    const std::span<const zint::OptionRow> rows = zint::optionRows();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const zint::OptionRow& row = rows[i];
        QWidget* control = m_optionControls[i];
        const QSignalBlocker block(control);
        const bool takes = row.takes(*m_kind);
        if (auto* choice = qobject_cast<QComboBox*>(control)) {
            choice->clear();
            if (takes) {
                // The first entry is unset, with an empty value: restoreKindOptions() falls back
                // to it when no value is stored.
                choice->addItem(tr(row.unset), QString());
                const QStringList choices = row.choices(*m_kind);
                for (int c = 0; c < choices.size(); ++c)
                    choice->addItem(choices[c], row.choiceValue(*m_kind, c));
            }
        } else {
            static_cast<QLineEdit*>(control)->clear();
        }
        // Hides the row's label with its control.
        m_optionsForm->setRowVisible(control, takes);
    }
    m_optionsForm->setRowVisible(showText, takesShowText(*m_kind));
    m_optionsForm->setRowVisible(barHeight,
                                 jobs::barHeightOf(*m_kind, {.byLibrary = true}) != jobs::BarHeight::None);
    // Several lines only where the symbology can hold them.
    data->setPlaceholderText(QString::fromUtf8(m_kind->data));
}

// Only the rows the symbology takes are read, so a value left in a hidden control never reaches
// the library.
zint::Options StudioWindow::options() const
{
    zint::Options o;
    const std::span<const zint::OptionRow> rows = zint::optionRows();
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (m_kind && rows[i].takes(*m_kind))
            rows[i].set(o, controlValue(m_optionControls[i]));
    // For QR Code, which is 2D, takesShowText() is false, so the text is on whatever the hidden
    // box says; with no symbology chosen it is on too.
    o.showText = !m_kind || !takesShowText(*m_kind) || showText->isChecked();
    return o;
}

// Null when no control has that key as its object name.
QWidget* StudioWindow::optionControl(QStringView key) const
{
    for (QWidget* control : m_optionControls)
        if (control->objectName() == key)
            return control;
    return nullptr;
}

// Runs on every keystroke, so it only hands the work over: the symbol is
// encoded and drawn on a worker (a large 2D symbol takes longer than a frame),
// and shown, then read back by the scan check, when it is ready.
void StudioWindow::redraw()
{
    if (m_restoring)
        return;
    QElapsedTimer timer;
    timer.start();
    // The serial moves on for every call, refused or empty data too, so a drawing already running
    // is never shown when it ends.
    ++m_serial;
    const QString text = data->toPlainText();
    QString why;
    if (!m_kind || text.isEmpty()) {
        // Nothing to draw and nothing wrong.
    } else if (text.size() > jobs::kMaxDataLength) {
        why = jobs::dataTooLongMessage();
    } else if (!(m_kind->options & zint::MultiLine) && text.contains(u'\n')) {
        why = tr("%1 takes one line of data; remove the line breaks.").arg(QString::fromUtf8(m_kind->title));
    } else {
        // The Job holds the kind, text and options of this moment: the worker never reads the
        // controls.
        m_waiting = Job{m_serial, m_kind, text, options()};
        startDrawing();
        // Only the time to hand the work over; drawingDone() notes the drawing's own.
        m_lastRedrawNs = timer.nsecsElapsed();
        return;
    }
    // Refused or empty at once: no older picture stays on view meanwhile.
    m_waiting.reset();
    showSymbol({}, why);
    m_lastRedrawNs = timer.nsecsElapsed();
}

// One drawing at a time, on the surfaces not on view; a request that comes
// while it runs waits, and only the latest one waiting is drawn.
void StudioWindow::startDrawing()
{
    // While a drawing runs, the request stays waiting and drawingDone() starts it; keys typed
    // meanwhile only replace it, so after typing "a", "b" and "c" during one drawing only "abc" is
    // drawn next.
    if (m_running || !m_waiting)
        return;
    m_running = true;
    const Job job = *std::exchange(m_waiting, std::nullopt);
    // The worker draws on the back surfaces, which drawingDone() swaps only after the worker has
    // finished.
    m_drawer.start([this, job, back = m_back.get()] {
        QElapsedTimer timer;
        timer.start();
        jobs::SymbolResult drawn;
        try {
            drawn = jobs::drawSymbol(*back, *job.kind, job.text, job.options);
        } catch (const std::bad_alloc&) {
            drawn = {nullptr, errors::refusedData(tr("There is not enough memory to draw this symbol."))};
        }
        // drawingDone() runs on the window's thread, through its event loop.
        QMetaObject::invokeMethod(
            this,
            [this, serial = job.serial, drawn, ns = timer.nsecsElapsed()] { drawingDone(serial, drawn, ns); },
            Qt::QueuedConnection);
    });
}

void StudioWindow::drawingDone(quint64 serial, const jobs::SymbolResult& drawn, qint64 ns)
{
    // Cleared first, so the startDrawing() below can begin the next request.
    m_running = false;
    m_lastDrawNs = ns;
    // A newer keystroke has made this picture out of date: it is never shown.
    if (serial == m_serial) {
        // The freshly drawn surfaces go on view, and the old front becomes the next drawing's
        // back; a stale drawing is not swapped, so its surfaces are drawn over next time.
        std::swap(m_front, m_back);
        QString why = drawn.message();
        // A result that failed without saying why still gets a message.
        if (!drawn.ok() && why.isEmpty())
            why = tr("%1 cannot be drawn from this data.").arg(QString::fromUtf8(m_kind->title));
        showSymbol(drawn, why);
    }
    startDrawing();
}

void StudioWindow::finishDrawing()
{
    // Each pass waits for the worker, then delivers its queued drawingDone() at once, which may
    // start the request that was waiting; it loops until none is left.
    while (drawing()) {
        m_drawer.waitForDone();
        QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
    }
}

void StudioWindow::showSymbol(const jobs::SymbolResult& symbol, const QString& why)
{
    // m_symbol keeps the surface that the view, the scan check and the actions all read.
    m_symbol = symbol;
    view->setSurface(m_symbol.surface);
    problem->setText(why);
    problem->setVisible(!why.isEmpty());
    updateActions();
    checkScan();
}

void StudioWindow::updateActions()
{
    const bool shown = symbolShown();
    for (QAction* action : {fileExport, filePrint, filePrintPreview, editCopy})
        action->setEnabled(shown);
    exportButton->setEnabled(shown);
}

void StudioWindow::checkScan()
{
    if (!symbolShown()) {
        scanMark->clear();
        return;
    }
    // The request is built when the check asks for it, from the symbol on view at that moment.
    scanMark->check(
        [this]() -> std::optional<verify::Request> {
            std::optional<verify::Request> request = shownSymbol();
            if (request)
                request->image = m_symbol.surface->Image();
            return request;
        },
        nullptr);
}

std::optional<verify::Request> StudioWindow::shownSymbol() const
{
    if (!symbolShown())
        return std::nullopt;
    verify::Request request;
    request.kind = m_kind;
    // What a decoder must read: the reading the drawing returned with the symbol.
    request.context.expected = m_symbol.reading;
    // A GS1 reading said with its AIs, not as the run of digits a decoder returns.
    request.context.shown = zint::gs1AsPrinted(*m_kind, data->toPlainText());
    return request;
}

bool StudioWindow::eventFilter(QObject* watched, QEvent* event)
{
    // Down from the search goes on into what it found, as in a file chooser.
    if (watched == search && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Down) {
        enterList();
        return true;
    }
    // A line break goes only into data that can hold one; elsewhere Enter is refused
    // where it is typed rather than reported after.
    if (watched == data && event->type() == QEvent::KeyPress && m_kind &&
        !(m_kind->options & zint::MultiLine)) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Only typed keys are refused: pasted line breaks reach redraw(), which refuses them with
        // a message.
        if (key == Qt::Key_Return || key == Qt::Key_Enter)
            return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

QMessageBox::StandardButton StudioWindow::message(QMessageBox::Icon icon, const QString& title,
                                                  const QString& text)
{
    // Every message box of the window has the one Ok button.
    return m_platform.message(icon, title, text, QMessageBox::Ok);
}

void StudioWindow::Edit_Copy()
{
    // Waits, so the copy is of the data as typed, not of a picture still being replaced.
    finishDrawing();
    if (symbolShown()) {
        formats::ExportSettings settings = ExportDialog::remembered();
        // The window's shape replaces the one the Export dialog remembers.
        settings.shape = shape();
        desktop::copySymbol(*m_symbol.surface, settings);
    }
}

QString StudioWindow::exportFileName(const QString& suffix) const
{
    // The data's start names the file; a 2D symbol's whole text would make no name.
    QString start = data->toPlainText().section(u'\n', 0, 0).left(40);
    // Example: with a name limit of kMaxFileNameBytes and suffix "png", characters come off the
    // end until the UTF-8 name takes at most that limit less 4 bytes, the dot and suffix. m_kind
    // must be set, as it is whenever a symbol is shown.
    QString name = QString::fromUtf8(m_kind->name) + u'_' + formats::safeFileName(start);
    while (name.toUtf8().size() + suffix.size() + 1 > formats::kMaxFileNameBytes)
        name.chop(1);
    return name + u'.' + suffix;
}

void StudioWindow::File_Export()
{
    finishDrawing();
    if (!symbolShown())
        return;
    formats::ExportSettings settings = ExportDialog::remembered();
    // The bar height and rotation come from the window; everything else, the width too, is the
    // dialog's remembered setting.
    settings.shape.barHeightMm = shape().barHeightMm;
    settings.shape.rotation = shape().rotation;
    auto* dialog = new ExportDialog(*m_symbol.surface, settings, this);
    dialog->setBars(jobs::barHeightOf(*m_kind, {.byLibrary = true}));
    dialog->setSymbology(*m_kind, {.byLibrary = true});
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // The dialog is opened window-modal and deletes itself on close; its result arrives through
    // accepted.
    connect(dialog, &QDialog::accepted, this, [this, dialog] {
        // The dialog's choice is the window's from now on.
        barHeight->setValue(dialog->settings().shape.barHeightMm);
        // A rotation the combo lacks finds -1, and max() turns that into the first entry, 0°.
        rotation->setCurrentIndex(std::max(0, rotation->findData(dialog->settings().shape.rotation)));
        writeExport(dialog->settings());
    });
    dialog->open();
}

void StudioWindow::writeExport(const formats::ExportSettings& settings)
{
    // Remembered first: the next dialog, the copy and shape()'s width all read it back.
    ExportDialog::remember(settings);
    // The data may have changed under a dialog that was opened from code.
    const std::optional<verify::Request> shown = shownSymbol();
    if (!shown)
        return;
    exportShownSymbol(m_platform, this, *m_symbol.surface, settings, *shown,
                      exportFileName(formats::formatSuffix(settings.format)));
}

// Nothing is printed when the printer setup returns false; the printed page is checked here, not
// in the preview.
void StudioWindow::File_Print()
{
    finishDrawing();
    if (!symbolShown())
        return;
    const std::unique_ptr<QPrinter> printer = m_platform.printer();
    if (!m_platform.setUpPrinter(*printer, this))
        return;
    printShown(*printer, true);
}

void StudioWindow::File_PrintPreview()
{
    finishDrawing();
    if (!symbolShown())
        return;
    const std::unique_ptr<QPrinter> printer = m_platform.printer();
    m_platform.previewPrint(*printer, this, [this](QPrinter& pages) { printShown(pages, false); });
}

void StudioWindow::printShown(QPrinter& printer, bool checkPage)
{
    const std::optional<verify::Request> shown = shownSymbol();
    if (!shown)
        return;
    printShownSymbol(m_platform, printer, *m_symbol.surface, *shown, QString(), checkPage, shape());
}

desktop::DragData StudioWindow::dragData()
{
    finishDrawing();
    // A drag with no symbol gives no data but an error, which dragSymbol() shows.
    if (!symbolShown())
        return {nullptr, errors::usageError(tr("There is no symbol to drag."))};
    return dragShownSymbol(m_dragFolder, *m_symbol.surface, exportFileName(QStringLiteral("png")), shape());
}

void StudioWindow::dragSymbol()
{
    desktop::DragData dragged = dragData();
    if (!dragged.mime) {
        message(QMessageBox::Warning, kCaption, tr("The symbol cannot be dragged: ") + dragged.error->text);
        return;
    }
    auto* drag = new QDrag(this);
    // The QDrag takes ownership of the mime data.
    drag->setMimeData(dragged.mime.release());
    const draw::Surface& surface = *m_symbol.surface;
    // The drag picture is the symbol's top-left corner, at most 240 pixels each way.
    drag->setPixmap(QPixmap::fromImage(surface.pixels().copy(0, 0, std::min(surface.imageWidth(), 240),
                                                             std::min(surface.pixels().height(), 240))));
    // Blocks until the symbol is dropped or the drag is given up.
    drag->exec(Qt::CopyAction);
}

void StudioWindow::File_BatchExport()
{
    if (!m_kind)
        return;
    batchExportFromDialog(m_platform, this, tr("Batch Export: %1").arg(QString::fromUtf8(m_kind->title)),
                          [this](const BatchExportRequest& request, const BatchKeepGoing& keepGoing) {
                              // The member below, which fills in the symbology and options chosen
                              // at the time the export runs.
                              runBatchExport(request, keepGoing);
                          });
}

PrintLabelsDialog* StudioWindow::File_PrintLabels()
{
    if (!m_kind)
        return nullptr;
    finishDrawing();
    LabelSymbols symbols;
    // Symbology and options are taken now: changes in the window afterwards do not reach the
    // dialog's labels.
    const zint::Kind* kind = m_kind;
    const zint::Options chosen = options();
    // The dialog's own picture areas: its labels stay this symbology's whatever
    // the window shows meanwhile.
    auto surfaces = std::make_shared<jobs::SymbolSurfaces>();
    // The surfaces are shared with the draw function, so they live as long as any copy of it.
    symbols.draw = [surfaces, kind, chosen](const QString& text) {
        return jobs::drawSymbol(*surfaces, *kind, text, chosen);
    };
    symbols.readBack = verify::lineCheck(*kind);
    // The data box's text is offered only when it drew a symbol.
    if (symbolShown())
        symbols.currentData = data->toPlainText();
    symbols.labelFont = surfaces->picSymbol().Font().family();
    symbols.symbology = labelSymbologyText(*kind, chosen);
    symbols.bars = jobs::barHeightOf(*kind, {.byLibrary = true});
    symbols.barHeightNote = jobs::barHeightNote(*kind, {.byLibrary = true});
    auto* dialog = new PrintLabelsDialog(m_platform, std::move(symbols), this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
    return dialog;
}

jobs::BatchSummary StudioWindow::runBatchExport(const BatchExportRequest& request,
                                                const BatchKeepGoing& keepGoing)
{
    if (!m_kind)
        return {};
    jobs::BatchSettings settings;
    settings.kind = m_kind;
    settings.library = {.options = options(), .byLibrary = true};
    // Read back as written where a decoder reads the symbology; written unread where none does.
    settings.check = verify::lineCheck(*m_kind);
    // The global runBatchExport, not this member: the leading :: keeps it from calling itself.
    return ::runBatchExport(m_platform, request, std::move(settings), keepGoing, this);
}

void StudioWindow::closeEvent(QCloseEvent* event)
{
    // Closing saves; the destructor saves again, for a window that gets no close event.
    saveSettings();
    QMainWindow::closeEvent(event);
}

void StudioWindow::restoreSettings()
{
    Store store;
    // From here until m_restoring is cleared, redraw() returns at once and kindChosen() neither
    // saves nor restores options.
    m_restoring = true;
    restoreGeometry(store.value(QStringLiteral("geometry")).toByteArray());
    view->setZoom(store.value(QStringLiteral("zoom"), 0).toInt());
    // The shape is the window's, whichever symbology takes it.
    barHeight->setValue(store.value(QStringLiteral("barHeightMm"), 0.0).toDouble());
    rotation->setCurrentIndex(
        std::max(0, rotation->findData(store.value(QStringLiteral("rotation"), 0).toInt())));
    const QString name = store.value(QStringLiteral("symbology")).toString();
    // An unknown name chooses nothing, and the constructor falls back to QR Code.
    if (!name.isEmpty())
        choose(name);
    data->setPlainText(store.value(QStringLiteral("data")).toString());
    // Typing goes on from the end of the remembered data, not before it.
    data->moveCursor(QTextCursor::End);
    m_restoring = false;
    // With no symbology chosen, nothing is restored here; the constructor's choose() then reaches
    // kindChosen() with m_restoring clear, which restores that symbology's options.
    if (m_kind)
        restoreKindOptions();
}

void StudioWindow::saveSettings() const
{
    Store store;
    store.setValue(QStringLiteral("geometry"), saveGeometry());
    store.setValue(QStringLiteral("zoom"), view->zoomSetting());
    store.setValue(QStringLiteral("barHeightMm"), barHeight->value());
    store.setValue(QStringLiteral("rotation"), rotation->currentData().toInt());
    // With no symbology, the last one saved stays in the store.
    if (m_kind)
        store.setValue(QStringLiteral("symbology"), QString::fromUtf8(m_kind->name));
    store.setValue(QStringLiteral("data"), data->toPlainText());
    saveKindOptions();
}

// Each symbology keeps its own options: an ECC level of one means nothing to another.
void StudioWindow::saveKindOptions() const
{
    if (!m_kind)
        return;
    Store store;
    store.beginGroup(QStringLiteral("options/") + QString::fromUtf8(m_kind->name));
    for (const QWidget* control : m_optionControls)
        store.setValue(control->objectName(), controlValue(control));
    store.setValue(QStringLiteral("showText"), showText->isChecked());
}

// m_kind must be set. A value never stored reads as "", which a choice finds as its unset entry;
// an empty combo, as for a row not taken, stays as it is. The text shows unless the symbology's
// group says otherwise.
void StudioWindow::restoreKindOptions()
{
    Store store;
    store.beginGroup(QStringLiteral("options/") + QString::fromUtf8(m_kind->name));
    for (QWidget* control : m_optionControls) {
        // Blocked: kindChosen() and restoreSettings() draw once afterwards.
        const QSignalBlocker block(control);
        const QString value = store.value(control->objectName()).toString();
        if (auto* choice = qobject_cast<QComboBox*>(control))
            choice->setCurrentIndex(std::max(choice->findData(value), 0));
        else
            static_cast<QLineEdit*>(control)->setText(value);
    }
    const QSignalBlocker blockText(showText);
    showText->setChecked(store.value(QStringLiteral("showText"), true).toBool());
}

// One window for each owner, found among its direct children; closing deletes it, so the next call
// makes a new one. An existing window is shown, brought out of minimized state, raised and
// activated.
StudioWindow* openStudio(QWidget* owner, Platform& platform)
{
    auto* window = owner->findChild<StudioWindow*>(QString(), Qt::FindDirectChildrenOnly);
    if (!window) {
        window = new StudioWindow(platform, owner);
        window->setAttribute(Qt::WA_DeleteOnClose);
    }
    window->show();
    window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    window->raise();
    window->activateWindow();
    return window;
}

} // namespace studio
