// Print Labels: the sheet, the data and the placing chosen, a preview of the
// page as the PDF has it, then print, preview or save through sheets/ and the
// platform, as the command line's --sheet writes it.
#include "handout/PrintLabels.h"

#include "desktop/Print.h"
#include "handout/Platform.h"

#include <QApplication>
#include <QBoxLayout>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSettings>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTimer>
#include <QTreeWidget>

#include "jobs/SymbolJob.h"
#include "jobs/Symbologies.h"

#include <algorithm>
#include <atomic>
#include <thread>
#include <unordered_set>

namespace {

// The window title, also used as the dialog's name in the window list.
const QString kTitle = QStringLiteral("Print Labels");
// Enough lines to act on; the rest are counted.
constexpr int kNotesShown = 50;

// These are the product tree's column indices, in the order of its header labels. NameColumn also
// holds, as UserRole data, each row's index into catalogue().products().
enum ProductColumn { NameColumn, DescriptionColumn, PaperColumn, SizeColumn, LayoutColumn };
// These are the caption combo's indices, in the order its items are added.
enum CaptionChoice { NoCaption, DataCaption, ColumnsCaption };

// Its own file, as the export settings have: the window's start state does not depend on it.
struct Store : QSettings {
    // Same organisation as the export settings but a separate "labels" file, so the two dialogs'
    // keys cannot collide.
    Store()
        : QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("barcode-generator"),
                    QStringLiteral("labels"))
    {
    }
};

// The range is set before the value because QDoubleSpinBox's default maximum is 99.99, which would
// clip a larger starting value. The widget is made without a parent, and the layout it is put into
// takes ownership.
QDoubleSpinBox* lengthBox(double value, double most = 2000)
{
    auto* box = new QDoubleSpinBox;
    box->setDecimals(2);
    box->setRange(0, most);
    box->setSingleStep(0.5);
    box->setSuffix(QStringLiteral(" mm"));
    box->setValue(value);
    return box;
}

// Both fields stretch equally with the separator label between them, as in "63.5 mm x 38.1 mm".
// The row is returned without a parent, and the form's addRow reparents it.
QWidget* pairOf(QWidget* first, QWidget* second, const QString& between = QStringLiteral("x"))
{
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(first, 1);
    layout->addWidget(new QLabel(between));
    layout->addWidget(second, 1);
    return row;
}

// Six significant digits with trailing zeros dropped: 63.50 gives "63.5" and 66.00 gives "66". Any
// two-decimal value up to 1999.99 fits in six digits, so nothing a length box holds is rounded.
QString number(double value)
{
    return QString::number(value, 'g', 6);
}

// Picks the singular only for exactly one: "1 label", but "0 labels" and "3 labels".
QString countOf(qsizetype n, const char* one, const char* many)
{
    return QStringLiteral("%1 %2").arg(n).arg(QLatin1String(n == 1 ? one : many));
}

} // namespace

// ---------------------------------------------------------------------------

QString labelSymbologyText(const zint::Kind& kind, const linear::Options& asked)
{
    // The options are settled first, so the text names the boxes actually drawn and not those
    // merely asked for.
    const linear::Options drawn = jobs::settleOptions(kind.own, asked).options;
    QStringList shown;
    // Each entry is read against kBoxCaptions at the same position, and only nonzero boxes are
    // named.
    const int boxes[] = {drawn.optimize, drawn.label, drawn.check};
    for (size_t box = 0; box < jobs::kBoxCaptions.size(); ++box)
        if (boxes[box] != 0)
            shown << QString::fromLatin1(jobs::kBoxCaptions[box]);
    const QString title = QString::fromUtf8(kind.title);
    return shown.isEmpty() ? title : QStringLiteral("%1 (%2)").arg(title, shown.join(QStringLiteral(", ")));
}

// The add-on and error correction are named only when the kind offers them and a value is set.
QString labelSymbologyText(const zint::Kind& kind, const zint::Options& options)
{
    QStringList shown;
    if ((kind.options & zint::Addon) && !options.addon.isEmpty())
        shown << QObject::tr("add-on %1").arg(options.addon);
    if ((kind.options & zint::Ecc) && !options.ecc.isEmpty())
        shown << QObject::tr("error correction %1").arg(options.ecc);
    const QStringList sizes = zint::symbolSizes(kind);
    // symbolSize counts from 1, so size 2 shows sizes[1]. 0, or a number beyond the list, adds
    // nothing.
    if (options.symbolSize > 0 && options.symbolSize <= sizes.size())
        shown << QObject::tr("size %1").arg(sizes[options.symbolSize - 1]);
    if (!options.showText)
        shown << QObject::tr("no text");
    const QString title = QString::fromUtf8(kind.title);
    return shown.isEmpty() ? title : QStringLiteral("%1 (%2)").arg(title, shown.join(QStringLiteral(", ")));
}

SheetPreview::SheetPreview(QWidget* parent) : QWidget(parent)
{
    // The minimum keeps a page readable; the size hint asks for more, and Expanding lets the
    // preview take the rest.
    setMinimumSize(240, 300);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

QSize SheetPreview::sizeHint() const
{
    return {420, 540};
}

// Gives the largest rectangle with the page's proportions inside the widget less an 8-pixel
// margin, centred. For example, a 420x540 widget leaves 404x524, and A4 at 210x297 mm scales by
// min(1.924, 1.764) = 1.764, giving 371x524 at (25, 8). It is empty with no layout or with a page
// of no size.
QRectF SheetPreview::pageRect() const
{
    if (!m_layout)
        return {};
    const QSizeF page = m_layout->sheet().pageMm;
    if (page.isEmpty())
        return {};
    constexpr int kAround = 8;
    const QRectF room = QRectF(rect()).adjusted(kAround, kAround, -kAround, -kAround);
    const double scale = std::min(room.width() / page.width(), room.height() / page.height());
    const QSizeF size = page * scale;
    // Whole pixels, so that the outlines fall on the pixels the image has them at.
    return QRectF(QPointF(std::round(room.center().x() - size.width() / 2),
                          std::round(room.center().y() - size.height() / 2)),
                  QSizeF(std::round(size.width()), std::round(size.height())));
}

// The image is made at device pixels, area times the pixel ratio, and the painter is scaled by
// 1/ratio so that painting works in those device pixels. The dpi is then image pixels per page
// inch: 371 pixels across 210 mm (8.27 in) at ratio 1 is about 44.9 dpi. A null layout just clears
// the image.
sheets::PaintResult SheetPreview::setPage(const sheets::SheetLayout* layout, int page)
{
    m_layout = layout;
    m_page = page;
    m_image = QImage();
    sheets::PaintResult result;
    const QRectF area = pageRect();
    if (layout && !area.isEmpty()) {
        const double ratio = devicePixelRatioF();
        m_image = QImage((area.size() * ratio).toSize(), QImage::Format_RGB32);
        m_image.fill(Qt::white);
        m_image.setDevicePixelRatio(ratio);
        const double dpi = m_image.width() / (layout->sheet().pageMm.width() / formats::kMmPerInch);
        QPainter painter(&m_image);
        painter.scale(1 / ratio, 1 / ratio);
        sheets::PaintOptions options;
        options.barHeightNote = barHeightNote;
        options.outlines = true;
        // Fitted as the PDF fits them, so the preview shows the sheet Save as PDF writes.
        options.exactModule = true;
        options.checkDpi = sheets::kSheetDpi;
        // The result is returned so that showPage can list this page's empty labels and warnings.
        result = sheets::paintPage(painter, *layout, page, dpi, dpi, options);
    }
    update();
    return result;
}

void SheetPreview::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // While frozen, during a PDF written on the worker, a resize keeps the old image and does not
    // paint from the layout in use.
    if (m_layout && !m_frozen)
        setPage(m_layout, m_page);
}

