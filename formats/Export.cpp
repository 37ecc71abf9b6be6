#include "formats/Export.h"

#include "draw/RasterImage.h"
#include "draw/Recording.h"
#include "draw/Shape.h"
#include "draw/Surface.h"
#include "draw/SvgWriter.h"
#include "formats/PngWriter.h"
#include "formats/SvgFile.h"

#include <QBuffer>
#include <QImageWriter>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <optional>
#include <span>
#include <variant>
#include <vector>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace formats {

namespace {

// PDF coordinates are this fine; the module is exact in the file regardless.
constexpr int kPdfDotsPerInch = 1200;

// What each shade of the recorded drawing becomes, by how much ink it holds:
// the renderers draw black ink on white paper, antialiased text in greys.
using Palette = std::array<QRgb, 256>;

Palette palette(const ExportSettings& settings)
{
    const QRgb fg = settings.foreground.rgb();
    const QRgb bg = settings.background.rgb();
    Palette colours{};
    for (int ink = 0; ink < 256; ++ink) {
        if (settings.transparent) {
            colours[size_t(ink)] = qRgba(qRed(fg), qGreen(fg), qBlue(fg), ink);
            continue;
        }
        const auto mix = [ink](int f, int b) { return (f * ink + b * (255 - ink) + 127) / 255; };
        colours[size_t(ink)] =
            qRgb(mix(qRed(fg), qRed(bg)), mix(qGreen(fg), qGreen(bg)), mix(qBlue(fg), qBlue(bg)));
    }
    return colours;
}

int inkOf(QRgb recorded)
{
    return 255 - qGray(recorded);
}

// A colour that is no shade of grey is a symbol's own (Ultracode's cyan,
// magenta, green, ...): merged into the ink's greys, green and magenta became
// one grey and the symbol no symbol.
bool isChromatic(QRgb colour)
{
    return qRed(colour) != qGreen(colour) || qGreen(colour) != qBlue(colour);
}

bool hasColours(const draw::Surface& surface)
{
    const std::shared_ptr<const draw::Recording> recording = surface.recording();
    if (!recording)
        return false;
    return std::ranges::any_of(recording->ops.list, [](const draw::Ops::Op& op) {
        if (const auto* line = std::get_if<draw::Ops::Line>(&op))
            return isChromatic(line->colour);
        if (const auto* box = std::get_if<draw::Ops::Box>(&op))
            return isChromatic(box->fill) || isChromatic(box->outline);
        if (const auto* polygon = std::get_if<draw::Ops::Polygon>(&op))
            return isChromatic(polygon->colour);
        if (const auto* ellipse = std::get_if<draw::Ops::Ellipse>(&op))
            return isChromatic(ellipse->colour);
        return false;
    });
}

bool hasRectanglesBetweenModules(const draw::Surface& surface)
{
    const std::shared_ptr<const draw::Recording> recording = surface.recording();
    if (!recording)
        return false;
    const draw::Ops& ops = recording->ops;
    return std::ranges::any_of(ops.list, [&ops](const draw::Ops::Op& op) {
        const auto* polygon = std::get_if<draw::Ops::Polygon>(&op);
        return polygon && draw::uprightRectangle(std::span<const QPointF>(ops.points.data() + polygon->first,
                                                                          size_t(polygon->count)));
    });
}

// Vector output is recoloured as it is drawn, by the same palette as the
// pixels; a symbol's own colours are kept.
draw::Surface::Recolour recolour(const ExportSettings& settings)
{
    return [colours = palette(settings)](QRgb recorded) {
        return isChromatic(recorded) ? QColor::fromRgb(recorded)
                                     : QColor::fromRgba(colours[size_t(inkOf(recorded))]);
    };
}

int dotsPerMeter(int dpi)
{
    return int(std::lround(dpi / kMmPerInch * 1000.0));
}

// Whether the plan draws the recording again sized or turned, rather than as it is.
bool reshapes(const ExportPlan& plan)
{
    return !plan.reshape.isIdentity();
}

draw::Recording reshapedRecording(const draw::Surface& surface, const ExportPlan& plan)
{
    return draw::reshaped(*surface.recording(), plan.reshape);
}

Encoded encodeSvg(const draw::Surface& surface, const ExportSettings& settings, const ExportPlan& plan)
{
    if (reshapes(plan))
        return {draw::writeSvg(
                    reshapedRecording(surface, plan), surface.description(),
                    {.size = plan.sizeMm, .unit = "mm", .scale = plan.moduleMm / plan.reshape.unitsPerPixel},
                    recolour(settings)),
                {}};
    return {svgFile(surface, plan.moduleMm, plan.sizeMm, recolour(settings)), {}};
}

// Qt sets a PDF page in whole points, its drawing hung from the page's top
// edge. The page is made the symbol's exact size by its media box alone:
// [0 0 width height], the symbol drawn that much lower (encodePdf), written
// in the bytes the whole-point box took so that no offset in the file moves.
// Unchanged where the box is not as Qt writes it.
QByteArray withExactPage(QByteArray pdf, const QSizeF& points)
{
    static const QByteArray key = QByteArrayLiteral("/MediaBox [");
    const qsizetype start = pdf.indexOf(key);
    if (start < 0 || pdf.indexOf(key, start + 1) >= 0)
        return pdf;
    const qsizetype from = start + key.size();
    const qsizetype end = pdf.indexOf(']', from);
    if (end < 0)
        return pdf;
    const QList<QByteArray> box = pdf.mid(from, end - from).split(' ');
    bool ok = box.size() == 4;
    double whole[4] = {};
    for (qsizetype i = 0; ok && i < 4; ++i)
        whole[i] = box[i].toDouble(&ok);
    if (!ok || whole[0] != 0 || whole[1] != 0 || points.width() > whole[2] || points.height() > whole[3])
        return pdf;
    const qsizetype room = end - from;
    for (int decimals = 6; decimals >= 0; --decimals) {
        QByteArray exact = QByteArrayLiteral("0 0 ") + QByteArray::number(points.width(), 'f', decimals) +
                           ' ' + QByteArray::number(points.height(), 'f', decimals);
        if (exact.size() <= room) {
            pdf.replace(from, room, exact.leftJustified(room, ' '));
            return pdf;
        }
    }
    return pdf;
}

Encoded encodePdf(const draw::Surface& surface, const ExportSettings& settings, const ExportPlan& plan)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setResolution(kPdfDotsPerInch);
    writer.setTitle(surface.description());
    writer.setCreator(QStringLiteral("Barcode Generator"));
    // Qt's page is a whole number of points: rounded up to hold the symbol,
    // then cut to its exact size.
    const QSizeF exact = plan.sizeMm / kMmPerInch * kPointsPerInch;
    const QSize points(int(std::ceil(exact.width() - 1e-9)), int(std::ceil(exact.height() - 1e-9)));
    const QPageSize page(points, QString(), QPageSize::ExactMatch);
    if (!writer.setPageLayout(QPageLayout(page, QPageLayout::Portrait, QMarginsF())))
        return {{},
                errors::ioError(QStringLiteral("The PDF page could not be set to the size of the symbol."))};
    QPainter painter;
    if (!painter.begin(&writer))
        return {{}, errors::ioError(QStringLiteral("The PDF drawing could not be started."))};
    // The background fills the whole-point page, past the media box as well.
    if (!settings.transparent)
        painter.fillRect(QRect(0, 0, writer.width(), writer.height()), settings.background.rgb());
    // The page's foot is the media box's: the symbol sits on it, lowered by
    // whole dots, as bars between pixels are set on the writer's dots: a
    // fraction of a dot would round their edges otherwise than upright pages
    // do, by a dot. At most half a dot (0.01 mm) of its edge is left beyond the box.
    painter.translate(0, std::round((points.height() - exact.height()) / kPointsPerInch * kPdfDotsPerInch));
    const double dotsPerModule = plan.moduleMm / kMmPerInch * kPdfDotsPerInch;
    if (reshapes(plan)) {
        const double dotsPerUnit = dotsPerModule / plan.reshape.unitsPerPixel;
        painter.scale(dotsPerUnit, dotsPerUnit);
        const draw::Recording shaped = reshapedRecording(surface, plan);
        draw::replayRecording(painter, shaped, QRect(QPoint(0, 0), shaped.size), recolour(settings));
    } else {
        painter.scale(dotsPerModule, dotsPerModule);
        surface.replay(painter, QRect(QPoint(0, 0), surfaceSize(surface)), recolour(settings));
    }
    if (!painter.end())
        return {{}, errors::ioError(QStringLiteral("The PDF could not be completed."))};
    return {withExactPage(bytes, exact), {}};
}

