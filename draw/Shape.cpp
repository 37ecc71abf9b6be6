#include "draw/Shape.h"

#include <QTransform>

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <span>

namespace draw {

namespace {

bool isColumn(const Ops::Line& line)
{
    return line.width == 1 && line.line.x1() == line.line.x2();
}

struct Column {
    int top;
    int bottom;
    int count;
    int x;
    double topEdge; // exact, where a bar lies between pixels
    double footEdge;
};

std::optional<Column> uprightBar(const Ops& ops, const Ops::Polygon& polygon)
{
    if (polygon.count != 4 || qGray(polygon.colour) >= 128 || qAlpha(polygon.colour) == 0)
        return std::nullopt;
    const auto corners = std::span(ops.points).subspan(size_t(polygon.first), 4);
    if (!uprightRectangle(corners))
        return std::nullopt;
    // Its edges from the corners themselves: a QRectF's right and bottom are
    // sums that may land a hair past a whole pixel and take in another row.
    double left = corners[0].x(), right = left, top = corners[0].y(), bottom = top;
    for (const QPointF& c : corners) {
        left = std::min(left, c.x());
        right = std::max(right, c.x());
        top = std::min(top, c.y());
        bottom = std::max(bottom, c.y());
    }
    const int x = int(std::lround(left));
    const int count = int(std::lround(right)) - x;
    const int y1 = int(std::floor(top));
    const int y2 = int(std::ceil(bottom)) - 1;
    if (count <= 0 || y2 < y1)
        return std::nullopt;
    return Column{y1, y2, count, x, top, bottom};
}

void collectColumns(const Recording& recording, std::vector<Column>& columns)
{
    if (recording.picture)
        collectColumns(*recording.picture, columns);
    for (const Ops::Op& op : recording.ops.list) {
        // A bar whose top or foot lies between pixels (a postal bar, or any
        // bar of libzint's vector layout set below its text) is an upright
        // rectangle of four corners: its rows are the pixels it touches.
        if (const auto* polygon = std::get_if<Ops::Polygon>(&op)) {
            if (const std::optional<Column> bar = uprightBar(recording.ops, *polygon))
                columns.push_back(*bar);
            continue;
        }
        const auto* line = std::get_if<Ops::Line>(&op);
        if (!line || !isColumn(*line))
            continue;
        // Paper-coloured columns clear, they are not bars.
        if (qGray(line->colour) >= 128 || qAlpha(line->colour) == 0)
            continue;
        const QLine& l = line->line;
        const int top = std::min(l.y1(), l.y2());
        const int bottom = std::max(l.y1(), l.y2());
        columns.push_back({top, bottom, line->count, l.x1(), double(top), double(bottom + 1)});
    }
}

// Maps recorded coordinates to the reshaped picture's units.
class Mapping {
  public:
    Mapping(QSize recorded, const Reshape& r) : m_r(r), m_size(reshapedSize(recorded, r))
    {
        m_stretch = r.barUnits > 0 && !r.bars.empty();
        m_unturned = m_r.quarterTurns % 2 ? m_size.transposed() : m_size;
    }

    QSize size() const { return m_size; }

    // A recorded pixel edge (a row boundary) down the picture, unturned.
    double y(double recorded) const
    {
        const int k = m_r.unitsPerPixel;
        if (!m_stretch)
            return recorded * k;
        const double top = m_r.bars.exactTop();
        const double foot = m_r.bars.exactFoot();
        if (recorded <= top)
            return recorded * k;
        if (recorded >= foot)
            return recorded * k + (m_r.barUnits - (foot - top) * k);
        return top * k + (recorded - top) * m_r.barUnits / (foot - top);
    }
    double x(double recorded) const { return (recorded - m_r.cropLeft) * m_r.unitsPerPixel; }

    // The recorded columns the picture keeps.
    bool crops() const { return m_r.cropWidth > 0; }
    int cropLeft() const { return m_r.cropLeft; }
    int cropRight() const { return m_r.cropLeft + m_r.cropWidth; } // exclusive

    // An unturned point of the new picture, turned.
    QPointF turn(QPointF p) const
    {
        const double w = m_unturned.width();
        const double h = m_unturned.height();
        switch (((m_r.quarterTurns % 4) + 4) % 4) {
        case 1: return {h - p.y(), p.x()};
        case 2: return {w - p.x(), h - p.y()};
        case 3: return {p.y(), w - p.x()};
        default: return p;
        }
    }
    QPointF point(QPointF recorded) const { return turn({x(recorded.x()), y(recorded.y())}); }

