#include "sheets/SheetWriter.h"

#include "draw/Recording.h"
#include "draw/Surface.h"
#include "formats/Export.h"
#include "formats/Plan.h"
#include "formats/SaveFile.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFontMetricsF>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>

#include <QThread>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>
#include <tuple>
#include <unistd.h>

namespace sheets {

namespace {

// PDF coordinates are this fine, as an exported PDF's: the module is exact regardless.
constexpr int kPdfDotsPerInch = 1200;

QString mm(double value)
{
    return QString::number(value, 'f', 2);
}

LabelNote note(const SheetLayout& layout, const Slot& slot, const QString& message)
{
    const LabelSpot& spot = layout.sheet().spots[size_t(slot.spot)];
    const LabelItem& item = layout.items()[size_t(slot.item)];
    return {slot.page, spot.row, spot.column, item.line, item.data, message};
}

// Reads the labels' pictures back on worker threads while the pages are
// painted: the decoder takes several times as long as the painting. At most a
// few dozen pictures wait, so memory does not grow with the sheet.
class Checker {
  public:
    explicit Checker(jobs::ReadBack readBack) : m_readBack(std::move(readBack))
    {
        const int workers = std::max(1, QThread::idealThreadCount());
        for (int i = 0; i < workers; ++i)
            m_workers.emplace_back([this] { work(); });
    }
    ~Checker() { finish(); }
    Checker(const Checker&) = delete;
    Checker& operator=(const Checker&) = delete;

    // The label as printed at `dotsPerUnit` dots a pixel of its recording:
    // the part of the surface it shows.
    void add(std::shared_ptr<const draw::Recording> recording, QRect band, double dotsPerUnit,
             QString reading, std::vector<LabelNote> labels)
    {
        std::unique_lock lock(m_mutex);
        m_room.wait(lock, [this] { return m_queue.size() < kMostWaiting; });
        m_queue.push_back({std::move(recording), band, dotsPerUnit, std::move(reading), std::move(labels)});
        m_ready.notify_one();
    }

    // Every label that did not read, in the order they were added.
    std::vector<LabelNote> finish()
    {
        {
            std::lock_guard lock(m_mutex);
            m_done = true;
        }
        m_ready.notify_all();
        for (std::thread& worker : m_workers)
            if (worker.joinable())
                worker.join();
        std::sort(m_unread.begin(), m_unread.end(), [](const LabelNote& a, const LabelNote& b) {
            return std::tie(a.page, a.row, a.column) < std::tie(b.page, b.row, b.column);
        });
        return std::move(m_unread);
    }

  private:
    static constexpr size_t kMostWaiting = 32;
    struct Job {
        std::shared_ptr<const draw::Recording> recording;
        QRect band;
        double dotsPerUnit = 1;
        QString reading;
        std::vector<LabelNote> labels; // the copies that show this picture
    };

    void work()
    {
        for (;;) {
            Job job;
            {
                std::unique_lock lock(m_mutex);
                m_ready.wait(lock, [this] { return m_done || !m_queue.empty(); });
                if (m_queue.empty())
                    return;
                job = std::move(m_queue.front());
                m_queue.pop_front();
                m_room.notify_one();
            }
            const QString why = m_readBack(picture(job), job.reading);
            if (why.isEmpty())
                continue;
            std::lock_guard lock(m_mutex);
            for (LabelNote& label : job.labels) {
                label.message = why;
                m_unread.push_back(std::move(label));
            }
        }
    }

    // Drawn as formats::render draws a picture at whole pixels per module: the
    // recording replayed, scaled, over white paper; black on white needs no palette.
    static QImage picture(const Job& job)
    {
        const double k = job.dotsPerUnit;
        QImage image(int(std::ceil(job.band.width() * k - 1e-9)),
                     int(std::ceil(job.band.height() * k - 1e-9)), QImage::Format_RGB32);
        if (image.isNull())
            return image;
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.scale(k, k);
        painter.translate(-job.band.topLeft());
        draw::replayRecording(painter, *job.recording, job.band, {});
        return image;
    }