// QImage leaves the bytes past each row's pixels as the allocator left them,
// and a BMP file holds them: cleared, a file is the same on every run and
// carries nothing of what the memory held before.
void clearPadding(QImage& image)
{
    const qsizetype used = (qsizetype(image.width()) * image.depth() + 7) / 8;
    const qsizetype stride = image.bytesPerLine();
    if (used == stride)
        return;
    uchar* bits = image.bits();
    for (int y = 0; y < image.height(); ++y)
        std::memset(bits + y * stride + used, 0, size_t(stride - used));
}

// The picture's pixels index this palette of the chosen colours, by ink.
void withPalette(QImage& indexed, const ExportSettings& settings)
{
    // A batch asks for the same colours thousands of times: the table is kept
    // and shared (a QList is copied by reference) until they change.
    thread_local struct {
        QRgb foreground = 0;
        QRgb background = 0;
        bool transparent = false;
        QList<QRgb> table;
    } last;
    if (last.table.isEmpty() || last.foreground != settings.foreground.rgb() ||
        last.background != settings.background.rgb() || last.transparent != settings.transparent) {
        const Palette colours = palette(settings);
        last = {settings.foreground.rgb(), settings.background.rgb(), settings.transparent,
                QList<QRgb>(colours.begin(), colours.end())};
    }
    indexed.setColorTable(last.table);
    indexed.setDotsPerMeterX(dotsPerMeter(settings.dpi));
    indexed.setDotsPerMeterY(dotsPerMeter(settings.dpi));
}