    // A rectangle of whole pixels: its edges mapped, the rows rounded so that
    // neighbouring rows share their edge.
    QRect rect(const QRect& recorded) const
    {
        const int left = int(std::lround(x(recorded.left())));
        const int right = int(std::lround(x(recorded.left() + recorded.width())));
        const int top = int(std::lround(y(recorded.top())));
        const int bottom = int(std::lround(y(recorded.top() + recorded.height())));
        const QPointF a = turn(QPointF(left, top));
        const QPointF b = turn(QPointF(right, bottom));
        return QRect(
            QPoint(int(std::lround(std::min(a.x(), b.x()))), int(std::lround(std::min(a.y(), b.y())))),
            QPoint(int(std::lround(std::max(a.x(), b.x()))) - 1,
                   int(std::lround(std::max(a.y(), b.y()))) - 1));
    }
    int turns() const { return ((m_r.quarterTurns % 4) + 4) % 4; }
    int scale() const { return m_r.unitsPerPixel; }

  private:
    Reshape m_r;
    QSize m_size;
    QSize m_unturned;
    bool m_stretch = false;
};

// Takes what a replay draws, mapped, as a recording's operations.
class ReshapingTarget : public ReplayTarget {
  public:
    ReshapingTarget(const Mapping& map, Recording& out) : m_map(map), m_out(out) {}

    // The replay's first fill is the recording's background, which the new
    // recording carries as its own: kept as an operation too, every writer
    // drew it twice.
    void leaveOutBackground() { m_backgroundLeft = true; }

    void fill(const QRect& recorded, const QColor& colour) override
    {
        if (m_backgroundLeft) {
            m_backgroundLeft = false;
            return;
        }
        QRect rect = recorded;
        if (m_map.crops()) {
            rect.setLeft(std::max(rect.left(), m_map.cropLeft()));
            rect.setRight(std::min(rect.right(), m_map.cropRight() - 1));
        }
        const QRect r = m_map.rect(rect);
        if (r.isEmpty())
            return;
        // As a bar: whole columns are what every writer draws fastest.
        m_out.ops.list.emplace_back(std::in_place_type<Ops::Line>,
                                    QLine(r.left(), r.top(), r.left(), r.bottom()), colour.rgba(), 1,
                                    r.width());
    }
    void line(const QLine& recorded, const QColor& colour, int width) override
    {
        QLine line = recorded;
        if (m_map.crops() && (line.x1() == line.x2() || line.y1() == line.y2())) {
            const int first = std::max(std::min(line.x1(), line.x2()), m_map.cropLeft());
            const int last = std::min(std::max(line.x1(), line.x2()), m_map.cropRight() - 1);
            if (first > last)
                return;
            line = QLine(first, line.y1(), last, line.y2());
        }
        const QPointF a = m_map.point(line.p1());
        const QPointF b = m_map.point(line.p2());
        m_out.ops.list.emplace_back(std::in_place_type<Ops::Line>, QLine(a.toPoint(), b.toPoint()),
                                    colour.rgba(), std::max(1, width * m_map.scale()), 1);
    }
    void text(QPoint topLeft, const QString& text, const QFont& font, const QColor& colour) override
    {
        turnedText(topLeft, text, font, colour, 0);
    }
    void turnedText(QPoint corner, const QString& text, const QFont& font, const QColor& colour,
                    int quarterTurns) override
    {
        QFont scaled = font;
        if (m_map.scale() != 1) {
            if (font.pixelSize() > 0)
                scaled.setPixelSize(font.pixelSize() * m_map.scale());
            else
                scaled.setPointSizeF(font.pointSizeF() * m_map.scale());
        }
        if (m_serial == 0 || !(m_lastFont == font)) {
            m_lastFont = font;
            ++m_serial;
        }
        const QPoint at = m_map.point(corner).toPoint();
        m_out.ops.addText(at, text, scaled, m_serial, colour.rgba());
        std::get<Ops::Text>(m_out.ops.list.back()).turns = (quarterTurns + m_map.turns()) % 4;
    }
    void image(const QImage& image) override
    {
        // A picture under the drawing: scaled whole pixels, never smoothed.
        // Columns kept beyond it are clear, so that the background shows.
        QTransform t;
        t.rotate(90.0 * m_map.turns());
        const QImage kept = m_map.crops() ? image.convertToFormat(QImage::Format_ARGB32)
                                                .copy(m_map.cropLeft(), 0,
                                                      m_map.cropRight() - m_map.cropLeft(), image.height())
                                          : image;
        QImage shaped = kept.scaled(kept.width() * m_map.scale(), int(std::lround(m_map.y(image.height()))),
                                    Qt::IgnoreAspectRatio, Qt::FastTransformation)
                            .transformed(t, Qt::FastTransformation);
        // Drawn first on replay: what was recorded before it lies under it.
        m_out.ops.list.clear();
        m_out.backdrop = shaped;
    }
    void polygon(std::span<const QPointF> corners, const QColor& colour) override
    {
        const int first = int(m_out.ops.points.size());
        for (const QPointF& p : corners)
            m_out.ops.points.push_back(m_map.point(p));
        m_out.ops.list.emplace_back(std::in_place_type<Ops::Polygon>, first, int(corners.size()),
                                    colour.rgba());
    }
    void ellipse(const QRectF& bounds, double stroke, const QColor& colour) override
    {
        const QPointF a = m_map.point(bounds.topLeft());
        const QPointF b = m_map.point(bounds.bottomRight());
        const QRectF r = QRectF(a, b).normalized();
        m_out.ops.list.emplace_back(std::in_place_type<Ops::Ellipse>, float(r.center().x()),
                                    float(r.center().y()), float(r.width() / 2), float(r.height() / 2),
                                    float(stroke * m_map.scale()), colour.rgba());
    }