    jobs::ReadBack m_readBack;
    std::mutex m_mutex;
    std::condition_variable m_ready;
    std::condition_variable m_room;
    std::deque<Job> m_queue;
    std::vector<LabelNote> m_unread;
    std::vector<std::thread> m_workers;
    bool m_done = false;
};

PaintResult paintPageWith(QPainter& painter, const SheetLayout& layout, int page, double dpiX, double dpiY,
                          const PaintOptions& options, Checker* checker);

} // namespace

QString LabelNote::text() const
{
    QString where = QStringLiteral("Page %1, row %2, column %3").arg(page + 1).arg(row + 1).arg(column + 1);
    if (line > 0)
        where += QStringLiteral(" (line %1)").arg(line);
    return QStringLiteral("%1: %2").arg(where, message);
}

QStringList groupedNotes(const std::vector<LabelNote>& notes)
{
    std::vector<std::pair<const LabelNote*, int>> distinct;
    for (const LabelNote& note : notes) {
        auto same = std::find_if(distinct.begin(), distinct.end(),
                                 [&](const auto& seen) { return seen.first->message == note.message; });
        if (same == distinct.end())
            distinct.emplace_back(&note, 1);
        else
            ++same->second;
    }
    QStringList lines;
    for (const auto& [note, count] : distinct) {
        if (count == 1) {
            lines << note->text();
            continue;
        }
        LabelNote first = *note;
        first.message.clear();
        QString place = first.text();
        place.chop(2); // the ": " before the empty message
        const int others = count - 1;
        lines << QStringLiteral("%1 and %2 other %3: %4")
                     .arg(place)
                     .arg(others)
                     .arg(others == 1 ? QStringLiteral("label") : QStringLiteral("labels"), note->message);
    }
    return lines;
}

void cacheLargeGlyphs()
{
    if (!qEnvironmentVariableIsSet("QT_MAX_CACHED_GLYPH_SIZE"))
        qputenv("QT_MAX_CACHED_GLYPH_SIZE", "256");
}

QPageLayout pageLayout(const Sheet& sheet)
{
    const QPageSize size(sheet.pageMm, QPageSize::Millimeter, sheet.paperName, QPageSize::FuzzyMatch);
    return QPageLayout(size, QPageLayout::Portrait, QMarginsF(), QPageLayout::Millimeter);
}

PaintResult paintPage(QPainter& painter, const SheetLayout& layout, int page, double dpiX, double dpiY,
                      const PaintOptions& options)
{
    if (!options.readBack)
        return paintPageWith(painter, layout, page, dpiX, dpiY, options, nullptr);
    Checker checker(options.readBack);
    PaintResult result = paintPageWith(painter, layout, page, dpiX, dpiY, options, &checker);
    result.unread = checker.finish();
    return result;
}

namespace {

// A rectangle of an upright picture of `size`, in the picture turned by
// `turns` quarter turns clockwise.
QRect turnedRect(const QRect& rect, QSize size, int turns)
{
    const int w = size.width();
    const int h = size.height();
    switch (((turns % 4) + 4) % 4) {
    case 1: return QRect(h - rect.bottom() - 1, rect.left(), rect.height(), rect.width());
    case 2: return QRect(w - rect.right() - 1, h - rect.bottom() - 1, rect.width(), rect.height());
    case 3: return QRect(rect.top(), w - rect.right() - 1, rect.height(), rect.width());
    default: return rect;
    }
}

// Paints a label's caption lines into `area` (device units), each under the
// symbol's `middle`, moved no further than its room asks where that reaches
// further one way (beside a CD's hole). False when a line had to be cut.
bool paintCaption(QPainter& painter, const QFont& deviceFont, const QStringList& lines, const QRectF& area,
                  double middle)
{
    if (lines.isEmpty())
        return true;
    painter.save();
    painter.setFont(deviceFont);
    painter.setPen(Qt::black);
    const QFontMetricsF metrics(deviceFont, painter.device());
    double y = area.top() + metrics.ascent();
    bool whole = true;
    for (const QString& line : lines) {
        const QString shown = metrics.elidedText(line, Qt::ElideRight, area.width());
        whole = whole && shown == line;
        const double width = metrics.horizontalAdvance(shown);
        const double x =
            std::clamp(middle - width / 2, area.left(), std::max(area.left(), area.right() - width));
        painter.drawText(QPointF(x, y), shown);
        y += metrics.lineSpacing();
    }
    painter.restore();
    return whole;
}

PaintResult paintPageWith(QPainter& painter, const SheetLayout& layout, int page, double dpiX, double dpiY,
                          const PaintOptions& options, Checker* checker)
{
    PaintResult result;
    const Sheet& sheet = layout.sheet();
    const double toX = dpiX / formats::kMmPerInch;
    const double toY = dpiY / formats::kMmPerInch;
    const auto toDevice = [&](const QRectF& r) {
        return QRectF(r.x() * toX, r.y() * toY, r.width() * toX, r.height() * toY);
    };

    painter.save();

    // The caption's points are meant on paper, whatever the device says its resolution is.
    QFont captionFont = layout.options().captionFont;
    const double devicePointScale = painter.device() ? dpiY / painter.device()->logicalDpiY() : 1.0;
    QFont deviceFont = captionFont;
    deviceFont.setPointSizeF(captionFont.pointSizeF() * devicePointScale);

    // Copies of one item are drawn, fitted and read back once.
    int lastItem = -1;
    QString ownWarning;
    QString sharedWarning;
    std::shared_ptr<const draw::Recording> recording;
    QRect checkBand;
    double checkDots = 1; // a pixel of the recording
    QString reading;
    std::vector<LabelNote> pending;
    for (const Slot& slot : layout.slotsOnPage(page)) {
        if (slot.item < 0)
            continue;
        const LabelItem& item = layout.items()[size_t(slot.item)];
        const jobs::SymbolResult symbol = layout.drawer()(item.data);
        if (!symbol.ok()) {
            result.empty.push_back(note(layout, slot, symbol.message()));
            continue;
        }
        const double fitDpi = options.fitDpi > 0    ? options.fitDpi
                              : options.exactModule ? options.checkDpi
                                                    : dpiX;
        const bool wholeDeviceDots = !options.exactModule && options.fitDpi <= 0;
        const ShapedSymbol shaped = shapeSymbol(sheet, slot.spot, symbol, item.caption, layout.options(),
                                                fitDpi, layout.sheetModuleMm());
        const QRect band = shaped.band.drawn();
        const Fit& fit = shaped.fit;
        if (!fit.ok()) {
            result.empty.push_back(note(layout, slot, fit.error->text));
            continue;
        }
        // Every label is counted, each copy too; the copies of one warning
        // share its text, so that a sheet of thousands holds it once.
        if (!fit.warning.isEmpty()) {
            if (fit.warning != ownWarning) {
                ownWarning = fit.warning;
                sharedWarning = layout.sheetModuleWarning(fit.warning, fit.moduleMm, fitDpi);
            }
            result.warnings.push_back(note(layout, slot, sharedWarning));
        }
        if (options.barHeightNote && layout.options().barHeightMm > 0)
            if (QString low = options.barHeightNote(fit.moduleMm, layout.options().barHeightMm, shaped.reshape); !low.isEmpty()) {
                low[0] = low[0].toLower();
                result.warnings.push_back(note(layout, slot, low));
            }

        // A turned symbol and its caption are painted upright in their frame,
        // the frame turned onto the label.
        painter.save();
        if (shaped.quarterTurns != 0) {
            painter.translate(toDevice(sheet.labelRect(slot.spot)).center());
            painter.rotate(90.0 * shaped.quarterTurns);
            painter.translate(-toDevice(shaped.frameMm).center());
        }
        painter.save();
        const QRectF target = toDevice(fit.symbolMm);
        double scaleX = fit.moduleMm * toX;
        double scaleY = fit.moduleMm * toY;
        QPointF at = target.topLeft();
        if (wholeDeviceDots) {
            // Whole device dots: each module, and where the symbol starts.
            scaleX = std::max(1.0, std::round(scaleX));
            scaleY = std::max(1.0, std::round(scaleY));
            at = QPointF(std::round(at.x()), std::round(at.y()));
        }
        painter.translate(at);
        // A recording in dots (bars of a height asked for) has several pixels a module.
        painter.scale(scaleX / shaped.unitsPerModule, scaleY / shaped.unitsPerModule);
        painter.translate(-band.topLeft());
        draw::replayRecording(painter, *shaped.recording, band, {});
        painter.restore();

        // Said with the other notes, which name the labels once for the sheet.
        if (!paintCaption(painter, deviceFont, shaped.captionLines, toDevice(fit.captionMm),
                          target.center().x()))
            result.warnings.push_back(
                note(layout, slot, QStringLiteral("the caption is cut to fit the label")));
        painter.restore();
        ++result.labels;

        if (checker) {
            if (slot.item != lastItem) {
                if (!pending.empty())
                    checker->add(std::move(recording), checkBand, checkDots, std::move(reading),
                                 std::move(pending));
                pending.clear();
                // The label as printed, turned: the read-back sees what the page shows.
                if (shaped.quarterTurns != 0) {
                    draw::Reshape turn;
                    turn.quarterTurns = shaped.quarterTurns;
                    recording =
                        std::make_shared<const draw::Recording>(draw::reshaped(*shaped.recording, turn));
                    checkBand = turnedRect(band, shaped.recording->size, shaped.quarterTurns);
                } else {
                    recording = shaped.recording;
                    checkBand = band;
                }
                checkDots =
                    double(formats::wholeDots(fit.moduleMm, options.checkDpi)) / shaped.unitsPerModule;
                reading = symbol.reading;
            }
            pending.push_back(note(layout, slot, QString()));
        }
        lastItem = slot.item;
    }
    if (checker && !pending.empty())
        checker->add(std::move(recording), checkBand, checkDots, std::move(reading), std::move(pending));
    // Over the symbols: a quiet zone's blank reaches the label's edge.
    if (options.outlines) {
        QPen pen(QColor(160, 160, 160));
        pen.setCosmetic(true);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        painter.setRenderHint(QPainter::Antialiasing, true);
        const QTransform toDots = QTransform::fromScale(toX, toY);
        for (int spot = 0; spot < sheet.labelsPerPage(); ++spot)
            painter.drawPath(toDots.map(sheet.outline(spot)));
        painter.setRenderHint(QPainter::Antialiasing, false);
    }
    painter.restore();
    result.pages = 1;
    return result;
}

} // namespace

PaintResult paintSheet(QPagedPaintDevice& device, const SheetLayout& layout, const PaintOptions& options)
{
    PaintResult result;
    if (std::optional<errors::Error> error = layout.error()) {
        result.error = std::move(error);
        return result;
    }
    // A printer may keep margins it cannot print on: its origin is then moved
    // back by them, so that the labels stay where the sheet has them.
    const Sheet& sheet = layout.sheet();
    device.setPageSize(pageLayout(sheet).pageSize());
    device.setPageOrientation(QPageLayout::Portrait);
    const QSizeF paper = device.pageLayout().fullRect(QPageLayout::Millimeter).size();
    if (std::abs(paper.width() - sheet.pageMm.width()) > 1 ||
        std::abs(paper.height() - sheet.pageMm.height()) > 1) {
        result.error = errors::usageError(
            QStringLiteral("The printer's paper is %1 x %2 mm, not the %3 x %4 mm of %5: the labels "
                           "would not be where the sheet has them.")
                .arg(mm(paper.width()), mm(paper.height()), mm(sheet.pageMm.width()),
                     mm(sheet.pageMm.height()), sheet.name));
        return result;
    }
    const int dpiX = device.logicalDpiX();
    const int dpiY = device.logicalDpiY();
    const QRect paint = device.pageLayout().paintRectPixels(dpiX);
    QPainter painter;
    if (!painter.begin(&device)) {
        result.error = errors::ioError(QStringLiteral("The printer could not be started."));
        return result;
    }
    std::optional<Checker> checker;
    if (options.readBack)
        checker.emplace(options.readBack);
    for (int page = 0; page < layout.pageCount(); ++page) {
        if (options.progress && !options.progress(page, layout.pageCount())) {
            result.cancelled = true;
            result.error = errors::interrupted(QStringLiteral("Cancelled: no file is written."));
            break;
        }
        if (page > 0 && !device.newPage()) {
            result.error = errors::ioError(QStringLiteral("Page %1 could not be started.").arg(page + 1));
            break;
        }
        painter.resetTransform();
        painter.translate(-paint.topLeft());
        PaintResult one =
            paintPageWith(painter, layout, page, dpiX, dpiY, options, checker ? &*checker : nullptr);
        result.labels += one.labels;
        result.pages += 1;
        for (auto& n : one.unread)
            result.unread.push_back(std::move(n));
        for (auto& n : one.warnings)
            result.warnings.push_back(std::move(n));
        for (auto& n : one.empty)
            result.empty.push_back(std::move(n));
    }
    if (!painter.end() && !result.error)
        result.error = errors::ioError(QStringLiteral("The pages could not be completed."));
    if (checker) {
        std::vector<LabelNote> unread = checker->finish();
        result.unread.insert(result.unread.end(), unread.begin(), unread.end());
    }
    return result;
}

namespace {

// Writes into a descriptor it does not own, keeping the system's reason for
// the first write that failed: QFile gives none for a write cut short by a
// full disk or a size limit.
class DescriptorWriter final : public QIODevice {
  public:
    explicit DescriptorWriter(int fd) : m_fd(fd) { open(QIODevice::WriteOnly | QIODevice::Unbuffered); }
    ~DescriptorWriter() override { flush(); }
    DescriptorWriter(const DescriptorWriter&) = delete;
    DescriptorWriter& operator=(const DescriptorWriter&) = delete;

