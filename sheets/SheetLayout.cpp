#include "sheets/SheetLayout.h"

#include "draw/Shape.h"
#include "draw/Surface.h"
#include "formats/Plan.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace sheets {

namespace {

// Captions are measured on a device of a known resolution, whatever the
// screen's: their points are meant on paper.
constexpr int kMeasureDpi = 96;

const QImage& measuringDevice()
{
    static const QImage device = [] {
        QImage image(1, 1, QImage::Format_RGB32);
        const int perMetre = int(std::lround(kMeasureDpi / formats::kMmPerInch * 1000));
        image.setDotsPerMeterX(perMetre);
        image.setDotsPerMeterY(perMetre);
        return image;
    }();
    return device;
}

QString mm(double value, int decimals = 2)
{
    return QString::number(value, 'f', decimals);
}

// The small module's warning of a single symbol, said of a label: after the
// label's name, as a sheet's other notes are.
QString smallModuleNote(double moduleMm, std::initializer_list<std::pair<formats::Remedy, bool>> remedies)
{
    QString text = formats::smallModuleWarning(moduleMm, remedies);
    if (!text.isEmpty())
        text[0] = text[0].toLower();
    return text;
}

} // namespace

namespace {

// The band of a picture of `size` whose pixels are `image`; see symbolBand().
Band bandOf(QImage image, QSize size, int quietLeft, int quietRight)
{
    if (image.format() != QImage::Format_Grayscale8)
        image = image.convertToFormat(QImage::Format_Grayscale8);
    const int width = std::min(size.width(), image.width());
    const int height = std::min(size.height(), image.height());
    // Per column, the pixels darker than half grey: the text's faint
    // smoothing at its edges, which a printer barely shows, does not decide
    // where the symbol's middle is; it stays inside the band all the same.
    std::vector<int> inkedInColumn(size_t(std::max(0, width)), 0);
    std::vector<bool> faintInColumn(size_t(std::max(0, width)), false);
    int top = -1;
    int bottom = -1;
    for (int y = 0; y < height; ++y) {
        const uchar* row = image.constScanLine(y);
        bool inked = false;
        for (int x = 0; x < width; ++x)
            if (row[x] < 255) {
                faintInColumn[size_t(x)] = true;
                inkedInColumn[size_t(x)] += row[x] < 128 ? 1 : 0;
                inked = true;
            }
        if (inked) {
            if (top < 0)
                top = y;
            bottom = y;
        }
    }
    if (top < 0)
        return {QRect(QPoint(0, 0), size)};
    const int faintLeft =
        int(std::find(faintInColumn.begin(), faintInColumn.end(), true) - faintInColumn.begin());
    const int faintRight =
        width - 1 -
        int(std::find(faintInColumn.rbegin(), faintInColumn.rend(), true) - faintInColumn.rbegin());
    // A picture whose own margins are its quiet zones keeps them, on all
    // four sides, as wide as the wider of each pair: the ink is centred.
    if (quietLeft < 0 || quietRight < 0)
        return {QRect(faintLeft, top, faintRight - faintLeft + 1, bottom - top + 1),
                std::max(faintLeft, size.width() - 1 - faintRight),
                std::max(top, size.height() - 1 - bottom)};

    // Bars run most of the symbol's height; the text beside or under them
    // (EAN's leading digit, the label) is much shorter.
    const int tallest = *std::max_element(inkedInColumn.begin(), inkedInColumn.end());
    if (tallest == 0)
        return {QRect(0, top, size.width(), bottom - top + 1)};
    const auto inked = [](int count) { return count > 0; };
    const auto bar = [tallest](int count) { return 2 * count >= tallest; };
    const auto firstOf = [&](auto test) {
        return int(std::find_if(inkedInColumn.begin(), inkedInColumn.end(), test) - inkedInColumn.begin());
    };
    const auto lastOf = [&](auto test) {
        return width - 1 -
               int(std::find_if(inkedInColumn.rbegin(), inkedInColumn.rend(), test) - inkedInColumn.rbegin());
    };
    const int inkLeft = firstOf(inked);
    const int inkRight = lastOf(inked);
    const int barsLeft = firstOf(bar);
    const int barsRight = lastOf(bar);
    // What the quiet zones ask beyond the ink on each side; the larger on both.
    const int quiet = std::max({0, quietLeft - (barsLeft - inkLeft), quietRight - (inkRight - barsRight),
                                inkLeft - faintLeft, faintRight - inkRight});
    return {QRect(inkLeft, top, inkRight - inkLeft + 1, bottom - top + 1), quiet};
}

} // namespace

Band symbolBand(const jobs::SymbolResult& symbol)
{
    const draw::Surface& surface = *symbol.surface;
    return bandOf(surface.pixels(), formats::surfaceSize(surface), symbol.quietLeft, symbol.quietRight);
}

QFont captionFont(const QString& family)
{
    QFont font(family.isEmpty() ? QStringLiteral("Tahoma") : family);
    font.setPointSizeF(8);
    return font;
}