  private:
    const Mapping& m_map;
    Recording& m_out;
    QFont m_lastFont;
    qint64 m_serial = 0;
    bool m_backgroundLeft = false;
};

} // namespace

BarRows barRows(const Recording& recording)
{
    std::vector<Column> columns;
    collectColumns(recording, columns);
    if (columns.empty())
        return {};
    int top = columns.front().top;
    int lowest = columns.front().bottom;
    for (const Column& c : columns) {
        top = std::min(top, c.top);
        lowest = std::max(lowest, c.bottom);
    }
    // The foot most bar modules share, among the bars that start at the top.
    std::map<int, int> feet;
    bool lowestFromTop = true;
    for (const Column& c : columns) {
        if (c.top == top)
            feet[c.bottom] += c.count;
        else if (c.bottom == lowest)
            lowestFromTop = false;
    }
    int foot = lowest;
    int most = 0;
    for (const auto& [bottom, count] : feet)
        if (count > most) {
            most = count;
            foot = bottom;
        }
    // Bars hanging below the common foot from the top are guards; feet that
    // differ otherwise (ascenders and descenders) all belong to the bars.
    if (!lowestFromTop)
        foot = lowest;
    std::map<int, int> tallest; // by top
    for (const Column& c : columns)
        tallest[c.top] = std::max(tallest[c.top], c.bottom - c.top + 1);
    const int rows = int(std::ranges::count_if(tallest, [](const auto& row) { return row.second > 2; }));
    int left = columns.front().x;
    int right = left;
    for (const Column& c : columns) {
        left = std::min(left, c.x);
        right = std::max(right, c.x + c.count - 1);
    }
    // Bars set between pixels keep their exact edges, so the height asked is
    // the height drawn and not the pixels they touch.
    double topEdge = top + 1.0;
    double footEdge = foot;
    for (const Column& c : columns) {
        if (c.top == top)
            topEdge = std::min(topEdge, c.topEdge);
        if (c.bottom == foot)
            footEdge = std::max(footEdge, c.footEdge);
    }
    return {top, foot, std::max(rows, 1), left, right, topEdge, footEdge};
}

QSize reshapedSize(QSize recorded, const Reshape& r)
{
    const int k = r.unitsPerPixel;
    int height = recorded.height() * k;
    if (r.barUnits > 0 && !r.bars.empty())
        height += r.barUnits - int(std::lround(r.bars.span() * k));
    const int columns = r.cropWidth > 0 ? r.cropWidth : recorded.width();
    const QSize size(columns * k, std::max(height, 1));
    return r.quarterTurns % 2 ? size.transposed() : size;
}

Recording reshaped(const Recording& recording, const Reshape& r)
{
    const Mapping map(recording.size, r);
    Recording out;
    out.back = recording.back;
    out.size = map.size();
    ReshapingTarget target(map, out);
    // Replayed without a recolouring, the background is always filled first.
    target.leaveOutBackground();
    const QRect kept = r.cropWidth > 0 ? QRect(r.cropLeft, 0, r.cropWidth, recording.size.height())
                                       : QRect(QPoint(0, 0), recording.size);
    replayRecording(target, recording, kept, {});
    return out;
}

} // namespace draw