void SheetPreview::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // The Mid palette colour around the page follows the theme.
    painter.fillRect(rect(), palette().color(QPalette::Mid));
    if (m_image.isNull())
        return;
    const QRectF area = pageRect();
    // A shadow: the page stands out from the background in any theme.
    painter.fillRect(area.translated(3, 3), QColor(0, 0, 0, 60));
    painter.drawImage(area.topLeft(), m_image);
}

// ---------------------------------------------------------------------------

const sheets::Catalogue& PrintLabelsDialog::catalogue()
{
    // Loaded once, on the first call, and shared by every dialog for the rest of the run.
    static const sheets::Catalogue loaded = sheets::Catalogue::load();
    return loaded;
}

PrintLabelsDialog::PrintLabelsDialog(Platform& platform, LabelSymbols symbols, QWidget* parent)
    : QDialog(parent), m_platform(platform), m_symbols(std::move(symbols))
{
    setWindowTitle(kTitle);
    setObjectName(QStringLiteral("printLabels"));

    // With no symbology named, the label stays empty.
    symbologyText =
        new QLabel(m_symbols.symbology.isEmpty() ? QString() : tr("Labels of %1").arg(m_symbols.symbology));
    symbologyText->setObjectName(QStringLiteral("labelSymbology"));
    symbologyText->setWordWrap(true);
    auto* left = new QVBoxLayout;
    left->addWidget(symbologyText);
    left->addWidget(buildSheetBox(), 3);
    left->addWidget(buildDataBox(), 2);
    left->addWidget(buildPlacingBox());
    auto* columnsLayout = new QHBoxLayout;
    columnsLayout->addLayout(left, 3);
    columnsLayout->addLayout(buildPreviewColumn(), 2);
    auto* whole = new QVBoxLayout(this);
    whole->addLayout(columnsLayout, 1);
    whole->addLayout(buildButtons());

    // Single-shot and restarted by each change, so a burst of typing gives one refresh, 200 ms
    // after the last key.
    m_refreshTimer = new QTimer(this);
    m_refreshTimer->setSingleShot(true);
    m_refreshTimer->setInterval(200);
    connect(m_refreshTimer, &QTimer::timeout, this, &PrintLabelsDialog::refresh);

    // restore runs before connectControls, so restoring fields schedules no refreshes. One refresh
    // then runs synchronously, giving the dialog a preview as it opens.
    restore();
    connectControls();
    updateEnabled();
    refresh();
    // The size is 1180x780, or 95% of the screen's free area if that is smaller.
    const QSize room = screen() ? screen()->availableGeometry().size() * 0.95 : QSize(1180, 780);
    resize(std::min(1180, room.width()), std::min(780, room.height()));
}

// The sheet: a product, or one the data set lacks.
QGroupBox* PrintLabelsDialog::buildSheetBox()
{
    useProduct = new QRadioButton(tr("Label &product"));
    useCustom = new QRadioButton(tr("C&ustom sheet"));
    // Product is the default; restore may switch to Custom.
    useProduct->setChecked(true);
    // Page 0 is the product list and page 1 the custom form, matching the index updateEnabled
    // sets.
    m_sheetPages = new QStackedWidget;
    m_sheetPages->addWidget(buildProductPage());
    m_sheetPages->addWidget(buildCustomPage());
    auto* sheetBox = new QGroupBox(tr("Sheet"));
    auto* sheetLayout = new QVBoxLayout(sheetBox);
    auto* sheetChoice = new QHBoxLayout;
    sheetChoice->addWidget(useProduct);
    sheetChoice->addWidget(useCustom);
    sheetChoice->addStretch();
    sheetLayout->addLayout(sheetChoice);
    sheetLayout->addWidget(m_sheetPages);
    return sheetBox;
}

QWidget* PrintLabelsDialog::buildProductPage()
{
    search = new QLineEdit;
    search->setPlaceholderText(tr("Search by brand, part or description, e.g. 5160"));
    search->setClearButtonEnabled(true);
    products = new QTreeWidget;
    products->setHeaderLabels({tr("Product"), tr("Description"), tr("Paper"), tr("Label"), tr("Layout")});
    products->setRootIsDecorated(false);
    products->setUniformRowHeights(true);
    products->setAlternatingRowColors(true);
    products->header()->setStretchLastSection(false);
    products->setSelectionMode(QAbstractItemView::SingleSelection);
    // The list is filled before the search is connected, and filterProducts later hides rows
    // without rebuilding them.
    fillProducts();
    auto* productPage = new QWidget;
    auto* productLayout = new QVBoxLayout(productPage);
    productLayout->setContentsMargins(0, 0, 0, 0);
    productLayout->addWidget(search);
    productLayout->addWidget(products);
    return productPage;
}