// Whether the chosen colours are black ink on white paper, in a PNG: its
// greys are then the ink's complement, and a picture of greys is the picture.
bool inkOnWhite(const ExportSettings& settings)
{
    return settings.format == Format::Png && !settings.transparent &&
           settings.foreground.rgb() == qRgb(0, 0, 0) && settings.background.rgb() == qRgb(255, 255, 255);
}

bool isColumn(const draw::Ops::Op& op)
{
    const auto* line = std::get_if<draw::Ops::Line>(&op);
    return line && line->width == 1 && line->line.x1() == line->line.x2();
}

// The columns set into ink bytes at the scale, as a painter fills the same
// whole rectangles; the rest of each row, to its stride, is the paper's ink.
void setColumns(const draw::Recording& recording, uchar* bits, qsizetype stride, QSize size, int scale)
{
    const int width = size.width();
    const int height = size.height();
    std::memset(bits, inkOf(recording.back), size_t(stride) * size_t(height));
    for (const draw::Ops::Op& op : recording.ops.list) {
        const auto& line = std::get<draw::Ops::Line>(op);
        const QLine& l = line.line;
        const int left = std::max(l.x1() * scale, 0);
        const int right = std::min((l.x1() + line.count) * scale, width);
        const int top = std::max(std::min(l.y1(), l.y2()) * scale, 0);
        const int bottom = std::min((std::max(l.y1(), l.y2()) + 1) * scale, height);
        if (left >= right || top >= bottom)
            continue;
        const uchar ink = uchar(inkOf(line.colour));
        uchar* row = bits + top * stride + left;
        const size_t run = size_t(right - left);
        for (int y = top; y < bottom; ++y, row += stride)
            std::memset(row, ink, run);
    }
}

// A row of greys at a pixel a module widened to `scale` pixels a module, as
// inks: two pixels a module (200 dots an inch) is the common case, sixteen
// modules at a time where the processor has the instructions for it.
void widenToInk(const uchar* from, uchar* to, int modules, int scale)
{
    int x = 0;
    if (scale == 2) {
#ifdef __SSE2__
        const __m128i all = _mm_set1_epi8(char(0xFF));
        for (; x + 16 <= modules; x += 16) {
            const __m128i ink =
                _mm_xor_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(from + x)), all);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(to + 2 * x), _mm_unpacklo_epi8(ink, ink));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(to + 2 * x + 16), _mm_unpackhi_epi8(ink, ink));
        }
#endif
        for (; x < modules; ++x)
            to[2 * x] = to[2 * x + 1] = uchar(255 - from[x]);
        return;
    }
    for (; x < modules; ++x)
        std::memset(to + qsizetype(x) * scale, 255 - from[x], size_t(scale));
}

