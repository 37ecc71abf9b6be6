// Batch Export: one symbol per line of a text, written to a folder by the same
// runner and exporter as the command line's --batch.
#include "handout/BatchExport.h"

#include "formats/Plan.h"
#include "handout/Platform.h"

#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QSpinBox>

#include <atomic>
#include <climits>

namespace {

// Enough refused lines to act on; the rest are counted.
constexpr int kRefusedShown = 20;

// Puts an edit and its chooser button side by side in one row with no margins, so that the row
// lines up with the other fields of the form; the layout reparents both widgets to the row.
QWidget* withButton(QLineEdit* edit, QPushButton* button)
{
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(edit);
    layout->addWidget(button);
    return row;
}

} // namespace

BatchExportDialog::BatchExportDialog(Platform& platform, QWidget* parent)
    : QDialog(parent), m_platform(platform)
{
    setWindowTitle(tr("Batch Export"));
    lines = new QPlainTextEdit;
    lines->setPlaceholderText(tr("One symbol a line, or choose a text file below"));
    linesFile = new QLineEdit;
    auto* chooseFile = new QPushButton(tr("&Browse..."));
    folder = new QLineEdit;
    auto* chooseDir = new QPushButton(tr("C&hoose..."));
    names = new QLineEdit(QStringLiteral("{n}"));
    names->setToolTip(tr("{n} is the line number, {data} the line as File Save names files"));
    format = new QComboBox;
    // Each item keeps its `formats::Format` as an int in its data; `formatChanged` and `request`
    // read it back through `currentData().toInt()`, so the combo's order does not matter.
    for (const formats::Format f : formats::availableFormats())
        format->addItem(formats::formatName(f), int(f));
    moduleMm = new QDoubleSpinBox;
    moduleMm->setDecimals(3);
    moduleMm->setRange(0.05, formats::kMmPerInch);
    moduleMm->setSingleStep(0.01);
    moduleMm->setValue(0.33);
    moduleMm->setSuffix(tr(" mm"));
    dpi = new QSpinBox;
    dpi->setRange(72, 9600);
    dpi->setValue(300);
    foreground = new QLineEdit(QStringLiteral("black"));
    background = new QLineEdit(QStringLiteral("white"));
    transparent = new QCheckBox(tr("&Transparent background"));
    replace = new QCheckBox(tr("&Replace existing files"));

    auto* form = new QFormLayout(this);
    form->addRow(tr("&Lines:"), lines);
    form->addRow(tr("Lines &file:"), withButton(linesFile, chooseFile));
    form->addRow(tr("&Output folder:"), withButton(folder, chooseDir));
    form->addRow(tr("File &names:"), names);
    form->addRow(tr("F&ormat:"), format);
    form->addRow(tr("&Module width:"), moduleMm);
    form->addRow(tr("Re&solution (dpi):"), dpi);
    form->addRow(tr("&Bars:"), foreground);
    form->addRow(tr("Bac&kground:"), background);
    form->addRow(transparent);
    form->addRow(replace);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    buttons->button(QDialogButtonBox::Ok)->setText(tr("&Export"));
    form->addRow(buttons);

    connect(chooseFile, &QPushButton::clicked, this, &BatchExportDialog::chooseLinesFile);
    connect(chooseDir, &QPushButton::clicked, this, &BatchExportDialog::chooseFolder);
    // Switching the format turns the resolution and transparency fields on or off at once, before
    // the user reaches them.
    connect(format, &QComboBox::currentIndexChanged, this, &BatchExportDialog::formatChanged);
    connect(buttons, &QDialogButtonBox::accepted, this, &BatchExportDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &BatchExportDialog::reject);
    // Run once by hand because no index change has been signalled yet, so the fields match the
    // first format from the start.
    formatChanged();
}

// An empty path means the chooser was cancelled, and the old text stays; the chooser opens at
// whatever is already typed.
void BatchExportDialog::chooseLinesFile()
{
    const QString path = m_platform.openFileName(this, tr("Lines to export"), linesFile->text(),
                                                 tr("Text files (*.txt *.csv);;All files (*)"));
    if (!path.isEmpty())
        linesFile->setText(path);
}

void BatchExportDialog::chooseFolder()
{
    const QString path = m_platform.existingFolder(this, tr("Folder for the files"), folder->text());
    if (!path.isEmpty())
        folder->setText(path);
}

void BatchExportDialog::formatChanged()
{
    // Read from the item data, as `request` reads it, so both always see the same format.
    const auto f = formats::Format(format->currentData().toInt());
    // A vector file has no pixels; one without a background only where the format has alpha.
    dpi->setEnabled(!formats::isVector(f));
    transparent->setEnabled(formats::allowsTransparency(f));
}