SheetLayout::SheetLayout(Sheet sheet, std::vector<LabelItem> items, std::vector<BadItem> bad,
                         const LayoutOptions& options, SymbolDrawer drawer)
    : m_sheet(std::move(sheet)), m_items(std::move(items)), m_bad(std::move(bad)), m_options(options),
      m_drawer(std::move(drawer))
{
    const int perPage = m_sheet.labelsPerPage();
    const int copies = std::max(1, m_options.copies);
    m_firstSlot = perPage > 0 ? std::clamp(m_options.firstLabel - 1, 0, perPage - 1) : 0;
    // Counted before anything is drawn: thousands of lines times --copies
    // would otherwise be drawn, then held, slot by slot.
    const qint64 asked = qint64(m_items.size()) * copies;
    if (asked > kMostLabels) {
        m_tooMany = asked;
        return;
    }
    const QString fate = m_options.badLines == BadLines::Empty ? QStringLiteral("its label is left empty")
                                                               : QStringLiteral("it is skipped");
    const auto refuse = [&](qint64 line, const QString& why) {
        m_bad.push_back({line, QStringLiteral("%1; %2.").arg(why, fate)});
        if (m_options.badLines == BadLines::Empty)
            m_slotItems.insert(m_slotItems.end(), size_t(copies), -1);
    };
    for (size_t i = 0; i < m_items.size(); ++i) {
        const LabelItem& item = m_items[i];
        // Refused while reading: its label is kept or given away as one that cannot be drawn.
        if (!item.ok()) {
            refuse(item.line, item.refused);
            continue;
        }
        const jobs::SymbolResult symbol = m_drawer(item.data);
        QString why = symbol.ok() ? QString() : symbol.message();
        // At the module asked for, the symbol fits every label or none: they are alike.
        if (symbol.ok() && perPage > 0) {
            const Fit fit = shapeSymbol(m_sheet, 0, symbol, item.caption, m_options, m_options.dpi).fit;
            if (m_options.moduleMm > 0)
                why = errors::textOf(fit.error);
            else if (fit.ok()) {
                m_sheetModuleMm =
                    m_sheetModuleMm > 0 ? std::min(m_sheetModuleMm, fit.largestMm) : fit.largestMm;
                m_ownModuleMm.emplace_back(item.line, fit.moduleMm);
            }
        }
        if (why.isEmpty()) {
            m_slotItems.insert(m_slotItems.end(), size_t(copies), int(i));
            continue;
        }
        const QString where =
            item.line > 0 ? QStringLiteral("Line %1").arg(item.line) : QStringLiteral("The data");
        refuse(item.line, QStringLiteral("%1: %2").arg(where, why));
    }
    std::stable_sort(m_bad.begin(), m_bad.end(),
                     [](const BadItem& a, const BadItem& b) { return a.line < b.line; });
    m_pages = perPage > 0 && !m_slotItems.empty()
                  ? int((qint64(m_firstSlot) + qint64(m_slotItems.size()) + perPage - 1) / perPage)
                  : 0;
}

int SheetLayout::labelCount() const
{
    return int(std::count_if(m_slotItems.begin(), m_slotItems.end(), [](int item) { return item >= 0; }));
}

std::vector<Slot> SheetLayout::slotsOnPage(int page) const
{
    std::vector<Slot> list;
    const int perPage = m_sheet.labelsPerPage();
    if (page < 0 || page >= m_pages)
        return list;
    const qint64 begin = std::max<qint64>(0, qint64(page) * perPage - m_firstSlot);
    const qint64 end = std::min<qint64>(qint64(m_slotItems.size()), qint64(page + 1) * perPage - m_firstSlot);
    for (qint64 s = begin; s < end; ++s)
        list.push_back({page, int((s + m_firstSlot) % perPage), m_slotItems[size_t(s)]});
    return list;
}

QString SheetLayout::sheetModuleWarning(const QString& warning, double moduleMm, double dpi) const
{
    if (warning.isEmpty() || m_options.moduleMm > 0 || dpi <= 0)
        return warning;
    // Each item's own module, in whole dots as the labels print: one that
    // fits at 0.2 mm prints at 0.169 mm on a 300 dpi printer, too small itself.
    const double dot = formats::kMmPerInch / dpi;
    const auto printed = [dot](double own) { return std::max(1.0, std::floor(own / dot + 1e-9)) * dot; };
    QStringList holding;
    qsizetype heldCount = 0;
    double others = 0;
    for (const auto& [line, own] : m_ownModuleMm) {
        const double module = printed(own);
        if (module < kSmallestReadableModuleMm - 1e-9) {
            if (holding.size() < 3)
                holding << QString::number(line);
            ++heldCount;
        } else {
            others = others > 0 ? std::min(others, module) : module;
        }
    }
    // Every item small, or items without a line (one symbol of data): the
    // label's own advice holds.
    if (others <= 0 || heldCount == 0 || holding.contains(QStringLiteral("0")))
        return warning;
    QString lines;
    if (heldCount > holding.size())
        lines = QStringLiteral("lines %1 and %2 more")
                    .arg(holding.join(QStringLiteral(", ")))
                    .arg(heldCount - holding.size());
    else if (holding.size() > 1)
        lines = QStringLiteral("lines %1 and %2")
                    .arg(holding.mid(0, holding.size() - 1).join(QStringLiteral(", ")), holding.last());
    else
        lines = QStringLiteral("line %1").arg(holding.front());
    const bool one = heldCount == 1;
    QString text = smallModuleNote(moduleMm, {});
    text.chop(1);
    return QStringLiteral("%1: %2 %3 every label's module down; without %4 the sheet would print at %5 mm.")
        .arg(text, lines, one ? QStringLiteral("holds") : QStringLiteral("hold"),
             one ? QStringLiteral("it") : QStringLiteral("them"), mm(others, 3));
}

