// Construction and layout of the main window: every control at its fixed
// rectangle in twips, in its start state, and the wiring of events to handlers.
#include "app/BarcodeGenerator.h"

#include "app/FontList.h"
#include "app/HelpTexts.h"
#include "app/LinkLabel.h"
#include "app/Placement.h"
#include "app/frmSplashbm.h"
#include "draw/Geometry.h"
#include "draw/PictureBox.h"
#include "handout/QtPlatform.h"
#include "handout/ScanMark.h"
#include "jobs/Fonts.h"
#include "jobs/Surfaces.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTemporaryDir>

using draw::twipsRect;
using jobs::tahoma;

// Used as the window title here, and as the title of the message boxes the command handlers show.
const QString BarcodeGenerator::kCaption = QStringLiteral("Tessaline Barcode Generator  - Freeware -");

namespace {

// Gives the control its designer name as objectName and converts its twips rectangle to a pixel
// geometry with twipsRect. It returns the same pointer with its own type W, so a caller can assign
// it straight to a typed field and go on calling that type's methods.
template <typename W>
W* place(W* widget, const char* name, const QRectF& twips)
{
    widget->setObjectName(QString::fromLatin1(name));
    widget->setGeometry(twipsRect(twips.left(), twips.top(), twips.width(), twips.height()));
    return widget;
}

// Lets a call list left, top, width and height in twips without building a QRectF; it forwards to
// the overload above.
template <typename W>
W* place(W* widget, const char* name, double left, double top, double width, double height)
{
    return place(widget, name, QRectF(left, top, width, height));
}

// Makes a grey heading band with centred white text. setAutoFillBackground is needed because a
// QLabel does not paint its Window colour without it, so the grey would never show.
QLabel* headerLabel(QWidget* parent, const char* name, const QString& text, const QRectF& twips)
{
    auto* label = place(new QLabel(text, parent), name, twips);
    label->setAlignment(Qt::AlignCenter);
    label->setAutoFillBackground(true);
    QPalette palette = label->palette();
    palette.setColor(QPalette::Window, QColor(0x80, 0x80, 0x80));
    palette.setColor(QPalette::WindowText, Qt::white);
    label->setPalette(palette);
    return label;
}

QRadioButton* optionButton(QWidget* parent, const char* name, const QString& text, const QString& tip,
                           const QRectF& twips)
{
    auto* button = place(new QRadioButton(text, parent), name, twips);
    button->setToolTip(tip);
    return button;
}

} // namespace

// A null platform is replaced by a QtPlatform bound to this window, so m_platform is never null
// after construction.
BarcodeGenerator::BarcodeGenerator(std::unique_ptr<Platform> platform, QWidget* parent)
    : QMainWindow(parent), m_platform(platform ? std::move(platform) : std::make_unique<QtPlatform>(this))
{
    // Called before any control takes a tahoma() font, the window's own font included.
    jobs::ensureTahoma();
    setObjectName(QStringLiteral("BarcodeGenerator"));
    setWindowTitle(kCaption);
    setWindowIcon(QIcon(QStringLiteral(":/icon.png")));
    setFont(tahoma(9));
    setAttribute(Qt::WA_QuitOnClose);
    // The order matters. ScanMark needs m_central, which buildControls makes, and as a later child
    // it is stacked over the pictures. wireControls runs after every control exists, and after the
    // setChecked calls of the build, so those calls reach no handler. Form_Load runs last because
    // it fills List1 and reads which button is checked.
    buildControls();
    scanMark = new ScanMark(m_central);
    wireControls();
    buildFileMenu();
    Form_Load();
}

BarcodeGenerator::~BarcodeGenerator() = default;

void BarcodeGenerator::buildControls()
{
    // Mouse tracking makes moves arrive with no button held. The event filter routes those moves
    // to Form_MouseMove, which resets the link's look whenever the pointer is over the window
    // background.
    m_central = new QWidget(this);
    m_central->setObjectName(QStringLiteral("client"));
    m_central->setMouseTracking(true);
    m_central->installEventFilter(this);
    setCentralWidget(m_central);
    QWidget* w = m_central;

    help = menuBar()->addAction(QStringLiteral("About"));
    help->setObjectName(QStringLiteral("help"));

    buildHeadings(w);
    buildSymbologyButtons(w);
    buildSettings(w);
    buildInput(w);
    buildPictures(w);
    buildCommands(w);
    buildHiddenControls(w);
    // These steps come after every control is built. orderTabs and nameForScreenReaders need all
    // their widgets, and fitToScreen sizes the finished window.
    nameForScreenReaders();
    orderTabs();
    fitToScreen();
    Text1->setFocus();
}