QWidget* PrintLabelsDialog::buildCustomPage()
{
    customPage = new QComboBox;
    // Editable, so a size such as 100x150 can be typed. The text goes into customSpec's page= as
    // written.
    customPage->setEditable(true);
    customPage->addItems({QStringLiteral("A4"), QStringLiteral("US Letter"), QStringLiteral("US Legal"),
                          QStringLiteral("A5"), QStringLiteral("A6")});
    customPage->setToolTip(tr("A paper size, or WIDTHxHEIGHT in mm"));
    // The custom defaults describe a 3 x 7 sheet of 21 labels, 63.5 x 38.1 mm, on A4.
    labelWidth = lengthBox(63.5);
    labelHeight = lengthBox(38.1);
    columns = new QSpinBox;
    columns->setRange(1, 100);
    columns->setValue(3);
    rows = new QSpinBox;
    rows->setRange(1, 100);
    rows->setValue(7);
    firstLeft = lengthBox(7.2);
    firstTop = lengthBox(15.1);
    pitchAcross = lengthBox(66);
    pitchDown = lengthBox(38.1);
    roundLabels = new QCheckBox(tr("R&ound labels (the width is the diameter)"));
    auto* customForm = new QWidget;
    auto* form = new QFormLayout(customForm);
    form->setContentsMargins(0, 0, 0, 0);
    form->addRow(tr("P&age:"), customPage);
    form->addRow(tr("Label si&ze:"), pairOf(labelWidth, labelHeight));
    form->addRow(tr("Colu&mns x rows:"), pairOf(columns, rows));
    form->addRow(tr("First label a&t:"), pairOf(firstLeft, firstTop));
    form->addRow(tr("Pitc&h across x down:"), pairOf(pitchAcross, pitchDown));
    form->addRow(roundLabels);
    return customForm;
}

QGroupBox* PrintLabelsDialog::buildDataBox()
{
    fromCurrent = new QRadioButton(tr("Current s&ymbol"));
    fromLines = new QRadioButton(tr("&Lines"));
    fromCsv = new QRadioButton(tr("C&SV"));
    pasted = new QPlainTextEdit;
    pasted->setPlaceholderText(tr("One item a line (or CSV records), or choose a file below"));
    pasted->setMaximumHeight(90);
    file = new QLineEdit;
    file->setPlaceholderText(tr("A text or CSV file; empty for the text above"));
    m_browse = new QPushButton(tr("&Browse..."));
    header = new QCheckBox(tr("&First row names the columns"));
    // Defaults to the first column; refresh also reads a blank field as "1".
    dataColumn = new QLineEdit(QStringLiteral("1"));
    dataColumn->setToolTip(tr("The column of the data: its number (1 is the first) or its header's name"));
    captionColumns = new QLineEdit;
    captionColumns->setToolTip(tr("The caption's columns, by number or header name, separated by commas"));
    auto* dataBox = new QGroupBox(tr("Data"));
    auto* dataLayout = new QVBoxLayout(dataBox);
    auto* dataChoice = new QHBoxLayout;
    dataChoice->addWidget(fromCurrent);
    dataChoice->addWidget(fromLines);
    dataChoice->addWidget(fromCsv);
    dataChoice->addStretch();
    dataLayout->addLayout(dataChoice);
    dataLayout->addWidget(pasted);
    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(file, 1);
    fileRow->addWidget(m_browse);
    dataLayout->addLayout(fileRow);
    auto* csvForm = new QFormLayout;
    csvForm->addRow(header);
    csvForm->addRow(tr("Data colu&mn:"), dataColumn);
    csvForm->addRow(tr("Ca&ption columns:"), captionColumns);
    dataLayout->addLayout(csvForm);
    // Without current data, "Current symbol" cannot be chosen and Lines is picked; restore keeps
    // to this.
    if (m_symbols.currentData.isEmpty()) {
        fromCurrent->setEnabled(false);
        fromCurrent->setToolTip(tr("The window shows no symbol"));
        fromLines->setChecked(true);
    } else {
        fromCurrent->setChecked(true);
    }
    return dataBox;
}

QGroupBox* PrintLabelsDialog::buildPlacingBox()
{
    firstLabel = new QSpinBox;
    firstLabel->setRange(1, sheets::kMostFirstLabel);
    firstLabel->setToolTip(tr("Start a partly used sheet at this label: across, then down"));
    copies = new QSpinBox;
    copies->setRange(1, sheets::kMostCopies);
    copies->setToolTip(tr("Labels each symbol fills"));
    caption = new QComboBox;
    caption->addItems({tr("None"), tr("The data"), tr("CSV columns")});
    badLines = new QComboBox;
    badLines->addItems({tr("Leave its label empty"), tr("Skip it: the next takes its label")});
    // As the command line's --height and --rotate: what is asked wins over
    // what the label would choose.
    barHeight = new QDoubleSpinBox;
    barHeight->setRange(0, 500);
    barHeight->setDecimals(1);
    barHeight->setSuffix(tr(" mm"));
    barHeight->setSpecialValueText(tr("Automatic"));
    barHeight->setToolTip(
        tr("The bars' height, without their text; Automatic shortens them on a short label"));
    // A matrix symbol greys the field, and refresh sends 0 for it whatever the box shows.
    if (m_symbols.bars == jobs::BarHeight::None) {
        barHeight->setEnabled(false);
        barHeight->setToolTip(tr("A matrix symbol has no bars: its module alone sizes it"));
    }
    rotation = new QComboBox;
    // Index 0 is Automatic and becomes -1 in refresh. Indices 1 to 4 become (index - 1) * 90, so
    // "180°", at index 3, gives 180.
    rotation->addItems({tr("Automatic"), tr("0°"), tr("90°"), tr("180°"), tr("270°")});
    rotation->setToolTip(tr("Automatic turns the symbol on a tall, narrow label where that makes it larger"));
    auto* placeBox = new QGroupBox(tr("Labels"));
    auto* placeForm = new QFormLayout(placeBox);
    placeForm->addRow(tr("F&irst label:"), firstLabel);
    placeForm->addRow(tr("Cop&ies of each:"), copies);
    placeForm->addRow(tr("Capt&ion:"), caption);
    placeForm->addRow(tr("A bad li&ne:"), badLines);
    placeForm->addRow(tr("Bar hei&ght:"), barHeight);
    placeForm->addRow(tr("Rotation, clock&wise:"), rotation);
    return placeBox;
}