std::optional<errors::Error> SheetLayout::error() const
{
    // Only what makes printing impossible: a product whose labels overlap by
    // a rounding or run a little off the page (thirty of the data set's, the
    // common Avery L7161 among them) is printed as its maker describes it;
    // a custom sheet is held to checkSheet() when it is made.
    if (m_sheet.pageMm.isEmpty() || m_sheet.label.sizeMm.isEmpty() || m_sheet.spots.empty())
        return errors::usageError(QStringLiteral("%1 has no labels to print on.").arg(m_sheet.name));
    if (m_tooMany > 0)
        return errors::refusedData(QStringLiteral("%1 labels asked for: a sheet takes at most %2.")
                                       .arg(QString::number(m_tooMany), QString::number(kMostLabels)));
    if (m_options.firstLabel < 1 || m_options.firstLabel > m_sheet.labelsPerPage())
        return errors::usageError(QStringLiteral("The first label must be 1 to %1: the sheet has %1 labels.")
                                      .arg(m_sheet.labelsPerPage()));
    if (labelCount() == 0)
        return errors::refusedData(
            m_items.empty() ? QStringLiteral("There is no data for the labels.")
                            : QStringLiteral("None of the data can be drawn: no label is printed."));
    return std::nullopt;
}

namespace {

// Whether a caption's rectangle keeps the margin inside a round, CD or oval
// label, and on a CD clear of the hole.
bool insideOutline(const Sheet& sheet, int spot, const QRectF& r, double holeSlack)
{
    const QRectF label = sheet.labelRect(spot);
    const double m = sheet.label.marginMm;
    const QPointF c = label.center();
    const QPointF corners[] = {r.topLeft(), r.topRight(), r.bottomLeft(), r.bottomRight()};
    const auto all = [&](auto inside) { return std::all_of(std::begin(corners), std::end(corners), inside); };
    constexpr double slack = 1e-9;
    switch (sheet.label.shape) {
    case Shape::Round: {
        const QRectF content = sheet.contentRect(spot);
        const double radius = std::min(content.width(), content.height()) / 2;
        return all([&](QPointF p) { return std::hypot(p.x() - c.x(), p.y() - c.y()) <= radius + slack; });
    }
    case Shape::Ellipse: {
        const double a = label.width() / 2 - m;
        const double b = label.height() / 2 - m;
        return a > 0 && b > 0 && all([&](QPointF p) {
                   const double x = (p.x() - c.x()) / a, y = (p.y() - c.y()) / b;
                   return x * x + y * y <= 1 + slack;
               });
    }
    case Shape::Cd: {
        if (!label.adjusted(m - slack, m - slack, slack - m, slack - m).contains(r))
            return false;
        const double radius = sheet.label.radiusMm - m;
        if (!all([&](QPointF p) { return std::hypot(p.x() - c.x(), p.y() - c.y()) <= radius + slack; }))
            return false;
        const double dx = std::max({0.0, r.left() - c.x(), c.x() - r.right()});
        const double dy = std::max({0.0, r.top() - c.y(), c.y() - r.bottom()});
        return std::hypot(dx, dy) >= sheet.label.holeMm + m - holeSlack - slack;
    }
    default: return true;
    }
}

// A caption under a symbol on a label of a curved outline takes the width
// the outline leaves at its rows, not the symbol's: a QR Code on a CD is a
// fraction of the band above the hole. Beside the hole it may reach further
// out than in; each line stays centred under the symbol as far as it can.
QRectF widestCaption(const Sheet& sheet, int spot, const QRectF& caption)
{
    // The block was placed on whole dots: its foot may lie a fraction of a
    // dot into the hole's margin, where a line's descent is blank anyway.
    const QRectF& rows = caption;
    const auto inside = [&](const QRectF& r) { return insideOutline(sheet, spot, r, 0.1); };
    if (caption.isEmpty() || !inside(rows))
        return caption;
    const QRectF label = sheet.labelRect(spot);
    const auto widest = [&](double from, double to, auto rect) {
        for (int i = 0; i < 40 && std::abs(to - from) > 1e-6; ++i) {
            const double mid = (from + to) / 2;
            (inside(rect(mid)) ? from : to) = mid;
        }
        return from;
    };
    const double left = widest(rows.left(), label.left(), [&](double x) {
        return QRectF(QPointF(x, rows.top()), QPointF(rows.right(), rows.bottom()));
    });
    const double right = widest(rows.right(), label.right(), [&](double x) {
        return QRectF(QPointF(left, rows.top()), QPointF(x, rows.bottom()));
    });
    return QRectF(QPointF(left, caption.top()), QPointF(right, caption.bottom()));
}

// A CD or an oval has no one rectangle for its symbol: the area depends on
// the symbol's shape. For a few heights of its bars, from the least they
// keep to their own, the largest block of that shape (quiet zones and
// caption included) that fits the label is found; the symbol is fitted to
// each as to a rectangular label without margin, and the one that gives the
// larger module is taken, with the taller bars where the modules are alike.
Fit fitInOutline(const Sheet& sheet, int spot, QSize modules, const QStringList& captionLines,
                 const QFont& font, double askedMm, double dpi, int quiet, int flexibleRows, double mostMm,
                 int quietRows)
{
    const QFontMetricsF metrics(font, &measuringDevice());
    const double px = formats::kMmPerInch / measuringDevice().logicalDpiY();
    const double lineMm = captionLines.isEmpty() ? 0 : metrics.lineSpacing() * px;
    const double captionMm = captionLines.isEmpty() ? 0 : lineMm * captionLines.size() + lineMm / 4;
    const double across = std::max(1, modules.width()) + 2 * std::max(0, quiet);
    const int tallest = std::max(1, modules.height());
    const int flexible = std::clamp(flexibleRows, 0, tallest - 1);
    const auto block = [&](double module, int rows) {
        return QSizeF(across * module, (rows + 2 * std::max(0, quietRows)) * module + captionMm);
    };
    const auto largestArea = [&](int rows) -> std::optional<QRectF> {
        if (!sheet.placeBlock(spot, block(0, rows)))
            return std::nullopt;
        double lo = 0;
        double hi = sheet.label.sizeMm.width() / across;
        // To a millionth of the module: far below a printer's dot.
        while (hi - lo > hi * 1e-6) {
            const double mid = (lo + hi) / 2;
            (sheet.placeBlock(spot, block(mid, rows)) ? lo : hi) = mid;
        }
        return sheet.placeBlock(spot, block(lo, rows));
    };
    constexpr int kHeights = 8;
    std::optional<Fit> best;
    double largest = 0;
    for (int k = 0; k <= (flexible > 0 ? kHeights : 0); ++k) {
        const auto area = largestArea(tallest - flexible + flexible * k / kHeights);
        if (!area || area->isEmpty())
            continue;
        Sheet inArea = sheet;
        inArea.label = LabelShape{Shape::Rectangle, area->size(), 0, 0};
        inArea.spots = {LabelSpot{area->topLeft()}};
        const Fit fit = fitSymbol(inArea, 0, modules, captionLines, font, askedMm, dpi, quiet, flexibleRows,
                                  mostMm, quietRows);
        largest = std::max(largest, fit.largestMm);
        const bool better = !best || (fit.ok() && !best->ok()) ||
                            (fit.ok() && best->ok() &&
                             (fit.dotsPerModule > best->dotsPerModule ||
                              (fit.dotsPerModule == best->dotsPerModule &&
                               fit.symbolMm.height() > best->symbolMm.height()))) ||
                            (!fit.ok() && !best->ok() && fit.largestMm > best->largestMm);
        if (better)
            best = fit;
    }
    if (!best) {
        Fit none;
        none.error = errors::refusedData(QStringLiteral("the caption leaves no room for the symbol"));
        return none;
    }
    best->largestMm = largest;
    best->captionMm = widestCaption(sheet, spot, best->captionMm);
    return *best;
}

} // namespace