void BarcodeGenerator::buildHeadings(QWidget* w)
{
    Image1 = place(new QLabel(w), "Image1", 1200, 240, 5760, 585);
    Image1->setPixmap(QPixmap(QStringLiteral(":/banner.png")));
    Label2 = place(new QLabel(QStringLiteral("ver.3.0"), w), "Label2", 7440, 480, 1335, 375);
    Label2->setFont(tahoma(14.25));
    // The controls as the form lists them: designer name, caption, and the
    // rectangle in twips (left, top, width, height).
    const struct {
        QLabel** control;
        const char* name;
        const char* text;
        QRectF twips;
    } headers[] = {
        {&Label3, "Label3", "Barcode Type", {1200, 960, 5775, 255}},
        {&Label4, "Label4", "Settings", {7920, 960, 2295, 255}},
        {&Label6, "Label6", "Barcode Data Input", {1200, 3480, 3855, 255}},
        {&Label1, "Label1", "Digits", {5280, 3480, 495, 255}},
    };
    // Each label is written through its field's address in the table, so the named members such as
    // Label3 end up pointing at the new widgets.
    for (const auto& h : headers)
        *h.control = headerLabel(w, h.name, QString::fromLatin1(h.text), h.twips);
}

void BarcodeGenerator::buildSymbologyButtons(QWidget* w)
{
    // The table order sets the creation order, and so which control lies over which. Tab order is
    // set separately in orderTabs.
    const struct {
        QRadioButton** control;
        const char* name;
        const char* text;
        const char* tip;
        QRectF twips;
    } options[] = {
        {&Option2, "Option2", "EAN-13", "GTIN-13", {1200, 1320, 1215, 375}},
        {&Option7, "Option7", "JAN-13", "Japanese Article Number 13", {3360, 1320, 1215, 375}},
        {&Option8, "Option8", "ISBN(Bookland EAN)", "International Standard Book Number", {5040, 1320, 2415, 375}},
        {&Option4, "Option4", "EAN- 8", "GTIN-8", {1200, 1680, 1215, 375}},
        {&Option6, "Option6", "JAN- 8", "Japanese Article Number 8", {3360, 1680, 1215, 375}},
        {&Option5, "Option5", "UPC- E", "UPC-E", {1200, 2400, 1095, 375}},
        {&Option3, "Option3", "UPC- A", "GTIN-12", {1200, 2040, 1095, 375}},
        {&Option1[0], "Option1_0", "Code 39", "USS Code 39", {3360, 2040, 1575, 375}},
        {&Option1[1], "Option1_1", "Interleaved 2 of 5", "Interleaved 2 of 5", {5040, 1680, 2175, 375}},
        {&Option1[2], "Option1_2", "Code 128", "USS Code 128", {5040, 2400, 1575, 375}},
        {&Option1[3], "Option1_3", "Codabar", "Code 2 of 7", {5040, 2040, 1575, 375}},
    };
    // The exclusive group spans all eleven buttons, hidden ones included. Checking any of them
    // unchecks every other, which is what selectedSymbology relies on when it takes the first
    // checked button.
    m_options = new QButtonGroup(this);
    m_options->setExclusive(true);
    for (const auto& o : options) {
        *o.control = optionButton(w, o.name, QString::fromLatin1(o.text), QString::fromLatin1(o.tip), o.twips);
        m_options->addButton(*o.control);
    }
    // EAN-8, JAN-8 and UPC-E have buttons that the form never shows.
    for (QRadioButton* hidden : {Option4, Option5, Option6})
        hidden->hide();
    // Code 39 is the starting symbology; Form_Load reads this check to choose the first help text.
    Option1[0]->setChecked(true);
}