// The preview and what was found.
QLayout* PrintLabelsDialog::buildPreviewColumn()
{
    preview = new SheetPreview;
    // The note is copied once, here; the preview passes it to paintPage on each page.
    preview->barHeightNote = m_symbols.barHeightNote;
    previousPage = new QPushButton(tr("< P&revious"));
    nextPage = new QPushButton(tr("N&ext >"));
    pageText = new QLabel;
    pageText->setAlignment(Qt::AlignCenter);
    notes = new QPlainTextEdit;
    notes->setReadOnly(true);
    notes->setMaximumHeight(120);
    notes->setObjectName(QStringLiteral("labelNotes"));
    auto* right = new QVBoxLayout;
    right->addWidget(preview, 1);
    auto* nav = new QHBoxLayout;
    nav->addWidget(previousPage);
    nav->addWidget(pageText, 1);
    nav->addWidget(nextPage);
    right->addLayout(nav);
    right->addWidget(notes);
    return right;
}

QLayout* PrintLabelsDialog::buildButtons()
{
    printButton = new QPushButton(tr("&Print..."));
    previewButton = new QPushButton(tr("Print Pre&view..."));
    pdfButton = new QPushButton(tr("Save as P&DF..."));
    // Close gives rejected, which leads to done(), so the choices are remembered on closing too.
    m_buttons = new QDialogButtonBox(QDialogButtonBox::Close);
    m_buttons->addButton(printButton, QDialogButtonBox::ActionRole);
    m_buttons->addButton(previewButton, QDialogButtonBox::ActionRole);
    m_buttons->addButton(pdfButton, QDialogButtonBox::ActionRole);
    auto* row = new QVBoxLayout;
    row->addWidget(m_buttons);
    return row;
}