// A drawing of one-pixel columns alone (a 2D symbol's modules, postal bars:
// nothing but rectangles on plain paper) set straight into ink bytes at the
// scale, as a painter fills the same whole rectangles: through a painter a
// PDF417's hundreds of rectangles cost ten times libzint's whole encode.
// Nothing when the drawing holds anything else.
std::optional<QImage> columnsInInk(const draw::Surface& surface, QSize size, int scale)
{
    const draw::Recording& recording = *surface.recording();
    if (recording.picture || !recording.backdrop.isNull() ||
        !std::ranges::all_of(recording.ops.list, isColumn))
        return std::nullopt;
    QImage indexed(size, QImage::Format_Indexed8);
    if (indexed.isNull())
        return QImage();
    // Asked once: every QImage accessor (and QRect's intersection) is a call
    // into the library, and a symbol has hundreds of rectangles.
    uchar* const bits = indexed.bits();
    const qsizetype stride = indexed.bytesPerLine();
    const int width = size.width();
    // At a pixel a module such a drawing is what the surface's own pixels
    // show, a grey a pixel, its ink the grey's complement, as the picture at
    // a pixel a module is taken from them: each row is widened and repeated,
    // a row like the one before copied whole, instead of every column set
    // again on every row it covers.
    const QImage& greys = surface.pixels();
    const QSize modules(surface.imageWidth(), greys.height());
    if (scale == 1 || modules * scale != size || greys.format() != QImage::Format_Grayscale8) {
        setColumns(recording, bits, stride, size, scale);
        return indexed;
    }
    const uchar paper = uchar(inkOf(recording.back));
    const uchar* const greyBits = greys.constBits();
    const qsizetype greyStride = greys.bytesPerLine();
    const uchar* previous = nullptr;
    uchar* previousRow = nullptr;
    for (int y = 0; y < modules.height(); ++y) {
        const uchar* from = greyBits + qsizetype(y) * greyStride;
        uchar* to = bits + qsizetype(y) * scale * stride;
        if (previous && std::memcmp(from, previous, size_t(modules.width())) == 0) {
            std::memcpy(to, previousRow, size_t(stride));
        } else {
            widenToInk(from, to, modules.width(), scale);
            std::memset(to + width, paper, size_t(stride - width));
        }
        for (int r = 1; r < scale; ++r)
            std::memcpy(to + r * stride, to, size_t(stride));
        previous = from;
        previousRow = to;
    }
    return indexed;
}

// The picture a symbol in its own colours is drawn on: its paper in the
// chosen colour (or none); null when memory is short. Its resolution is set
// only once it is drawn, so that text is drawn at the same size as ever.
QImage colouredCanvas(QSize size, const ExportSettings& settings)
{
    QImage image(size, settings.transparent ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    if (!image.isNull())
        image.fill(settings.transparent ? QColor(Qt::transparent) : settings.background);
    return image;
}

Rendered drawnAt(QImage image, int dpi)
{
    image.setDotsPerMeterX(dotsPerMeter(dpi));
    image.setDotsPerMeterY(dotsPerMeter(dpi));
    return {image, {}};
}

} // namespace