void BarcodeGenerator::buildSettings(QWidget* w)
{
    const struct {
        const char* name;
        const char* text;
        QRectF twips;
        bool checked;
    } checks[] = {
        {"Check1_0", "Optimize for Printing", {7920, 1320, 2415, 255}, true},
        {"Check1_1", "Add Label", {7920, 1680, 1455, 255}, true},
        {"Check1_2", "Add Check Character", {7920, 2040, 2415, 255}, false},
    };
    // The loop runs over Check1.size(), which is 3, and indexes checks[] with the same i, so the
    // two arrays must keep the same length.
    for (size_t i = 0; i < Check1.size(); ++i) {
        Check1[i] = place(new QCheckBox(QString::fromLatin1(checks[i].text), w), checks[i].name, checks[i].twips);
        Check1[i]->setChecked(checks[i].checked);
    }

    Label8 = place(new QLabel(QStringLiteral("Label Font"), w), "Label8", 7920, 2520, 2295, 255);
    // FontB only shows the font name that List1_Click writes into it. With NoFocus, tabbing passes
    // over it.
    FontB = place(new QLineEdit(QStringLiteral("Tahoma"), w), "FontB", 7920, 2835, 2295, 360);
    FontB->setReadOnly(true);
    FontB->setFont(tahoma(9.75, true));
    FontB->setFocusPolicy(Qt::NoFocus);
    FontB->setStyleSheet(QStringLiteral("QLineEdit { background: #808080; color: white; }"));
    // The list is sorted, so the fonts Form_Load adds appear in alphabetical order whatever order
    // jobs::screenFonts returns.
    List1 = place(new FontList(w), "List1", 7920, 3240, 2295, 960);
    List1->setSortingEnabled(true);
}

void BarcodeGenerator::buildInput(QWidget* w)
{
    // The barcode data. Enter in this field reaches Text1_KeyPress through the wiring below.
    Text1 = place(new QLineEdit(w), "Text1", 1200, 3840, 3855, 390);
    Text1->setFont(tahoma(11.25));
    // The character count. It is read-only, and fitCount shrinks its font whenever its text
    // changes.
    Text2 = place(new QLineEdit(w), "Text2", 5280, 3840, 495, 390);
    Text2->setReadOnly(true);
    Text2->setAlignment(Qt::AlignCenter);

    // The hints lie under the picture areas and show only when none covers them.
    Label9 = place(new QLabel(QStringLiteral("Enter 12 digit number for EAN-13"), w), "Label9", 1200, 4560,
                   4575, 495);
    // Label9 (EAN) and Label5 (UPC-A) share the same top-left corner at 1200, 4560 twips. Only
    // Label5 starts out visible.
    Label9->setFont(tahoma(9.75));
    Label9->setWordWrap(true);
    Label9->hide();
    Label5 = place(new QLabel(QStringLiteral("Enter 11 digit number for UPC-A"), w), "Label5", 1200, 4560,
                   3975, 255);
    Label5->setFont(tahoma(9.75));
}

void BarcodeGenerator::buildPictures(QWidget* w)
{
    using jobs::SurfaceId;
    // Each surface comes from jobs::makeSurface with its SurfaceId. picUPCy starts invisible, and
    // picEan is set to fill solid.
    m_picture1 = new draw::Surface(jobs::makeSurface(SurfaceId::Picture1, this));
    m_picEan = new draw::Surface(jobs::makeSurface(SurfaceId::picEan, this));
    m_picEan->setFillSolid(true);
    m_picUPC = new draw::Surface(jobs::makeSurface(SurfaceId::picUPC, this));
    m_picUPCy = new draw::Surface(jobs::makeSurface(SurfaceId::picUPCy, this));
    m_picUPCy->setVisible(false);
    // The order of m_boxes matters: index 1 wraps picEan and index 3 wraps picUPCy. The digit
    // labels and the scroll bar below are put into those boxes by index.
    m_boxes = {new draw::PictureBox(*m_picture1, w), new draw::PictureBox(*m_picEan, w),
               new draw::PictureBox(*m_picUPC, w), new draw::PictureBox(*m_picUPCy, w)};
    // The six L and six R labels sit inside the picUPCy box and start at "0", the same value
    // cmdClear_Click restores.
    for (int i = 0; i < 6; ++i) {
        L[i] = new QLabel(QStringLiteral("0"), m_boxes[3]);
        L[i]->setObjectName(QStringLiteral("L_%1").arg(i));
        R[i] = new QLabel(QStringLiteral("0"), m_boxes[3]);
        R[i]->setObjectName(QStringLiteral("R_%1").arg(i));
    }
    Scroll1 = new QScrollBar(Qt::Vertical, m_boxes[1]);
    Scroll1->setObjectName(QStringLiteral("Scroll1"));
    // The scroll bar is sized in pixels from the picEan box as it is at this point. For a 300 by
    // 100 box it lands at x = 282, y = 2, 16 wide and 96 tall, 2 pixels in from the right edge and
    // from top and bottom.
    Scroll1->setGeometry(m_boxes[1]->width() - 18, 2, 16, m_boxes[1]->height() - 4);
    Scroll1->hide();
}

