/*
 * Replays recorded drawing operations onto any ReplayTarget, and supplies a target that draws them
 * with a QPainter. replayRecording fills the background clipped to the area. replayLayers then
 * draws what lies underneath: a nested recording, replayed recursively, or else the backdrop
 * image. After that, replayOps walks the operation list in order, recolouring each colour,
 * skipping fully transparent ones and culling most shapes that miss the area. PainterTarget turns
 * these calls into painter calls, switching antialiasing off for fills and upright rectangles so
 * that bar edges land on whole device pixels.
 */
#include "draw/Recording.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <optional>

namespace draw {

namespace {

QRectF boundsOf(std::span<const QPointF> corners)
{
    // An empty span gives a null rectangle, which intersects nothing, so a polygon without corners
    // is culled.
    if (corners.empty())
        return {};
    // Seeded from the first corner rather than zero, so corners that are all negative still give
    // their true bounds.
    double left = corners[0].x(), right = left, top = corners[0].y(), bottom = top;
    for (const QPointF& p : corners) {
        left = std::min(left, p.x());
        right = std::max(right, p.x());
        top = std::min(top, p.y());
        bottom = std::max(bottom, p.y());
    }
    return QRectF(QPointF(left, top), QPointF(right, bottom));
}

// Whether the painter keeps upright rectangles upright: scaled, moved or
// turned by quarter turns, not sheared or turned otherwise.
bool keepsRectanglesUpright(const QTransform& t)
{
    if (t.type() == QTransform::TxProject)
        return false;
    // A scale or move has m12 = m21 = 0. A quarter turn has m11 = m22 = 0. A 45° turn has all four
    // non-zero and is rejected.
    return (t.m12() == 0 && t.m21() == 0) || (t.m11() == 0 && t.m22() == 0);
}

bool isColumn(const Ops::Line& line)
{
    // A recorded bar of several columns is still one such line, its count greater than 1.
    return line.width == 1 && line.line.x1() == line.line.x2();
}

void replayOps(ReplayTarget& target, const Ops& recorded, const QRect& area, const Recolour& recolour)
{
    const auto fillVisible = [&target](const QRect& rect, const QColor& colour) {
        if (colour.alpha() != 0)
            target.fill(rect, colour);
    };
    const std::vector<Ops::Op>& ops = recorded.list;
    // Indexed rather than range-based because merging a bar advances i past the columns it
    // absorbs.
    for (size_t i = 0; i < ops.size(); ++i) {
        if (const auto* line = std::get_if<Ops::Line>(&ops[i])) {
            const QLine& l = line->line;
            if (isColumn(*line)) {
                // Adjacent one-pixel columns of one colour and extent are one
                // bar: one rectangle, not a rectangle per module.
                const int top = std::min(l.y1(), l.y2());
                const int bottom = std::max(l.y1(), l.y2());
                // Starts at the first op's own count. For example, columns at x=10 (count 2) and
                // x=12 (count 3) of one colour and extent make a bar at x=10, 5 wide.
                int width = line->count;
                while (i + 1 < ops.size()) {
                    const auto* next = std::get_if<Ops::Line>(&ops[i + 1]);
                    // The next column must start exactly where this bar ends and span the same
                    // rows, whichever way each line was drawn.
                    if (!next || !isColumn(*next) || next->colour != line->colour ||
                        next->line.x1() != l.x1() + width ||
                        std::min(next->line.y1(), next->line.y2()) != top ||
                        std::max(next->line.y1(), next->line.y2()) != bottom)
                        break;
                    width += next->count;
                    ++i;
                }
                // Rows are inclusive: a line from y=4 to y=9 covers 6 rows.
                const QRect bar(l.x1(), top, width, bottom - top + 1);
                // Culling happens after merging, so a bar is kept or dropped whole, along with all
                // the columns it absorbed.
                if (bar.intersects(area))
                    fillVisible(bar, recoloured(recolour, line->colour));
                continue;
            }
            // Lines other than columns are not culled against the area.
            const QColor colour = recoloured(recolour, line->colour);
            if (colour.alpha() != 0)
                target.line(l, colour, line->width);
        } else if (const auto* box = std::get_if<Ops::Box>(&ops[i])) {
            const QRect& r = box->rect;
            if (!r.intersects(area))
                continue;
            if (box->filled)
                fillVisible(r, recoloured(recolour, box->fill));
            const QColor outline = recoloured(recolour, box->outline);
            // The four edges are one-pixel rectangles inside r, because QRect's right() and
            // bottom() are the last pixel. They are drawn over the fill whether or not the box is
            // filled.
            fillVisible(QRect(r.left(), r.top(), r.width(), 1), outline);
            fillVisible(QRect(r.left(), r.bottom(), r.width(), 1), outline);
            fillVisible(QRect(r.left(), r.top(), 1, r.height()), outline);
            fillVisible(QRect(r.right(), r.top(), 1, r.height()), outline);
        } else if (const auto* op = std::get_if<Ops::Text>(&ops[i])) {
            // The op's index must be valid in texts; it is not checked.
            const Ops::TextRun& text = recorded.texts[size_t(op->index)];
            if (op->turns != 0) {
                // Turned text reaches left or up of its corner: not culled by it.
                const QColor colour = recoloured(recolour, text.colour);
                if (colour.alpha() != 0)
                    target.turnedText(op->topLeft, text.text, recorded.font(text), colour, op->turns);
                continue;
            }
            // Upright text reaches right and down from its corner, so it is skipped only when that
            // corner lies past the area's right or bottom edge.
            if (op->topLeft.x() > area.right() || op->topLeft.y() > area.bottom())
                continue;
            const QColor colour = recoloured(recolour, text.colour);
            if (colour.alpha() != 0)
                target.text(op->topLeft, text.text, recorded.font(text), colour);
        } else if (const auto* polygon = std::get_if<Ops::Polygon>(&ops[i])) {
            // The polygon's corners are a slice of the shared points array, which must hold first
            // + count points.
            const std::span<const QPointF> corners(recorded.points.data() + polygon->first,
                                                   size_t(polygon->count));
            const QColor colour = recoloured(recolour, polygon->colour);
            if (colour.alpha() != 0 && boundsOf(corners).intersects(QRectF(area)))
                target.polygon(corners, colour);
        } else if (const auto* ellipse = std::get_if<Ops::Ellipse>(&ops[i])) {
            const QColor colour = recoloured(recolour, ellipse->colour);
            // Culled by the outer edge of any ring, but drawn from the centre radii, since the pen
            // is centred on the outline.
            if (colour.alpha() != 0 && ellipseBounds(*ellipse).intersects(QRectF(area)))
                target.ellipse(QRectF(ellipse->cx - ellipse->rx, ellipse->cy - ellipse->ry, 2 * ellipse->rx,
                                      2 * ellipse->ry),
                               ellipse->stroke, colour);
        }
    }
}

} // namespace

std::optional<QRectF> uprightRectangle(std::span<const QPointF> corners)
{
    if (corners.size() != 4)
        return std::nullopt;
    for (size_t i = 0; i < 4; ++i) {
        const QPointF& a = corners[i];
        const QPointF& b = corners[(i + 1) % 4];
        // The closing side from corner 3 back to 0 is checked too, so every side is level or
        // upright.
        if (a.x() != b.x() && a.y() != b.y())
            return std::nullopt;
    }
    // Corners 0 and 2 are opposite; normalized() gives a positive size for any winding. For
    // example, (3,5),(0,5),(0,0),(3,0) gives 0,0 3×5.
    return QRectF(corners[0], corners[2]).normalized();
}

PainterTarget::PainterTarget(QPainter& painter) : m_painter(painter) {}

void PainterTarget::fill(const QRect& rect, const QColor& colour)
{
    // A bar's edge between device pixels is given to one side, never blended:
    // at a scale of a pixel and a half a smoothed edge is a grey module.
    if (!m_painter.testRenderHint(QPainter::Antialiasing)) {
        m_painter.fillRect(rect, colour);
        return;
    }
    // Antialiasing is turned back on afterwards, since this branch runs only when it was on.
    m_painter.setRenderHint(QPainter::Antialiasing, false);
    m_painter.fillRect(rect, colour);
    m_painter.setRenderHint(QPainter::Antialiasing, true);
}

void PainterTarget::line(const QLine& line, const QColor& colour, int width)
{
    QPen pen(colour, width);
    // Square caps extend each end by half the width, as the target's contract for lines says.
    pen.setCapStyle(Qt::SquareCap);
    m_painter.setPen(pen);
    m_painter.drawLine(line);
}

void PainterTarget::text(QPoint topLeft, const QString& text, const QFont& recorded, const QColor& colour)
{
    // Point sizes are meant at 96 dots per inch, whatever the device says.
    QFont font = recorded;
    if (font.pointSizeF() > 0 && m_painter.device())
        font.setPointSizeF(font.pointSizeF() * 96.0 / m_painter.device()->logicalDpiY());
    const QFontMetricsF metrics(font, m_painter.device());
    m_painter.setFont(font);
    m_painter.setPen(colour);
    // drawText places the baseline, so adding the ascent puts the text's top at topLeft.
    m_painter.drawText(QPointF(topLeft.x(), topLeft.y() + metrics.ascent()), text);
}

void PainterTarget::turnedText(QPoint corner, const QString& text, const QFont& font, const QColor& colour,
                               int quarterTurns)
{
    // save and restore keep the translation and rotation from reaching later operations.
    m_painter.save();
    m_painter.translate(corner);
    m_painter.rotate(90.0 * quarterTurns);
    this->text(QPoint(0, 0), text, font, colour);
    m_painter.restore();
}

void PainterTarget::image(const QImage& image)
{
    m_painter.save();
    // No smoothing, so each image pixel stays a sharp block when the painter scales it.
    m_painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    m_painter.drawImage(0, 0, image);
    m_painter.restore();
}

void PainterTarget::polygon(std::span<const QPointF> corners, const QColor& colour)
{
    // A rectangle between modules (a postal bar of its standard's height) is
    // rounded to whole device pixels, in ink: smoothed, its top and foot would
    // be rows of grey that no bar of the symbol has.
    const QTransform toDevice = m_painter.deviceTransform();
    const std::optional<QRectF> rectangle = uprightRectangle(corners);
    if (rectangle && keepsRectanglesUpright(toDevice)) {
        const QRectF device = toDevice.mapRect(*rectangle);
        // Each edge is rounded in device pixels. For example, left 10.4 and right 13.6 become 10
        // and 14, four whole pixels.
        const QRectF pixels(QPointF(std::round(device.left()), std::round(device.top())),
                            QPointF(std::round(device.right()), std::round(device.bottom())));
        // A rectangle thinner than half a device pixel can round to nothing and is then not drawn.
        if (pixels.isEmpty())
            return;
        // Filled where it is, so that a device's own pixel ratio still applies;
        // without smoothing, exactly the pixels whose centres it holds.
        const bool smooth = m_painter.testRenderHint(QPainter::Antialiasing);
        m_painter.setRenderHint(QPainter::Antialiasing, false);
        // Mapped back through the inverse so the painter's own transform places it on the rounded
        // pixels.
        m_painter.fillRect(toDevice.inverted().mapRect(pixels), colour);
        m_painter.setRenderHint(QPainter::Antialiasing, smooth);
        return;
    }
    // Other shapes between pixels are smoothed: at a few pixels a module a
    // jagged hexagon is no longer one.
    m_painter.save();
    m_painter.setRenderHint(QPainter::Antialiasing, true);
    m_painter.setPen(Qt::NoPen);
    m_painter.setBrush(colour);
    m_painter.drawPolygon(corners.data(), int(corners.size()));
    m_painter.restore();
}

void PainterTarget::ellipse(const QRectF& bounds, double stroke, const QColor& colour)
{
    m_painter.save();
    m_painter.setRenderHint(QPainter::Antialiasing, true);
    // A positive stroke draws a ring with the pen; otherwise the ellipse is filled with no
    // outline.
    if (stroke > 0) {
        m_painter.setPen(QPen(colour, stroke));
        m_painter.setBrush(Qt::NoBrush);
    } else {
        m_painter.setPen(Qt::NoPen);
        m_painter.setBrush(colour);
    }
    m_painter.drawEllipse(bounds);
    m_painter.restore();
}

QRectF ellipseBounds(const Ops::Ellipse& e)
{
    // Half the stroke lies outside the radius. For example, rx 5 with stroke 2 reaches 6.
    const double rx = e.rx + e.stroke / 2;
    const double ry = e.ry + e.stroke / 2;
    return QRectF(e.cx - rx, e.cy - ry, 2 * rx, 2 * ry);
}

QColor recoloured(const Recolour& recolour, QRgb colour)
{
    // An empty recolouring falls back to the recorded value.
    return recolour ? recolour(colour) : QColor::fromRgb(colour);
}

void replayLayers(ReplayTarget& target, const Recording* picture, const QImage& backdrop, const Ops& ops,
                  const QRect& area, const Recolour& recolour)
{
    // A nested recording takes precedence; the backdrop is used only without one.
    if (picture)
        replayRecording(target, *picture, area, recolour);
    else if (!backdrop.isNull())
        target.image(backdrop);
    // Operations come last so they lie over the picture underneath.
    replayOps(target, ops, area, recolour);
}

void replayRecording(ReplayTarget& target, const Recording& recording, const QRect& area,
                     const Recolour& recolour)
{
    const QColor back = recoloured(recolour, recording.back);
    if (back.alpha() != 0)
        target.fill(QRect(QPoint(0, 0), recording.size).intersected(area), back);
    replayLayers(target, recording.picture.get(), recording.backdrop, recording.ops, area, recolour);
}

void replayRecording(QPainter& painter, const Recording& recording, const QRect& area,
                     const Recolour& recolour)
{
    // The target holds the painter by reference and lives only for this call.
    PainterTarget target(painter);
    replayRecording(target, recording, area, recolour);
}

} // namespace draw