void PrintLabelsDialog::connectControls()
{
    // Each change only restarts the refresh timer. Radio buttons react only when toggled on,
    // because switching an exclusive group toggles two buttons.
    const auto changed = [this] { scheduleRefresh(); };
    // The search itself schedules no refresh. filterProducts only does so indirectly, when it
    // changes the current item and currentItemChanged fires.
    connect(search, &QLineEdit::textChanged, this, &PrintLabelsDialog::filterProducts);
    connect(products, &QTreeWidget::currentItemChanged, this, changed);
    for (QRadioButton* button : {useProduct, useCustom, fromCurrent, fromLines, fromCsv})
        connect(button, &QRadioButton::toggled, this, [this, changed](bool on) {
            if (on) {
                updateEnabled();
                changed();
            }
        });
    for (QDoubleSpinBox* box : {labelWidth, labelHeight, firstLeft, firstTop, pitchAcross, pitchDown})
        connect(box, &QDoubleSpinBox::valueChanged, this, changed);
    for (QSpinBox* box : {columns, rows, firstLabel, copies})
        connect(box, &QSpinBox::valueChanged, this, changed);
    connect(customPage, &QComboBox::currentTextChanged, this, changed);
    connect(roundLabels, &QCheckBox::toggled, this, changed);
    connect(header, &QCheckBox::toggled, this, changed);
    connect(pasted, &QPlainTextEdit::textChanged, this, changed);
    for (QLineEdit* edit : {file, dataColumn, captionColumns})
        connect(edit, &QLineEdit::textChanged, this, changed);
    connect(caption, &QComboBox::currentIndexChanged, this, changed);
    connect(badLines, &QComboBox::currentIndexChanged, this, changed);
    connect(rotation, &QComboBox::currentIndexChanged, this, changed);
    connect(barHeight, &QDoubleSpinBox::valueChanged, this, changed);
    connect(m_browse, &QPushButton::clicked, this, &PrintLabelsDialog::chooseFile);
    // showPage clamps the page, so Previous on the first page stays there.
    connect(previousPage, &QPushButton::clicked, this, [this] { showPage(m_page - 1); });
    connect(nextPage, &QPushButton::clicked, this, [this] { showPage(m_page + 1); });
    connect(printButton, &QPushButton::clicked, this, &PrintLabelsDialog::print);
    connect(previewButton, &QPushButton::clicked, this, &PrintLabelsDialog::printPreview);
    connect(pdfButton, &QPushButton::clicked, this, &PrintLabelsDialog::saveAsPdf);
    connect(m_buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    // Enter in the search box or a field must not start printing.
    for (QPushButton* button : findChildren<QPushButton*>())
        button->setAutoDefault(false);
}

PrintLabelsDialog::~PrintLabelsDialog() = default;

// Adds one row per catalogue product, in catalogue order. The index kept in each row ties it back
// to catalogue().products() however the search hides rows.
void PrintLabelsDialog::fillProducts()
{
    const std::vector<sheets::Product>& list = catalogue().products();
    QList<QTreeWidgetItem*> items;
    items.reserve(qsizetype(list.size()));
    for (size_t i = 0; i < list.size(); ++i) {
        const sheets::Product& product = list[i];
        QString description = product.description;
        if (!product.equivalentOf.isEmpty())
            description += tr(" (as %1)").arg(product.equivalentOf);
        QStringList columnsText{product.name(), description};
        // An unsupported product shows its reason in the Layout column in place of the label size
        // and layout.
        if (product.supported())
            columnsText << product.sheet.paperName << product.sheet.labelSizeText()
                        << product.sheet.layoutText();
        else
            columnsText << product.sheet.paperName << QString()
                        << tr("Not supported: %1").arg(product.unsupported);
        auto* item = new QTreeWidgetItem(columnsText);
        item->setData(NameColumn, Qt::UserRole, qulonglong(i));
        if (!product.supported()) {
            // Listed, so that a search for it says why, but it cannot be chosen.
            item->setFlags(item->flags() & ~(Qt::ItemIsEnabled | Qt::ItemIsSelectable));
            item->setToolTip(LayoutColumn, product.unsupported);
        }
        items << item;
    }
    products->addTopLevelItems(items);
    // Sized to content first, then the name is capped and the description stretched to fill what
    // is left.
    for (int c : {NameColumn, PaperColumn, SizeColumn, LayoutColumn})
        products->resizeColumnToContents(c);
    // A few products have long names; the rest would leave the column half empty.
    products->setColumnWidth(NameColumn, std::min(products->columnWidth(NameColumn), 170));
    // The description takes what the other columns leave: the layout stays in view.
    products->header()->setSectionResizeMode(DescriptionColumn, QHeaderView::Stretch);
    // With no products, the catalogue's load error is shown where the search hint would be.
    if (list.empty())
        search->setPlaceholderText(tr("No label products: %1").arg(catalogue().error()));
}

void PrintLabelsDialog::filterProducts()
{
    // search() returns pointers into products(), so subtracting data() gives each one's index: the
    // third product gives 2. That index is the one fillProducts stored in the row.
    const std::vector<const sheets::Product*> found = catalogue().search(search->text());
    const sheets::Product* first = catalogue().products().data();
    std::unordered_set<size_t> shown;
    for (const sheets::Product* product : found)
        shown.insert(size_t(product - first));
    for (int i = 0; i < products->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = products->topLevelItem(i);
        item->setHidden(!shown.contains(size_t(item->data(NameColumn, Qt::UserRole).toULongLong())));
    }
    // The choice follows the search when the chosen product is no longer listed.
    if (QTreeWidgetItem* current = products->currentItem(); !current || current->isHidden()) {
        // The first visible row that can be selected becomes current; if there is none, current
        // becomes null and chosenSheet asks for a product.
        for (int i = 0; i < products->topLevelItemCount(); ++i) {
            QTreeWidgetItem* item = products->topLevelItem(i);
            if (!item->isHidden() && (item->flags() & Qt::ItemIsSelectable)) {
                products->setCurrentItem(item);
                return;
            }
        }
        products->setCurrentItem(nullptr);
    }
}

// Matches the name without regard to case, only among visible, selectable rows, so a product
// hidden by the search returns false.
bool PrintLabelsDialog::selectProduct(const QString& name)
{
    for (int i = 0; i < products->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = products->topLevelItem(i);
        if (item->text(NameColumn).compare(name, Qt::CaseInsensitive) == 0 && !item->isHidden() &&
            (item->flags() & Qt::ItemIsSelectable)) {
            products->setCurrentItem(item);
            products->scrollToItem(item);
            return true;
        }
    }
    return false;
}

void PrintLabelsDialog::updateEnabled()
{
    // The custom form shows only for Custom sheet. The text and file fields are enabled for Lines
    // and CSV, and the header and column fields for CSV alone.
    m_sheetPages->setCurrentIndex(useCustom->isChecked() ? 1 : 0);
    const bool fromText = !fromCurrent->isChecked();
    pasted->setEnabled(fromText);
    file->setEnabled(fromText);
    const bool csv = fromCsv->isChecked();
    for (QWidget* w : std::initializer_list<QWidget*>{header, dataColumn, captionColumns})
        w->setEnabled(csv);
    // Columns are a CSV's alone.
    if (!csv && caption->currentIndex() == ColumnsCaption)
        caption->setCurrentIndex(DataCaption);
}

void PrintLabelsDialog::scheduleRefresh()
{
    // start() restarts a running timer, so the refresh waits for 200 ms of quiet.
    m_refreshTimer->start();
}

// The chooser starts from the path already typed. A cancelled choice changes nothing.
void PrintLabelsDialog::chooseFile()
{
    const QString path = m_platform.openFileName(this, tr("Data for the labels"), file->text(),
                                                 tr("Text and CSV files (*.txt *.csv);;All files (*)"));
    if (path.isEmpty())
        return;
    file->setText(path);
    // A .csv file selects CSV. Any other file moves the source from Current symbol to Lines, but
    // leaves CSV as it is if CSV was chosen.
    if (path.endsWith(QLatin1String(".csv"), Qt::CaseInsensitive))
        fromCsv->setChecked(true);
    else if (fromCurrent->isChecked())
        fromLines->setChecked(true);
}

// Each arg() fills the lowest-numbered placeholder still open, so %1–%3, %4, %5 and %6–%9 are
// filled in turn. The defaults give
// "page=A4,label=63.5x38.1,grid=3x7,first=7.2x15.1,pitch=66x38.1".
QString PrintLabelsDialog::customSpec() const
{
    // A round label uses its width for both sides: 50 mm gives label=50x50 and ",round".
    const bool round = roundLabels->isChecked();
    QString spec = QStringLiteral("page=%1,label=%2x%3,grid=%4x%5,first=%6x%7,pitch=%8x%9")
                       .arg(customPage->currentText().trimmed(), number(labelWidth->value()),
                            number(round ? labelWidth->value() : labelHeight->value()))
                       .arg(columns->value())
                       .arg(rows->value())
                       .arg(number(firstLeft->value()), number(firstTop->value()),
                            number(pitchAcross->value()), number(pitchDown->value()));
    if (round)
        spec += QStringLiteral(",round");
    return spec;
}

// `error` must point to a string: it is written whenever no sheet is returned.
std::optional<sheets::Sheet> PrintLabelsDialog::chosenSheet(QString* error) const
{
    if (useProduct->isChecked()) {
        const QTreeWidgetItem* item = products->currentItem();
        if (!item || item->isHidden()) {
            *error = tr("Choose a label product, or a custom sheet.");
            return std::nullopt;
        }
        const sheets::Product& product =
            catalogue().products()[size_t(item->data(NameColumn, Qt::UserRole).toULongLong())];
        if (!product.supported()) {
            *error = tr("%1 cannot be printed: %2").arg(product.name(), product.unsupported);
            return std::nullopt;
        }
        return product.sheet;
    }
    // The command line's form, so that its checks are the dialog's.
    const QString spec = customSpec();
    // Parsing checks the text and makeSheet checks the geometry. Each gives its own error.
    const sheets::CustomSheetParse parsed = sheets::parseCustomSheet(spec);
    if (!parsed.custom) {
        *error = parsed.error->text;
        return std::nullopt;
    }
    sheets::SheetResult made = sheets::makeSheet(*parsed.custom);
    if (!made.ok()) {
        *error = made.error->text;
        return std::nullopt;
    }
    return std::move(made.sheet);
}

void PrintLabelsDialog::refresh()
{
    // The layout is in use on the worker making the sheet: made again after it.
    if (m_busy) {
        scheduleRefresh();
        return;
    }
    // A refresh called directly, as layoutReady does, cancels the pending one.
    m_refreshTimer->stop();
    QStringList found;
    // The preview keeps no pointer into a layout about to go.
    preview->setPage(nullptr, 0);
    m_layout.reset();
    // Notes from the last print or save describe the old layout, so they go with it.
    m_checkNotes.clear();
    // Printing, preview and PDF are enabled only with a layout free of errors. showPage repaints
    // the preview from the new layout.
    const auto finish = [&] {
        const bool printable = m_layout && !m_layout->error();
        for (QPushButton* button : {printButton, previewButton, pdfButton})
            button->setEnabled(printable);
        m_layoutNotes = found;
        showPage(m_page);
    };

    QString error;
    std::optional<sheets::Sheet> sheet = chosenSheet(&error);
    if (!sheet) {
        found << error;
        finish();
        return;
    }

    sheets::SourceOptions source;
    source.csv = fromCsv->isChecked();
    source.header = source.csv && header->isChecked();
    // A blank column means the first one.
    source.column = jobs::CsvColumn::parse(
        dataColumn->text().trimmed().isEmpty() ? QStringLiteral("1") : dataColumn->text().trimmed());
    // Caption columns are read only for CSV; empty or blank pieces between commas are skipped.
    if (source.csv)
        for (const QString& column : captionColumns->text().split(QLatin1Char(','), Qt::SkipEmptyParts))
            if (!column.trimmed().isEmpty())
                source.captionColumns.push_back(jobs::CsvColumn::parse(column.trimmed()));
    switch (caption->currentIndex()) {
    case DataCaption: source.caption = sheets::CaptionSource::Data; break;
    case ColumnsCaption:
        // Columns chosen but none named gives no caption, plus a note; the sheet is still laid
        // out.
        source.caption =
            source.captionColumns.empty() ? sheets::CaptionSource::None : sheets::CaptionSource::Columns;
        if (source.captionColumns.empty())
            found << tr("Name the caption's columns, or choose another caption.");
        break;
    default: source.caption = sheets::CaptionSource::None; break;
    }
    // Columns are passed only when the caption uses them.
    if (source.caption != sheets::CaptionSource::Columns)
        source.captionColumns.clear();

    sheets::LabelSource labels;
    if (fromCurrent->isChecked()) {
        labels = sheets::fromData(m_symbols.currentData, source);
    } else if (const QString path = file->text().trimmed(); !path.isEmpty()) {
        // Typed, not chosen: a device (/dev/zero), a pipe or a folder would be
        // read without end, or never.
        const QFileInfo info(path);
        // Missing files fall through to the open, which reports them as unreadable. Only a
        // readable regular file within the size limit is read, on the worker thread; `labels` and
        // `input` stay valid there because offThread waits for it.
        QFile input(path);
        if (info.exists() && !info.isFile())
            labels.error =
                errors::ioError(tr("%1 is not a file of lines.").arg(QDir::toNativeSeparators(path)));
        else if (info.size() > sheets::kMostInputBytes)
            labels.error = errors::refusedData(tr("%1 is larger than %2 MB, the most a sheet reads.")
                                                   .arg(QDir::toNativeSeparators(path))
                                                   .arg(sheets::kMostInputBytes / (1024 * 1024)));
        else if (!input.open(QIODevice::ReadOnly))
            labels.error = errors::ioError(
                tr("%1 cannot be read: %2").arg(QDir::toNativeSeparators(path), input.errorString()));
        else
            offThread([&] { labels = sheets::fromDevice(input, source); });
    } else {
        // The pasted text is read on this thread.
        labels = sheets::fromText(pasted->toPlainText(), source);
    }
    std::vector<sheets::LabelItem> items;
    if (labels.ok()) {
        // A failed source still lays out a sheet, with no items, so the error shows beside an
        // empty page.
        items = std::move(labels.items);
    } else {
        found << labels.error->text;
    }

    sheets::LayoutOptions options;
    options.firstLabel = firstLabel->value();
    options.copies = copies->value();
    // Matrix symbols get 0 whatever the box shows.
    options.barHeightMm = m_symbols.bars == jobs::BarHeight::None ? 0 : barHeight->value();
    options.libraryBars = m_symbols.bars;
    options.rotation = rotation->currentIndex() == 0 ? -1 : (rotation->currentIndex() - 1) * 90;
    options.badLines = badLines->currentIndex() == 1 ? sheets::BadLines::Skip : sheets::BadLines::Empty;
    options.captionFont = sheets::captionFont(m_symbols.labelFont);
    // The layout is built on the worker, and the sheet and items move into it. offThread returns
    // only after m_layout is set, so it is never null below.
    offThread([&] {
        m_layout = std::make_unique<sheets::SheetLayout>(
            std::move(*sheet), std::move(items), std::vector<sheets::BadItem>{}, options, m_symbols.draw);
    });
    for (const sheets::BadItem& item : m_layout->bad())
        found << item.message;
    // A layout error comes first, or otherwise a summary such as "21 labels on 1 page.". When the
    // source failed, its error is already first and neither is added.
    if (const std::optional<errors::Error> why = m_layout->error(); why && labels.ok())
        found.prepend(why->text);
    else if (labels.ok())
        found.prepend(tr("%1 on %2.")
                          .arg(countOf(m_layout->labelCount(), "label", "labels"),
                               countOf(m_layout->pageCount(), "page", "pages")));
    finish();
}

void PrintLabelsDialog::showPage(int page)
{
    // At least one page is counted, so a missing or empty layout shows "Page 1 of 1". Asking for
    // page 5 of 3 shows page 3.
    const int pages = m_layout ? std::max(1, m_layout->pageCount()) : 1;
    m_page = std::clamp(page, 0, pages - 1);
    const sheets::PaintResult painted = preview->setPage(m_layout.get(), m_page);
    pageText->setText(tr("Page %1 of %2").arg(m_page + 1).arg(pages));
    previousPage->setEnabled(m_page > 0);
    nextPage->setEnabled(m_page + 1 < pages);
    // Notes are shown in order: the layout's, then this page's empty labels and warnings, then
    // those of the last print or save.
    showNotes(m_layoutNotes + sheets::groupedNotes(painted.empty) + sheets::groupedNotes(painted.warnings) +
              m_checkNotes);
}

void PrintLabelsDialog::showNotes(const QStringList& found)
{
    // 70 notes show the first 50 and "and 20 more".
    QStringList shown = found.mid(0, kNotesShown);
    if (found.size() > kNotesShown)
        shown << tr("and %1 more").arg(found.size() - kNotesShown);
    notes->setPlainText(shown.join(QLatin1Char('\n')));
}

void PrintLabelsDialog::report(const QString& title, const sheets::PaintResult& result, const QString& done)
{
    // An error goes both to the notes and to a warning box; nothing else is reported then.
    if (!result.ok()) {
        m_checkNotes = {result.error->text};
        showPage(m_page);
        m_platform.message(QMessageBox::Warning, title, result.error->text, QMessageBox::Ok);
        return;
    }
    QStringList unread;
    for (const sheets::LabelNote& note : result.unread)
        unread << note.text();
    // The warnings of painting are the preview's, page by page.
    QStringList found{done + QLatin1Char('.')};
    // The scan check line appears only when read-back is on, whose unread list is then filled.
    if (m_symbols.readBack)
        found << (unread.isEmpty()
                      ? tr("Scan check: all %1 read back.").arg(countOf(result.labels, "label", "labels"))
                      : tr("Scan check: %1 of %2 do not read back:")
                            .arg(unread.size())
                            .arg(countOf(result.labels, "label", "labels")));
    found << unread;
    // Kept under the layout's notes while the pages are looked through.
    m_checkNotes = found;
    showPage(m_page);
    // The message box lists at most ten labels, then counts the rest.
    const auto firstTen = [](const QStringList& labels) {
        QStringList listed = labels.mid(0, 10);
        if (labels.size() > 10)
            listed << tr("and %1 more").arg(labels.size() - 10);
        return listed.join(QLatin1Char('\n'));
    };
    QStringList said;
    // Their data is on no label: as a bad line's, it is lost unless printed again.
    if (const QStringList empty = sheets::groupedNotes(result.empty); !empty.isEmpty())
        said << tr("These labels were left empty:\n%1").arg(firstTen(empty));
    if (!unread.isEmpty())
        said << tr("A standard decoder does not read these labels as their data:\n%1").arg(firstTen(unread));
    // A box appears only when labels were left empty or did not read back; otherwise the notes
    // alone say it was done.
    if (!said.isEmpty())
        m_platform.message(QMessageBox::Warning, title,
                           tr("%1, but:\n\n%2").arg(done, said.join(QStringLiteral("\n\n"))),
                           QMessageBox::Ok);
}

bool PrintLabelsDialog::layoutReady()
{
    // Refreshes now, without waiting for the timer, so that what is printed matches the controls
    // as they stand.
    refresh();
    return m_layout && !m_layout->error();
}

// Called only after layoutReady, so m_layout is set. The printer gets the sheet's page layout and
// name.
std::unique_ptr<QPrinter> PrintLabelsDialog::sheetPrinter() const
{
    std::unique_ptr<QPrinter> printer = m_platform.printer();
    printer->setPageLayout(sheets::pageLayout(m_layout->sheet()));
    printer->setDocName(m_layout->sheet().name);
    return printer;
}

void PrintLabelsDialog::print()
{
    if (!layoutReady())
        return;
    const std::unique_ptr<QPrinter> printer = sheetPrinter();
    // A cancelled print dialog returns before anything is remembered or reported.
    if (!m_platform.setUpPrinter(*printer, this))
        return;
    sheets::PaintOptions options;
    options.readBack = m_symbols.readBack;
    options.barHeightNote = m_symbols.barHeightNote;
    // Read-back is checked at the printer's own resolution.
    options.checkDpi = printer->resolution();
    sheets::PaintResult result;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The pages are painted on this thread under a wait cursor. An error from printPages replaces
    // the one from painting.
    std::optional<errors::Error> error = desktop::printPages(*printer, [&](QPagedPaintDevice& device) {
        result = sheets::paintSheet(device, *m_layout, options);
        return result.error;
    });
    QApplication::restoreOverrideCursor();
    if (error)
        result.error = std::move(error);
    remember();
    report(tr("Print Labels"), result, tr("The labels were printed"));
}

void PrintLabelsDialog::printPreview()
{
    if (!layoutReady())
        return;
    const std::unique_ptr<QPrinter> printer = sheetPrinter();
    // The preview may call this many times; default options mean no read-back, so failures reach
    // only a message box.
    m_platform.previewPrint(*printer, this, [this](QPrinter& pages) {
        // Printing from the preview comes here too, to a PDF file as well,
        // which must be whole or absent as one printed from the dialog is; a
        // failure is said there.
        sheets::PaintResult result;
        const std::optional<errors::Error> error = desktop::printPages(pages, [&](QPagedPaintDevice& device) {
            result = sheets::paintSheet(device, *m_layout, {});
            return result.error;
        });
        if (error)
            m_platform.message(QMessageBox::Warning, tr("Print Labels"), error->text, QMessageBox::Ok);
    });
    // The choices are remembered once previewPrint returns.
    remember();
}

void PrintLabelsDialog::saveAsPdf()
{
    if (!layoutReady())
        return;
    // The PDF folder is kept apart from the data file; the first time it is the current directory.
    const QString folder =
        Store().value(QStringLiteral("pdfFolder"), m_platform.currentDirectory()).toString();
    const QString proposed = QDir(folder).filePath(QStringLiteral("labels.pdf"));
    QString path = m_platform.saveFileName(this, tr("Save Labels as PDF"), proposed, tr("PDF files (*.pdf)"));
    if (path.isEmpty())
        return;
    // The suffix is added only when there is none: "labels" becomes "labels.pdf", while
    // "labels.old" stays as typed.
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".pdf");
    Store().setValue(QStringLiteral("pdfFolder"), QFileInfo(path).absolutePath());
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const sheets::PaintResult result = writePdf(path);
    QApplication::restoreOverrideCursor();
    remember();
    // A cancelled save gives a note but no message box.
    if (result.cancelled) {
        m_checkNotes = {tr("Cancelled: %1 was not written.").arg(QDir::toNativeSeparators(path))};
        showPage(m_page);
        return;
    }
    report(tr("Save as PDF"), result, tr("%1 was written").arg(QDir::toNativeSeparators(path)));
}