void BarcodeGenerator::buildCommands(QWidget* w)
{
    // The help pane starts hidden. Check2, wired to Check2_Click, is the switch that follows it.
    HelpT = place(new QPlainTextEdit(w), "HelpT", 6240, 4440, 3975, 1215);
    HelpT->setReadOnly(true);
    HelpT->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    HelpT->hide();
    Check2 = place(new QCheckBox(QStringLiteral("Help On/Off"), w), "Check2", 8760, 5760, 1455, 210);

    Command1 =
        place(new QPushButton(QStringLiteral("Copy to Clipboard"), w), "Command1", 1200, 6000, 1935, 615);
    Command4 = place(new QPushButton(QStringLiteral("File Save"), w), "Command4", 3240, 6000, 1215, 615);
    Command2 = place(new QPushButton(QStringLiteral("Clear Input"), w), "Command2", 4560, 6000, 1215, 615);
    Label7 = place(new QLabel(QStringLiteral("For more informatin on Barcodes and more, visit"), w), "Label7",
                   6000, 6120, 4215, 255);
    // Only the host part of kLinkAddress is shown as the link text. The full address goes to
    // LblLink_Click and to the accessible description.
    LblLink = place(new LinkLabel(QUrl(kLinkAddress).host(), w), "LblLink", 8040, 6360, 2175, 255);
    LblLink->setFont(tahoma(9.75));
    // A 15-twip horizontal rule just under the link.
    Line1 = place(new QFrame(w), "Line1", 8400, 6600, 1800, 15);
    Line1->setFrameShape(QFrame::HLine);
}

void BarcodeGenerator::buildHiddenControls(QWidget* w)
{
    // Hidden storage controls at the far left.
    EanText = place(new QLineEdit(QStringLiteral("EanText"), w), "EanText", 120, 3120, 615, 270);
    EanGen = place(new QPushButton(QStringLiteral("&Generate"), w), "EanGen", 120, 2520, 615, 315);
    cmdGen = place(new QPushButton(QStringLiteral("Generate Barcode"), w), "cmdGen", 120, 3600, 735, 495);
    cmdClear = place(new QPushButton(QStringLiteral("Reset Images"), w), "cmdClear", 120, 4200, 735, 495);
    txtUPC = place(new QLineEdit(QStringLiteral("097363395843"), w), "txtUPC", 120, 4920, 495, 375);
    TempText = place(new QLineEdit(w), "TempText", 120, 5880, 495, 375);
    // These controls keep their text and click handlers while hidden, so the handlers can still
    // read from them and write to them; txtUPC starts with a 12-digit value.
    for (QWidget* hidden :
         std::initializer_list<QWidget*>{EanText, EanGen, cmdGen, cmdClear, txtUPC, TempText})
        hidden->hide();
}

void BarcodeGenerator::nameForScreenReaders()
{
    // Names for screen readers where a control has no caption of its own.
    Image1->setAccessibleName(QStringLiteral("Barcode Generator banner"));
    Text1->setAccessibleName(QStringLiteral("Barcode data"));
    Text2->setAccessibleName(QStringLiteral("Number of characters"));
    HelpT->setAccessibleName(QStringLiteral("Help text"));
    List1->setAccessibleName(QStringLiteral("Label Font"));
    FontB->setAccessibleName(QStringLiteral("Label font in use"));
    // The link's accessible name repeats the host text it shows.
    LblLink->setAccessibleName(LblLink->text());
    LblLink->setAccessibleDescription(QStringLiteral("Opens %1 in the web browser").arg(kLinkAddress));
}

void BarcodeGenerator::orderTabs()
{
    // Tab order follows the window from top to bottom: the input and its count
    // first, then the symbology buttons row by row, the settings column, the
    // help switch, the commands and the link.
    const QList<QWidget*> tabOrder{Text1,      Text2,     Option2,    Option7,    Option8,
                                   Option1[1], Option3,   Option1[0], Option1[3], Option1[2],
                                   Check1[0],  Check1[1], Check1[2],  List1,      Check2,
                                   Command1,   Command4,  Command2,   LblLink};
    // setTabOrder chains each widget to the next. The 19 widgets above need 18 calls, and the loop
    // stops when i + 1 reaches the end.
    for (qsizetype i = 0; i + 1 < tabOrder.size(); ++i)
        QWidget::setTabOrder(tabOrder[i], tabOrder[i + 1]);
}