    // The PDF engine writes in pieces of a few bytes: they reach the disk together.
    bool flush()
    {
        for (qsizetype done = 0; done < m_pending.size() && m_reason.isEmpty();) {
            const ssize_t n = ::write(m_fd, m_pending.constData() + done, size_t(m_pending.size() - done));
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0)
                m_reason = qt_error_string(errno);
            else if (n == 0)
                m_reason = QStringLiteral("the disk took no more");
            else
                done += n;
        }
        m_pending.clear();
        return m_reason.isEmpty();
    }
    const QString& reason() const { return m_reason; }
    bool isSequential() const override { return true; }

  protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 size) override
    {
        if (!m_reason.isEmpty())
            return -1;
        m_pending.append(data, size);
        if (m_pending.size() >= kChunk && !flush())
            return -1;
        return size;
    }

  private:
    static constexpr qsizetype kChunk = 1 << 16;
    int m_fd;
    QByteArray m_pending;
    QString m_reason;
};

// The PDF written into the device as its pages are made: Qt's PDF engine
// hands each page to the device when the next one starts.
PaintResult paintPdf(QIODevice& device, const SheetLayout& layout, const PaintOptions& options)
{
    QPdfWriter writer(&device);
    writer.setResolution(kPdfDotsPerInch);
    writer.setTitle(layout.sheet().name);
    writer.setCreator(QStringLiteral("Barcode Generator"));
    writer.setPageLayout(pageLayout(layout.sheet()));
    PaintOptions exact = options;
    exact.exactModule = true;
    return paintSheet(writer, layout, exact);
}

} // namespace