Fit fitSymbol(const Sheet& sheet, int spot, QSize modules, const QStringList& captionLines, const QFont& font,
              double askedMm, double dpi, int quiet, int flexibleRows, double mostMm, int quietRows)
{
    if (sheet.label.shape == Shape::Cd || sheet.label.shape == Shape::Ellipse)
        return fitInOutline(sheet, spot, modules, captionLines, font, askedMm, dpi, quiet, flexibleRows,
                            mostMm, quietRows);
    Fit fit;
    const QRectF content = sheet.contentRect(spot);
    const QFontMetricsF metrics(font, &measuringDevice());
    const double px = formats::kMmPerInch / measuringDevice().logicalDpiY();
    const double lineMm = captionLines.isEmpty() ? 0 : metrics.lineSpacing() * px;
    // A little air between the symbol and its caption.
    const double captionMm = captionLines.isEmpty() ? 0 : lineMm * captionLines.size() + lineMm / 4;
    const double w = std::max(1, modules.width());
    const double tallest = std::max(1, modules.height());
    // Round labels fit the symbol and caption as one block: they keep their bars.
    const int flexible =
        sheet.label.shape == Shape::Round ? 0 : std::clamp(flexibleRows, 0, int(tallest) - 1);
    const double h = tallest - flexible;
    const double q = std::max(0, quiet);
    const double qv = std::max(0, quietRows);

    // The largest module at which a block `w` x `h` modules fits `area`, continuous.
    const auto largestIn = [&](const QRectF& area, double w, double h) {
        if (sheet.label.shape == Shape::Round) {
            // Symbol and caption as one block inside the circle:
            // (w m)^2 + (h m + c)^2 <= d^2.
            const double d = std::min(area.width(), area.height());
            const double c = captionMm;
            const double a = w * w + h * h;
            const double disc = h * h * c * c - a * (c * c - d * d);
            return disc > 0 ? (-h * c + std::sqrt(disc)) / a : 0.0;
        }
        return std::min(area.width() / w, (area.height() - captionMm) / h);
    };
    // The ink inside the margin; with its quiet zones, on the label. A
    // caption comes after the lower quiet zone, and is ink itself.
    double largest = largestIn(content, w, captionLines.isEmpty() ? h : h + 2 * qv);
    if (q > 0 || qv > 0)
        largest = std::min(largest, largestIn(sheet.labelRect(spot), w + 2 * q, h + 2 * qv));
    if (largest <= 0) {
        fit.error = errors::refusedData(QStringLiteral("the caption leaves no room for the symbol"));
        return fit;
    }
    const double dot = formats::kMmPerInch / dpi;
    fit.largestMm = largest;
    int largestDots = int(std::floor(std::min(largest, mostMm > 0 ? mostMm : largest) / dot + 1e-9));
    if (askedMm > 0) {
        // The module asked for is the module printed, or none: made smaller
        // it would silently be another symbol than the user measured for.
        const int dots = std::max(1, formats::wholeDots(askedMm, dpi));
        if (dots > largestDots) {
            fit.error = errors::refusedData(
                QStringLiteral("the symbol does not fit on the label at a module of %1 mm; "
                               "it fits at %2 mm at most")
                    .arg(mm(dots * dot, 3), mm(largest, 3)));
            return fit;
        }
        fit.dotsPerModule = dots;
        fit.moduleMm = dots * dot;
    } else {
        if (largestDots < 1) {
            fit.error = errors::refusedData(
                QStringLiteral("the symbol does not fit on the label even at one dot (%1 mm) a module; "
                               "it would need a module of %2 mm")
                    .arg(mm(dot, 3), mm(largest, 3)));
            return fit;
        }
        fit.dotsPerModule = largestDots;
        fit.moduleMm = largestDots * dot;
    }
    if (fit.moduleMm < kSmallestReadableModuleMm - 1e-9)
        fit.warning = smallModuleNote(
            fit.moduleMm, {{formats::Remedy::LargerLabel, true}, {formats::Remedy::ShorterData, true}});

    // The bars as tall as the label leaves room for at this module, up to their own height.
    double shownRows = h;
    if (flexible > 0) {
        const int room = int(std::floor((content.height() - captionMm) / fit.moduleMm + 1e-9));
        fit.droppedRows = std::clamp(int(tallest) - room, 0, flexible);
        shownRows = tallest - fit.droppedRows;
    }
    const QSizeF symbol((w + 2 * q) * fit.moduleMm, (shownRows + 2 * qv) * fit.moduleMm);
    const QPointF centre = content.center();
    double top = centre.y() - (symbol.height() + captionMm) / 2;
    double left = centre.x() - symbol.width() / 2;
    if (fit.dotsPerModule > 0) {
        // On whole dots of the page, as every module is.
        left = std::round(left / dot) * dot;
        top = std::round(top / dot) * dot;
    }
    fit.symbolMm = QRectF(QPointF(left, top), symbol);
    if (!captionLines.isEmpty()) {
        const double width = sheet.label.shape == Shape::Round ? w * fit.moduleMm : content.width();
        fit.captionMm = QRectF(centre.x() - width / 2, fit.symbolMm.bottom() + lineMm / 4, width,
                               lineMm * captionLines.size());
        if (sheet.label.shape == Shape::Round)
            fit.captionMm = widestCaption(sheet, spot, fit.captionMm);
    }
    return fit;
}