Rendered render(const draw::Surface& surface, const ExportSettings& settings)
{
    // Pixels for a vector format too: a drag offers both from one set of settings.
    ExportSettings pixels = settings;
    if (isVector(pixels.format))
        pixels.format = Format::Png;
    const ExportPlan p = plan(surface, pixels);
    if (!p.ok())
        return {{}, *p.error};
    const int scale = p.pixelsPerModule;
    // Put in words only when needed: every redraw of a picture comes here.
    const auto outOfMemory = [&p] {
        return Rendered{
            {},
            errors::refusedData(QStringLiteral("There is not enough memory for a picture of %1 x %2 pixels.")
                                    .arg(p.sizePixels.width())
                                    .arg(p.sizePixels.height()))};
    };
    if (reshapes(p)) {
        // Drawn again in the file's own pixels, one unit a pixel.
        const draw::Recording shaped = reshapedRecording(surface, p);
        QImage indexed(p.sizePixels, QImage::Format_Indexed8);
        if (indexed.isNull())
            return outOfMemory();
        if (hasColours(surface)) {
            // No palette of ink levels holds a symbol's own colours: drawn in
            // them, its ink and paper in the chosen pair, as upright.
            QImage image = colouredCanvas(p.sizePixels, settings);
            if (image.isNull())
                return outOfMemory();
            {
                QPainter painter(&image);
                draw::replayRecording(painter, shaped, QRect(QPoint(0, 0), shaped.size), recolour(settings));
            }
            return drawnAt(image, settings.dpi);
        }
        if (!shaped.backdrop.isNull() || !std::ranges::all_of(shaped.ops.list, isColumn)) {
            QImage image(p.sizePixels, QImage::Format_RGB32);
            if (image.isNull())
                return outOfMemory();
            image.fill(Qt::white);
            {
                QPainter painter(&image);
                draw::replayRecording(painter, shaped, QRect(QPoint(0, 0), shaped.size), {});
            }
            for (int y = 0; y < image.height(); ++y) {
                const auto* from = reinterpret_cast<const QRgb*>(image.constScanLine(y));
                uchar* to = indexed.scanLine(y);
                for (int x = 0; x < image.width(); ++x)
                    to[x] = uchar(inkOf(from[x]));
            }
            clearPadding(indexed);
        } else {
            setColumns(shaped, indexed.bits(), indexed.bytesPerLine(), p.sizePixels, 1);
        }
        withPalette(indexed, settings);
        return {indexed, {}};
    }
    // A symbol in colours is drawn in them, the ink and the paper in the
    // chosen pair: no palette of ink levels holds them.
    if (hasColours(surface)) {
        QImage image = colouredCanvas(p.sizePixels, settings);
        if (image.isNull())
            return outOfMemory();
        QPainter painter(&image);
        painter.scale(scale, scale);
        draw::PainterTarget target(painter);
        surface.replay(target, QRect(QPoint(0, 0), surfaceSize(surface)), recolour(settings));
        painter.end();
        return drawnAt(image, settings.dpi);
    }
    // Drawn in the recorded shades on white; then every pixel becomes its ink
    // level, an index into the palette of the chosen colours: antialiased label
    // edges blend into the chosen pair exactly as they did into black and white,
    // and a byte a pixel makes files small and quick to compress.
    if (scale > 1) {
        if (std::optional<QImage> inks = columnsInInk(surface, p.sizePixels, scale)) {
            if (inks->isNull())
                return outOfMemory();
            withPalette(*inks, settings);
            return {*inks, {}};
        }
    }
    QImage image;
    if (scale == 1 && !hasRectanglesBetweenModules(surface)) {
        // At a pixel a module the picture is the window's own, label pixels
        // included: the command line's default size hands out what Copy and
        // File Save do.
        image = surface.pixels();
    } else {
        image = QImage(p.sizePixels, QImage::Format_RGB32);
        if (image.isNull())
            return outOfMemory();
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.scale(scale, scale);
        draw::PainterTarget target(painter);
        surface.replay(target, QRect(QPoint(0, 0), surfaceSize(surface)));
    }
    if (inkOnWhite(pixels) && image.format() == QImage::Format_Grayscale8 &&
        image.height() == p.sizePixels.height() && image.width() >= p.sizePixels.width() &&
        image.dotsPerMeterX() == dotsPerMeter(settings.dpi) &&
        image.dotsPerMeterY() == dotsPerMeter(settings.dpi)) {
        // Black on white the greys are the picture's colours already, and a
        // PNG holds them as they are: the window's pixels are handed out as
        // they are, not copied. A symbol hundreds of thousands of pixels wide
        // is then held once while it is written and read back.
        return {draw::leftColumns(image, p.sizePixels.width()), {}};
    }
    QImage indexed(p.sizePixels, QImage::Format_Indexed8);
    if (indexed.isNull() || image.isNull())
        return outOfMemory();
    withPalette(indexed, settings);
    if (image.format() != QImage::Format_Grayscale8)
        image = image.convertToFormat(QImage::Format_RGB32);
    // QImage's accessors are calls into the library: asked once, not per pixel.
    const int width = indexed.width();
    const int height = indexed.height();
    const bool grey = image.format() == QImage::Format_Grayscale8;
    for (int y = 0; y < height; ++y) {
        uchar* to = indexed.scanLine(y);
        if (grey) {
            // The window's picture is kept in greys: a byte a pixel already,
            // whose ink is its grey level's complement.
            draw::complementBytes(image.constScanLine(y), to, width);
            continue;
        }
        const auto* from = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < width; ++x)
            to[x] = uchar(inkOf(from[x]));
    }
    clearPadding(indexed);
    return {indexed, {}};
}

Encoded encode(const draw::Surface& surface, const ExportSettings& settings)
{
    const ExportPlan p = plan(surface, settings);
    if (!p.ok())
        return {{}, *p.error};
    if (settings.format == Format::Svg)
        return encodeSvg(surface, settings, p);
    if (settings.format == Format::Pdf)
        return encodePdf(surface, settings, p);
    const Rendered picture = render(surface, settings);
    if (!picture.ok())
        return {{}, picture.error};
    return encodePicture(picture.image, settings.format);
}

Encoded encodePicture(const QImage& picture, Format format)
{
    if (format == Format::Png) {
        PngBytes png = encodePng(picture);
        if (png.error)
            return {{}, std::move(*png.error)};
        return {std::move(png.bytes), {}};
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, formatSuffix(format).toLatin1());
    if (!writer.write(picture))
        return {{}, errors::ioError(writer.errorString())};
    return {bytes, {}};
}

SaveResult write(const draw::Surface& surface, const ExportSettings& settings, const QString& path)
{
    const Encoded file = encode(surface, settings);
    if (!file.ok())
        return {false, file.error};
    return saveBytes(file.bytes, path);
}

} // namespace formats
