/*
 * Builds the Export dialog as a form of format, size, rotation, resolution and colour controls.
 * Every change reruns updatePlan, which reads the controls back through settings(), asks
 * formats::plan what file they would give for the surface being exported, and shows its size or
 * its error; Export is enabled only while that plan is ok. setSettings fills the controls from an
 * ExportSettings and settings() builds one from them, so the two make a round trip. The static
 * remember and remembered pairs keep the choices, the standard-proportions box and the last folder
 * between runs in an INI file of their own.
 */
#include "handout/ExportDialog.h"

#include "jobs/SymbolJob.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QSettings>
#include <QSpinBox>
#include <QStandardPaths>

namespace {

// Its own file: the window's start state does not depend on it.
struct Store : QSettings {
    // Each Store opens the same user-scope INI file, named "export" under "barcode-generator".
    // Every static method below makes a short-lived one, so no settings object is held between
    // calls.
    Store()
        : QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("barcode-generator"),
                    QStringLiteral("export"))
    {
    }
};

// The grey frame gives a white or very light colour a visible edge on its button. The rectangle is
// shrunk by one pixel on the right and bottom because drawRect of the full 16x16 rect would put
// those edges at pixel 16, outside the pixmap.
QIcon swatch(const QColor& colour)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(colour);
    QPainter painter(&pixmap);
    painter.setPen(Qt::gray);
    painter.drawRect(pixmap.rect().adjusted(0, 0, -1, -1));
    return QIcon(pixmap);
}

// One fixed decimal: 25.44 shows as "25.4" and 50 as "50.0".
QString mm(double value)
{
    return QString::number(value, 'f', 1);
}

} // namespace

