#include "jobs/BatchRunner.h"

#include "formats/SaveFile.h"

#include <QElapsedTimer>
#include <QIODevice>
#include <QRegularExpression>
#include <QThread>
#include <QThreadPool>

#include <deque>
#include <future>
#include <memory>
#include <mutex>
#include <new>
#include <unordered_map>
#include <vector>

namespace jobs {

namespace {

// What a worker hands back: the file staged beside its target, or why not.
struct Drawn {
    qint64 line = 0;
    QString path;
    formats::StagedFile staged;
    std::optional<errors::Error> error; // the window's message for bad data, or why it was not staged
    QString unread;                     // staged, but not read back as its data
    bool blank = false;                 // nothing to draw: skipped, but counted for {n}
    bool cancelled = false;             // not drawn, the batch being cancelled first
    QString shortBars;                  // staged with bars shorter than their standard asks
    QString smallModule;                // staged with a module scanners may not read
};

std::future<Drawn> ready(Drawn drawn)
{
    std::promise<Drawn> promise;
    promise.set_value(std::move(drawn));
    return promise.get_future();
}

bool isSet(const std::atomic<bool>* flag)
{
    return flag && flag->load();
}

// A line of more bytes than this holds more than kMaxDataLength characters:
// UTF-8 takes at most three bytes for one UTF-16 unit, and the line end two.
constexpr qsizetype kLongestLine = 3 * kMaxDataLength + 2;

struct FileIdHash {
    size_t operator()(const formats::FileId& id) const noexcept
    {
        return std::hash<quint64>()(id.inode) ^ (std::hash<quint64>()(id.device) << 1);
    }
};

// Each worker draws on a set of surfaces of its own; there are never more
// workers running than sets.
class SurfacePool {
  public:
    SurfacePool(int count, const QString& font) : m_font(font)
    {
        for (int i = 0; i < count; ++i)
            m_all.push_back(std::make_unique<SymbolSurfaces>(font));
        for (const auto& s : m_all)
            m_free.push_back(s.get());
    }
    SymbolSurfaces* take()
    {
        const std::lock_guard lock(m_mutex);
        SymbolSurfaces* s = m_free.back();
        m_free.pop_back();
        return s;
    }
    void give(SymbolSurfaces* s)
    {
        const std::lock_guard lock(m_mutex);
        m_free.push_back(s);
    }
    // A set that ran out of memory while drawing may be left half-drawn: the
    // next line gets a new one, or this one again if even that fails.
    void renew(SymbolSurfaces* s)
    {
        std::unique_ptr<SymbolSurfaces> fresh;
        try {
            fresh = std::make_unique<SymbolSurfaces>(m_font);
        } catch (const std::bad_alloc&) {
        }
        const std::lock_guard lock(m_mutex);
        if (fresh)
            for (auto& owned : m_all)
                if (owned.get() == s) {
                    owned.swap(fresh);
                    s = owned.get();
                    break;
                }
        m_free.push_back(s);
    }

  private:
    std::vector<std::unique_ptr<SymbolSurfaces>> m_all;
    std::vector<SymbolSurfaces*> m_free;
    std::mutex m_mutex;
    QString m_font;
};

int digits(qint64 n)
{
    int d = 1;
    while (n >= 10) {
        n /= 10;
        ++d;
    }
    return d;
}

// A line's symbol, drawn on a worker and staged beside its file, or why not.
Drawn drawLine(const BatchSettings& s, SurfacePool& surfaces, int width, qint64 line, const QString& data,
               const std::atomic<bool>* cancel)
{
    Drawn drawn{line, batchPath(s.pattern, line, width, data), {}, {}, {}};
    // Lines queued behind a cancel are not drawn: the batch ends sooner.
    if (isSet(cancel)) {
        drawn.cancelled = true;
        return drawn;
    }
    const auto notWritten = [&drawn](errors::Error why) {
        why.text = QStringLiteral("%1 not written: %2").arg(drawn.path, why.text);
        drawn.error = std::move(why);
    };
    SymbolSurfaces* own = surfaces.take();
    try {
        const SymbolResult symbol = drawChosen(*own, *s.kind, s.options, s.library, data);
        if (!symbol.ok()) {
            drawn.error = symbol.error;
        } else if (errors::Result<CheckedFile> made = encodeChecked(symbol, s.file, s.check, s.refuseUnread);
                   !made) {
            notWritten(made.error());
        } else {
            drawn.unread = std::move(made->unread);
            // Warned of as one symbol is; a plain shape's plan looks for no bars.
            const formats::ExportPlan p = formats::plan(*symbol.surface, forSymbol(symbol, s.file));
            drawn.smallModule = p.smallModule;
            if (s.file.shape.barHeightMm > 0)
                drawn.shortBars = barHeightWarning(*s.kind, s.library, p, s.file.shape);
            drawn.staged = formats::stageBytes(made->bytes, drawn.path,
                                               {.keepExisting = !s.replace, .makeFolders = true});
        }
    } catch (const std::bad_alloc&) {
        drawn.staged = {};
        drawn.unread.clear();
        notWritten(errors::refusedData(QStringLiteral("there is not enough memory to draw it")));
        surfaces.renew(own);
        return drawn;
    }
    surfaces.give(own);
    return drawn;
}

// One run of a batch: lines read, drawn ahead on the workers, and put in
// place in their order, each counted and reported as it is.
class BatchRun {
  public:
    BatchRun(const BatchSettings& settings, qint64 totalLines, const BatchRunner::Report& report,
             const BatchRunner::Progress& progress, const std::atomic<bool>* cancel)
        : m_s(settings), m_report(report), m_progress(progress), m_cancel(cancel),
          m_jobs(settings.jobs > 0 ? settings.jobs : std::max(1, QThread::idealThreadCount())),
          m_width(totalLines > 0 ? digits(totalLines) : 0),
          m_surfaces(m_jobs, settings.labelFont), m_state{0, totalLines, 0, 0},
          m_namesMayMeet(settings.pattern.contains(QLatin1String("{data}")))
    {
        m_pool.setMaxThreadCount(m_jobs);
        m_clock.start();
    }