void BarcodeGenerator::fitToScreen()
{
    // The client area is 10935 by 6870 twips converted to pixels. The minimum size holds the
    // central widget at that size while the window is resized to it plus the menu bar's height.
    // Clearing the minimum afterwards lets the user make the window smaller.
    const QSize client = twipsRect(0, 0, 10935, 6870).size();
    m_central->setMinimumSize(client);
    resize(client.width(), client.height() + menuBar()->sizeHint().height());
    m_central->setMinimumSize(0, 0);
    // Without a primary screen the window keeps its default position. Otherwise its frame is
    // centred on the available area, and the rectangle is passed through keptOnScreen with that
    // area before the move.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect available = screen->availableGeometry();
        QRect centred(QPoint(), frameGeometry().size());
        centred.moveCenter(available.center());
        move(keptOnScreen(centred, available));
    }
}

void BarcodeGenerator::wireControls()
{
    // Enter sends key code 13, which Text1_KeyPress turns into Command1_Click, so pressing Enter
    // in the input copies the barcode.
    connect(Text1, &QLineEdit::textChanged, this, [this] { Text1_Change(); });
    connect(Text1, &QLineEdit::returnPressed, this, [this] { Text1_KeyPress(13); });
    // Every change of the count, including one made by code, refits its font.
    connect(Text2, &QLineEdit::textChanged, this, &BarcodeGenerator::fitCount);
    // Each lambda captures its own index, so one handler serves all four Option1 buttons.
    for (int i = 0; i < 4; ++i)
        connect(Option1[i], &QRadioButton::clicked, this, [this, i] { Option1_Click(i); });
    connect(Option2, &QRadioButton::clicked, this, &BarcodeGenerator::Option2_Click);
    connect(Option3, &QRadioButton::clicked, this, &BarcodeGenerator::Option3_Click);
    connect(Option4, &QRadioButton::clicked, this, &BarcodeGenerator::Option4_Click);
    connect(Option5, &QRadioButton::clicked, this, &BarcodeGenerator::Option5_Click);
    connect(Option6, &QRadioButton::clicked, this, &BarcodeGenerator::Option6_Click);
    connect(Option7, &QRadioButton::clicked, this, &BarcodeGenerator::Option7_Click);
    connect(Option8, &QRadioButton::clicked, this, &BarcodeGenerator::Option8_Click);
    // The boxes use toggled rather than clicked, so a check changed by code after construction
    // also reaches Check1_Click. The radio buttons use clicked, so only user clicks reach their
    // handlers.
    for (int i = 0; i < 3; ++i)
        connect(Check1[i], &QCheckBox::toggled, this, [this, i] { Check1_Click(i); });
    connect(Check2, &QCheckBox::toggled, this, &BarcodeGenerator::Check2_Click);
    connect(Command1, &QPushButton::clicked, this, &BarcodeGenerator::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &BarcodeGenerator::Command2_Click);
    connect(Command4, &QPushButton::clicked, this, &BarcodeGenerator::Command4_Click);
    connect(EanGen, &QPushButton::clicked, this, &BarcodeGenerator::EanGen_Click);
    connect(cmdGen, &QPushButton::clicked, this, &BarcodeGenerator::cmdGen_Click);
    connect(cmdClear, &QPushButton::clicked, this, &BarcodeGenerator::cmdClear_Click);
    connect(List1, &QListWidget::itemClicked, this, &BarcodeGenerator::List1_Click);
    connect(List1, &QListWidget::itemDoubleClicked, this, &BarcodeGenerator::List1_DblClick);
    // The cast is valid because List1 is created as a FontList in buildSettings.
    connect(static_cast<FontList*>(List1), &FontList::chosenByKeyboard, this,
            &BarcodeGenerator::List1_KeyChoice);
    connect(LblLink, &LinkLabel::clicked, this, &BarcodeGenerator::LblLink_Click);
    connect(LblLink, &LinkLabel::hovered, this, &BarcodeGenerator::LblLink_MouseMove);
    connect(Scroll1, &QScrollBar::valueChanged, this, &BarcodeGenerator::Scroll1_Change);
    connect(help, &QAction::triggered, this, &BarcodeGenerator::help_Click);
}

