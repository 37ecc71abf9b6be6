#include "cli/Batch.h"

#include "cli/Messages.h"
#include "cli/Progress.h"
#include "jobs/BatchRunner.h"

#include <QFile>
#include <QTextStream>

#include <array>
#include <atomic>
#include <csignal>
#include <cstdio>
#include <optional>
#include <unistd.h>

namespace cli {

namespace {

// Set by SIGINT and SIGTERM while a batch or a sheet is made. The flag is
// polled between lines, pages and while waiting for input; the files in
// flight are then finished or removed, so that an interrupted run leaves only
// whole files. A handler may do no more than this: the only state it shares
// is lock-free.
std::atomic<bool> g_stopBatch{false};
volatile std::sig_atomic_t g_stopSignal = 0;
static_assert(std::atomic<bool>::is_always_lock_free, "set from a signal handler");

extern "C" void stopBatch(int signal)
{
    g_stopSignal = signal;
    g_stopBatch.store(true);
}

} // namespace

StopSignals::StopSignals()
{
    for (size_t i = 0; i < kSignals.size(); ++i) {
        if (::sigaction(kSignals[i], nullptr, &m_old[i]) != 0 || m_old[i].sa_handler == SIG_IGN)
            continue;
        struct sigaction action {};
        action.sa_handler = stopBatch;
        sigemptyset(&action.sa_mask);
        // The workers' writes go on; the wait for input polls and sees the flag.
        action.sa_flags = SA_RESTART;
        m_installed[i] = ::sigaction(kSignals[i], &action, nullptr) == 0;
    }
}

StopSignals::~StopSignals()
{
    for (size_t i = 0; i < kSignals.size(); ++i)
        if (m_installed[i])
            ::sigaction(kSignals[i], &m_old[i], nullptr);
}

const std::atomic<bool>* StopSignals::stop() const
{
    return &g_stopBatch;
}

int StopSignals::caught() const
{
    return g_stopSignal;
}

QString StopSignals::how() const
{
    return caught() == SIGINT ? QStringLiteral("interrupted") : QStringLiteral("terminated");
}

namespace {

// The lines: the file --batch names, or standard input for "-".
bool openInput(QFile& input, const QString& source)
{
    const bool opened = source == QLatin1String("-")
                            ? input.open(stdin, QIODevice::ReadOnly)
                            : (input.setFileName(source), input.open(QIODevice::ReadOnly));
    if (!opened)
        printError(QStringLiteral("barcode-generator: %1: %2").arg(source, input.errorString()));
    return opened;
}

jobs::BatchSettings batchSettings(const Settings& s, const jobs::ReadBack& readBack)
{
    jobs::BatchSettings settings{.kind = s.kind,
                                 .options = s.asked,
                                 .library = s.library,
                                 .labelFont = s.font,
                                 .file = s.file,
                                 .pattern = s.target,
                                 .replace = s.replace,
                                 .jobs = s.jobs};
    settings.check = readBack;
    settings.refuseUnread = s.verify;
    return settings;
}

// A line not written, or written with a warning that it may not scan.
void reportLine(QTextStream& err, const jobs::LineOutcome& outcome)
{
    if (outcome.written)
        err << QStringLiteral("line %1: warning: %2: %3")
                   .arg(outcome.line)
                   .arg(printable(outcome.path), printable(outcome.unread));
    else
        err << QStringLiteral("line %1: %2")
                   .arg(outcome.line)
                   .arg(printable(commandLineWords(outcome.message())));
    err << '\n' << Qt::flush;
}

// The end of a batch that did not run its course: stopped by a signal, with
// the shell's status for it, or an input that could not be read to its end.
std::optional<int> batchCutShort(const jobs::BatchSummary& summary, const StopSignals& interrupts,
                                 const QString& source)
{
    if (summary.cancelled && interrupts.caught() != 0) {
        const errors::Error stopped = errors::interrupted(
            QStringLiteral("barcode-generator: %1: stopped after %2 files written, each complete")
                .arg(interrupts.how())
                .arg(summary.written),
            interrupts.caught());
        printError(stopped.text);
        return exitStatus(stopped);
    }
    if (summary.inputError) {
        printError(QStringLiteral("barcode-generator: %1: %2").arg(source, summary.inputError->text));
        return exitStatus(*summary.inputError);
    }
    return std::nullopt;
}

// The end of a batch that read all its lines; `firstFailure` is the first
// line not written, whose kind the status follows.
int reportSummary(QTextStream& err, const jobs::BatchSummary& summary,
                  const std::optional<errors::Error>& firstFailure)
{
    // Said once for the batch: every line's file has the same bars.
    if (summary.shortBars > 0)
        err << QStringLiteral("barcode-generator: warning: %1 (%2 of the files written)")
                   .arg(summary.shortBarsWarning)
                   .arg(summary.shortBars)
            << '\n';
    // A width asked gives each line the module its data allows: the first one's is said.
    if (summary.smallModules > 0)
        err << QStringLiteral("barcode-generator: warning: line %1: %2 (%3 of the files written)")
                   .arg(summary.smallModuleLine)
                   .arg(summary.smallModuleWarning)
                   .arg(summary.smallModules)
            << '\n';
    if (summary.unread > 0)
        err << QStringLiteral("barcode-generator: warning: %1 of the files written may not scan")
                   .arg(summary.unread)
            << '\n';
    if (summary.failed > 0) {
        err << QStringLiteral("barcode-generator: %1 of %2 lines not written")
                   .arg(summary.failed)
                   .arg(summary.lines)
            << '\n';
        return firstFailure ? exitStatus(*firstFailure) : exitStatus(errors::Error::Kind::RefusedData);
    }
    return kSuccess;
}

} // namespace

int runBatch(const Settings& s, const jobs::ReadBack& readBack)
{
    QFile input;
    if (!openInput(input, s.batchSource))
        return exitStatus(errors::Error::Kind::Io);
    const qint64 total = jobs::countLines(input);

    QTextStream err(stderr);
    TerminalProgress progress(err, !s.quiet && ::isatty(STDERR_FILENO));
    const StopSignals interrupts;
    jobs::BatchRunner runner(batchSettings(s, readBack));
    std::optional<errors::Error> firstFailure;
    const jobs::BatchSummary summary = runner.run(
        input, total,
        [&](const jobs::LineOutcome& outcome) {
            if (!outcome.written && !firstFailure)
                firstFailure = outcome.error;
            progress.clear();
            reportLine(err, outcome);
        },
        [&](const jobs::BatchProgress& p) { progress.update(p); }, interrupts.stop());
    progress.finish();
    if (const std::optional<int> status = batchCutShort(summary, interrupts, s.batchSource))
        return *status;
    return reportSummary(err, summary, firstFailure);
}

} // namespace cli