namespace {

// The rows of a recording that hold ink within `columns`: the text under the
// bars of a reshaped recording is drawn where its baseline is mapped, not
// moved row for row with them, so its rows are found again. The faint edge
// of smoothed text does not count: a row of it would move the symbol off
// its label's centre by half a module.
QImage rendered(const draw::Recording& recording)
{
    QImage image(recording.size, QImage::Format_Grayscale8);
    if (image.isNull())
        return image;
    image.fill(Qt::white);
    QPainter painter(&image);
    draw::replayRecording(painter, recording, QRect(QPoint(0, 0), recording.size), {});
    return image;
}

QRect inkRows(const draw::Recording& recording, const QRect& columns)
{
    const QImage image = rendered(recording);
    if (image.isNull())
        return columns;
    int top = -1, bottom = -1;
    for (int y = 0; y < image.height(); ++y) {
        const uchar* row = image.constScanLine(y);
        const uchar* from = row + std::clamp(columns.left(), 0, image.width());
        const uchar* to = row + std::clamp(columns.right() + 1, 0, image.width());
        if (std::any_of(from, to, [](uchar v) { return v < 128; })) {
            top = top < 0 ? y : top;
            bottom = y;
        }
    }
    return top < 0 ? columns : QRect(columns.left(), top, columns.width(), bottom - top + 1);
}

} // namespace