// The surface is held by reference, so it must outlive the dialog. The controls are built first,
// then filled by setSettings, and only then connected: filling them therefore fires no updatePlan
// per field, and setSettings ends with one updatePlan of its own.
ExportDialog::ExportDialog(const draw::Surface& surface, const formats::ExportSettings& settings,
                           QWidget* parent)
    : QDialog(parent), m_surface(surface)
{
    setObjectName(QStringLiteral("ExportDialog"));
    setWindowTitle(QStringLiteral("Export"));

    // Each item carries its Format as int data. settings() reads it with currentData and
    // setSettings finds it with findData, so the order of availableFormats does not matter.
    format = new QComboBox(this);
    format->setObjectName(QStringLiteral("format"));
    for (const formats::Format f : formats::availableFormats())
        format->addItem(formats::formatName(f), int(f));

    moduleMm = new QDoubleSpinBox(this);
    moduleMm->setObjectName(QStringLiteral("moduleMm"));
    moduleMm->setDecimals(3);
    // QDoubleSpinBox clamps setValue to this range, so a remembered module width outside the
    // formats limits shows as the nearest limit.
    moduleMm->setRange(formats::kMinModuleMm, formats::kMaxModuleMm);
    moduleMm->setSingleStep(0.01);
    moduleMm->setSuffix(QStringLiteral(" mm"));

    sizeBy = new QComboBox(this);
    sizeBy->setObjectName(QStringLiteral("sizeBy"));
    // Index 0 is the module width and index 1 the overall width. settings(), setSettings() and
    // updatePlan() all test currentIndex against 1.
    sizeBy->addItem(QStringLiteral("module width"));
    sizeBy->addItem(QStringLiteral("overall width"));

    overallWidth = new QDoubleSpinBox(this);
    overallWidth->setObjectName(QStringLiteral("overallWidth"));
    overallWidth->setDecimals(2);
    // The range starts above 0 because a widthMm of 0 in the settings means "sized by module".
    // That case is carried only by sizeBy being at index 0, never by this box.
    overallWidth->setRange(0.1, formats::kMaxWidthMm);
    overallWidth->setValue(50);
    overallWidth->setSuffix(QStringLiteral(" mm"));
    overallWidth->setToolTip(QStringLiteral(
        "The whole symbol, quiet zones included, at most this wide at the largest module that fits; "
        "its own width, along its bars, before the rotation turns it"));

    barHeight = new QDoubleSpinBox(this);
    barHeight->setObjectName(QStringLiteral("barHeight"));
    barHeight->setDecimals(2);
    // The range starts at 0, and setSpecialValueText replaces the minimum's text, so 0 reads
    // "Automatic". settings() passes that 0 on unchanged.
    barHeight->setRange(0, formats::kMaxBarHeightMm);
    barHeight->setSingleStep(0.5);
    barHeight->setSuffix(QStringLiteral(" mm"));
    barHeight->setSpecialValueText(QStringLiteral("Automatic"));
    barHeight->setToolTip(QStringLiteral("The bars without their text; Automatic keeps them as drawn"));

    rotation = new QComboBox(this);
    rotation->setObjectName(QStringLiteral("rotation"));
    // Each item holds its angle in degrees as data. setSettings looks the angle up with findData,
    // and an angle not in the list falls back to 0°.
    for (const int degrees : {0, 90, 180, 270})
        rotation->addItem(QStringLiteral("%1°").arg(degrees), degrees);

    dpi = new QSpinBox(this);
    dpi->setObjectName(QStringLiteral("dpi"));
    dpi->setRange(formats::kMinDpi, formats::kMaxDpi);
    dpi->setSuffix(QStringLiteral(" dpi"));

    foreground = new QPushButton(QStringLiteral("&Bars…"), this);
    foreground->setObjectName(QStringLiteral("foreground"));
    background = new QPushButton(QStringLiteral("Bac&kground…"), this);
    background->setObjectName(QStringLiteral("background"));
    transparent = new QCheckBox(QStringLiteral("&Transparent background"), this);
    transparent->setObjectName(QStringLiteral("transparent"));

    proportions = new QCheckBox(QStringLiteral("&Standard proportions"), this);
    proportions->setObjectName(QStringLiteral("proportions"));
    proportions->setToolTip(
        QStringLiteral("Bar height, guard bars and digits as the GS1 standard places them, instead of "
                       "the window's picture"));

    planText = new QLabel(this);
    planText->setObjectName(QStringLiteral("plan"));
    planText->setWordWrap(true);
    // Plain text, so that an error text holding "<" or "&" is shown as written and not taken as
    // markup.
    planText->setTextFormat(Qt::PlainText);
    // This minimum width is also the width updatePlan passes to heightForWidth, so the label is
    // sized for its narrowest layout.
    planText->setMinimumWidth(320);
    planText->setTextInteractionFlags(Qt::TextSelectableByMouse);

    buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    // Accepting only closes the dialog; choosing the file comes afterwards.
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("&Export…"));

    auto* form = new QFormLayout(this);
    auto* formatLabel = new QLabel(QStringLiteral("&Format:"), this);
    formatLabel->setBuddy(format);
    auto* moduleLabel = new QLabel(QStringLiteral("&Module width:"), this);
    moduleLabel->setBuddy(moduleMm);
    auto* sizeLabel = new QLabel(QStringLiteral("Si&ze by:"), this);
    sizeLabel->setBuddy(sizeBy);
    auto* widthLabel = new QLabel(QStringLiteral("O&verall width:"), this);
    widthLabel->setBuddy(overallWidth);
    auto* heightLabel = new QLabel(QStringLiteral("Bar &height:"), this);
    heightLabel->setBuddy(barHeight);
    auto* rotationLabel = new QLabel(QStringLiteral("R&otation:"), this);
    rotationLabel->setBuddy(rotation);
    auto* dpiLabel = new QLabel(QStringLiteral("&Resolution:"), this);
    dpiLabel->setBuddy(dpi);
    form->addRow(formatLabel, format);
    form->addRow(sizeLabel, sizeBy);
    form->addRow(moduleLabel, moduleMm);
    form->addRow(widthLabel, overallWidth);
    form->addRow(heightLabel, barHeight);
    form->addRow(rotationLabel, rotation);
    form->addRow(dpiLabel, dpi);
    auto* colours = new QHBoxLayout;
    colours->addWidget(foreground);
    colours->addWidget(background);
    colours->addStretch();
    form->addRow(QStringLiteral("Colours:"), colours);
    form->addRow(QString(), transparent);
    form->addRow(QString(), proportions);
    // Only where it is offered.
    form->setRowVisible(proportions, false);
    form->addRow(QStringLiteral("The file:"), planText);
    form->addRow(buttons);

    // Filling the controls happens before the connects below, so no updatePlan runs for each
    // field.
    setSettings(settings);

    connect(format, &QComboBox::currentIndexChanged, this, &ExportDialog::updatePlan);
    connect(moduleMm, &QDoubleSpinBox::valueChanged, this, &ExportDialog::updatePlan);
    connect(sizeBy, &QComboBox::currentIndexChanged, this, &ExportDialog::updatePlan);
    connect(overallWidth, &QDoubleSpinBox::valueChanged, this, &ExportDialog::updatePlan);
    connect(barHeight, &QDoubleSpinBox::valueChanged, this, &ExportDialog::updatePlan);
    connect(rotation, &QComboBox::currentIndexChanged, this, &ExportDialog::updatePlan);
    connect(dpi, &QSpinBox::valueChanged, this, &ExportDialog::updatePlan);
    connect(transparent, &QCheckBox::toggled, this, &ExportDialog::updatePlan);
    connect(proportions, &QCheckBox::toggled, this, &ExportDialog::updatePlan);
    // chooseColour takes the member by reference, so the dialog writes straight into m_foreground
    // or m_background.
    connect(foreground, &QPushButton::clicked, this,
            [this] { chooseColour(m_foreground, QStringLiteral("Colour of the Bars")); });
    connect(background, &QPushButton::clicked, this,
            [this] { chooseColour(m_background, QStringLiteral("Background Colour")); });
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    format->setFocus();
}