// The quit is queued to the loop on this thread, so a worker that finishes before exec() starts
// still ends the loop once it runs. ExcludeUserInputEvents lets painting and timers run while
// clicks and keys wait. A timer refresh meanwhile sees m_busy and reschedules itself.
void PrintLabelsDialog::offThread(const std::function<void()>& work)
{
    // A large file, or thousands of lines each drawn once to find the bad
    // ones, while the window still paints; refresh() waits for it, takes no
    // input meanwhile and is not run again (m_busy).
    QEventLoop loop;
    m_busy = true;
    std::thread worker([&] {
        work();
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    worker.join();
    m_busy = false;
}

// The progress callback runs on the worker. It stores the page reached and returns false once
// Cancel has been pressed, which the worker checks between pages.
sheets::PaintResult PrintLabelsDialog::writePdf(const QString& path)
{
    std::atomic<int> done{0};
    std::atomic<bool> cancel{false};
    std::atomic<bool> finished{false};
    sheets::PaintOptions options;
    options.readBack = m_symbols.readBack;
    options.barHeightNote = m_symbols.barHeightNote;
    options.checkDpi = sheets::kSheetDpi;
    options.progress = [&](int page, int) {
        done = page;
        return !cancel.load();
    };
    const int pages = m_layout->pageCount();
    // Short saves, under 500 ms, show no dialog.
    QProgressDialog progress(tr("Making the sheet..."), tr("Cancel"), 0, pages, this);
    progress.setWindowTitle(tr("Save as PDF"));
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(500);
    // Nothing here changes the layout or draws with its drawer until the worker is done.
    m_busy = true;
    preview->setFrozen(true);
    sheets::PaintResult result;
    QEventLoop loop;
    // The file chooser has asked about replacing an existing file.
    std::thread worker([&] {
        result = sheets::writeSheetPdf(*m_layout, options, path, false);
        finished = true;
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    QTimer tick;
    connect(&tick, &QTimer::timeout, &loop, [&] {
        // Every 50 ms on this thread the bar moves, capped one short of the maximum so the dialog
        // does not reset and close itself before the worker ends; reset() closes it below.
        progress.setValue(std::min(done.load(), pages - 1));
        if (progress.wasCanceled())
            cancel = true;
    });
    tick.start(50);
    // A worker already finished needs no loop. Otherwise its queued quit ends it.
    if (!finished)
        loop.exec();
    // Joined before returning, because the worker uses the result, the atomics and the loop on
    // this stack.
    worker.join();
    progress.reset();
    // The preview may paint from the layout again, and refreshes may run, only after the join.
    preview->setFrozen(false);
    m_busy = false;
    return result;
}

// The product is saved by its name, and only when one is current. The custom sheet is saved as its
// spec text, which restore parses back.
void PrintLabelsDialog::remember() const
{
    Store store;
    store.setValue(QStringLiteral("custom"), useCustom->isChecked());
    if (const QTreeWidgetItem* item = products->currentItem())
        store.setValue(QStringLiteral("product"), item->text(NameColumn));
    store.setValue(QStringLiteral("search"), search->text());
    store.setValue(QStringLiteral("customSheet"), customSpec());
    // The source is saved as a word: csv, lines or current.
    store.setValue(QStringLiteral("source"), fromCsv->isChecked()     ? QStringLiteral("csv")
                                             : fromLines->isChecked() ? QStringLiteral("lines")
                                                                      : QStringLiteral("current"));
    store.setValue(QStringLiteral("file"), file->text());
    store.setValue(QStringLiteral("header"), header->isChecked());
    store.setValue(QStringLiteral("dataColumn"), dataColumn->text());
    store.setValue(QStringLiteral("captionColumns"), captionColumns->text());
    store.setValue(QStringLiteral("caption"), caption->currentIndex());
    store.setValue(QStringLiteral("firstLabel"), firstLabel->value());
    store.setValue(QStringLiteral("copies"), copies->value());
    store.setValue(QStringLiteral("skipBadLines"), badLines->currentIndex() == 1);
    store.setValue(QStringLiteral("barHeightMm"), barHeight->value());
    store.setValue(QStringLiteral("rotation"), rotation->currentIndex());
}

// A spec that no longer parses leaves the custom form at its defaults.
void PrintLabelsDialog::restore()
{
    Store store;
    if (const QString spec = store.value(QStringLiteral("customSheet")).toString(); !spec.isEmpty()) {
        if (const sheets::CustomSheetParse parsed = sheets::parseCustomSheet(spec); parsed.custom) {
            const sheets::CustomSheet& c = *parsed.custom;
            // The paper's name is shown when the spec named one, otherwise its size as
            // "WIDTHxHEIGHT".
            customPage->setCurrentText(
                !c.paper.isEmpty()
                    ? c.paper
                    : QStringLiteral("%1x%2").arg(number(c.pageMm.width()), number(c.pageMm.height())));
            labelWidth->setValue(c.labelMm.width());
            labelHeight->setValue(c.labelMm.height());
            columns->setValue(c.columns);
            rows->setValue(c.rows);
            firstLeft->setValue(c.firstMm.x());
            firstTop->setValue(c.firstMm.y());
            pitchAcross->setValue(c.pitchMm.width());
            pitchDown->setValue(c.pitchMm.height());
            roundLabels->setChecked(c.round);
        }
    }
    // filterProducts is called directly because the search is not connected yet.
    search->setText(store.value(QStringLiteral("search")).toString());
    filterProducts();
    // When the stored product is not among the rows the search leaves, the choice stays with the
    // first visible, selectable row.
    if (!selectProduct(store.value(QStringLiteral("product"), QStringLiteral("Avery 5160")).toString()))
        filterProducts();
    (store.value(QStringLiteral("custom"), false).toBool() ? useCustom : useProduct)->setChecked(true);
    const QString source = store.value(QStringLiteral("source")).toString();
    const QString lastFile = store.value(QStringLiteral("file")).toString();
    // Pasted lines are not kept, so lines without their file would open on an
    // empty sheet while a symbol is on view: that symbol is the better guess.
    const bool linesToRead = source == QLatin1String("lines") && !lastFile.isEmpty();
    // CSV is restored as it was. Lines is restored only with a file to read, or when no current
    // symbol exists.
    if (source == QLatin1String("csv"))
        fromCsv->setChecked(true);
    else if (linesToRead || !fromCurrent->isEnabled())
        fromLines->setChecked(true);
    else
        fromCurrent->setChecked(true);
    file->setText(lastFile);
    header->setChecked(store.value(QStringLiteral("header"), false).toBool());
    dataColumn->setText(store.value(QStringLiteral("dataColumn"), QStringLiteral("1")).toString());
    captionColumns->setText(store.value(QStringLiteral("captionColumns")).toString());
    // Clamped to the combos' items, caption 0–2 and rotation 0–4, so a hand-edited 7 becomes the
    // last item. The spin boxes clamp their own values.
    caption->setCurrentIndex(std::clamp(store.value(QStringLiteral("caption"), 0).toInt(), 0, 2));
    firstLabel->setValue(store.value(QStringLiteral("firstLabel"), 1).toInt());
    copies->setValue(store.value(QStringLiteral("copies"), 1).toInt());
    badLines->setCurrentIndex(store.value(QStringLiteral("skipBadLines"), false).toBool() ? 1 : 0);
    barHeight->setValue(store.value(QStringLiteral("barHeightMm"), 0.0).toDouble());
    rotation->setCurrentIndex(std::clamp(store.value(QStringLiteral("rotation"), 0).toInt(), 0, 4));
}

void PrintLabelsDialog::done(int result)
{
    // Every way of closing, by Close, Escape or accept, keeps the choices.
    remember();
    QDialog::done(result);
}