namespace {

// The window draws the human-readable line of its Code 128, Code 39, ...
// in the picture's own units, from a point right of the bars' middle: on
// the screen as it always has, but on a label, where a module is a fraction
// of a millimetre or several, the line would shrink and grow with it, and
// on a narrow strip crowd the bars out. There it is set as the first line
// of the caption instead, in the caption's font, centred under the bars.
// The recording without its one text, and the text; nothing when it has no
// such line (EAN's digits sit between its guard bars).
struct LiftedLine {
    std::shared_ptr<const draw::Recording> recording;
    QImage pixels; // the picture without the line, as the surface would hold it
    QString text;
};
// `pixels` are the surface's, grey: what lies under the bars is the line
// alone, so the picture without it is the bars' rows kept.
LiftedLine liftedLine(const draw::Recording& recording, const QImage& pixels, const draw::BarRows& bars)
{
    if (bars.empty())
        return {};
    const auto isText = [](const draw::Ops::Op& op) { return std::holds_alternative<draw::Ops::Text>(op); };
    const auto& list = recording.ops.list;
    const auto text = std::find_if(list.begin(), list.end(), isText);
    if (text == list.end() || std::count_if(list.begin(), list.end(), isText) != 1)
        return {};
    const auto& op = std::get<draw::Ops::Text>(*text);
    // A line beside the bars or over them is no line under them.
    if (op.topLeft.y() < bars.bottom)
        return {};
    auto without = std::make_shared<draw::Recording>(recording);
    without->ops.list.erase(without->ops.list.begin() + (text - list.begin()));
    QImage shown = pixels.copy();
    for (int y = bars.bottom + 1; y < shown.height(); ++y)
        std::fill_n(shown.scanLine(y), shown.width(), uchar(255));
    // The line's top lies on the bars' last row, where a tall glyph leaves
    // ink beyond the last bar: left there, it would count as the symbol's
    // and move the bars off the label's middle.
    for (int y = std::max(0, op.topLeft.y()); y <= std::min(bars.bottom, shown.height() - 1); ++y) {
        uchar* row = shown.scanLine(y);
        std::fill(row, row + std::clamp(bars.left, 0, shown.width()), uchar(255));
        std::fill(row + std::clamp(bars.right + 1, 0, shown.width()), row + shown.width(), uchar(255));
    }
    return {std::move(without), std::move(shown), recording.ops.texts[size_t(op.index)].text};
}

// The symbol of `shaped` fitted with its bars (when it `hasBars`) free to
// shorten down to `leastBars`, so that a short label keeps a larger module;
// `fit` fits a block of modules to the label.
ShapedSymbol withBarsShortened(ShapedSymbol shaped, const std::shared_ptr<const draw::Recording>& drawn,
                               const draw::BarRows& bars, bool hasBars, int leastBars, double askedMm,
                               double mostMm, const auto& fit)
{
    const QRect ink = shaped.band.ink;
    int barUnits = 0;
    int flexible = 0;
    if (hasBars)
        flexible = std::max(0, bars.height() - leastBars);
    shaped.fit = fit(ink.size(), askedMm, flexible, mostMm);
    if (!shaped.fit.ok() || shaped.fit.droppedRows == 0)
        return shaped;
    barUnits = bars.height() - shaped.fit.droppedRows;
    // The bars reshaped, and the symbol fitted again as it then is: its text
    // may sit a row lower than the rows say.
    draw::Reshape reshape;
    reshape.bars = bars;
    QRect shown;
    for (int attempt = 0; attempt < 3; ++attempt) {
        reshape.barUnits = barUnits;
        shaped.recording = std::make_shared<const draw::Recording>(draw::reshaped(*drawn, reshape));
        shown = inkRows(*shaped.recording, ink);
        const int over = shown.height() - (ink.height() - bars.height() + barUnits);
        // Bars the label shortens give up the row or two more.
        if (over <= 0 || barUnits - over < leastBars)
            break;
        barUnits -= over;
    }
    if (shown.height() > ink.height() - bars.height() + barUnits + 2) {
        // Not bars the reshape can stretch alone (their text moved without
        // them): the symbol keeps its own height.
        shaped.recording = drawn;
        shaped.fit = fit(ink.size(), askedMm, 0, mostMm);
        return shaped;
    }
    shaped.band.ink = shown;
    const double module = shaped.fit.moduleMm;
    const double largest = shaped.fit.largestMm;
    shaped.fit = fit(shaped.band.ink.size(), module);
    // What the symbol fits at with its bars free to shorten, for the sheet's module.
    shaped.fit.largestMm = std::max(shaped.fit.largestMm, largest);
    if (!shaped.fit.ok() && askedMm <= 0)
        shaped.fit = fit(shaped.band.ink.size(), 0, 0, module);
    shaped.fit.droppedRows = bars.height() - barUnits;
    shaped.reshape = reshape;
    return shaped;
}

// The symbol fitted upright to label `spot` of `frame`; with `lineKept`
// the window's human-readable line is the caption's first line, else the
// symbol goes without it.
ShapedSymbol shapeUprightWith(const Sheet& frame, int spot, const jobs::SymbolResult& symbol,
                              const QStringList& captionLines, const LayoutOptions& options, double dpi,
                              double mostMm, bool lineKept, bool* lineLifted)
{
    const bool linear = symbol.quietLeft >= 0 && symbol.quietRight >= 0;
    std::shared_ptr<const draw::Recording> drawn = symbol.surface->recording();
    QImage pixels = symbol.surface->pixels();
    if (pixels.format() != QImage::Format_Grayscale8)
        pixels = pixels.convertToFormat(QImage::Format_Grayscale8);
    const QSize size = formats::surfaceSize(*symbol.surface);
    const draw::BarRows bars = draw::barRows(*drawn);
    QStringList lines = captionLines;
    if (linear) {
        if (LiftedLine lifted = liftedLine(*drawn, pixels, bars); lifted.recording) {
            drawn = std::move(lifted.recording);
            pixels = std::move(lifted.pixels);
            // A caption that is the data already (--caption) says it once.
            if (lineKept && !lines.contains(lifted.text))
                lines.prepend(lifted.text);
            if (lineLifted)
                *lineLifted = true;
        }
    }
    const Band band = bandOf(pixels, size, symbol.quietLeft, symbol.quietRight);
    ShapedSymbol shaped{drawn, band, {}};
    shaped.captionLines = lines;
    const QRect ink = shaped.band.ink;
    const QFont& font = options.captionFont;
    const double askedMm = options.moduleMm;
    const int quiet = shaped.band.quiet;
    const int quietRows = shaped.band.quietRows;
    const auto fit = [&](QSize modules, double moduleMm, int flexible = 0, double most = 0) {
        return fitSymbol(frame, spot, modules, lines, font, moduleMm, dpi, quiet, flexible, most, quietRows);
    };
    // Only the bar codes the window draws, which say their quiet zones, are
    // known to be bars and text alone: a matrix code's columns are no bars.
    // Of libzint's, the ones the options say have bars take a height asked
    // for; their own layout keeps its height otherwise.
    const bool libraryBars = !linear && options.libraryBars != jobs::BarHeight::None;
    const bool hasBars = (linear || (libraryBars && options.barHeightMm > 0)) && !bars.empty() &&
                         bars.top >= ink.top() && bars.bottom <= ink.bottom();
    // A stacked symbol's height asked for is each row's.
    const int heightRows = options.libraryBars == jobs::BarHeight::Rows && !linear ? bars.rows : 1;
    // Bars keep at least 15% of the symbol's length, what the standards ask
    // of most bar codes, and a few modules a row of a stacked code.
    const int leastBars = hasBars ? std::max(int(std::ceil(0.15 * ink.width())), 3 * bars.rows) : 0;
    if (hasBars && options.barHeightMm > 0) {
        // The height asked for is kept in millimetres, to the dot: the
        // recording is drawn again in dots, `dots` of them a module, and the
        // module is the largest at which the symbol with bars that tall fits.
        const int rest = ink.height() - bars.height();
        const Fit bound = fit(QSize(ink.width(), rest + heightRows), askedMm, 0, mostMm);
        shaped.fit = bound;
        if (!bound.ok())
            return shaped;
        const double dot = formats::kMmPerInch / dpi;
        // Fitted as a symbol of one-dot modules, then said in its own.
        const auto fitInDots = [&](int dots, QSize units) {
            Fit inDots =
                fitSymbol(frame, spot, units, lines, font, dot, dpi, quiet * dots, 0, 0, quietRows * dots);
            if (!inDots.ok())
                return inDots;
            inDots.dotsPerModule = dots;
            inDots.moduleMm = dots * dot;
            inDots.largestMm *= dots;
            inDots.warning = inDots.moduleMm < kSmallestReadableModuleMm - 1e-9
                                 ? smallModuleNote(inDots.moduleMm, {{formats::Remedy::LargerLabel, true},
                                                                     {formats::Remedy::ShorterData, true}})
                                 : QString();
            return inDots;
        };
        const int barDots = heightRows * std::max(1, int(std::lround(options.barHeightMm / dot)));
        // A module asked for is kept, as fitSymbol keeps it: only a module
        // the label chooses may shrink to make room for the bars.
        const int leastDots = askedMm > 0 ? bound.dotsPerModule : 1;
        int dots = bound.dotsPerModule;
        while (dots >= leastDots && !fitInDots(dots, QSize(ink.width() * dots, rest * dots + barDots)).ok())
            --dots;
        if (dots >= leastDots) {
            draw::Reshape reshape;
            reshape.bars = bars;
            reshape.unitsPerPixel = dots;
            reshape.barUnits = barDots;
            auto inDots = std::make_shared<const draw::Recording>(draw::reshaped(*drawn, reshape));
            const QRect shown = inkRows(*inDots, QRect(ink.topLeft() * dots, ink.size() * dots));
            if (shown.height() > (rest + 2) * dots + barDots) {
                // Not bars the reshape can stretch alone (their text moved
                // without them): the symbol keeps its own height.
                shaped.fit = fit(ink.size(), askedMm, 0, mostMm);
                return shaped;
            }
            const Fit placed = fitInDots(dots, shown.size());
            if (placed.ok()) {
                shaped.recording = std::move(inDots);
                shaped.band = {shown, quiet * dots, quietRows * dots};
                shaped.fit = placed;
                shaped.reshape = reshape;
                shaped.unitsPerModule = dots;
                return shaped;
            }
        }
        // The symbol fits with the shortest bars (bound): the height asked
        // is what does not, and the refusal says so, with the most that
        // fits at the module the symbol would have.
        int most = 1; // dots a row
        for (int step = 1 << 14; step >= 1; step /= 2)
            if (fitInDots(leastDots,
                          QSize(ink.width() * leastDots, rest * leastDots + heightRows * (most + step)))
                    .ok())
                most += step;
        shaped.fit = fit(
            QSize(ink.width(),
                  rest + heightRows * std::max(1, int(std::lround(options.barHeightMm / (leastDots * dot))))),
            leastDots * dot);
        shaped.fit.error = errors::refusedData(
            QStringLiteral("the label has no room for bars %1 mm tall (%2 mm at most): a lower "
                           "bar height, or none, would fit")
                .arg(QString::number(options.barHeightMm),
                     QString::number(std::floor(most * dot * 10) / 10)));
        return shaped;
    }
    return withBarsShortened(std::move(shaped), drawn, bars, hasBars, leastBars, askedMm, mostMm, fit);
}

// A strip label a few millimetres high has no room for a line of caption
// type beside bars of a readable module: there the bars are what is read,
// and the line is left off where it would make their module smaller than
// a scanner reads reliably, or the symbol not fit at all.
ShapedSymbol shapeUpright(const Sheet& frame, int spot, const jobs::SymbolResult& symbol,
                          const QStringList& captionLines, const LayoutOptions& options, double dpi,
                          double mostMm)
{
    bool lifted = false;
    ShapedSymbol withLine =
        shapeUprightWith(frame, spot, symbol, captionLines, options, dpi, mostMm, true, &lifted);
    // A line cut short to the label's width would print other text than the
    // bars hold: the symbol goes without it rather.
    const auto lineWhole = [&] {
        if (withLine.captionLines.isEmpty())
            return true;
        const QFontMetricsF metrics(options.captionFont, &measuringDevice());
        const double px = formats::kMmPerInch / measuringDevice().logicalDpiX();
        return metrics.horizontalAdvance(withLine.captionLines.front()) * px <=
               withLine.fit.captionMm.width() + 1e-9;
    };
    if (!lifted ||
        (withLine.fit.ok() && withLine.fit.moduleMm >= kSmallestReadableModuleMm - 1e-9 && lineWhole()))
        return withLine;
    ShapedSymbol without =
        shapeUprightWith(frame, spot, symbol, captionLines, options, dpi, mostMm, false, nullptr);
    // Fitting neither way, the refusal names the larger module it would take.
    const bool better =
        without.fit.ok()
            ? !withLine.fit.ok() || !lineWhole() || without.fit.moduleMm > withLine.fit.moduleMm + 1e-9
            : !withLine.fit.ok() && without.fit.largestMm > withLine.fit.largestMm;
    return better ? without : withLine;
}

} // namespace