ExportDialog::~ExportDialog() = default;

void ExportDialog::offerStandardProportions(std::unique_ptr<jobs::SymbolSurfaces> drawn,
                                            const draw::Surface& symbol)
{
    // Owning the drawn surfaces keeps `symbol` valid for as long as m_standard points at it.
    m_standardDrawn = std::move(drawn);
    m_standard = &symbol;
    // The box restores its last state. toggled fires only if that state changes, so the explicit
    // updatePlan below is still needed for the new m_standard.
    proportions->setChecked(rememberedProportions());
    if (auto* form = qobject_cast<QFormLayout*>(layout()))
        form->setRowVisible(proportions, true);
    updatePlan();
}

void ExportDialog::setBars(jobs::BarHeight bars)
{
    m_bars = bars;
    // For a matrix symbol the field is greyed, and settings() then sends 0, meaning Automatic,
    // whatever the box shows.
    barHeight->setEnabled(bars != jobs::BarHeight::None);
    updatePlan();
}

void ExportDialog::setSymbology(const zint::Kind& kind, const jobs::LibraryChoice& library)
{
    // Only a pointer to `kind` is kept, so the kind must outlive the dialog; the library choice is
    // stored by value.
    m_symbology = std::pair{&kind, library};
    updatePlan();
}

bool ExportDialog::standardProportions() const
{
    // Stays false until a standard drawing is offered, even if the hidden box is checked.
    return m_standard && proportions->isChecked();
}

const draw::Surface& ExportDialog::exported() const
{
    // Gives the standard drawing only when it is offered and checked; otherwise it gives the
    // window's own surface.
    return standardProportions() ? *m_standard : m_surface;
}

formats::ExportSettings ExportDialog::settings() const
{
    // Fields not set below, such as the quiet zones when the condition further down fails, keep
    // ExportSettings' defaults.
    formats::ExportSettings s;
    s.format = formats::Format(format->currentData().toInt());
    s.moduleMm = moduleMm->value();
    s.dpi = dpi->value();
    s.foreground = m_foreground;
    s.background = m_background;
    // A checked box counts only while the format allows transparency, because updatePlan disables
    // the box otherwise. The result is that a format without transparency always exports opaque.
    s.transparent = transparent->isEnabled() && transparent->isChecked();
    s.shape.rotation = rotation->currentData().toInt();
    // A greyed field, which means a matrix symbol, gives 0, which is Automatic.
    s.shape.barHeightMm = barHeight->isEnabled() ? barHeight->value() : 0;
    s.shape.perRow = m_bars == jobs::BarHeight::Rows;
    // A width of 0 tells the plan that the module width decides the size.
    s.shape.widthMm = sizeBy->currentIndex() == 1 ? overallWidth->value() : 0;
    // The window's own picture has wider margins than its symbol's quiet
    // zones; the library's pictures are the symbol.
    if (m_symbology && !m_symbology->second.byLibrary && !standardProportions()) {
        // The symbology's own quiet zones are copied in, left and right, so that the plan can
        // measure them.
        const ean::QuietZone quiet = jobs::quietZoneOf(m_symbology->first->own);
        s.shape.quietLeft = quiet.left;
        s.shape.quietRight = quiet.right;
    }
    return s;
}

