#include "formats/Plan.h"

#include "draw/Surface.h"

#include <QStringList>

#include <algorithm>
#include <cmath>

namespace formats {

namespace {

// Four bytes a pixel: beyond this a picture takes more memory than a desktop
// can spare, and no label printer needs it.
constexpr qint64 kMaxPixels = qint64(1) << 27;
// Symbol contrast (difference of reflectances, 0 to 1) below this grades D or
// worse in the print-quality grading of ISO/IEC 15416.
constexpr double kMinContrast = 0.4;
// The largest page a PDF reader must accept (PDF 1.7, Annex C): 200 inches.
constexpr double kMaxPdfPoints = 14400;
// A module this much off the asked width changes the symbol's size visibly.
constexpr double kRoundingNoted = 0.1;

// Relative luminance of an sRGB colour, which stands in for reflectance on paper.
double luminance(const QColor& colour)
{
    const auto linear = [](double c) {
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(colour.redF()) + 0.7152 * linear(colour.greenF()) +
           0.0722 * linear(colour.blueF());
}

QString contrastWarning(const ExportSettings& settings)
{
    if (settings.transparent)
        return {}; // the background is whatever the symbol lands on
    const double bars = luminance(settings.foreground);
    const double space = luminance(settings.background);
    if (bars > space)
        return QStringLiteral("Light bars on a dark background: many scanners cannot read them.");
    if (space - bars < kMinContrast)
        return QStringLiteral("The bars and the background differ little: scanners may not read the symbol.");
    return {};
}

} // namespace

QString checkModule(double moduleMm)
{
    // Written so that NaN fails too.
    if (!(moduleMm >= kMinModuleMm && moduleMm <= kMaxModuleMm))
        return QStringLiteral("The module width must be between %1 and %2 mm.")
            .arg(kMinModuleMm)
            .arg(kMaxModuleMm);
    return {};
}

int wholeDots(double moduleMm, double dpi)
{
    return std::max(1, int(std::lround(moduleMm * dpi / kMmPerInch)));
}
QSize surfaceSize(const draw::Surface& surface)
{
    return {surface.imageWidth(), surface.pixels().height()};
}

QString whatHelps(std::initializer_list<std::pair<Remedy, bool>> remedies)
{
    QStringList said;
    for (const auto& [remedy, applies] : remedies) {
        if (!applies)
            continue;
        switch (remedy) {
        case Remedy::ShorterBars: said << QStringLiteral("a shorter bar"); break;
        case Remedy::QuarterTurn: said << QStringLiteral("a quarter turn"); break;
        case Remedy::Upright: said << QStringLiteral("an upright symbol"); break;
        case Remedy::LargerLabel: said << QStringLiteral("a larger label"); break;
        case Remedy::ShorterData: said << QStringLiteral("shorter data"); break;
        case Remedy::LargerWidth: said << QStringLiteral("a larger width"); break;
        case Remedy::HigherResolution: said << QStringLiteral("a higher resolution"); break;
        case Remedy::TallerBars: said << QStringLiteral("taller bars"); break;
        }
    }
    if (said.isEmpty())
        return {};
    const QString last = said.takeLast();
    return (said.isEmpty() ? last : said.join(QStringLiteral(", ")) + QStringLiteral(" or ") + last) +
           QStringLiteral(" would help");
}

QString smallModuleWarning(double moduleMm, std::initializer_list<std::pair<Remedy, bool>> remedies)
{
    QString text = QStringLiteral("The module is %1 mm, below the %2 mm that scanners read reliably")
                       .arg(QString::number(moduleMm, 'f', 3), QString::number(kLeastReadableModuleMm));
    const QString help = whatHelps(remedies);
    return text + (help.isEmpty() ? QStringLiteral(".") : QStringLiteral("; ") + help + u'.');
}

QString checkShape(const Shape& shape)
{
    if (shape.rotation != 0 && shape.rotation != 90 && shape.rotation != 180 && shape.rotation != 270)
        return QStringLiteral("The rotation must be 0, 90, 180 or 270 degrees.");
    if (shape.barHeightMm != 0 &&
        !(shape.barHeightMm >= kMinBarHeightMm && shape.barHeightMm <= kMaxBarHeightMm))
        return QStringLiteral("The bar height must be between %1 and %2 mm.")
            .arg(kMinBarHeightMm)
            .arg(kMaxBarHeightMm);
    if (shape.widthMm != 0 && !(shape.widthMm > 0 && shape.widthMm <= kMaxWidthMm))
        return QStringLiteral("The overall width must be more than 0 and at most %1 mm.").arg(kMaxWidthMm);
    return {};
}

namespace {

// The bars' height together: a stacked symbol's rows each take the height.
double barsMm(const Shape& shape, draw::BarRows bars)
{
    return shape.perRow ? shape.barHeightMm * bars.rows : shape.barHeightMm;
}

QString mmText(double mm)
{
    return QString::number(mm, 'g', 6);
}

// The least width, in millimetres, that gives `modules` a module this program
// can draw: at one dot a module in a pixel format, at the narrowest module in
// a vector one.
QString tooNarrow(const Shape& shape, int modules, bool vector, int dpi)
{
    if (vector)
        return QStringLiteral("An overall width of %1 mm is too narrow for this symbol: its %2 modules need "
                              "at least %3 mm at the narrowest module of %4 mm.")
            .arg(mmText(shape.widthMm))
            .arg(modules)
            .arg(QString::number(modules * kMinModuleMm, 'f', 2), QString::number(kMinModuleMm));
    return QStringLiteral("An overall width of %1 mm is too narrow for this symbol: it needs at least %2 mm "
                          "at one dot a module at %3 dpi; choose a larger width or a higher resolution.")
        .arg(mmText(shape.widthMm), QString::number(modules * kMmPerInch / dpi, 'f', 1))
        .arg(dpi);
}

} // namespace

ExportPlan plan(QSize picturePixels, const ExportSettings& asked, draw::BarRows bars, Columns columns)
{
    ExportPlan result;
    const bool cropped = columns.width > 0 && asked.shape.widthMm > 0;
    const QSize surfacePixels = cropped ? QSize(columns.width, picturePixels.height()) : picturePixels;
    ExportSettings settings = asked;
    const Shape& shape = settings.shape;
    if (QString bad = checkShape(shape); !bad.isEmpty())
        return {errors::usageError(std::move(bad))};
    if (shape.barHeightMm > 0 && bars.empty() && !surfacePixels.isEmpty())
        return {errors::refusedData(QStringLiteral("This symbol has no bars to give a height."))};
    const bool vector = isVector(settings.format);
    // The width is the symbol's own, along its modules, as the bar height is
    // its own height: a turn comes after, so a turned symbol is that tall.
    const int modules = surfacePixels.width();
    // A width asked for decides the module: the largest that fits, in whole
    // dots for a pixel format.
    int widthDots = 0;
    if (shape.widthMm > 0 && !surfacePixels.isEmpty()) {
        // The largest module that fits, but no larger than any module is drawn.
        if (vector) {
            settings.moduleMm = std::min(kMaxModuleMm, shape.widthMm / modules);
            if (settings.moduleMm < kMinModuleMm)
                return {errors::refusedData(tooNarrow(shape, modules, true, 0))};
        } else if (settings.dpi >= kMinDpi && settings.dpi <= kMaxDpi) {
            const qint64 dots = qint64(std::floor(shape.widthMm * settings.dpi / kMmPerInch + 1e-9));
            widthDots = int(std::min<qint64>(dots / modules, wholeDots(kMaxModuleMm, settings.dpi)));
            if (widthDots < 1)
                return {errors::refusedData(tooNarrow(shape, modules, false, settings.dpi))};
            settings.moduleMm = widthDots * kMmPerInch / settings.dpi;
        }
    }
    // A module the width chose is out of range only because the symbol does
    // not fit that width at that resolution: the settings were each sound.
    if (QString bad = checkModule(settings.moduleMm); !bad.isEmpty())
        return {widthDots > 0 ? errors::refusedData(std::move(bad)) : errors::usageError(std::move(bad))};
    if (!isAvailable(settings.format))
        return {errors::usageError(
            QStringLiteral("This installation cannot write %1 files.").arg(formatName(settings.format)))};
    if (settings.transparent && !allowsTransparency(settings.format))
        return {errors::usageError(QStringLiteral("%1 files cannot have a transparent background.")
                                       .arg(formatName(settings.format)))};
    if (surfacePixels.isEmpty())
        return {errors::refusedData(QStringLiteral("There is no symbol to export."))};
    result.warning = contrastWarning(settings);
    // Said of every file, vector or pixel, whatever chose the module: one
    // asked for is the user's, but a file that may not scan is still said.
    const auto smallModule = [&](double moduleMm) {
        if (moduleMm >= kLeastReadableModuleMm - 1e-9)
            return;
        if (!(shape.widthMm > 0)) {
            // Only whole dots made it small: more of them would keep the module asked.
            result.smallModule = smallModuleWarning(
                moduleMm,
                {{Remedy::HigherResolution, !vector && settings.moduleMm >= kLeastReadableModuleMm - 1e-9}});
            return;
        }
        // Whole dots lose what the width would give a vector file.
        const double exact = shape.widthMm / modules;
        result.smallModule = smallModuleWarning(
            moduleMm, {{Remedy::ShorterData, true},
                       {Remedy::LargerWidth, true},
                       {Remedy::HigherResolution, !vector && exact >= kLeastReadableModuleMm - 1e-9}});
    };
    const bool tall = shape.barHeightMm > 0;
    result.reshape.bars = bars;
    result.reshape.quarterTurns = shape.rotation / 90;
    if (cropped) {
        result.reshape.cropLeft = columns.left;
        result.reshape.cropWidth = columns.width;
    }
    if (vector) {
        result.moduleMm = settings.moduleMm;
        result.sizeMm = QSizeF(surfacePixels) * settings.moduleMm;
        if (tall) {
            const int units = kVectorUnitsPerModule;
            result.reshape.unitsPerPixel = units;
            result.reshape.barUnits =
                std::max(1, int(std::lround(barsMm(shape, bars) / settings.moduleMm * units)));
            result.sizeMm =
                QSizeF(draw::reshapedSize(surfacePixels, result.reshape)) * result.moduleMm / units;
        } else {
            if (cropped)
                result.reshape.unitsPerPixel = 1;
            if (result.reshape.quarterTurns % 2)
                result.sizeMm.transpose();
        }
        smallModule(result.moduleMm);
        const double longest = std::max(result.sizeMm.width(), result.sizeMm.height());
        if (settings.format == Format::Pdf && longest / kMmPerInch * kPointsPerInch > kMaxPdfPoints)
            result.error = errors::refusedData(
                QStringLiteral("At this module width the symbol is %1 mm long; a PDF page can be at "
                               "most %2 mm on a side.")
                    .arg(QString::number(longest, 'f', 0))
                    .arg(QString::number(kMaxPdfPoints / kPointsPerInch * kMmPerInch, 'f', 0)));
        return result;
    }
    if (settings.dpi < kMinDpi || settings.dpi > kMaxDpi)
        return {errors::usageError(QStringLiteral("The resolution must be between %1 and %2 dots per inch.")
                                       .arg(kMinDpi)
                                       .arg(kMaxDpi))};
    result.pixelsPerModule = widthDots > 0 ? widthDots : wholeDots(settings.moduleMm, settings.dpi);
    result.moduleMm = result.pixelsPerModule * kMmPerInch / settings.dpi;
    qint64 width = qint64(surfacePixels.width()) * result.pixelsPerModule;
    qint64 height = qint64(surfacePixels.height()) * result.pixelsPerModule;
    result.sizeMm = QSizeF(surfacePixels) * result.moduleMm;
    if (tall || result.reshape.quarterTurns != 0 || cropped) {
        result.reshape.unitsPerPixel = result.pixelsPerModule;
        if (tall) {
            const int rowUnits = std::max(1, int(std::lround(shape.barHeightMm * settings.dpi / kMmPerInch)));
            result.reshape.barUnits = shape.perRow ? rowUnits * bars.rows : rowUnits;
            height += result.reshape.barUnits - std::llround(bars.span() * result.pixelsPerModule);
        }
        if (result.reshape.quarterTurns % 2)
            std::swap(width, height);
        result.sizeMm = QSizeF(double(width), double(height)) * kMmPerInch / settings.dpi;
    }
    if (width * height > kMaxPixels) {
        // At one pixel a module neither a narrower module nor fewer dots make it smaller.
        result.error = errors::refusedData(
            result.pixelsPerModule == 1
                ? QStringLiteral("Even at 1 pixel per module the picture would be %1 x %2 pixels, too large: "
                                 "the symbol is too long for a %3 file of at most %4 pixels.")
                      .arg(width)
                      .arg(height)
                      .arg(formatName(settings.format))
                      .arg(kMaxPixels)
                : QStringLiteral("At %1 pixels per module the picture would be %2 x %3 pixels, too large; "
                                 "choose %4 or a lower resolution.")
                      .arg(result.pixelsPerModule)
                      .arg(width)
                      .arg(height)
                      .arg(shape.widthMm > 0 ? QStringLiteral("a smaller overall width")
                                             : QStringLiteral("a narrower module")));
        return result;
    }
    result.sizePixels = QSize(int(width), int(height));
    smallModule(result.moduleMm);
    return result;
}

namespace {

// The ink's columns, from the first to the last that differs from the background.
std::pair<int, int> inkColumns(const draw::Surface& surface, QRgb back)
{
    const QImage& image = surface.pixels();
    const int width = std::min(surface.imageWidth(), image.width());
    int first = width;
    int last = -1;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < width; ++x)
            if ((image.pixel(x, y) & 0xFFFFFF) != (back & 0xFFFFFF)) {
                first = std::min(first, x);
                last = std::max(last, x);
            }
    return {first, last};
}

} // namespace

ExportPlan plan(const draw::Surface& surface, const ExportSettings& settings)
{
    const Shape& shape = settings.shape;
    const bool measured = shape.widthMm > 0 && shape.quietLeft >= 0 && shape.quietRight >= 0;
    // Bars are looked for only when their height or the quiet zones beside
    // them are asked: every redraw plans.
    const draw::BarRows bars =
        shape.barHeightMm > 0 || measured ? draw::barRows(*surface.recording()) : draw::BarRows{};
    Columns columns;
    if (measured && !bars.empty()) {
        const auto [inkLeft, inkRight] = inkColumns(surface, surface.recording()->back);
        // Text beside the bars (EAN's leading digit) may lie in a quiet zone.
        const int left = std::min(inkLeft, bars.left - shape.quietLeft);
        const int right = std::max(inkRight, bars.right + shape.quietRight);
        columns = {left, right - left + 1};
    }
    return plan(surfaceSize(surface), settings, bars, columns);
}

ExportSettings readBackSettings(const draw::Surface& surface, const ExportSettings& settings)
{
    if (!isVector(settings.format))
        return settings;
    ExportSettings pixels = settings;
    pixels.format = Format::Png;
    const ExportPlan file = plan(surface, settings);
    if (!file.ok() || !(file.moduleMm > 0) || !(pixels.dpi >= kMinDpi && pixels.dpi <= kMaxDpi))
        return pixels;
    ExportSettings finer = pixels;
    finer.dpi = std::clamp(int(std::ceil(kReadBackDotsPerModule * kMmPerInch / file.moduleMm - 1e-9)),
                           pixels.dpi, kMaxDpi);
    // Whole dots a module: one more dot an inch where rounding fell short.
    for (int tries = 0; tries < 2 && finer.dpi > pixels.dpi; ++tries) {
        const ExportPlan picture = plan(surface, finer);
        if (!picture.ok())
            return pixels; // too large a picture: read at the resolution asked, or say why not
        if (picture.pixelsPerModule >= kReadBackDotsPerModule || finer.dpi >= kMaxDpi)
            return finer;
        ++finer.dpi;
    }
    return finer;
}

QString pixelsPerModuleText(const ExportPlan& plan)
{
    const QString pixels = plan.pixelsPerModule == 1 ? QStringLiteral("1 pixel")
                                                     : QStringLiteral("%1 pixels").arg(plan.pixelsPerModule);
    return QStringLiteral("%1 per module, so a module %2 mm wide.")
        .arg(pixels, QString::number(plan.moduleMm, 'f', 3));
}

QString moduleRounding(const ExportPlan& plan, double askedMm)
{
    if (!plan.ok() || plan.pixelsPerModule == 0 || !(askedMm > 0) ||
        std::abs(plan.moduleMm - askedMm) <= kRoundingNoted * askedMm)
        return {};
    return pixelsPerModuleText(plan);
}

} // namespace formats