ShapedSymbol shapeSymbol(const Sheet& sheet, int spot, const jobs::SymbolResult& symbol,
                         const QStringList& captionLines, const LayoutOptions& options, double dpi,
                         double mostMm)
{
    // Turned, the symbol is fitted upright to a label as tall as the real
    // one is wide, and painted turned onto it.
    const auto turned = [&](const LayoutOptions& asked, int turns, double cap) {
        Sheet frame = sheet;
        frame.spots = {LabelSpot{}};
        if (turns % 2)
            frame.label.sizeMm.transpose();
        ShapedSymbol shaped = shapeUpright(frame, 0, symbol, captionLines, asked, dpi, cap);
        shaped.quarterTurns = turns;
        shaped.frameMm = frame.labelRect(0);
        shaped.reshape.quarterTurns = turns;
        return shaped;
    };
    const auto choose = [&](const LayoutOptions& asked, double cap) {
        if (asked.rotation > 0)
            return turned(asked, asked.rotation / 90 % 4, cap);
        ShapedSymbol upright = shapeUpright(sheet, spot, symbol, captionLines, asked, dpi, cap);
        upright.frameMm = sheet.labelRect(spot);
        const QSizeF size = sheet.label.sizeMm;
        if (asked.rotation == 0 || sheet.label.shape == Shape::Round || size.height() <= size.width())
            return upright;
        // A tall, narrow label (a binder's spine) takes the symbol along its
        // length where that gives a larger module, read from the bottom up.
        ShapedSymbol side = turned(asked, 3, cap);
        // A quarter more at least: a symbol turned for a dot more reads no
        // better and is harder to find on the label.
        if (side.fit.ok() &&
            (!upright.fit.ok() || 4 * side.fit.dotsPerModule >= 5 * upright.fit.dotsPerModule))
            return side;
        // Fitting neither way, the refusal names the larger module it would take.
        if (!side.fit.ok() && !upright.fit.ok() && side.fit.largestMm > upright.fit.largestMm)
            return side;
        return upright;
    };
    ShapedSymbol chosen = choose(options, mostMm);
    if (chosen.fit.warning.isEmpty())
        return chosen;

    // The advice names only what would make this symbol's module larger,
    // on its own, not held to the sheet's module.
    const auto larger = [&](const ShapedSymbol& other) {
        return other.fit.ok() && other.fit.dotsPerModule > chosen.fit.dotsPerModule;
    };
    bool shorterBars = false;
    if (options.barHeightMm > 0) {
        LayoutOptions free = options;
        free.barHeightMm = 0;
        shorterBars = larger(choose(free, 0));
    }
    bool quarterTurn = false;
    if (sheet.label.shape != Shape::Round) {
        LayoutOptions other = options;
        other.rotation = chosen.quarterTurns % 2 ? 0 : 90;
        quarterTurn = larger(choose(other, 0));
    }
    // What helps a symbol already turned a quarter is to turn it back: "a
    // quarter turn" would read as one more.
    const formats::Remedy turn =
        chosen.quarterTurns % 2 ? formats::Remedy::Upright : formats::Remedy::QuarterTurn;
    chosen.fit.warning = smallModuleNote(chosen.fit.moduleMm, {{formats::Remedy::ShorterBars, shorterBars},
                                                               {turn, quarterTurn},
                                                               {formats::Remedy::LargerLabel, true},
                                                               {formats::Remedy::ShorterData, true}});
    return chosen;
}

} // namespace sheets