// A drag needs a left press on a box, followed by a move on that same box with the left button
// still held, covering at least the start-drag distance in Manhattan length. With a distance of
// 10, a press at (5,5) and a move to (9,12) give 4 + 7 = 11, so the drag starts.
bool BarcodeGenerator::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_central && event->type() == QEvent::MouseMove)
        Form_MouseMove();
    // Pressing on a picture and moving the pointer drags the symbol out.
    const QEvent::Type type = event->type();
    const bool mouseEvent =
        type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease || type == QEvent::MouseMove;
    if (auto* box = qobject_cast<draw::PictureBox*>(watched); box && mouseEvent) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (event->type() == QEvent::MouseButtonPress && mouse->button() == Qt::LeftButton) {
            m_pressedBox = box;
            m_pressedAt = mouse->position().toPoint();
        } else if (event->type() == QEvent::MouseButtonRelease) {
            m_pressedBox = nullptr;
        } else if (event->type() == QEvent::MouseMove && m_pressedBox == box &&
                   (mouse->buttons() & Qt::LeftButton) &&
                   (mouse->position().toPoint() - m_pressedAt).manhattanLength() >=
                       QApplication::startDragDistance()) {
            // The press is forgotten before dragging, so one press yields at most one drag. Only
            // the box showing the selected surface, with a symbol on view, is dragged.
            m_pressedBox = nullptr;
            if (&box->surface() == &selectedSurface() && symbolShown())
                dragSymbol();
        }
    }
    // Every event is passed on to the base class, so this filter never swallows one.
    return QMainWindow::eventFilter(watched, event);
}

void BarcodeGenerator::Form_Load()
{
    // The pictures for UPC and EAN are hidden at start. The help text follows the Code 39 check
    // set in buildSymbologyButtons.
    const QStringList fonts = jobs::screenFonts();
    List1->addItems(fonts);
    picUPC().setVisible(false);
    picEan().setVisible(false);
    if (Option1[0]->isChecked())
        setHelp(helptext::Code39);
}

// Compares addresses, not contents. Returns nullptr for a surface that is not one of the four in
// m_boxes.
draw::PictureBox* BarcodeGenerator::pictureBox(const draw::Surface& surface) const
{
    for (draw::PictureBox* box : m_boxes)
        if (&box->surface() == &surface)
            return box;
    return nullptr;
}

// The count's box is only 495 twips wide; the longest input
// has a five-digit count, which the window's font would scroll out of view.
void BarcodeGenerator::fitCount()
{
    // Builds the same frame option a QLineEdit builds for itself, so that the style reports the
    // contents rectangle the field actually draws in.
    QStyleOptionFrame frame;
    frame.initFrom(Text2);
    frame.rect = Text2->contentsRect();
    frame.lineWidth =
        Text2->hasFrame() ? Text2->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &frame, Text2) : 0;
    frame.state |= QStyle::State_Sunken | QStyle::State_ReadOnly;
    const QMargins margins = Text2->textMargins();
    // QLineEdit keeps two pixels free on either side and one for the caret,
    // and scrolls a text that leaves it no room for them.
    const int room = Text2->style()->subElementRect(QStyle::SE_LineEditContents, &frame, Text2).width() -
                     margins.left() - margins.right() - 2 * 2 - 1;
    // Each call starts again from the window's font, so the count grows back when a shorter count
    // fits. Each step takes off 0.25 pt: from 9 pt, a count that never fits stops after 16 steps,
    // at the 5 pt floor.
    QFont font = this->font();
    for (;;) {
        const QFontMetrics metrics(font);
        // A negative minimum bearing means a glyph's ink overhangs its advance. Adding that
        // overhang keeps the edge glyphs from being clipped.
        const int bearings = std::max(0, -metrics.minLeftBearing()) + std::max(0, -metrics.minRightBearing());
        if (metrics.horizontalAdvance(Text2->text()) + bearings <= room || font.pointSizeF() <= 5)
            break;
        font.setPointSizeF(font.pointSizeF() - 0.25);
    }
    Text2->setFont(font);
}

void BarcodeGenerator::help_Click()
{
    // The splash window is created once, on the first About, and reused after that. raise() brings
    // it to the front if it is already open.
    if (!m_splash)
        m_splash = new frmSplashbm(this);
    m_splash->show();
    m_splash->raise();
}

// Closing the main window ends the program, the picture window included.
void BarcodeGenerator::closeEvent(QCloseEvent* event)
{
    if (m_splash)
        m_splash->close();
    QMainWindow::closeEvent(event);
}
