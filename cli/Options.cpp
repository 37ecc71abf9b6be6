#include "cli/Options.h"

#include "jobs/BatchRunner.h"
#include "jobs/Fonts.h"
#include "sheets/Sheet.h"
#include "sheets/SheetLayout.h"
#include "zint/Encode.h"
#include "zint/OptionTable.h"

#include <QColor>
#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QFileInfo>
#include <QFontDatabase>

#include <algorithm>
#include <array>
#include <cstddef>
#include <type_traits>
#include <utility>

#ifndef BARCODE_VERSION
#error "BARCODE_VERSION comes from the CMake project"
#endif

namespace cli {

namespace {

QString typeNames()
{
    QStringList names;
    for (const zint::Kind* kind : jobs::windowKinds())
        if (kind->button)
            names << QString::fromLatin1(kind->name);
    return names.join(QStringLiteral(", "));
}

// The window's own symbologies as --list-types shows them: what each is for
// and the data it takes.
struct WindowType {
    zint::Own own;
    const char* description;
    const char* data;
};

constexpr WindowType kWindowTypes[] = {
    {zint::Own::Code39, "Letters and digits for industry, inventory and badges",
     "A-Z, 0-9, space and - . $ / + %"},
    {zint::Own::Interleaved2of5, "Digits in pairs, for cartons and distribution", "Digits"},
    {zint::Own::Code128, "Any ASCII text, compact, for shipping and labels", "ASCII characters"},
    {zint::Own::Codabar, "Digits for libraries, blood banks and parcels", "0-9 and - $ : / . +"},
    {zint::Own::Ean13, "Retail products worldwide", "12 digits, or 13 with the check digit"},
    {zint::Own::Jan13, "Retail products of Japan (an EAN-13 from 45 or 49)",
     "12 digits from 45 or 49, or 13 with the check digit"},
    {zint::Own::Isbn, "Books (an EAN-13 from 978 or 979)",
     "An ISBN-13 or ISBN-10, hyphens allowed (978-0-306-40615-7, 0-306-40615-2)"},
    {zint::Own::UpcA, "Retail products of North America", "11 digits, or 12 with the check digit"},
};

// One type: its name, then what it is, the data it takes and the levels
// --ecc takes for it; empty when it does not hold every word searched for.
QString typeEntry(const QStringList& words, const QString& name, const QString& title,
                  const QString& description, const QString& data, const QStringList& levels = {})
{
    const QString indent(22, QChar(u' '));
    QString entry = QStringLiteral("  %1 %2: %3\n  %4 Data: %5\n")
                        .arg(name.leftJustified(22), title, description, indent, data);
    if (!levels.isEmpty())
        entry += QStringLiteral("  %1 Error correction (--ecc): %2\n")
                     .arg(indent, levels.join(QStringLiteral(", ")));
    const bool all = std::all_of(words.begin(), words.end(), [&](const QString& word) {
        return entry.contains(word, Qt::CaseInsensitive);
    });
    return all ? entry : QString();
}

// Every symbology -t takes, or those whose entry holds every word searched
// for: the window's own first, then the library's by group.
QString typeList(const QStringList& words)
{
    QString own;
    for (const WindowType& t : kWindowTypes)
        own += typeEntry(words, QString::fromLatin1(jobs::kindOf(t.own).name),
                         QString::fromUtf8(jobs::kindOf(t.own).title), QString::fromUtf8(t.description),
                         QString::fromUtf8(t.data));
    QString text = own.isEmpty() ? QString() : QStringLiteral("The window's own:\n") + own;
    std::optional<zint::Group> group;
    for (const zint::Kind& k : zint::kinds()) {
        // The window's EAN family by the library (--addon, --proportions) keeps
        // its name; a kind without a name of its own cannot be asked for by one.
        if (!k.name || jobs::symbologyFromName(QString::fromUtf8(k.name)))
            continue;
        const QString entry =
            typeEntry(words, QString::fromUtf8(k.name), QString::fromUtf8(k.title),
                      QString::fromUtf8(k.description), QString::fromUtf8(k.data), zint::eccLevels(k));
        if (entry.isEmpty())
            continue;
        if (group != k.group) {
            group = k.group;
            text += QStringLiteral("%1%2:\n").arg(text.isEmpty() ? QString() : QStringLiteral("\n"),
                                                  zint::groupTitle(k.group));
        }
        text += entry;
    }
    return text;
}

// Each option has a row in the table below, in this order.
enum class Option {
    Type,
    Data,
    Output,
    Batch,
    Sheet,
    CustomSheet,
    ListSheets,
    FirstLabel,
    Copies,
    Csv,
    Header,
    Column,
    CaptionColumn,
    Caption,
    BadLines,
    NoOptimize,
    NoLabel,
    Check,
    // The library's symbologies' options, from their own table (zint/OptionTable.h).
    LibraryOptions,
    Proportions,
    ModuleMm,
    Width,
    Height,
    Rotate,
    Dpi,
    Fg,
    Bg,
    Transparent,
    Font,
    Force,
    Jobs,
    Quiet,
    Verify,
    NoVerify,
    ListTypes,
    Help,
    Version
};

// One option as --help shows it. The rows are constant data: nothing is made
// of them before a command line is read, so that starting the window costs
// nothing.
struct OptionRow {
    Option option;
    const char* shortName; // nullptr: none
    const char* longName;
    const char* valueName; // nullptr: a switch
    const char* description;
    const char* defaultValue = nullptr;
    // The values the option takes, put in for the description's %1.
    QString (*values)() = nullptr;
};

// In the order --help lists them.
constexpr OptionRow kOptions[] = {
    {Option::Type, "t", "type", "TYPE",
     "Symbology: %1, the window's own, or any other that --list-types lists, such as qr, "
     "datamatrix, gs1-128 or ean8 (default code39).",
     "code39", typeNames},
    {Option::Data, "d", "data", "DATA", "The data to encode."},
    {Option::Output, "o", "output", "FILE",
     "The file to write; png, svg, pdf, bmp, tiff or tif by its extension; - writes PNG to "
     "standard output. With --batch a pattern: {n} the line number, {data} the line's data."},
    {Option::Batch, nullptr, "batch", "FILE", "One symbol per line of FILE (- for standard input)."},
    {Option::Sheet, nullptr, "sheet", "PRODUCT",
     "A sheet of labels, one symbol each: a label product by brand and part (\"Avery 5160\"), "
     "written as the PDF --output names."},
    {Option::CustomSheet, nullptr, "custom-sheet", "SPEC",
     "A sheet no product describes: page=A4|WxH,label=WxH|DIAMETER,grid=COLSxROWS[,first=LEFTxTOP]"
     "[,pitch=ACROSSxDOWN][,margin=M][,round]; lengths in mm unless they say in, cm or pt."},
    {Option::ListSheets, nullptr, "list-sheets", nullptr,
     "List the label products whose brand, part, description or label shape (oval, round, CD) hold the words "
     "given after it, and exit."},
    {Option::FirstLabel, nullptr, "first-label", "N", "Start the first sheet at label N (default 1)."},
    {Option::Copies, nullptr, "copies", "N", "Labels each symbol fills (default 1)."},
    {Option::Csv, nullptr, "csv", nullptr, "The --batch file is CSV (RFC 4180)."},
    {Option::Header, nullptr, "header", nullptr, "The CSV file's first row names its columns."},
    {Option::Column, nullptr, "column", "COLUMN",
     "The CSV column of the data, by number from 1 or by header name (default 1)."},
    {Option::CaptionColumn, nullptr, "caption-column", "COLUMN",
     "A CSV column printed under each symbol; may be given for several lines."},
    {Option::Caption, nullptr, "caption", nullptr, "Print the data under each symbol."},
    {Option::BadLines, nullptr, "bad-lines", "empty|skip",
     "A line that cannot be drawn leaves its label empty, or gives it to the next line (default empty)."},
    {Option::NoOptimize, nullptr, "no-optimize", nullptr,
     "Clear \"Optimize for Printing\" (linear symbologies)."},
    {Option::NoLabel, nullptr, "no-label", nullptr, "Clear \"Add Label\" (linear symbologies)."},
    {Option::Check, nullptr, "check", nullptr,
     "Check \"Add Check Character\" (Code 39, Interleaved 2 of 5)."},
    // Stands for the rows of zint::optionRows(), in their order.
    {Option::LibraryOptions, nullptr, nullptr, nullptr, nullptr},
    {Option::Proportions, nullptr, "proportions", "KIND",
     "standard or window: the EAN-13, JAN-13, ISBN and UPC-A bars, guards and digits in the "
     "standard proportions, or as the window draws them (default window)."},
    {Option::ModuleMm, nullptr, "module-mm", "MM",
     "Module width in millimetres (default: one pixel at 96 dpi)."},
    {Option::Width, nullptr, "width", "MM",
     "The whole symbol, quiet zones included, at most MM wide at the largest module that fits: "
     "exactly MM in SVG and PDF, whole pixels of --dpi in PNG, BMP and TIFF. The symbol's own width, "
     "before --rotate turns it (--width 40 --rotate 90 is 40 mm tall); excludes --module-mm."},
    {Option::Height, nullptr, "height", "MM",
     "Bar height in millimetres, 0.5 to 1000, without the human-readable text (each row of pdf417, "
     "micropdf417, code16k, code49 and codablockf; the whole of a GS1 DataBar Stacked); not for matrix "
     "symbols such as qr (default: the drawing's)."},
    {Option::Rotate, nullptr, "rotate", "DEG",
     "Turn the symbol 0, 90, 180 or 270 degrees clockwise (default 0; on a sheet, a quarter turn where a "
     "label is "
     "tall enough to give a larger module)."},
    {Option::Dpi, nullptr, "dpi", "N",
     "Resolution of a PNG, BMP or TIFF file, and of the picture an SVG or PDF "
     "is read back from, finer where its modules need it (default 96)."},
    {Option::Fg, nullptr, "fg", "COLOR", "Bar colour: a name or #rrggbb (default black)."},
    {Option::Bg, nullptr, "bg", "COLOR", "Background colour: a name or #rrggbb (default white)."},
    {Option::Transparent, nullptr, "transparent", nullptr, "No background (PNG, SVG, PDF)."},
    {Option::Font, nullptr, "font", "FAMILY", "Label font family (default Tahoma)."},
    {Option::Force, nullptr, "force", nullptr, "Replace existing files."},
    {Option::Jobs, nullptr, "jobs", "N", "Workers for --batch (default: one per core)."},
    {Option::Quiet, nullptr, "quiet", nullptr, "No progress line for --batch."},
    {Option::Verify, nullptr, "verify", nullptr,
     "Decode each symbol before it is written; one that does not read back as its data, "
     "or that no decoder can check, is not written and fails. Without it every symbol is still "
     "checked, with a warning, and a symbology no decoder reads is written with a note."},
    {Option::NoVerify, nullptr, "no-verify", nullptr,
     "Do not decode the symbols written: a batch runs faster, but a symbol that will not "
     "scan goes unnoticed."},
    {Option::ListTypes, nullptr, "list-types", nullptr,
     "List every symbology with what it is for, the data it takes and its --ecc levels, or those whose "
     "entry holds the words given after it, and exit."},
    {Option::Help, "h", "help", nullptr, "Show this help and exit."},
    {Option::Version, "v", "version", nullptr, "Show the version and exit."},
};

constexpr bool rowsInOrder()
{
    for (std::size_t i = 0; i < std::size(kOptions); ++i)
        if (kOptions[i].option != Option(i))
            return false;
    return std::size(kOptions) == std::size_t(Option::Version) + 1;
}
static_assert(rowsInOrder(), "one row for each Option, in its order");

const char* const kDescription =
    "Draws a barcode without opening the window: the window's eight symbologies exactly\n"
    "as the window draws them, every other (--list-types) through libzint.\n"
    "Without arguments the window opens.\n\n"
    "Examples:\n"
    "  barcode-generator -t code128 -d 'HELLO 123' -o hello.png\n"
    "  barcode-generator -t ean13 -d 501234567890 --module-mm 0.33 --dpi 300 -o ean.pdf\n"
    "  barcode-generator -t code39 --batch items.txt -o 'labels/{n}.png'\n"
    "  seq 100001 100100 | barcode-generator -t itf --batch - -o 'itf-{data}.svg'\n"
    "  barcode-generator -t isbn -d 978-0-306-40615-7 --addon 51299 -o book.svg\n"
    "  barcode-generator -t qr -d 'https://example.com/item/42' --ecc H -o item.png\n"
    "  barcode-generator -t gs1-128 -d '[01]09501101530003[17]261231' -o case.pdf\n"
    "  barcode-generator -t code128 --sheet 'Avery 5160' --batch skus.txt --caption -o labels.pdf\n"
    "  barcode-generator --list-sheets 5160\n\n"
    "With --batch a file's lines are counted first and {n} is padded to the count's width;\n"
    "lines from standard input are numbered without padding. No file is replaced without\n"
    "--force. Exit status: 0 all written, 1 bad data or a file not written, 2 usage error.";

QCommandLineOption commandLineOption(const OptionRow& row)
{
    QStringList names;
    if (row.shortName)
        names << QString::fromLatin1(row.shortName);
    names << QString::fromLatin1(row.longName);
    QString description = QString::fromUtf8(row.description);
    if (row.values)
        description = description.arg(row.values());
    return QCommandLineOption(names, description,
                              row.valueName ? QString::fromLatin1(row.valueName) : QString(),
                              row.defaultValue ? QString::fromLatin1(row.defaultValue) : QString());
}

// The arguments being read: the parser's answers by row, and the settings
// and warnings made of them so far.
struct Reading {
    const QCommandLineParser& parser;
    const ClosedStreams closed;
    Settings& settings;
    QStringList& warnings;

