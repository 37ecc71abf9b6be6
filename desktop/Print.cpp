// Printing, apart from the files: only a printer's state needs QtPrintSupport,
// and the command line should not load it.
#include "desktop/Print.h"

#include "draw/Shape.h"
#include "draw/Surface.h"
#include "formats/Plan.h"
#include "formats/SaveFile.h"

#include <QDir>
#include <QFile>
#include <QFontMetricsF>
#include <QPaintEngine>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>

#include <algorithm>
#include <cmath>
#include <optional>

namespace desktop {

namespace {

constexpr double kCaptionPoints = 10.0;

} // namespace

PrintResult printSymbol(QPagedPaintDevice& device, const draw::Surface& surface, double moduleMm,
                        const QString& caption, const formats::Shape& shape)
{
    PrintResult result;
    if (const QString why = formats::checkModule(moduleMm); !why.isEmpty()) {
        result.error = errors::usageError(why);
        return result;
    }
    const int dpiX = device.logicalDpiX();
    const int dpiY = device.logicalDpiY();
    // Each direction on its own: some printers have more dots down than across.
    result.dotsPerModuleX = formats::wholeDots(moduleMm, dpiX);
    result.dotsPerModuleY = formats::wholeDots(moduleMm, dpiY);
    result.moduleMm = result.dotsPerModuleX * formats::kMmPerInch / dpiX;
    const QSize source = formats::surfaceSize(surface);
    // In doubles: a long symbol at a fine printer's resolution passes the int range.
    QSizeF symbol(double(source.width()) * result.dotsPerModuleX,
                  double(source.height()) * result.dotsPerModuleY);
    // Sized and turned, the symbol is drawn again in the printer's dots across,
    // as a picture file of its resolution is.
    std::optional<draw::Recording> shaped;
    if (!shape.isPlain()) {
        formats::ExportSettings dots{.format = formats::Format::Png, .moduleMm = moduleMm, .dpi = dpiX};
        dots.shape = shape;
        const formats::ExportPlan p = formats::plan(surface, dots);
        if (!p.ok()) {
            result.error = p.error;
            return result;
        }
        result.dotsPerModuleX = p.pixelsPerModule;
        result.dotsPerModuleY = int(std::lround(p.pixelsPerModule * double(dpiY) / dpiX));
        result.moduleMm = p.moduleMm;
        symbol = QSizeF(p.sizePixels.width(), p.sizePixels.height() * double(dpiY) / dpiX);
        if (!p.reshape.isIdentity())
            shaped = draw::reshaped(*surface.recording(), p.reshape);
    }

    QFont captionFont = surface.Font();
    captionFont.setPointSizeF(kCaptionPoints);
    const QFontMetricsF metrics(captionFont, &device);
    const double gap = caption.isEmpty() ? 0 : metrics.height() / 2;
    const double captionHeight = caption.isEmpty() ? 0 : metrics.height();
    const double width = std::max(symbol.width(), caption.isEmpty() ? 0 : metrics.horizontalAdvance(caption));
    const double height = symbol.height() + gap + captionHeight;
    if (width > device.width() || height > device.height()) {
        const auto mm = [](double dots, int dpi) {
            return QString::number(dots * formats::kMmPerInch / dpi, 'f', 1);
        };
        result.error = errors::usageError(
            QStringLiteral("At a module of %1 mm the symbol is %2 x %3 mm, larger than the page's "
                           "printable area of %4 x %5 mm; choose a narrower module.")
                .arg(QString::number(result.moduleMm, 'f', 3), mm(width, dpiX), mm(height, dpiY),
                     mm(device.width(), dpiX), mm(device.height(), dpiY)));
        return result;
    }

    QPainter painter;
    if (!painter.begin(&device)) {
        result.error = errors::ioError(QStringLiteral("The printer could not be started."));
        return result;
    }
    painter.save();
    if (shaped) {
        painter.scale(1, double(dpiY) / dpiX);
        draw::replayRecording(painter, *shaped, QRect(QPoint(0, 0), shaped->size), {});
    } else {
        painter.scale(result.dotsPerModuleX, result.dotsPerModuleY);
        surface.replay(painter, QRect(QPoint(0, 0), source));
    }
    painter.restore();
    if (!caption.isEmpty()) {
        painter.setFont(captionFont);
        painter.setPen(Qt::black);
        painter.drawText(QPointF(0, symbol.height() + gap + metrics.ascent()), caption);
    }
    if (!painter.end()) {
        result.error = errors::ioError(QStringLiteral("The page could not be completed."));
        return result;
    }
    if (const auto* printer = dynamic_cast<QPrinter*>(&device);
        printer && printer->printerState() == QPrinter::Error)
        result.error = errors::ioError(QStringLiteral("The printer reported an error."));
    return result;
}

PrintResult printSymbol(QPrinter& printer, const draw::Surface& surface, double moduleMm,
                        const QString& caption, const formats::Shape& shape)
{
    PrintResult result;
    if (std::optional<errors::Error> error = printPages(printer, [&](QPagedPaintDevice& device) {
            result = printSymbol(device, surface, moduleMm, caption, shape);
            return result.error;
        }))
        result.error = std::move(error);
    return result;
}

std::optional<errors::Error> printPages(QPrinter& printer, const PagePainter& paint)
{
    // A preview paints the printer through an engine of its own, even when it
    // is set to a file: nothing is written then.
    const QPaintEngine* engine = printer.paintEngine();
    if (printer.outputFormat() != QPrinter::PdfFormat || printer.outputFileName().isEmpty() || !engine ||
        engine->type() != QPaintEngine::Pdf)
        return paint(printer);

    // The same pages made into a hidden file beside the target, with the
    // printer's page and resolution, each page handed to the file as the next
    // one starts: a sheet of thousands of labels is not held in memory.
    const QString path = printer.outputFileName();
    const QString shown = QDir::toNativeSeparators(path);
    std::optional<errors::Error> painted;
    formats::StagedFile staged = formats::stageWritten(path, {}, [&](int fd) -> QString {
        QFile file;
        if (!file.open(fd, QIODevice::WriteOnly, QFileDevice::DontCloseHandle))
            return file.errorString();
        QPdfWriter pdf(&file);
        pdf.setResolution(printer.resolution());
        pdf.setPdfVersion(printer.pdfVersion());
        pdf.setTitle(printer.docName());
        pdf.setCreator(printer.creator());
        if (!pdf.setPageLayout(printer.pageLayout()))
            painted = errors::ioError(QStringLiteral("The page of %1 could not be set up.").arg(shown));
        else
            painted = paint(pdf);
        if (painted)
            return painted->text;
        // Qt's PDF engine does not say when a write fails: the file does.
        if (!file.flush() || file.error() != QFileDevice::NoError)
            return file.errorString();
        return {};
    });
    if (painted)
        return painted;
    if (!staged.ok())
        return errors::ioError(QStringLiteral("%1 could not be written: %2").arg(shown, staged.error()));
    if (const formats::SaveResult saved = staged.commit(); !saved.saved)
        return errors::Error{saved.error->kind,
                             QStringLiteral("%1 could not be written: %2").arg(shown, saved.error->text),
                             {}};
    return std::nullopt;
}

} // namespace desktop