    BatchSummary run(QIODevice& input);

  private:
    void take(qint64 line, LineReader::Line& got);
    void submit(qint64 line, const QString& data);
    void finishOne();
    void putInPlace(Drawn& drawn, LineOutcome& outcome);
    void count(const LineOutcome& outcome);

    const BatchSettings& m_s;
    const BatchRunner::Report& m_report;
    const BatchRunner::Progress& m_progress;
    const std::atomic<bool>* m_cancel;
    const int m_jobs;
    const int m_width;
    // Declared before the pool: the pool's end waits for the workers that draw on them.
    SurfacePool m_surfaces;
    QThreadPool m_pool;
    std::deque<std::future<Drawn>> m_pending;
    BatchSummary m_summary;
    BatchProgress m_state;
    QElapsedTimer m_clock;
    // The files this batch put in place, by what the file system knows them
    // as, with their lines. Only {data} can give two lines one name.
    const bool m_namesMayMeet;
    std::unordered_map<formats::FileId, qint64, FileIdHash> m_ours;
};

BatchSummary BatchRun::run(QIODevice& input)
{
    // Enough lines ahead to keep every worker busy while one file is put in
    // place, few enough that memory does not grow with the batch.
    const size_t ahead = size_t(m_jobs) * 8;
    LineReader reader(input, kLongestLine);
    for (qint64 line = 1;; ++line) {
        // A producer that is slow to send the next line does not hold back
        // the files of the lines it sent.
        if (!reader.ready())
            while (!m_pending.empty())
                finishOne();
        if (isSet(m_cancel))
            break;
        LineReader::Line got;
        const LineReader::Next next = reader.next(got, m_cancel);
        if (next == LineReader::Next::Failed)
            m_summary.inputError = errors::ioError(reader.error());
        if (next != LineReader::Next::Line)
            break;
        take(line, got);
        while (m_pending.size() >= ahead)
            finishOne();
    }
    while (!m_pending.empty())
        finishOne();
    if (isSet(m_cancel))
        m_summary.cancelled = true;
    return m_summary;
}

// A line that cannot be a symbol's data is refused at once and a blank one
// skipped; the others are drawn on a worker.
void BatchRun::take(qint64 line, LineReader::Line& got)
{
    // A byte-order mark at the start of the input marks its encoding, not data.
    if (line == 1 && got.bytes.startsWith("\xEF\xBB\xBF"))
        got.bytes.remove(0, 3);
    const Utf8Text text = got.tooLong ? Utf8Text{} : lineText(std::move(got.bytes));
    const QString& data = text.text;
    if (got.tooLong || data.size() > kMaxDataLength) {
        ++m_summary.lines;
        m_pending.push_back(ready({line, {}, {}, errors::refusedData(dataTooLongMessage()), {}}));
    } else if (!text.ok()) {
        ++m_summary.lines;
        m_pending.push_back(ready({line, {}, {}, errors::refusedData(text.error), {}}));
    } else if (data.isEmpty()) {
        m_pending.push_back(ready({line, {}, {}, {}, {}, true}));
    } else {
        ++m_summary.lines;
        submit(line, data);
    }
}

void BatchRun::submit(qint64 line, const QString& data)
{
    auto task = std::make_shared<std::packaged_task<Drawn()>>(
        [this, line, data] { return drawLine(m_s, m_surfaces, m_width, line, data, m_cancel); });
    m_pending.push_back(task->get_future());
    m_pool.start([task] { (*task)(); });
}

void BatchRun::finishOne()
{
    Drawn drawn = m_pending.front().get();
    m_pending.pop_front();
    // Past a cancel nothing is put in place, nor refused: dropped, a file
    // drawn ahead removes itself, and every file already written stays.
    if (drawn.cancelled || isSet(m_cancel)) {
        m_summary.cancelled = true;
        return;
    }
    if (drawn.blank) {
        ++m_state.done;
        m_state.seconds = double(m_clock.nsecsElapsed()) / 1e9;
        if (m_progress)
            m_progress(m_state);
        return;
    }
    LineOutcome outcome{drawn.line, drawn.path, drawn.error, {}, false};
    if (!drawn.error)
        putInPlace(drawn, outcome);
    count(outcome);
}

// The staged file put in place, unless a file of this batch already took its name.
void BatchRun::putInPlace(Drawn& drawn, LineOutcome& outcome)
{
    const std::optional<formats::FileId> there =
        m_namesMayMeet ? formats::fileIdAt(drawn.path) : std::nullopt;
    if (const auto earlier = there ? m_ours.find(*there) : m_ours.end(); earlier != m_ours.end()) {
        outcome.error = errors::ioError(QStringLiteral("%1 not written: line %2 wrote a file of that name")
                                            .arg(drawn.path)
                                            .arg(earlier->second));
        return;
    }
    const formats::FileId id = drawn.staged.id();
    const formats::SaveResult result = drawn.staged.commit();
    outcome.written = result.saved;
    if (result.saved) {
        outcome.unread = drawn.unread;
        if (!drawn.shortBars.isEmpty() && m_summary.shortBars++ == 0)
            m_summary.shortBarsWarning = drawn.shortBars;
        if (!drawn.smallModule.isEmpty() && m_summary.smallModules++ == 0) {
            m_summary.smallModuleLine = drawn.line;
            m_summary.smallModuleWarning = drawn.smallModule;
        }
        if (m_namesMayMeet)
            m_ours.emplace(id, drawn.line);
    }
    if (result.existed)
        outcome.error = errors::ioError(QStringLiteral("%1 exists (--force replaces it)").arg(drawn.path));
    else if (!result.saved)
        outcome.error = errors::Error{
            result.error->kind, QStringLiteral("%1 not written: %2").arg(drawn.path, result.error->text), {}};
}

void BatchRun::count(const LineOutcome& outcome)
{
    ++m_state.done;
    if (outcome.written)
        ++m_summary.written;
    else
        ++m_summary.failed;
    if (!outcome.unread.isEmpty())
        ++m_summary.unread;
    m_state.failed = m_summary.failed;
    m_state.seconds = double(m_clock.nsecsElapsed()) / 1e9;
    if ((!outcome.written || !outcome.unread.isEmpty()) && m_report)
        m_report(outcome);
    if (m_progress)
        m_progress(m_state);
}

} // namespace

QString batchPath(const QString& pattern, qint64 line, int width, const QString& data)
{
    QString safe = formats::safeFileName(data);
    // A name of dots alone would climb out of the folder or stand for it.
    if (!safe.isEmpty() && safe.count(QChar(u'.')) == safe.size())
        safe.fill(QChar(u'_'));
    QString path = pattern;
    path.replace(QLatin1String("{n}"), QStringLiteral("%1").arg(line, width, 10, QChar(u'0')));
    path.replace(QLatin1String("{data}"), safe);
    return path;
}

bool patternNamesEachLine(const QString& pattern)
{
    return pattern.contains(QLatin1String("{n}")) || pattern.contains(QLatin1String("{data}"));
}

QString unknownPlaceholder(const QString& pattern)
{
    static const QRegularExpression placeholder(QStringLiteral("\\{[^{}]*\\}"));
    for (const QRegularExpressionMatch& m : placeholder.globalMatch(pattern))
        if (m.captured() != QLatin1String("{n}") && m.captured() != QLatin1String("{data}"))
            return m.captured();
    return {};
}

BatchRunner::BatchRunner(BatchSettings settings) : m_settings(std::move(settings)) {}

BatchSummary BatchRunner::run(QIODevice& input, qint64 totalLines, const Report& report,
                              const Progress& progress, const std::atomic<bool>* cancel)
{
    return BatchRun(m_settings, totalLines, report, progress, cancel).run(input);
}

} // namespace jobs
