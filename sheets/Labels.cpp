#include "sheets/Labels.h"

#include "jobs/LineReader.h"
#include "jobs/SymbolJob.h"

#include <QHash>
#include <QIODevice>
#include <QRegularExpression>

#include <algorithm>
#include <limits>

namespace sheets {

namespace {

// Lines whose bytes are not UTF-8, by number (1-based), with why.
using BadBytes = QHash<qint64, QString>;

// A caption is printed as one line: a field's line breaks (a quoted CSV
// field may hold them) become spaces, so its words do not run together.
QString oneLine(QString text)
{
    static const QRegularExpression breaks(QStringLiteral("\\r\\n|[\\r\\n\\x{2028}\\x{2029}]"));
    return text.replace(breaks, QStringLiteral(" "));
}

QStringList dataCaption(const QString& data, const SourceOptions& options)
{
    return options.caption == CaptionSource::Data ? QStringList{oneLine(data)} : QStringList{};
}

QString columns(qsizetype count)
{
    return count == 1 ? QStringLiteral("1 column") : QStringLiteral("%1 columns").arg(count);
}

QString tooManyLines()
{
    return QStringLiteral("The input has more than %1 lines: a sheet takes at most %1 labels.")
        .arg(QString::number(kMostLabels));
}

// The first line of `first` to `last` whose bytes are not UTF-8, said as the
// refusal of the record they belong to; empty when all are.
QString badBytesIn(const BadBytes& badBytes, qint64 first, qint64 last)
{
    if (badBytes.isEmpty())
        return {};
    for (qint64 line = first; line <= last; ++line)
        if (const auto found = badBytes.constFind(line); found != badBytes.constEnd())
            return QStringLiteral("Line %1: %2").arg(line).arg(*found);
    return {};
}

QString tooLong(qint64 line, const QString& what)
{
    return QStringLiteral("Line %1: %2 is longer than %3 characters, the most a symbol takes")
        .arg(line)
        .arg(what)
        .arg(jobs::kMaxDataLength);
}

LabelSource fromCsv(QStringView text, const SourceOptions& options, const BadBytes& badBytes)
{
    LabelSource source;
    const jobs::CsvTable table = jobs::parseCsv(text, options.header, kMostLabels);
    if (!table.ok()) {
        source.error = errors::refusedData(table.error);
        return source;
    }
    if (table.cut) {
        source.error = errors::refusedData(tooManyLines());
        return source;
    }
    // Bytes that belong to no record are the header's: its names would not
    // be the ones the file has.
    const qint64 firstRecord =
        table.records.empty() ? std::numeric_limits<qint64>::max() : table.records.front().line;
    for (auto bad = badBytes.constBegin(); bad != badBytes.constEnd(); ++bad)
        if (bad.key() < firstRecord) {
            source.error = errors::refusedData(QStringLiteral("Line %1: %2").arg(bad.key()).arg(*bad));
            return source;
        }
    const jobs::CsvIndex data = jobs::resolveColumn(options.column, table);
    if (!data.ok()) {
        source.error = errors::refusedData(data.error);
        return source;
    }
    std::vector<int> captions;
    if (options.caption == CaptionSource::Columns) {
        for (const jobs::CsvColumn& column : options.captionColumns) {
            const jobs::CsvIndex index = jobs::resolveColumn(column, table);
            if (!index.ok()) {
                source.error = errors::refusedData(index.error);
                return source;
            }
            captions.push_back(index.index);
        }
    }
    for (const jobs::CsvRecord& record : table.records) {
        LabelItem item{{}, {}, record.line, badBytesIn(badBytes, record.line, record.lastLine)};
        // Bad bytes are the first fault said of a record: its fields are not the file's.
        if (item.ok() && data.index >= record.fields.size()) {
            item.refused = QStringLiteral("Line %1 has %2, no column %3")
                               .arg(record.line)
                               .arg(columns(record.fields.size()))
                               .arg(data.index + 1);
        } else if (item.ok() && record.fields[data.index].trimmed().isEmpty()) {
            item.refused =
                QStringLiteral("Line %1 has no data in column %2").arg(record.line).arg(data.index + 1);
        } else if (item.ok() && record.fields[data.index].size() > jobs::kMaxDataLength) {
            item.refused = tooLong(record.line, QStringLiteral("column %1").arg(data.index + 1));
        } else if (item.ok()) {
            item.data = record.fields[data.index];
            if (options.caption == CaptionSource::Data)
                item.caption = QStringList{oneLine(item.data)};
            for (const int column : captions)
                item.caption << (column < record.fields.size() ? oneLine(record.fields[column]) : QString());
            // A caption is cut to the data's limit, as the label cuts it anyway:
            // a field of megabytes would be measured and elided on every label
            // it is printed on, and is no reason to leave the label empty.
            for (QString& caption : item.caption)
                if (caption.size() > jobs::kMaxDataLength)
                    caption.truncate(jobs::kMaxDataLength);
        }
        source.items.push_back(std::move(item));
    }
    return source;
}

LabelSource fromLines(QStringView text, const SourceOptions& options, const BadBytes& badBytes)
{
    LabelSource source;
    if (options.caption == CaptionSource::Columns) {
        source.error = errors::usageError(QStringLiteral("Caption columns need CSV input."));
        return source;
    }
    qint64 number = 0;
    for (QStringView line : text.tokenize(QLatin1Char('\n'))) {
        ++number;
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        if (line.trimmed().isEmpty())
            continue;
        if (qsizetype(source.items.size()) >= kMostLabels) {
            source.items.clear();
            source.error = errors::refusedData(tooManyLines());
            return source;
        }
        LabelItem item{{}, {}, number, badBytesIn(badBytes, number, number)};
        if (item.ok() && line.size() > jobs::kMaxDataLength)
            item.refused = tooLong(number, QStringLiteral("the line"));
        if (item.ok()) {
            item.data = line.toString();
            item.caption = dataCaption(item.data, options);
        }
        source.items.push_back(std::move(item));
    }
    return source;
}

LabelSource fromTextWith(QStringView text, const SourceOptions& options, const BadBytes& badBytes)
{
    if (text.startsWith(QChar(0xFEFF)))
        text = text.mid(1);
    return options.csv ? fromCsv(text, options, badBytes) : fromLines(text, options, badBytes);
}

} // namespace

std::vector<BadItem> LabelSource::bad() const
{
    std::vector<BadItem> list;
    for (const LabelItem& item : items)
        if (!item.ok())
            list.push_back({item.line, item.refused + QLatin1Char('.')});
    return list;
}

LabelSource fromData(const QString& data, const SourceOptions& options)
{
    LabelSource source;
    source.items.push_back({data, dataCaption(data, options), 0, {}});
    return source;
}

LabelSource fromText(QStringView text, const SourceOptions& options)
{
    return fromTextWith(text, options, {});
}

LabelSource fromDevice(QIODevice& input, const SourceOptions& options)
{
    // Read in pieces up to the limit: readAll() of an endless device never returns.
    QByteArray bytes;
    for (;;) {
        const qsizetype room = kMostInputBytes + 1 - bytes.size();
        if (room <= 0)
            break;
        const QByteArray piece = input.read(std::min<qsizetype>(room, 1 << 20));
        if (piece.isEmpty())
            break;
        bytes += piece;
    }
    if (bytes.size() > kMostInputBytes) {
        LabelSource source;
        source.error =
            errors::refusedData(QStringLiteral("The input is larger than %1 MB, the most a sheet reads.")
                                    .arg(kMostInputBytes / (1024 * 1024)));
        return source;
    }
    if (const QString refusal = jobs::wideTextRefusal(bytes); !refusal.isEmpty()) {
        LabelSource source;
        source.error = errors::refusedData(QStringLiteral("The input cannot be read: %1.").arg(refusal));
        return source;
    }
    // Old Mac text: its CRs are the line ends that the readers below know.
    if (jobs::crEndsLines(bytes))
        bytes.replace('\r', '\n');
    // A line that is not UTF-8 would be printed as other text than was given:
    // the record it belongs to is refused, and no other.
    BadBytes badBytes;
    qint64 number = 0;
    for (qsizetype start = 0; start < bytes.size();) {
        qsizetype end = bytes.indexOf('\n', start);
        if (end < 0)
            end = bytes.size();
        ++number;
        const jobs::Utf8Text text = jobs::strictUtf8(QByteArrayView(bytes).sliced(start, end - start));
        if (!text.ok())
            badBytes.insert(number, text.error);
        start = end + 1;
    }
    // Each bad sequence becomes one U+FFFD and line ends stay where they
    // are, so the records keep their lines.
    return fromTextWith(QString::fromUtf8(bytes), options, badBytes);
}

} // namespace sheets