    static QString name(Option option) { return QString::fromLatin1(kOptions[std::size_t(option)].longName); }
    bool isSet(Option option) const { return parser.isSet(name(option)); }
    QString value(Option option) const { return parser.value(name(option)); }
};

using Outcome = std::optional<errors::Error>;

Outcome usage(const QString& text)
{
    return errors::usageError(text);
}

Outcome failure(const QString& text)
{
    return errors::ioError(text);
}

// A number given to an option, read into `value`; an option not given leaves
// it as it was. Refused, in the words of what it `takes` and as given, when it
// is no number or one that does not `fit`: one wording for both, as a user who
// typed either needs the same answer.
template <typename Number, typename Fits>
Outcome readNumber(const Reading& r, Option option, Number& value, const QString& takes, Fits fits)
{
    if (!r.isSet(option))
        return {};
    bool ok = false;
    if constexpr (std::is_integral_v<Number>)
        value = r.value(option).toInt(&ok);
    else
        value = r.value(option).toDouble(&ok);
    if (!ok || !fits(value))
        return usage(
            QStringLiteral("--%1 takes %2, not '%3'").arg(Reading::name(option), takes, r.value(option)));
    return {};
}

// The window's eight by their own names, every other symbology through the library.
Outcome readType(Reading& r)
{
    const QString name = r.value(Option::Type);
    if (const zint::Kind* kind = jobs::symbologyFromName(name)) {
        r.settings.kind = kind;
        return {};
    }
    // EAN-8 among them: the window's encoder of it has no button, libzint's takes an add-on.
    if (const zint::Kind* kind = jobs::libraryKindNamed(name)) {
        r.settings.kind = kind;
        r.settings.library.byLibrary = true;
        return {};
    }
    return usage(QStringLiteral("unknown type '%1'; the nearest are: %2 (--list-types lists them all)")
                     .arg(name, jobs::closestSymbologyNames(name).join(QStringLiteral(", "))));
}

Outcome readSource(Reading& r)
{
    const bool batch = r.isSet(Option::Batch);
    if (batch == r.isSet(Option::Data))
        return usage(batch ? QStringLiteral("--data and --batch exclude each other")
                           : QStringLiteral("--data or --batch is needed"));
    r.settings.action = batch ? Action::Batch : Action::OneSymbol;
    r.settings.data = r.value(Option::Data);
    r.settings.batchSource = r.value(Option::Batch);
    return {};
}

// A sheet of labels takes the source and the target of one symbol or a batch,
// and options of its own; checked against the label data before anything is
// drawn.
Outcome readSheet(Reading& r)
{
    Settings& s = r.settings;
    const bool product = r.isSet(Option::Sheet);
    const bool custom = r.isSet(Option::CustomSheet);
    if (!product && !custom) {
        for (const Option only : {Option::FirstLabel, Option::Copies, Option::Csv, Option::Header,
                                  Option::Column, Option::CaptionColumn, Option::Caption, Option::BadLines})
            if (r.isSet(only))
                return usage(QStringLiteral("--%1 needs --sheet or --custom-sheet").arg(Reading::name(only)));
        return {};
    }
    if (product && custom)
        return usage(QStringLiteral("--sheet and --custom-sheet exclude each other"));
    s.action = Action::Sheet;
    s.sheet.product = r.value(Option::Sheet);
    s.sheet.customSpec = r.value(Option::CustomSheet);
    const auto whole = [&](Option option, int& value, int most) {
        return readNumber(r, option, value, QStringLiteral("a whole number from 1 to %1").arg(most),
                          [most](int n) { return n >= 1 && n <= most; });
    };
    if (Outcome bad = whole(Option::FirstLabel, s.sheet.firstLabel, sheets::kMostFirstLabel))
        return bad;
    if (Outcome bad = whole(Option::Copies, s.sheet.copies, sheets::kMostCopies))
        return bad;
    s.sheet.csv = r.isSet(Option::Csv) || r.isSet(Option::Header);
    s.sheet.header = r.isSet(Option::Header);
    if (!s.sheet.csv && (r.isSet(Option::Column) || r.isSet(Option::CaptionColumn)))
        return usage(QStringLiteral("--column and --caption-column choose columns of a --csv file"));
    if (s.sheet.csv && s.batchSource.isEmpty())
        return usage(QStringLiteral("--csv reads the --batch file"));
    if (r.isSet(Option::Column))
        s.sheet.column = r.value(Option::Column);
    s.sheet.captionColumns = r.parser.values(Reading::name(Option::CaptionColumn));
    s.sheet.caption = r.isSet(Option::Caption);
    if (s.sheet.caption && !s.sheet.captionColumns.isEmpty())
        return usage(QStringLiteral("--caption and --caption-column exclude each other"));
    if (r.isSet(Option::BadLines)) {
        const QString fate = r.value(Option::BadLines);
        if (fate != QLatin1String("empty") && fate != QLatin1String("skip"))
            return usage(QStringLiteral("--bad-lines takes empty or skip"));
        s.sheet.skipBad = fate == QLatin1String("skip");
    }
    if (custom) {
        const sheets::CustomSheetParse parsed = sheets::parseCustomSheet(s.sheet.customSpec);
        if (!parsed.custom)
            return usage(QStringLiteral("--custom-sheet: %1").arg(parsed.error->text));
        if (const sheets::SheetResult made = sheets::makeSheet(*parsed.custom); !made.ok())
            return usage(QStringLiteral("--custom-sheet: %1").arg(made.error->text));
    }
    return {};
}

// A sheet is a PDF: the labels' places are exact in it.
Outcome readSheetTarget(Reading& r)
{
    Settings& s = r.settings;
    if (s.action != Action::Sheet)
        return {};
    if (s.target == QLatin1String("-") ||
        QFileInfo(s.target).suffix().compare(QLatin1String("pdf"), Qt::CaseInsensitive) != 0)
        return usage(QStringLiteral("a sheet of labels is written as a PDF: --output needs a .pdf file"));
    s.file.format = formats::Format::Pdf;
    for (const Option colour : {Option::Fg, Option::Bg, Option::Transparent})
        if (r.isSet(colour))
            return usage(QStringLiteral("--%1: sheets of labels are printed black on white")
                             .arg(Reading::name(colour)));
    // The labels are read back as a printer of this resolution prints them.
    if (!r.isSet(Option::Dpi))
        s.file.dpi = sheets::kSheetDpi;
    return {};
}

// The closed streams fail rather than refuse: the arguments are right, the
// call is not.
Outcome readTarget(Reading& r)
{
    if (!r.isSet(Option::Output))
        return usage(QStringLiteral("--output is needed"));
    Settings& s = r.settings;
    s.target = r.value(Option::Output);
    if (s.target == QLatin1String("-") && r.closed.output)
        return failure(QStringLiteral("standard output is closed: nothing written"));
    if (s.action == Action::Batch && s.batchSource == QLatin1String("-") && r.closed.input)
        return failure(QStringLiteral("standard input is closed: no lines to read"));
    return {};
}

Outcome readFormat(Reading& r)
{
    Settings& s = r.settings;
    if (s.target == QLatin1String("-")) {
        if (s.action == Action::Batch)
            return usage(QStringLiteral("--batch writes files: --output needs a pattern, not -"));
        s.file.format = formats::Format::Png;
        return {};
    }
    if (const auto format = formats::formatFromSuffix(QFileInfo(s.target).suffix());
        format && formats::isAvailable(*format)) {
        s.file.format = *format;
        return {};
    }
    QStringList suffixes;
    for (const formats::Format f : formats::availableFormats())
        suffixes << formats::formatSuffixes(f);
    return usage(QStringLiteral("'%1': the extension must be one of %2")
                     .arg(s.target, suffixes.join(QStringLiteral(", "))));
}

Outcome readModuleWidth(Reading& r)
{
    if (!r.isSet(Option::ModuleMm))
        return {};
    if (Outcome bad =
            readNumber(r, Option::ModuleMm, r.settings.file.moduleMm,
                       QStringLiteral("a width in millimetres from %1 to %2")
                           .arg(formats::kMinModuleMm)
                           .arg(formats::kMaxModuleMm),
                       // Written so that NaN fails too.
                       [](double mm) { return mm >= formats::kMinModuleMm && mm <= formats::kMaxModuleMm; }))
        return bad;
    // Without it a sheet's symbols are as large as their labels take.
    if (r.settings.action == Action::Sheet)
        r.settings.sheet.moduleMm = r.settings.file.moduleMm;
    return {};
}

// The symbol's size and turn. The bar height waits for the symbology (readBarHeight).
Outcome readShape(Reading& r)
{
    formats::Shape& shape = r.settings.file.shape;
    // One wording for every length out of its range, a number or not.
    const auto millimetres = [&](Option option, double& value, double least, bool leastTaken,
                                 double most) -> Outcome {
        if (!r.isSet(option))
            return {};
        bool ok = false;
        const QString text = r.value(option);
        value = text.toDouble(&ok);
        if (!ok || !(leastTaken ? value >= least : value > least) || !(value <= most))
            return usage(QStringLiteral("--%1 takes a length in millimetres %2 %3 and at most %4, not '%5'")
                             .arg(Reading::name(option),
                                  leastTaken ? QStringLiteral("of at least") : QStringLiteral("of more than"),
                                  QString::number(least), QString::number(most), text));
        return {};
    };
    // A sheet's symbol fills its label: a width of its own would leave the
    // label's room unused or not fit it.
    if (r.isSet(Option::Width) && r.settings.action == Action::Sheet)
        return usage(QStringLiteral("--width does not apply to a sheet of labels: each symbol is as large as "
                                    "its label takes; --module-mm sets a smaller module"));
    if (r.isSet(Option::Width) && r.isSet(Option::ModuleMm))
        return usage(
            QStringLiteral("--width and --module-mm exclude each other: the width decides the module"));
    if (Outcome bad = millimetres(Option::Width, shape.widthMm, 0, false, formats::kMaxWidthMm))
        return bad;
    if (Outcome bad = millimetres(Option::Height, shape.barHeightMm, formats::kMinBarHeightMm, true,
                                  formats::kMaxBarHeightMm))
        return bad;
    if (r.isSet(Option::Rotate)) {
        bool ok = false;
        shape.rotation = r.value(Option::Rotate).toInt(&ok);
        if (!ok || shape.rotation % 90 != 0 || shape.rotation < 0 || shape.rotation > 270)
            return usage(
                QStringLiteral("--rotate takes 0, 90, 180 or 270, not '%1'").arg(r.value(Option::Rotate)));
        if (r.settings.action == Action::Sheet)
            r.settings.sheet.rotation = shape.rotation;
    }
    if (const QString bad = formats::checkShape(shape); !bad.isEmpty())
        return usage(bad);
    return {};
}

Outcome readResolution(Reading& r)
{
    return readNumber(r, Option::Dpi, r.settings.file.dpi,
                      QStringLiteral("a whole number of dots per inch from %1 to %2")
                          .arg(formats::kMinDpi)
                          .arg(formats::kMaxDpi),
                      [](int dpi) { return dpi >= formats::kMinDpi && dpi <= formats::kMaxDpi; });
}

// A colour the files can take: opaque. A colour with alpha would be drawn as
// if it had none ("transparent" is black); leaving the background out is
// what --transparent is for.
Outcome readColour(Reading& r, Option option, QColor& colour)
{
    if (!r.isSet(option))
        return {};
    const QString text = r.value(option);
    colour = QColor::fromString(text);
    if (!colour.isValid())
        return usage(QStringLiteral("'%1' is not a colour").arg(text));
    if (colour.alpha() != 255)
        return usage(QStringLiteral("--%1 '%2' is not opaque: colours are drawn solid (--transparent leaves "
                                    "the background out)")
                         .arg(Reading::name(option), text));
    return {};
}

Outcome readForeground(Reading& r)
{
    return readColour(r, Option::Fg, r.settings.file.foreground);
}

Outcome readBackground(Reading& r)
{
    return readColour(r, Option::Bg, r.settings.file.background);
}

// The options nothing can be wrong with.
Outcome readSwitches(Reading& r)
{
    r.settings.file.transparent = r.isSet(Option::Transparent);
    r.settings.replace = r.isSet(Option::Force);
    r.settings.quiet = r.isSet(Option::Quiet);
    return {};
}

// The exporter's own limits, before anything is drawn: a batch would
// otherwise fail the same way on every line.
Outcome checkPlan(Reading& r)
{
    // The shape is checked on its own (readShape): a picture of one module has no bars.
    formats::ExportSettings file = r.settings.file;
    file.shape = {};
    const formats::ExportPlan p = formats::plan(QSize(1, 1), file);
    if (!p.ok())
        return usage(p.error->text);
    if (!p.warning.isEmpty())
        r.warnings << QStringLiteral("warning: %1").arg(p.warning);
    // Files of pixels hold whole pixels per module: say so when that makes the
    // module visibly another width than asked, before a batch writes thousands.
    if (const QString rounded = formats::moduleRounding(p, file.moduleMm);
        !rounded.isEmpty() && r.settings.file.shape.widthMm == 0)
        r.warnings << QStringLiteral("warning: a module %1 mm wide at %2 dpi: %3")
                          .arg(QString::number(file.moduleMm, 'g', 4))
                          .arg(file.dpi)
                          .arg(rounded);
    // A vector file is read back from its picture at --dpi: that resolution must
    // be one a picture can have too.
    if (formats::isVector(file.format)) {
        formats::ExportSettings pixels = file;
        pixels.format = formats::Format::Png;
        if (const formats::ExportPlan picture = formats::plan(QSize(1, 1), pixels); !picture.ok())
            return usage(picture.error->text);
    }
    return {};
}

Outcome readFont(Reading& r)
{
    if (!r.isSet(Option::Font))
        return {};
    jobs::ensureTahoma();
    r.settings.font = r.value(Option::Font);
    if (!QFontDatabase::hasFamily(r.settings.font))
        return usage(QStringLiteral("no font family '%1' is installed").arg(r.settings.font));
    return {};
}

Outcome readJobs(Reading& r)
{
    return readNumber(r, Option::Jobs, r.settings.jobs, QStringLiteral("a whole number from 1 to 256"),
                      [](int jobs) { return jobs >= 1 && jobs <= 256; });
}

Outcome readVerify(Reading& r)
{
    if (r.isSet(Option::Verify) && r.isSet(Option::NoVerify))
        return usage(QStringLiteral("--verify and --no-verify cannot be given together"));
    r.settings.readBack = !r.isSet(Option::NoVerify);
    r.settings.verify = r.isSet(Option::Verify);
    return {};
}

// The symbology when it was asked for by a name of libzint's: it takes
// libzint's options, and of the window's boxes only the text.
const zint::Kind* libraryKind(const Settings& s)
{
    return s.library.byLibrary ? s.kind : nullptr;
}

// The window's three boxes. Where the window greys a box the option cannot
// change it; say so rather than drawing something else than was asked
// without a word. A symbology of the library's has its text or not, and
// nothing else of the boxes.
Outcome readBoxes(Reading& r)
{
    static constexpr std::array<Option, 3> boxes = {Option::NoOptimize, Option::NoLabel, Option::Check};
    Settings& s = r.settings;
    if (const zint::Kind* kind = libraryKind(s)) {
        for (const Option option : {Option::NoOptimize, Option::Check})
            if (r.isSet(option))
                return usage(
                    QStringLiteral("--%1 does not apply to %2: it is for the window's own symbologies")
                        .arg(Reading::name(option), QString::fromUtf8(kind->title)));
        s.library.options.showText = !r.isSet(Option::NoLabel);
        // Harmless, as a box the window fixes: said, and the symbol drawn.
        if (r.isSet(Option::NoLabel) && !zint::printsText(*kind))
            r.warnings << QStringLiteral("warning: %1 has no human-readable line; --no-label ignored")
                              .arg(QString::fromUtf8(kind->title));
        return {};
    }
    s.asked = {.optimize = r.isSet(Option::NoOptimize) ? 0 : 1,
               .label = r.isSet(Option::NoLabel) ? 0 : 1,
               .check = r.isSet(Option::Check) ? 1 : 0};
    for (const int box : jobs::settleOptions(s.kind->own, s.asked).overruled) {
        const Option option = boxes[std::size_t(box)];
        if (!r.isSet(option))
            continue;
        const QString asked = QStringLiteral("--") + Reading::name(option);
        r.warnings << QStringLiteral("%1 is fixed for %2 (\"%3\" %4); %5 ignored")
                          .arg(asked, QString::fromUtf8(s.kind->title),
                               QLatin1String(jobs::kBoxCaptions[std::size_t(box)]),
                               box == 2 && s.kind->own == zint::Own::Codabar ? QStringLiteral("clear")
                                                                             : QStringLiteral("checked"),
                               asked);
    }
    return {};
}

QString chosenTitle(const Settings& s)
{
    return QString::fromUtf8(s.kind->title);
}

Outcome doesNotApply(const QString& name, const Settings& s, const QString& to)
{
    return usage(QStringLiteral("--%1 does not apply to %2: %3").arg(name, chosenTitle(s), to));
}

Outcome doesNotApply(Option option, const Settings& s, const QString& to)
{
    return doesNotApply(Reading::name(option), s, to);
}

// Each of the library's options by its row: refused for a symbology that does
// not take it, else put into the options as the symbology takes its value. The
// window's EAN family takes them as the library's symbology that draws it with them.
Outcome readLibraryOptions(Reading& r)
{
    Settings& s = r.settings;
    const zint::Kind* kind =
        jobs::drawingKind(*s.kind, {.standardProportions = true, .byLibrary = s.library.byLibrary});
    for (const zint::OptionRow& row : zint::optionRows()) {
        const QString name = QString::fromLatin1(row.name);
        if (!r.parser.isSet(name))
            continue;
        if (!kind || !row.takes(*kind))
            return doesNotApply(name, s, QString::fromUtf8(row.notTaken));
        const QString asked = r.parser.value(name);
        const std::optional<QString> value = row.parse(*kind, asked);
        if (!value)
            return usage(
                QStringLiteral("--%1 takes %2").arg(name, row.badValue(*kind, chosenTitle(s), asked)));
        row.set(s.library.options, *value);
    }
    return {};
}

Outcome readBarHeight(Reading& r)
{
    Settings& s = r.settings;
    if (!r.isSet(Option::Height))
        return {};
    const jobs::BarHeight bars = jobs::barHeightOf(*s.kind, s.library);
    if (bars == jobs::BarHeight::None)
        return doesNotApply(Option::Height, s,
                            QStringLiteral("a matrix symbol has no bars; its module sets its size "
                                           "(--module-mm, or --width for one symbol)"));
    s.file.shape.perRow = bars == jobs::BarHeight::Rows;
    return {};
}

Outcome readProportions(Reading& r)
{
    Settings& s = r.settings;
    if (!r.isSet(Option::Proportions))
        return {};
    if (libraryKind(s) || !jobs::isEanFamily(*s.kind))
        return doesNotApply(Option::Proportions, s,
                            QStringLiteral("only the window's EAN-13, JAN-13, ISBN and UPC-A have another"));
    const QString asked = r.value(Option::Proportions);
    if (asked == QLatin1String("standard"))
        s.library.standardProportions = true;
    else if (asked != QLatin1String("window"))
        return usage(QStringLiteral("--proportions takes standard or window, not '%1'").arg(asked));
    else if (!s.library.options.addon.isEmpty())
        return usage(QStringLiteral(
            "--addon is drawn in the standard proportions: --proportions window has no add-on"));
    return {};
}

// Batches refuse what would fail on every line before reading a line. A
// placeholder the pattern does not know would name every file after a typo.
Outcome checkPattern(Reading& r)
{
    if (r.settings.action != Action::Batch)
        return {};
    const QString& pattern = r.settings.target;
    if (const QString unknown = jobs::unknownPlaceholder(pattern); !unknown.isEmpty())
        return usage(
            QStringLiteral("the --output pattern has %1: the placeholders are {n} and {data}").arg(unknown));
    if (!jobs::patternNamesEachLine(pattern))
        return usage(QStringLiteral("the --output pattern needs {n} or {data} to name each line's file"));
    return {};
}

// In the order their messages come; each reads its options into the settings.
// One a line, so that a new option is a new line.
using Reader = Outcome (*)(Reading&);
// clang-format off
constexpr Reader kReaders[] = {
    readType,
    readSource,
    readSheet,
    readTarget,
    readFormat,
    readSheetTarget,
    readModuleWidth,
    readShape,
    readResolution,
    readForeground,
    readBackground,
    readSwitches,
    checkPlan,
    readFont,
    readJobs,
    readVerify,
    readBoxes,
    readLibraryOptions,
    readProportions,
    readBarHeight,
    checkPattern,
};
// clang-format on

} // namespace

ParsedArguments parseArguments(const QStringList& arguments, ClosedStreams closed)
{
    ParsedArguments parsed;
    Settings& s = parsed.settings;
    QCommandLineParser parser;
    parser.setApplicationDescription(QString::fromLatin1(kDescription));
    for (const OptionRow& row : kOptions) {
        if (row.option != Option::LibraryOptions) {
            parser.addOption(commandLineOption(row));
            continue;
        }
        for (const zint::OptionRow& library : zint::optionRows())
            parser.addOption(
                commandLineOption({row.option, nullptr, library.name, library.valueName, library.help}));
    }
    if (!parser.parse(arguments)) {
        parsed.refusal = usage(parser.errorText());
        return parsed;
    }
    Reading r{parser, closed, s, parsed.warnings};
    if (r.isSet(Option::Help)) {
        s.action = Action::Help;
        s.shown = parser.helpText();
        return parsed;
    }
    if (r.isSet(Option::ListTypes)) {
        s.action = Action::ListTypes;
        const QStringList words = parser.positionalArguments();
        s.shown = typeList(words);
        if (s.shown.isEmpty())
            parsed.refusal =
                errors::refusedData(QStringLiteral("no symbology matches '%1'").arg(words.join(u' ')));
        return parsed;
    }
    if (r.isSet(Option::Version)) {
        s.action = Action::Version;
        s.shown = QStringLiteral("barcode-generator " BARCODE_VERSION "\n");
        return parsed;
    }
    if (r.isSet(Option::ListSheets)) {
        s.action = Action::ListSheets;
        s.sheet.search = parser.positionalArguments().join(QLatin1Char(' '));
        return parsed;
    }
    if (!parser.positionalArguments().isEmpty()) {
        parsed.refusal =
            usage(QStringLiteral("unexpected argument '%1'").arg(parser.positionalArguments().first()));
        return parsed;
    }
    for (const Reader read : kReaders)
        if ((parsed.refusal = read(r)))
            break;
    return parsed;
}

} // namespace cli