void ExportDialog::setSettings(const formats::ExportSettings& s)
{
    // findData gives -1 for a format that is no longer available, and the first format is used in
    // its place.
    const int index = format->findData(int(s.format));
    format->setCurrentIndex(index >= 0 ? index : 0);
    moduleMm->setValue(s.moduleMm);
    // With a width of 0 the overall-width box keeps its earlier value, which is 50 mm when the
    // dialog is new, so switching to it shows a usable width.
    sizeBy->setCurrentIndex(s.shape.widthMm > 0 ? 1 : 0);
    if (s.shape.widthMm > 0)
        overallWidth->setValue(s.shape.widthMm);
    // 0 shows as "Automatic".
    barHeight->setValue(s.shape.barHeightMm);
    const int turn = rotation->findData(s.shape.rotation);
    rotation->setCurrentIndex(turn >= 0 ? turn : 0);
    dpi->setValue(s.dpi);
    m_foreground = s.foreground;
    m_background = s.background;
    // The box may be checked on a format without transparency. updatePlan then disables it, and
    // settings() ignores it.
    transparent->setChecked(s.transparent);
    showColours();
    updatePlan();
}

void ExportDialog::chooseColour(QColor& colour, const QString& title)
{
    // An invalid colour means the chooser was cancelled, so the colour stays as it was.
    const QColor chosen = QColorDialog::getColor(colour, this, title);
    if (!chosen.isValid())
        return;
    colour = chosen;
    showColours();
    updatePlan();
}

void ExportDialog::showColours()
{
    foreground->setIcon(swatch(m_foreground));
    background->setIcon(swatch(m_background));
}

void ExportDialog::updatePlan()
{
    const auto f = formats::Format(format->currentData().toInt());
    // Vector formats show the module and size in mm; the others show pixels.
    const bool vector = formats::isVector(f);
    // A vector file has no pixels: the module is exactly as asked.
    dpi->setEnabled(!vector);
    // This must come before settings() below, which reads whether the box is enabled to decide
    // transparency.
    transparent->setEnabled(formats::allowsTransparency(f));
    // The background button is greyed only while transparency is both allowed and checked;
    // settings() still carries m_background.
    background->setEnabled(!(transparent->isEnabled() && transparent->isChecked()));
    const bool byWidth = sizeBy->currentIndex() == 1;
    moduleMm->setEnabled(!byWidth);
    overallWidth->setEnabled(byWidth);

    // The plan is computed after the enabling above, because settings() takes the transparency and
    // bar height from the enabled state of their controls.
    const formats::ExportPlan p = formats::plan(exported(), settings());
    QStringList lines;
    // An error replaces the size lines. Warnings that follow are still listed.
    if (!p.ok()) {
        lines << p.error->text;
    } else if (vector) {
        // The module is given to three decimals and the size to one, so a 0.33 mm module reads
        // "0.330".
        lines << QStringLiteral("A module %1 mm wide; the symbol %2 x %3 mm.")
                     .arg(QString::number(p.moduleMm, 'f', 3), mm(p.sizeMm.width()), mm(p.sizeMm.height()));
    } else {
        lines << formats::pixelsPerModuleText(p)
              << QStringLiteral("%1 x %2 pixels, %3 x %4 mm.")
                     .arg(p.sizePixels.width())
                     .arg(p.sizePixels.height())
                     .arg(mm(p.sizeMm.width()), mm(p.sizeMm.height()));
    }
    if (!p.warning.isEmpty())
        lines << p.warning;
    if (!p.smallModule.isEmpty())
        lines << p.smallModule;
    // The bar height warning is given only once setSymbology has run.
    if (m_symbology)
        if (const QString low =
                jobs::barHeightWarning(*m_symbology->first, m_symbology->second, p, settings().shape);
            !low.isEmpty())
            lines << low;
    planText->setText(lines.join(u'\n'));
    // A window does not grow by itself when its text wraps to more lines: the
    // label asks for the height its text takes at its narrowest, and the
    // dialog's minimum, and so the dialog, follows.
    planText->setMinimumHeight(planText->heightForWidth(planText->minimumWidth()));
    // Export is enabled only while the plan is ok, so accept() never returns with settings that
    // cannot be exported.
    buttons->button(QDialogButtonBox::Ok)->setEnabled(p.ok());
}

