#include "cli/Sheets.h"

#include "jobs/Fonts.h"

#include "cli/Batch.h"
#include "cli/Messages.h"
#include "formats/Plan.h"
#include "sheets/Catalogue.h"
#include "sheets/SheetWriter.h"

#include <QFile>

#include <algorithm>

namespace cli {

namespace {

void say(const QString& text)
{
    printError(QStringLiteral("barcode-generator: %1").arg(text));
}

// Said, and the status its kind asks.
int fail(const errors::Error& error)
{
    say(error.text);
    return exitStatus(error.kind);
}

// One message a kind of note, each said as the kind it is.
void sayNotes(const std::vector<sheets::LabelNote>& notes, const QString& kind)
{
    for (const QString& line : sheets::groupedNotes(notes))
        say(QStringLiteral("%1: %2").arg(kind, line));
}

// The label products, with a note of each file of them that could not be read
// whole: its products are missing from the list.
sheets::Catalogue loadCatalogue()
{
    sheets::Catalogue catalogue = sheets::Catalogue::load();
    if (!catalogue.products().empty() && !catalogue.error().isEmpty())
        for (const QString& line : catalogue.error().split(QLatin1Char('\n')))
            say(QStringLiteral("note: %1").arg(line));
    return catalogue;
}

} // namespace

int listSheets(const Settings& settings, bool outputClosed)
{
    const sheets::Catalogue catalogue = loadCatalogue();
    if (catalogue.products().empty())
        return fail(errors::ioError(catalogue.error()));
    const auto found = catalogue.search(settings.sheet.search);
    if (found.empty())
        return fail(
            errors::refusedData(QStringLiteral("no label product matches '%1'").arg(settings.sheet.search)));
    QString lines;
    for (const sheets::Product* product : found)
        lines += printable(sheets::productLine(*product)) + QLatin1Char('\n');
    return showOnStandardOutput(lines, outputClosed);
}

int writeSheet(const Settings& s, const jobs::ReadBack& readBack)
{
    // Nothing has drawn text yet: the read-back pictures' large label text is
    // still to be cached.
    sheets::cacheLargeGlyphs();

    sheets::Sheet sheet;
    if (!s.sheet.customSpec.isEmpty()) {
        // Checked when the arguments were read.
        sheet = sheets::makeSheet(*sheets::parseCustomSheet(s.sheet.customSpec).custom).sheet;
    } else {
        const sheets::Catalogue catalogue = loadCatalogue();
        if (catalogue.products().empty())
            return fail(errors::ioError(catalogue.error()));
        const sheets::Product* product = catalogue.find(s.sheet.product);
        if (!product)
            return fail(errors::usageError(
                QStringLiteral(
                    "no label product '%1'; the nearest are: %2 (--list-sheets TEXT searches them)")
                    .arg(s.sheet.product, catalogue.closest(s.sheet.product).join(QStringLiteral(", ")))));
        if (!product->supported())
            return fail(errors::usageError(
                QStringLiteral("%1 cannot be printed: %2").arg(product->name(), product->unsupported)));
        sheet = product->sheet;
    }

    if (s.sheet.firstLabel > sheet.labelsPerPage())
        return fail(errors::usageError(QStringLiteral("--first-label %1: %2 has %3 labels a sheet")
                                           .arg(s.sheet.firstLabel)
                                           .arg(sheet.name)
                                           .arg(sheet.labelsPerPage())));

    // A printer prints whole dots: the module asked is printed as the nearest
    // whole number of them, said as a single symbol's file says it.
    if (s.sheet.moduleMm > 0) {
        formats::ExportSettings dots;
        dots.format = formats::Format::Png;
        dots.moduleMm = s.sheet.moduleMm;
        dots.dpi = s.file.dpi;
        if (const QString rounded = formats::moduleRounding(formats::plan(QSize(1, 1), dots), dots.moduleMm);
            !rounded.isEmpty())
            say(QStringLiteral("warning: a module %1 mm wide at %2 dpi: %3")
                    .arg(QString::number(dots.moduleMm, 'g', 4))
                    .arg(dots.dpi)
                    .arg(rounded));
    }

    // Found before any line is read or drawn, not after thousands of labels.
    if (!s.replace && formats::fileIdAt(s.target))
        return fail(errors::ioError(QStringLiteral("%1 exists (--force replaces it)").arg(s.target)));

    sheets::SourceOptions source;
    source.csv = s.sheet.csv;
    source.header = s.sheet.header;
    source.column = jobs::CsvColumn::parse(s.sheet.column);
    for (const QString& column : s.sheet.captionColumns)
        source.captionColumns.push_back(jobs::CsvColumn::parse(column));
    source.caption = !source.captionColumns.empty() ? sheets::CaptionSource::Columns
                     : s.sheet.caption              ? sheets::CaptionSource::Data
                                                    : sheets::CaptionSource::None;
    sheets::LabelSource labels;
    if (s.action == Action::Sheet && !s.batchSource.isEmpty()) {
        QFile input;
        const bool opened = s.batchSource == QLatin1String("-")
                                ? input.open(stdin, QIODevice::ReadOnly)
                                : (input.setFileName(s.batchSource), input.open(QIODevice::ReadOnly));
        if (!opened)
            return fail(errors::ioError(QStringLiteral("%1: %2").arg(s.batchSource, input.errorString())));
        labels = sheets::fromDevice(input, source);
    } else {
        labels = sheets::fromData(s.data, source);
    }
    if (!labels.ok())
        return fail(*labels.error);

    // From here the labels are drawn and the file staged: a Ctrl-C stops
    // between pages, and the staged file is removed, not left hidden beside
    // the target.
    const StopSignals interrupts;

    // Captions are drawn whatever the symbol.
    jobs::ensureTahoma();
    jobs::SymbolSurfaces surfaces(s.font);
    const zint::Kind& kind = *s.kind;
    const linear::Options options = s.asked;
    const jobs::LibraryChoice library = s.library;
    sheets::LayoutOptions layoutOptions;
    layoutOptions.firstLabel = s.sheet.firstLabel;
    layoutOptions.copies = s.sheet.copies;
    layoutOptions.badLines = s.sheet.skipBad ? sheets::BadLines::Skip : sheets::BadLines::Empty;
    layoutOptions.moduleMm = s.sheet.moduleMm;
    layoutOptions.barHeightMm = s.file.shape.barHeightMm;
    layoutOptions.libraryBars = jobs::barHeightOf(kind, library);
    layoutOptions.rotation = s.sheet.rotation;
    layoutOptions.dpi = s.file.dpi;
    layoutOptions.captionFont = sheets::captionFont(s.font);
    const sheets::SheetLayout layout(
        sheet, std::move(labels.items), {}, layoutOptions, [&](const QString& data) {
            jobs::SymbolResult symbol = jobs::drawChosen(surfaces, kind, options, library, data);
            if (symbol.error)
                symbol.error->text = commandLineWords(symbol.error->text);
            return symbol;
        });
    for (const sheets::BadItem& bad : layout.bad())
        say(bad.message);
    if (const std::optional<errors::Error> error = layout.error())
        return fail({error->kind, QStringLiteral("%1 not written: %2").arg(s.target, error->text), {}});

    // Nothing could read the labels back: --verify writes none of them.
    if (s.verify && !notCheckedWhy(s).isEmpty())
        return fail({errors::Error::Kind::NotChecked,
                     QStringLiteral("%1 not written: %2").arg(s.target, verifyRefusal(s)),
                     {}});

    sheets::PaintOptions paint;
    paint.readBack = readBack;
    paint.checkDpi = s.file.dpi;
    paint.progress = [stop = interrupts.stop()](int, int) { return !stop->load(); };
    // Bars asked shorter than the standard are warned of as for one symbol.
    paint.barHeightNote = jobs::barHeightNote(kind, library);
    const sheets::PaintResult written =
        sheets::writeSheetPdf(layout, paint, s.target, s.verify, {.keepExisting = !s.replace});
    if (written.cancelled && interrupts.caught() != 0) {
        const errors::Error stopped =
            errors::interrupted(QStringLiteral("%1: stopped after %2 of %3 pages; %4 is not written")
                                    .arg(interrupts.how())
                                    .arg(written.pages)
                                    .arg(layout.pageCount())
                                    .arg(s.target),
                                interrupts.caught());
        say(stopped.text);
        return exitStatus(stopped);
    }
    sayNotes(written.warnings, QStringLiteral("warning"));
    sayNotes(written.empty, QStringLiteral("error"));
    // Per label: each one that does not read is to be found on the sheet.
    for (const sheets::LabelNote& note : written.unread)
        say(QStringLiteral("%1: %2").arg(s.verify ? QStringLiteral("error") : QStringLiteral("warning"),
                                         note.text()));
    if (written.existed)
        return fail(errors::ioError(QStringLiteral("%1 exists (--force replaces it)").arg(s.target)));
    if (!written.ok())
        return fail(*written.error);
    // Labels no decoder reads are printed unread: said once, as for one symbol.
    if (s.readBack && !s.verify)
        if (const QString why = notCheckedWhy(s); !why.isEmpty())
            say(QStringLiteral("note: %1").arg(why));
    // Labels left empty lost data, as bad lines do: the sheet is written, the run fails.
    return layout.bad().empty() && written.empty.empty() ? kSuccess
                                                         : exitStatus(errors::Error::Kind::RefusedData);
}

} // namespace cli
