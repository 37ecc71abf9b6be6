#pragma once

#include <QString>

#include <optional>
#include <utility>
#include <variant>

namespace errors {

// What went wrong, said once where it is found and carried unchanged to
// whichever front end shows it: the window puts `text` in a picture or a
// message box, the command line prints it and ends with the status its kind
// asks (cli::exitStatus). The kind, not the place it was found, decides that
// status, so a check moved from one step to another keeps its meaning.
struct Error {
    enum class Kind {
        Usage,       // the request itself cannot run: an option, a pattern, a sheet asked wrongly
        RefusedData, // the data is not what the symbology (or the window's form) takes
        Io,          // a file or a stream that could not be read, made or written
        NotChecked,  // made, but its picture does not read back, and reading back was required
        Interrupted, // stopped before its end, by a signal (`signal`) or by the user (none)
    };

    Kind kind = Kind::RefusedData;
    QString text;
    // Where in the data the fault is, counted from 0; none where it is about
    // the data as a whole (its length, a missing check digit) or not about data.
    std::optional<qsizetype> position;
    // Interrupted: the signal that stopped the run, which its exit status
    // tells the shell as a shell tells it (128 + the signal); 0 for a cancel.
    int signal = 0;

    bool operator==(const Error&) const = default;
};

inline Error usageError(QString text)
{
    return {Error::Kind::Usage, std::move(text), {}};
}

inline Error refusedData(QString text, std::optional<qsizetype> position = {})
{
    return {Error::Kind::RefusedData, std::move(text), position};
}

inline Error ioError(QString text)
{
    return {Error::Kind::Io, std::move(text), {}};
}

inline Error interrupted(QString text, int signal = 0)
{
    return {Error::Kind::Interrupted, std::move(text), {}, signal};
}

// The words of an error that may not be there, for a front end that only
// shows them: empty when there is none.
inline QString textOf(const std::optional<Error>& error)
{
    return error ? error->text : QString();
}

// A value, or the error that stood in its way.
template <typename T> class Result {
  public:
    Result(T value) : m_held(std::in_place_index<0>, std::move(value)) {}
    Result(Error error) : m_held(std::in_place_index<1>, std::move(error)) {}

    bool ok() const { return m_held.index() == 0; }
    explicit operator bool() const { return ok(); }

    // Only when ok().
    T& value() { return std::get<0>(m_held); }
    const T& value() const { return std::get<0>(m_held); }
    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }
    T& operator*() { return value(); }
    const T& operator*() const { return value(); }

    // Only when not ok().
    const Error& error() const { return std::get<1>(m_held); }

  private:
    std::variant<T, Error> m_held;
};

} // namespace errors