SheetPdf sheetPdf(const SheetLayout& layout, const PaintOptions& options)
{
    SheetPdf pdf;
    QBuffer buffer(&pdf.bytes);
    buffer.open(QIODevice::WriteOnly);
    pdf.result = paintPdf(buffer, layout, options);
    buffer.close();
    if (!pdf.result.ok())
        pdf.bytes.clear();
    return pdf;
}

PaintResult writeSheetPdf(const SheetLayout& layout, const PaintOptions& options, const QString& path,
                          bool refuseUnread, const formats::SaveOptions& save)
{
    PaintResult result;
    if (std::optional<errors::Error> error = layout.error()) {
        result.error = std::move(error);
        return result;
    }
    // Before a page is drawn: it would be kept all the same.
    if (save.keepExisting && formats::fileIdAt(path)) {
        result.existed = true;
        return result;
    }
    const QString shown = QDir::toNativeSeparators(path);
    formats::StagedFile staged = formats::stageWritten(path, save, [&](int fd) -> QString {
        DescriptorWriter file(fd);
        result = paintPdf(file, layout, options);
        // A full disk shows to the painter only as a page it cannot start or
        // finish: the file's own reason is the one the user can act on.
        if (!result.cancelled && (!file.flush() || !file.reason().isEmpty())) {
            result.error =
                errors::ioError(QStringLiteral("%1 could not be written: %2").arg(shown, file.reason()));
            return result.error->text;
        }
        if (!result.ok())
            return result.error->text;
        if (result.labels == 0)
            result.error = errors::refusedData(
                QStringLiteral("No symbol fits its label; %1 is not written.").arg(shown));
        else if (refuseUnread && !result.unread.empty())
            result.error = errors::Error{errors::Error::Kind::NotChecked,
                                         QStringLiteral("%1 label(s) do not read back; %2 is not written.")
                                             .arg(result.unread.size())
                                             .arg(shown),
                                         {}};
        return result.error ? result.error->text : QString();
    });
    if (!result.ok())
        return result;
    if (!staged.ok()) {
        result.error =
            errors::ioError(QStringLiteral("%1 could not be written: %2").arg(shown, staged.error()));
        return result;
    }
    const formats::SaveResult saved = staged.commit();
    result.existed = saved.existed;
    if (!saved.saved && !saved.existed)
        result.error =
            errors::ioError(QStringLiteral("%1 could not be written: %2").arg(shown, saved.error->text));
    return result;
}

} // namespace sheets
