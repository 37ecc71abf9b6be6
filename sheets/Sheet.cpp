/*
 * Builds, describes and checks label sheets: the outline, content area and symbol placement of
 * each label, short texts for a label's size and layout, and custom sheets read from a
 * comma-separated spec. A custom spec goes through parseCustomSheet, which fills a CustomSheet and
 * gives the pitch and first position their defaults. makeSheet then lays out the spots, orderSpots
 * sorts them into rows and columns and counts both, and checkSheet refuses a page, label or layout
 * that cannot be printed. checkSheet's overlap scan relies on the top-to-bottom order that
 * orderSpots leaves. Lengths take pt, in, mm or cm suffixes, and a bare number is read in points
 * or millimetres depending on the caller.
 */
#include "sheets/Sheet.h"

#include "formats/Plan.h"

#include <QPageSize>
#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <cmath>

namespace sheets {

namespace {

// A point is a 72nd of an inch.
constexpr double kMmPerPoint = formats::kMmPerInch / 72.0;
// Labels whose tops differ by less than this share a row.
constexpr double kRowToleranceMm = 0.5;

// QString::number with three decimals, then the zeros after the point are dropped: 63.5 gives
// "63.500" and then "63.5", and 40 gives "40.000", then "40.", then "40".
QString number(double value)
{
    // Up to three decimals, without trailing zeros: 63.5, 2.625, 38.1.
    QString text = QString::number(value, 'f', 3);
    // The test for a '.' ends the loop once the point itself is gone, so "100.000" becomes "100"
    // and not "1".
    while (text.contains(QLatin1Char('.')) &&
           (text.endsWith(QLatin1Char('0')) || text.endsWith(QLatin1Char('.'))))
        text.chop(1);
    return text;
}

std::optional<double> length(QStringView text, double bareFactor)
{
    text = text.trimmed();
    struct Unit {
        const char* suffix;
        double mm;
    };
    // Every suffix is two letters long, which the chop(2) below relies on.
    static constexpr Unit units[] = {
        {"pt", kMmPerPoint}, {"in", formats::kMmPerInch}, {"mm", 1.0}, {"cm", 10.0}};
    double factor = bareFactor;
    for (const Unit& unit : units) {
        if (text.endsWith(QLatin1StringView(unit.suffix), Qt::CaseInsensitive)) {
            factor = unit.mm;
            text.chop(2);
            text = text.trimmed();
            break;
        }
    }
    bool ok = false;
    const double value = text.toDouble(&ok);
    // Refuses NaN and infinity, and also a finite number that overflows once converted, such as
    // "1e308in".
    if (!ok || !std::isfinite(value) || !std::isfinite(value * factor))
        return std::nullopt;
    return value * factor;
}

// How far a point of the first quadrant is from the ellipse of semi-axes
// a >= b centred on the origin, by bisection on the foot of its normal
// (D. Eberly, "Distance from a Point to an Ellipse").
double ellipseDistance(double a, double b, double x, double y)
{
    // A point off the major axis. With x <= 0 it lies on the minor axis, and the nearest point of
    // the curve is the co-vertex (0, b).
    if (y > 0) {
        if (x <= 0)
            return std::abs(y - b);
        const double z0 = x / a;
        const double z1 = y / b;
        double g = z0 * z0 + z1 * z1 - 1;
        if (g == 0)
            return 0;
        const double r0 = (a / b) * (a / b);
        const double n0 = r0 * z0;
        double s0 = z1 - 1;
        // s is bracketed for the bisection: for a point inside the ellipse (g < 0) the root lies
        // in [z1-1, 0], and for a point outside it lies in [z1-1, hypot(n0, z1)-1].
        double s1 = g < 0 ? 0 : std::hypot(n0, z1) - 1;
        double s = 0;
        for (int i = 0; i < 200; ++i) {
            s = (s0 + s1) / 2;
            // A midpoint equal to one of its ends means the doubles cannot be split any further,
            // so the loop stops before its 200 rounds.
            if (s == s0 || s == s1)
                break;
            const double q0 = n0 / (s + r0);
            const double q1 = z1 / (s + 1);
            g = q0 * q0 + q1 * q1 - 1;
            if (g > 0)
                s0 = s;
            else if (g < 0)
                s1 = s;
            else
                break;
        }
        const double fx = r0 * x / (s + r0);
        const double fy = y / (s + 1);
        return std::hypot(fx - x, fy - y);
    }
    // A point on the major axis. When a*x < a²-b², the nearest point is off the axis. For a=5,
    // b=3, x=1 that gives xa=5/16, foot (1.5625, 2.85) and a distance of about 2.90. Otherwise the
    // vertex (a, 0) is nearest. For a circle, a*x < 0 is false when x > 0, so denom, which is then
    // 0, is never divided by.
    const double numer = a * x;
    const double denom = a * a - b * b;
    if (numer < denom) {
        const double xa = numer / denom;
        const double fx = a * xa;
        const double fy = b * std::sqrt(std::max(0.0, 1 - xa * xa));
        return std::hypot(fx - x, fy);
    }
    return std::abs(x - a);
}

} // namespace

// The margin is capped at half the smaller side, so the rectangle never turns inside out: a 10 x 6
// mm label with a 4 mm margin is shrunk by 3 mm each way, giving 4 x 0 mm.
QRectF Sheet::contentRect(int spot) const
{
    const QRectF rect = labelRect(spot);
    const double m = std::min(label.marginMm, std::min(rect.width(), rect.height()) / 2);
    return rect.adjusted(m, m, -m, -m);
}

// Round and oval labels fill their rectangle. A CD is a circle of radiusMm on the rectangle's
// centre, with its hole added as a second subpath, which QPainterPath's default odd-even fill
// leaves unfilled.
QPainterPath Sheet::outline(int spot) const
{
    const QRectF rect = labelRect(spot);
    QPainterPath path;
    switch (label.shape) {
    case Shape::Rectangle: path.addRoundedRect(rect, label.cornerMm, label.cornerMm); break;
    case Shape::Round:
    case Shape::Ellipse: path.addEllipse(rect); break;
    case Shape::Cd: {
        const QPointF c = rect.center();
        path.addEllipse(c, label.radiusMm, label.radiusMm);
        // The rectangle cuts the circle only when it is narrower or lower than the disc, as for a
        // CD printed on a card.
        if (rect.width() < 2 * label.radiusMm || rect.height() < 2 * label.radiusMm) {
            QPainterPath cut;
            cut.addRect(rect);
            path = path.intersected(cut);
        }
        path.addEllipse(c, label.holeMm, label.holeMm);
        break;
    }
    }
    return path;
}

// Gives a place only on oval and CD labels; for any other shape it returns nullopt, and the caller
// has to place the block itself. The block is size wide and high, and is kept the margin inside
// the label's edge.
std::optional<QRectF> Sheet::placeBlock(int spot, QSizeF size) const
{
    const QRectF rect = labelRect(spot);
    const QPointF c = rect.center();
    const double m = label.marginMm;
    const double w = size.width() / 2; // half the block, each way
    const double h = size.height() / 2;
    // A negative size has no place.
    if (w < 0 || h < 0)
        return std::nullopt;
    if (label.shape == Shape::Ellipse) {
        // Centred: its corner, and with it the whole block, kept the margin inside.
        double a = rect.width() / 2, b = rect.height() / 2, x = w, y = h;
        if (a < b) {
            std::swap(a, b);
            std::swap(x, y);
        }
        // The inside test comes first because ellipseDistance measures to the curve from either
        // side. The a and b tests guard the divisions.
        if (a <= 0 || b <= 0 || (x / a) * (x / a) + (y / b) * (y / b) > 1 || ellipseDistance(a, b, x, y) < m)
            return std::nullopt;
        return QRectF(c.x() - w, c.y() - h, 2 * w, 2 * h);
    }
    if (label.shape != Shape::Cd)
        return std::nullopt;
    // Clear of the hole on one side of it, inside the circle and the cut.
    const double r = label.radiusMm - m;
    const double near = label.holeMm + m;
    const double halfWidth = rect.width() / 2 - m;
    const double halfHeight = rect.height() / 2 - m;
    const double top = near + 2 * h; // above the hole, the block's far edge from the centre
    if (w <= halfWidth && top <= halfHeight && w * w + top * top <= r * r)
        return QRectF(c.x() - w, c.y() - top, 2 * w, 2 * h);
    // If it does not fit above the hole, the block is tried to the right of the hole, centred on
    // it vertically. Its far corner must still lie inside the shrunk circle.
    const double side = near + 2 * w;
    if (h <= halfHeight && side <= halfWidth && side * side + h * h <= r * r)
        return QRectF(c.x() + near, c.y() - h, 2 * w, 2 * h);
    return std::nullopt;
}

// For example "40 mm round", "60 x 40 mm oval", or "117 mm CD cut to 117 x 80 mm" for a CD of
// radius 58.5 on a card.
QString Sheet::labelSizeText() const
{
    if (label.shape == Shape::Round)
        return QStringLiteral("%1 mm round").arg(number(label.sizeMm.width()));
    if (label.shape == Shape::Ellipse)
        return QStringLiteral("%1 x %2 mm oval")
            .arg(number(label.sizeMm.width()), number(label.sizeMm.height()));
    if (label.shape == Shape::Cd) {
        const double d = 2 * label.radiusMm;
        QString text = QStringLiteral("%1 mm CD").arg(number(d));
        if (label.sizeMm.width() < d || label.sizeMm.height() < d)
            text += QStringLiteral(" cut to %1 x %2 mm")
                        .arg(number(label.sizeMm.width()), number(label.sizeMm.height()));
        return text;
    }
    return QStringLiteral("%1 x %2 mm").arg(number(label.sizeMm.width()), number(label.sizeMm.height()));
}

QString Sheet::layoutText() const
{
    return QStringLiteral("%1 x %2 (%3 a page)").arg(columns).arg(rows).arg(labelsPerPage());
}

// Sorts the spots top to bottom, with a stable sort, then groups them into rows. A new row starts
// when a top is more than kRowToleranceMm below the first top of the current row, not below the
// previous spot's top. With tops 10.0, 10.3 and 10.7 the third spot starts a row, so a slow drift
// cannot chain a whole column into one row. With no spots, rows and columns are both 0.
void orderSpots(Sheet& sheet)
{
    auto& spots = sheet.spots;
    std::stable_sort(spots.begin(), spots.end(), [](const LabelSpot& a, const LabelSpot& b) {
        return a.topLeftMm.y() < b.topLeftMm.y();
    });
    // Rows first, each row's labels then left to right.
    int row = -1;
    double rowTop = 0;
    size_t rowStart = 0;
    sheet.columns = 0;
    // Sorts one row left to right and numbers its columns from 0. The sheet's column count is that
    // of its widest row.
    const auto closeRow = [&](size_t end) {
        std::sort(spots.begin() + qsizetype(rowStart), spots.begin() + qsizetype(end),
                  [](const LabelSpot& a, const LabelSpot& b) { return a.topLeftMm.x() < b.topLeftMm.x(); });
        for (size_t i = rowStart; i < end; ++i)
            spots[i].column = int(i - rowStart);
        sheet.columns = std::max(sheet.columns, int(end - rowStart));
    };
    for (size_t i = 0; i < spots.size(); ++i) {
        if (row < 0 || spots[i].topLeftMm.y() - rowTop > kRowToleranceMm) {
            if (row >= 0)
                closeRow(i);
            ++row;
            rowTop = spots[i].topLeftMm.y();
            rowStart = i;
        }
        spots[i].row = row;
    }
    // The last row has no later spot to close it.
    if (row >= 0)
        closeRow(spots.size());
    sheet.rows = row + 1;
}

// Returns the first fault as a message, or an empty string for a usable sheet. Sizes are checked
// first, then labels that leave the page, then overlaps, then margins.
QString checkSheet(const Sheet& sheet, double toleranceMm)
{
    if (sheet.pageMm.width() <= 0 || sheet.pageMm.height() <= 0)
        return QStringLiteral("The page has no size.");
    if (sheet.pageMm.width() > kLargestPageMm || sheet.pageMm.height() > kLargestPageMm)
        return QStringLiteral("The page is larger than %1 mm each way, the most a PDF page holds.")
            .arg(kLargestPageMm);
    if (sheet.label.sizeMm.width() <= 0 || sheet.label.sizeMm.height() <= 0)
        return QStringLiteral("The labels have no size.");
    if (sheet.spots.empty())
        return QStringLiteral("The sheet has no labels.");
    const double t = toleranceMm;
    // The page is widened by the tolerance on every side, so a label that runs over the edge by up
    // to t still passes.
    const QRectF page = QRectF(QPointF(0, 0), sheet.pageMm).adjusted(-t, -t, t, t);
    for (int i = 0; i < sheet.labelsPerPage(); ++i) {
        const QRectF rect = sheet.labelRect(i);
        if (!page.contains(rect))
            return QStringLiteral("Label %1 (row %2, column %3) runs off the %4 x %5 mm page.")
                .arg(i + 1)
                .arg(sheet.spots[size_t(i)].row + 1)
                .arg(sheet.spots[size_t(i)].column + 1)
                .arg(number(sheet.pageMm.width()), number(sheet.pageMm.height()));
    }
    // Discs, round labels and CDs alike, of a staggered layout (three CDs on
    // A4) share corners of their squares, not paper; a CD cut to a card is
    // held to its rectangle.
    const LabelShape& shape = sheet.label;
    const bool wholeCd = shape.shape == Shape::Cd && shape.sizeMm.width() >= 2 * shape.radiusMm &&
                         shape.sizeMm.height() >= 2 * shape.radiusMm;
    // Labels that are round, including whole CDs, are compared by the distance between their
    // centres. In a staggered layout their bounding squares may overlap while the discs do not.
    // Ovals and cut CDs are compared as rectangles, and `inner` is shrunk by t so that neighbours
    // touching within the tolerance pass.
    const bool round = shape.shape == Shape::Round || wholeCd;
    const double diameter = wholeCd ? 2 * shape.radiusMm : shape.sizeMm.width();
    // Within a row, tops may differ by up to kRowToleranceMm, so the reach allows for that. The
    // break below is sound only because the spots run down in filling order.
    const double reach = sheet.label.sizeMm.height() + kRowToleranceMm;
    for (int i = 0; i < sheet.labelsPerPage(); ++i) {
        const QRectF a = sheet.labelRect(i);
        const QRectF inner = a.adjusted(t, t, -t, -t);
        for (int j = i + 1; j < sheet.labelsPerPage(); ++j) {
            const QRectF b = sheet.labelRect(j);
            // In filling order, rows go down: nothing further on reaches back up to this label.
            if (b.top() - a.top() > reach)
                break;
            const QPointF d = a.center() - b.center();
            // Example: with diameter 40 and t = 0.5, centres 39.5 apart pass, because 39.5 < 39 is
            // false.
            const bool overlap = round ? std::hypot(d.x(), d.y()) < diameter - 2 * t : inner.intersects(b);
            if (overlap)
                return QStringLiteral("Labels %1 and %2 overlap: the pitch is smaller than the label.")
                    .arg(i + 1)
                    .arg(j + 1);
        }
    }
    if (sheet.label.marginMm < 0)
        return QStringLiteral("The labels' margin is negative: symbols would be larger than their labels.");
    // Two margins as large as the smaller side would leave no content: a label 20 mm high with a
    // 10 mm margin is refused.
    if (sheet.label.marginMm * 2 >= std::min(sheet.label.sizeMm.width(), sheet.label.sizeMm.height()))
        return QStringLiteral("The margin leaves no room on the label.");
    // The hole plus a margin on each side of the printable ring must stay below the radius.
    if (sheet.label.shape == Shape::Cd &&
        (sheet.label.radiusMm <= 0 || sheet.label.holeMm < 0 ||
         sheet.label.holeMm + 2 * sheet.label.marginMm >= sheet.label.radiusMm))
        return QStringLiteral("The CD's hole and margin leave no room on the label.");
    return {};
}

// A bare number is read in points here, while parseUserLength reads it in millimetres: "12" is 12
// pt here and 12 mm there.
std::optional<double> parseLength(QStringView text)
{
    return length(text, kMmPerPoint);
}

std::optional<double> parseUserLength(QStringView text)
{
    return length(text, 1.0);
}

// Writes the spec that parseCustomSheet reads, with first and pitch always written out, for
// example "page=A4,label=63.5x38.1,grid=3x7,first=7.25x15.15,pitch=66x38.1,margin=2". Lengths go
// through number(), so they come back within 0.0005 mm.
QString CustomSheet::toSpec() const
{
    const auto pair = [](double a, double b) { return number(a) + QLatin1Char('x') + number(b); };
    QStringList parts;
    parts << QStringLiteral("page=") + (paper.isEmpty() ? pair(pageMm.width(), pageMm.height()) : paper);
    parts << QStringLiteral("label=") + pair(labelMm.width(), labelMm.height());
    parts << QStringLiteral("grid=%1x%2").arg(columns).arg(rows);
    parts << QStringLiteral("first=") + pair(firstMm.x(), firstMm.y());
    parts << QStringLiteral("pitch=") + pair(pitchMm.width(), pitchMm.height());
    parts << QStringLiteral("margin=") + number(marginMm);
    if (round)
        parts << QStringLiteral("round");
    return parts.join(QLatin1Char(','));
}

// Compares names after lowercasing them and dropping spaces, '-' and '_'. A leading "us" is also
// dropped unless a digit follows it, so "US-Letter" becomes "letter". Every QPageSize id is
// scanned by key and by name, the first match wins, and its size is given in millimetres.
std::optional<QSizeF> paperSize(QStringView name)
{
    // "US-Letter", "US Letter", "letter" and "Letter" are one paper.
    const auto simple = [](QStringView text) {
        QString s = text.toString().toLower();
        s.remove(QLatin1Char(' '));
        s.remove(QLatin1Char('-'));
        s.remove(QLatin1Char('_'));
        if (s.startsWith(QLatin1String("us")) && s.size() > 2 && !s[2].isDigit())
            s.remove(0, 2);
        return s;
    };
    const QString wanted = simple(name);
    // A name made only of spaces, dashes or underscores matches no paper.
    if (wanted.isEmpty())
        return std::nullopt;
    for (int id = 0; id <= int(QPageSize::LastPageSize); ++id) {
        const QPageSize page{QPageSize::PageSizeId(id)};
        if (simple(QPageSize::key(page.id())) == wanted || simple(page.name()) == wanted)
            return page.size(QPageSize::Millimeter);
    }
    return std::nullopt;
}

// Reads comma-separated key=value parts. Keys are matched in any case, and a later part overrides
// an earlier one of the same key. Any unknown key, or "round" given with a value, fails the whole
// spec.
CustomSheetParse parseCustomSheet(const QString& spec)
{
    CustomSheet custom;
    // Cleared so that a page given as WIDTHxHEIGHT leaves no paper name, and toSpec and makeSheet
    // then use the size.
    custom.paper.clear();
    bool page = false, label = false, grid = false, first = false, pitch = false;
    const auto fail = [](const QString& why) {
        return CustomSheetParse{std::nullopt, errors::usageError(why)};
    };
    const auto pairOf = [](QStringView value) -> std::optional<QSizeF> {
        // Splits at the first 'x' in any case: "63.5x38.1" gives 63.5 and 38.1 mm.
        const qsizetype x = value.indexOf(QLatin1Char('x'), 0, Qt::CaseInsensitive);
        if (x < 0)
            return std::nullopt;
        const auto a = parseUserLength(value.left(x));
        const auto b = parseUserLength(value.mid(x + 1));
        if (!a || !b)
            return std::nullopt;
        return QSizeF(*a, *b);
    };
    for (const QString& part : spec.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const qsizetype eq = part.indexOf(QLatin1Char('='));
        const QString key = (eq < 0 ? part : part.left(eq)).trimmed().toLower();
        const QString value = eq < 0 ? QString() : part.mid(eq + 1).trimmed();
        const auto badValue = [&](const char* form) {
            return QStringLiteral("\"%1\" in the custom sheet should be %2=%3.")
                .arg(part.trimmed(), key, QLatin1StringView(form));
        };
        if (key == QLatin1String("round") && eq < 0) {
            custom.round = true;
        } else if (key == QLatin1String("page")) {
            // A paper name is tried before WIDTHxHEIGHT.
            if (const auto size = paperSize(value)) {
                custom.paper = value;
                custom.pageMm = *size;
            } else if (const auto given = pairOf(value)) {
                custom.pageMm = *given;
            } else {
                return fail(
                    QStringLiteral("\"%1\" is neither a paper size (A4, Letter, ...) nor WIDTHxHEIGHT.")
                        .arg(value));
            }
            page = true;
        } else if (key == QLatin1String("label")) {
            // A round label is given by its diameter alone.
            if (const auto size = pairOf(value)) {
                custom.labelMm = *size;
            } else if (const auto diameter = parseUserLength(value)) {
                custom.labelMm = {*diameter, *diameter};
                custom.round = true;
            } else {
                return fail(badValue("WIDTHxHEIGHT, or a diameter"));
            }
            label = true;
        } else if (key == QLatin1String("grid")) {
            // A part such as "3x" gives an empty second count, which toInt refuses.
            const QStringList counts = value.split(QLatin1Char('x'), Qt::KeepEmptyParts, Qt::CaseInsensitive);
            bool a = false, b = false;
            if (counts.size() == 2) {
                custom.columns = counts[0].toInt(&a);
                custom.rows = counts[1].toInt(&b);
            }
            if (!a || !b || custom.columns < 1 || custom.rows < 1 || custom.columns > 100 ||
                custom.rows > 100)
                return fail(badValue("COLUMNSxROWS (1 to 100 each)"));
            grid = true;
        } else if (key == QLatin1String("first")) {
            const auto at = pairOf(value);
            if (!at)
                return fail(badValue("LEFTxTOP"));
            custom.firstMm = {at->width(), at->height()};
            first = true;
        } else if (key == QLatin1String("pitch")) {
            const auto at = pairOf(value);
            if (!at)
                return fail(badValue("ACROSSxDOWN"));
            custom.pitchMm = *at;
            pitch = true;
        } else if (key == QLatin1String("margin")) {
            const auto m = parseUserLength(value);
            if (!m || *m < 0)
                return fail(badValue("LENGTH"));
            custom.marginMm = *m;
        } else {
            return fail(QStringLiteral("\"%1\" is not part of a custom sheet: it takes page=, label=, grid=, "
                                       "first=, pitch=, margin= and round.")
                            .arg(part.trimmed()));
        }
    }
    QStringList missing;
    if (!page)
        missing << QStringLiteral("page=");
    if (!label)
        missing << QStringLiteral("label=");
    if (!grid)
        missing << QStringLiteral("grid=");
    if (!missing.isEmpty())
        return fail(QStringLiteral("The custom sheet needs %1.").arg(missing.join(QStringLiteral(", "))));
    // One row or column needs no pitch that way; labels side by side by default.
    if (!pitch)
        custom.pitchMm = custom.labelMm;
    if (!first) {
        // Centred on the page.
        const double w = custom.pitchMm.width() * (custom.columns - 1) + custom.labelMm.width();
        const double h = custom.pitchMm.height() * (custom.rows - 1) + custom.labelMm.height();
        custom.firstMm = {(custom.pageMm.width() - w) / 2, (custom.pageMm.height() - h) / 2};
    }
    // A "round" flag with unequal sides is refused. A single diameter always gives equal sides.
    if (custom.round && !qFuzzyCompare(custom.labelMm.width(), custom.labelMm.height()))
        return fail(QStringLiteral("A round label is given by its diameter: label=DIAMETER."));
    return {custom, {}};
}

// The sheet is filled even when checkSheet refuses it, and the refusal is returned alongside it as
// a usage error.
SheetResult makeSheet(const CustomSheet& custom)
{
    SheetResult result;
    Sheet& sheet = result.sheet;
    sheet.name = QStringLiteral("Custom");
    sheet.description = QStringLiteral("Custom sheet");
    sheet.pageMm = custom.pageMm;
    // A page given only by a paper name takes its size from that name.
    if (sheet.pageMm.isEmpty())
        if (const auto size = paperSize(custom.paper))
            sheet.pageMm = *size;
    sheet.paperName =
        custom.paper.isEmpty()
            ? QStringLiteral("%1 x %2 mm").arg(number(sheet.pageMm.width()), number(sheet.pageMm.height()))
            : custom.paper;
    sheet.label.shape = custom.round ? Shape::Round : Shape::Rectangle;
    sheet.label.sizeMm = custom.labelMm;
    sheet.label.marginMm = custom.marginMm;
    // Spots are made row by row. orderSpots then recomputes their row and column indices and the
    // counts from their positions, so a negative pitch still leaves rows running top to bottom.
    for (int r = 0; r < custom.rows; ++r)
        for (int c = 0; c < custom.columns; ++c)
            sheet.spots.push_back({QPointF(custom.firstMm.x() + c * custom.pitchMm.width(),
                                           custom.firstMm.y() + r * custom.pitchMm.height()),
                                   r, c});
    orderSpots(sheet);
    if (const QString why = checkSheet(sheet); !why.isEmpty())
        result.error = errors::usageError(why);
    return result;
}

} // namespace sheets