// Checks run in order and stop at the first failure, which is the one reason reported. For
// example, empty lines with no file fail before the folder is looked at, and names `a/../{n}` fail
// on the path check after the placeholder checks.
std::optional<BatchExportRequest> BatchExportDialog::request(QString* error) const
{
    const auto fail = [error](const QString& why) -> std::optional<BatchExportRequest> {
        if (error)
            *error = why;
        return std::nullopt;
    };
    BatchExportRequest r;
    r.linesFile = linesFile->text().trimmed();
    r.pastedLines = lines->toPlainText();
    // Whitespace-only pasted text counts as empty, but the pasted text is kept as typed; only the
    // file path and folder are trimmed.
    if (r.linesFile.isEmpty() && r.pastedLines.trimmed().isEmpty())
        return fail(tr("Paste the lines to export or choose a text file."));
    r.folder = folder->text().trimmed();
    if (r.folder.isEmpty())
        return fail(tr("Choose the folder for the files."));
    r.names = names->text().trimmed();
    // A non-empty result is the unrecognised placeholder, quoted back in the message.
    if (const QString unknown = jobs::unknownPlaceholder(r.names); !unknown.isEmpty())
        return fail(tr("The file names hold %1; the placeholders are {n} and {data}.").arg(unknown));
    // A fixed name such as `label` gives every line the same file name, so it is refused.
    if (!jobs::patternNamesEachLine(r.names))
        return fail(tr("The file names need {n} or {data} so that each line gets its own file."));
    // The files go where the summary says: {data} is made safe line by line,
    // but the rest of the pattern is the user's text and could climb out.
    if (QDir::isAbsolutePath(r.names) ||
        QDir::fromNativeSeparators(r.names).split(QLatin1Char('/')).contains(QLatin1String("..")))
        return fail(tr("The file names must stay inside the output folder: no \"..\" folder and no "
                       "absolute path."));
    r.file.format = formats::Format(format->currentData().toInt());
    r.file.moduleMm = moduleMm->value();
    r.file.dpi = dpi->value();
    // `QColor::fromString` gives an invalid colour for text it cannot parse, and that is caught by
    // the check just below.
    r.file.foreground = QColor::fromString(foreground->text().trimmed());
    r.file.background = QColor::fromString(background->text().trimmed());
    if (!r.file.foreground.isValid() || !r.file.background.isValid())
        return fail(tr("The colours are names such as \"navy\" or #rrggbb."));
    // A box left checked after a switch to a format without transparency is disabled and so not
    // counted; the request never asks for a transparent background that the format lacks.
    r.file.transparent = transparent->isEnabled() && transparent->isChecked();
    r.replace = replace->isChecked();
    // Planning a 1×1 pixel symbol tests the settings alone, so settings that `plan` rejects are
    // reported once here rather than for each line.
    if (const formats::ExportPlan p = formats::plan(QSize(1, 1), r.file); !p.ok())
        return fail(p.error->text);
    return r;
}

// The dialog closes only on a request that `request` accepts. Otherwise a warning shows the reason
// and the dialog stays open with its fields as they were, so `batchExportFromDialog` reads a
// checked request after `exec`.
void BatchExportDialog::accept()
{
    QString error;
    if (!request(&error)) {
        m_platform.message(QMessageBox::Warning, windowTitle(), error, QMessageBox::Ok);
        return;
    }
    QDialog::accept();
}

// The first line is built as in this example: three files to /out give "3 files written to /out.";
// after a cancel the same batch gives "Cancelled: 3 files written to /out, each complete."; a
// count of one uses the singular.
QString batchSummaryText(const jobs::BatchSummary& summary, const QString& folder, const QStringList& refused,
                         const QStringList& unread)
{
    const auto count = [](qint64 n, const char* one, const char* many) {
        return QStringLiteral("%1 %2").arg(n).arg(QLatin1String(n == 1 ? one : many));
    };
    QString text = QStringLiteral("%1%2 written to %3%4")
                       .arg(summary.cancelled ? QStringLiteral("Cancelled: ") : QString(),
                            count(summary.written, "file", "files"), folder,
                            summary.cancelled ? QStringLiteral(", each complete.") : QStringLiteral("."));
    // Shows at most `kRefusedShown` entries. With 25 refused lines, 20 are listed, then "and 5
    // more". The heading's count comes from the summary, not from the list's size.
    const auto list = [&text](const QString& heading, const QStringList& lines) {
        if (lines.isEmpty())
            return;
        text += QLatin1Char('\n') + heading;
        for (const QString& line : lines.mid(0, kRefusedShown))
            text += QLatin1Char('\n') + line;
        if (lines.size() > kRefusedShown)
            text += QStringLiteral("\nand %1 more").arg(lines.size() - kRefusedShown);
    };
    list(count(summary.failed, "line", "lines") + QStringLiteral(" refused:"), refused);
    list(count(summary.unread, "file", "files") + QStringLiteral(" written that may not scan:"), unread);
    // Short bars alone add a note but do not make the summary a warning in `runBatchExport`.
    if (summary.shortBars > 0)
        text += QStringLiteral("\n%1 (%2 written so)")
                    .arg(summary.shortBarsWarning, count(summary.shortBars, "file", "files"));
    // The lines after a failed read were never seen: neither written nor refused.
    if (summary.inputError)
        text +=
            QStringLiteral("\nThe lines could not be read to their end: %1").arg(summary.inputError->text);
    return text;
}