formats::ExportSettings ExportDialog::remembered()
{
    // Starts from the defaults, and each key overrides its field only when it is present and
    // readable.
    Store s;
    formats::ExportSettings settings;
    // The format is stored as its file suffix. An unknown suffix, or a format not available in
    // this build, keeps the default.
    if (const auto f = formats::formatFromSuffix(s.value(QStringLiteral("format")).toString());
        f && formats::isAvailable(*f))
        settings.format = *f;
    // These values are not range-checked here; the spin boxes clamp them when setSettings shows
    // them.
    settings.moduleMm = s.value(QStringLiteral("moduleMm"), settings.moduleMm).toDouble();
    settings.dpi = s.value(QStringLiteral("dpi"), settings.dpi).toInt();
    // Each colour is parsed from its stored name. An unparsable name keeps that colour's default.
    for (auto [key, colour] :
         {std::pair{"foreground", &settings.foreground}, std::pair{"background", &settings.background}})
        if (const QColor c = QColor::fromString(s.value(QLatin1String(key)).toString()); c.isValid())
            *colour = c;
    // A stored transparency is dropped for a format that cannot have it.
    settings.transparent = s.value(QStringLiteral("transparent"), false).toBool() &&
                           formats::allowsTransparency(settings.format);
    formats::Shape shape;
    shape.barHeightMm = s.value(QStringLiteral("barHeightMm"), 0.0).toDouble();
    shape.rotation = s.value(QStringLiteral("rotation"), 0).toInt();
    shape.widthMm = s.value(QStringLiteral("overallWidthMm"), 0.0).toDouble();
    // A stored shape that could not be drawn (edited by hand) is forgotten.
    if (formats::checkShape(shape).isEmpty())
        settings.shape = shape;
    return settings;
}

void ExportDialog::remember(const formats::ExportSettings& settings)
{
    Store s;
    // perRow and the quiet zones are not stored, because setBars and setSymbology give them again
    // on each run.
    s.setValue(QStringLiteral("format"), formats::formatSuffix(settings.format));
    s.setValue(QStringLiteral("moduleMm"), settings.moduleMm);
    s.setValue(QStringLiteral("dpi"), settings.dpi);
    // QColor::name() writes #rrggbb, which QColor::fromString in remembered() reads back.
    s.setValue(QStringLiteral("foreground"), settings.foreground.name());
    s.setValue(QStringLiteral("background"), settings.background.name());
    s.setValue(QStringLiteral("transparent"), settings.transparent);
    s.setValue(QStringLiteral("barHeightMm"), settings.shape.barHeightMm);
    s.setValue(QStringLiteral("rotation"), settings.shape.rotation);
    s.setValue(QStringLiteral("overallWidthMm"), settings.shape.widthMm);
}

bool ExportDialog::rememberedProportions()
{
    // The box's state is kept under its own key in the same file and read by
    // offerStandardProportions.
    return Store().value(QStringLiteral("standardProportions"), false).toBool();
}

void ExportDialog::rememberProportions(bool standard)
{
    Store().setValue(QStringLiteral("standardProportions"), standard);
}

QString ExportDialog::lastFolder()
{
    const QString folder = Store().value(QStringLiteral("folder")).toString();
    // An empty value, as on the first run, falls back to the user's Pictures folder.
    return folder.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::PicturesLocation) : folder;
}

void ExportDialog::rememberFolder(const QString& folder)
{
    // The folder is stored as given and returned by lastFolder on the next run.
    Store().setValue(QStringLiteral("folder"), folder);
}
