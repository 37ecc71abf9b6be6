#pragma once

// What goes on the labels: one item a label (or `copies` labels), read from
// the data given, from lines of text or from a CSV file.

#include "errors/Error.h"
#include "jobs/CsvReader.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

class QIODevice;

namespace sheets {

// The most labels one sheet run fills, empty ones and copies included: input
// beyond it is refused before anything is drawn, so that an endless pipe or
// a large --copies cannot exhaust the memory.
inline constexpr qsizetype kMostLabels = 100000;
// The most input a sheet reads, in bytes: enough for kMostLabels lines of a
// wide CSV file, and a file of no line ends (/dev/zero) is refused at it.
inline constexpr qsizetype kMostInputBytes = 64 * 1024 * 1024;

struct LabelItem {
    QString data;        // what the symbol encodes
    QStringList caption; // lines under the symbol; empty for none
    qint64 line = 0;     // where it was read (1-based); 0 for data given directly
    // Why the line gives no symbol (no data column, bytes that are not
    // UTF-8, longer than a symbol takes), without a closing full stop; its
    // label is then left empty or given away as a line that cannot be drawn.
    QString refused;
    bool ok() const { return refused.isEmpty(); }
};

// An input line that gives no label, or a label whose symbol cannot be drawn.
struct BadItem {
    qint64 line = 0; // 0 for data given directly
    QString message;
};

enum class CaptionSource { None, Data, Columns };

struct SourceOptions {
    CaptionSource caption = CaptionSource::None;
    // CSV only.
    bool csv = false;
    bool header = false;                         // the first record names the columns
    jobs::CsvColumn column{1, {}};               // the data
    std::vector<jobs::CsvColumn> captionColumns; // with CaptionSource::Columns
};

struct LabelSource {
    std::vector<LabelItem> items; // in line order, refused ones included
    std::optional<errors::Error> error; // the input as a whole cannot be used: nothing is printed
    bool ok() const { return !error; }
    // The refused items, each with its message.
    std::vector<BadItem> bad() const;
};

// The one symbol of the window or of -d.
LabelSource fromData(const QString& data, const SourceOptions& options);
// Lines of text (a file, standard input, pasted text): one item a line, blank
// lines skipped; with options.csv, CSV records and their columns. More than
// kMostLabels items refuse the input.
LabelSource fromText(QStringView text, const SourceOptions& options);
// The same from UTF-8 bytes, at most kMostInputBytes of them: a record holding
// bytes that are not UTF-8 is refused, and only that record.
LabelSource fromDevice(QIODevice& input, const SourceOptions& options);

} // namespace sheets