// The file, the pasted bytes and the buffer live in this function's scope, so whichever one
// `input` points to stays open until the run and the summary are done.
jobs::BatchSummary runBatchExport(Platform& platform, const BatchExportRequest& request,
                                  jobs::BatchSettings settings, const BatchKeepGoing& keepGoing,
                                  QWidget* parent)
{
    const QString title = BatchExportDialog::tr("Batch Export");
    QFile file;
    QByteArray pasted;
    QBuffer buffer;
    QIODevice* input = nullptr;
    if (!request.linesFile.isEmpty()) {
        file.setFileName(request.linesFile);
        if (!file.open(QIODevice::ReadOnly)) {
            platform.messageOver(
                parent, QMessageBox::Warning, title,
                BatchExportDialog::tr("%1 cannot be read: %2").arg(request.linesFile, file.errorString()),
                QMessageBox::Ok);
            // An unreadable lines file stops the batch before anything is written, with an empty
            // summary.
            return {};
        }
        input = &file;
    } else {
        // Pasted text becomes UTF-8 bytes in a buffer, so the runner reads it through the same
        // `QIODevice` path as a file.
        pasted = request.pastedLines.toUtf8();
        buffer.setBuffer(&pasted);
        buffer.open(QIODevice::ReadOnly);
        input = &buffer;
    }
    settings.file = request.file;
    // Example: folder /out and names label-{n} give /out/label-{n}. followed by the format's
    // suffix; the placeholders are left for the runner to fill in line by line.
    settings.pattern = request.folder + QLatin1Char('/') + request.names + QLatin1Char('.') +
                       formats::formatSuffix(request.file.format);
    settings.replace = request.replace;

    std::atomic<bool> cancel{false};
    QStringList refused;
    QStringList unread;
    const jobs::BatchSummary summary = jobs::BatchRunner(settings).run(
        *input, jobs::countLines(*input),
        [&refused, &unread](const jobs::LineOutcome& outcome) {
            if (outcome.written)
                unread << BatchExportDialog::tr("line %1: %2").arg(outcome.line).arg(outcome.unread);
            else
                refused << BatchExportDialog::tr("line %1: %2").arg(outcome.line).arg(outcome.message());
        },
        [&](const jobs::BatchProgress& progress) {
            // An empty `keepGoing` never cancels. A false answer sets the flag that the runner is
            // given through `&cancel`.
            if (keepGoing && !keepGoing(progress))
                cancel = true;
        },
        &cancel);
    // Refused lines, unread files or a failed read make the summary a warning; otherwise it is
    // shown as information.
    platform.messageOver(parent,
                         summary.failed > 0 || summary.unread > 0 || summary.inputError
                             ? QMessageBox::Warning
                             : QMessageBox::Information,
                         title, batchSummaryText(summary, request.folder, refused, unread), QMessageBox::Ok);
    return summary;
}

// A range of 0 to 0 shows a busy indicator until a progress report gives a total. With a 500 ms
// minimum duration, a short batch never shows the dialog.
void runWithProgress(QWidget* parent, const std::function<void(const BatchKeepGoing&)>& run)
{
    QProgressDialog progress(QObject::tr("Writing the files..."), QObject::tr("Cancel"), 0, 0, parent);
    progress.setWindowTitle(QObject::tr("Batch Export"));
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(500);
    run([&progress](const jobs::BatchProgress& p) {
        // Both values are clamped to int. When `total` exceeds INT_MAX the maximum is INT_MAX, and
        // `done` is held at INT_MAX-1 at most.
        if (p.total > 0)
            progress.setMaximum(int(std::min<qint64>(p.total, INT_MAX)));
        // A modal progress dialog handles its events here, Cancel included.
        progress.setValue(int(std::min<qint64>(p.done, INT_MAX - 1)));
        // A false return becomes the runner's cancel flag through `runBatchExport`'s `keepGoing`.
        return !progress.wasCanceled();
    });
}

// Cancelling the dialog returns without running anything. Because `accept` has already validated
// the request, a null request here only means it could not be built.
void batchExportFromDialog(Platform& platform, QWidget* parent, const QString& title, const BatchRun& run)
{
    BatchExportDialog dialog(platform, parent);
    if (!title.isEmpty())
        dialog.setWindowTitle(title);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const std::optional<BatchExportRequest> request = dialog.request();
    if (!request)
        return;
    // `run` receives the request and the progress dialog's `keepGoing`; the progress dialog exists
    // only while `run` runs.
    runWithProgress(parent, [&](const BatchKeepGoing& keepGoing) { run(*request, keepGoing); });
}
