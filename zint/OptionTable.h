#pragma once

// The options of the library's symbologies, one row each: the command line
// (its --help line, reading and refusals), the All Symbologies window (its
// control, shown for the symbologies that take it, read into the options and
// remembered for each symbology) and, through --help, the man page and the
// completion all take them from here. A new option is a new row.

#include "zint/Symbols.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <span>

namespace zint {

struct OptionRow {
    // The command line: --name VALUE and its line in --help.
    const char* name;
    const char* valueName;
    const char* help;

    // The All Symbologies window: the control's object name, which its value
    // is remembered under for each symbology too, its label and tooltip.
    const char* key;
    const char* label;
    const char* toolTip;

    // The symbologies that take it.
    Option takenBy;
    // The values offered, in order, or nullptr for a value typed; a symbology
    // that takes the option offers at least one.
    QStringList (*choices)(const Kind& kind);
    // A choice's first entry (the symbology's own), or a typed value's placeholder.
    const char* unset;
    // What may be typed while a value is being typed (a pattern); choices have none.
    const char* typing;
    // A choice's value is its number from 1 (a size), not its name (a level).
    bool byNumber;

    // The value as given on the command line, made the one the options hold
    // ("h" is "H", "21x21" is "1"), or nothing when it is no value the symbology takes.
    std::optional<QString> (*parse)(const Kind& kind, const QString& asked);
    // The refusal of a value parse() does not take, for the symbology titled `title`.
    QString (*badValue)(const Kind& kind, const QString& title, const QString& asked);
    // Why the option is refused for a symbology that does not take it, after
    // "--name does not apply to TITLE: ".
    const char* notTaken;

    // Into the options: the value a choice carries, or the text typed.
    void (*set)(Options& options, const QString& value);

    bool takes(const Kind& kind) const { return (kind.options & takenBy) != 0; }
    // The value the choice at `index` (from 0) of choices() carries.
    QString choiceValue(const Kind& kind, int index) const;
};

// In the order --help lists them and the window shows them.
std::span<const OptionRow> optionRows();
// By its command-line name; nullptr when there is none.
const OptionRow* optionRow(QStringView name);

} // namespace zint
