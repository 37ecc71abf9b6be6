#include "jobs/LineReader.h"

#include <QFileDevice>
#include <QIODevice>
#include <QStringDecoder>

#include <algorithm>
#include <cerrno>
#include <optional>
#include <poll.h>
#include <unistd.h>

namespace jobs {

namespace {

// Read and dropped at a time once a buffer's front has been taken.
constexpr qsizetype kPiece = 1 << 16;

} // namespace

qint64 countLines(QIODevice& input)
{
    if (input.isSequential())
        return -1;
    qint64 lines = 0;
    char last = '\n';
    char buffer[1 << 16];
    std::optional<bool> crEnds; // as LineReader decides it, from the first line end
    for (qint64 n; (n = input.read(buffer, sizeof buffer)) > 0;) {
        if (!crEnds && std::any_of(buffer, buffer + n, [](char c) { return c == '\n' || c == '\r'; }))
            crEnds = crEndsLines(QByteArrayView(buffer, n));
        // Lines ending CR LF are counted by their LF, old Mac lines by their CR.
        lines += std::count(buffer, buffer + n, crEnds.value_or(false) ? '\r' : '\n');
        last = buffer[n - 1];
    }
    if (last != '\n' && last != '\r')
        ++lines; // a last line without its line end
    input.seek(0);
    return lines;
}

Utf8Text strictUtf8(QByteArrayView bytes)
{
    const auto byte = [&](qsizetype i) { return i < bytes.size() ? uchar(bytes[i]) : 0u; };
    const auto follows = [&](qsizetype i) { return (byte(i) & 0xC0) == 0x80; };
    for (qsizetype i = 0; i < bytes.size();) {
        const uint b = byte(i);
        // The shortest form only, no surrogates, nothing beyond U+10FFFF.
        qsizetype length = 0;
        if (b < 0x80)
            length = 1;
        else if (b >= 0xC2 && b <= 0xDF && follows(i + 1))
            length = 2;
        else if (b >= 0xE0 && b <= 0xEF && follows(i + 1) && follows(i + 2) &&
                 !(b == 0xE0 && byte(i + 1) < 0xA0) && !(b == 0xED && byte(i + 1) >= 0xA0))
            length = 3;
        else if (b >= 0xF0 && b <= 0xF4 && follows(i + 1) && follows(i + 2) && follows(i + 3) &&
                 !(b == 0xF0 && byte(i + 1) < 0x90) && !(b == 0xF4 && byte(i + 1) >= 0x90))
            length = 4;
        if (length == 0)
            return {{}, QStringLiteral("Invalid UTF-8 at byte %1: the data must be UTF-8 text").arg(i + 1)};
        i += length;
    }
    // A byte-order mark the text begins with is kept: these bytes are a line
    // or an argument, not a file, and the mark is a character of the data.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringConverter::Flag::ConvertInitialBom);
    return {utf8(bytes), {}};
}

Utf8Text lineText(QByteArray bytes)
{
    if (bytes.endsWith('\n'))
        bytes.chop(1);
    if (bytes.endsWith('\r'))
        bytes.chop(1);
    return strictUtf8(bytes);
}

QString wideTextRefusal(QByteArrayView start)
{
    const auto begins = [&](QByteArrayView mark) { return start.startsWith(mark); };
    const char* name = nullptr;
    if (begins(QByteArrayView("\xFF\xFE\0\0", 4)) || begins(QByteArrayView("\0\0\xFE\xFF", 4)))
        name = "UTF-32";
    else if (begins("\xFF\xFE") || begins("\xFE\xFF"))
        name = "UTF-16";
    if (!name)
        return {};
    return QStringLiteral("the text is %1, not UTF-8: save it as UTF-8 and try again")
        .arg(QLatin1String(name));
}

bool crEndsLines(QByteArrayView bytes)
{
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\n')
            return false;
        if (bytes[i] == '\r')
            return i + 1 == bytes.size() || bytes[i + 1] != '\n';
    }
    return false;
}

LineReader::LineReader(QIODevice& input, qsizetype longest) : m_input(input), m_longest(longest)
{
    if (auto* file = qobject_cast<QFileDevice*>(&input); file && input.isSequential())
        m_fd = file->handle();
}

// Where the line at the front of the buffer ends (its last byte), or -1 when
// the buffer does not hold its end yet.
qsizetype LineReader::lineEnd() const
{
    const qsizetype lf = m_buffer.indexOf('\n', m_start);
    if (!m_crEnds)
        return lf;
    const qsizetype cr = m_buffer.indexOf('\r', m_start);
    // CR LF is one line end, whichever ends the file's lines.
    if (cr >= 0 && (lf < 0 || cr < lf))
        return cr + 1 == lf ? lf : cr;
    return lf;
}

bool LineReader::ready()
{
    if (m_end || m_fd < 0 || lineEnd() >= 0)
        return true;
    pollfd p{m_fd, POLLIN, 0};
    return ::poll(&p, 1, 0) > 0;
}

LineReader::Next LineReader::next(Line& line, const std::atomic<bool>* cancel)
{
    line = {};
    bool skipping = false;
    for (;;) {
        // Known once the first line's end, or the whole input, is there.
        if (!m_started && (m_end || m_buffer.indexOf('\n') >= 0 || m_buffer.size() > m_longest ||
                           (m_buffer.indexOf('\r') >= 0 && m_buffer.indexOf('\r') + 1 < m_buffer.size()))) {
            m_started = true;
            if (const QString refusal = wideTextRefusal(m_buffer); !refusal.isEmpty()) {
                m_error = refusal;
                return Next::Failed;
            }
            m_crEnds = crEndsLines(m_buffer);
        }
        if (const qsizetype end = m_started ? lineEnd() : -1; end >= 0) {
            if (!skipping)
                line.bytes = m_buffer.mid(m_start, end + 1 - m_start);
            take(end + 1);
            return Next::Line;
        }
        if (m_buffer.size() - m_start > m_longest) {
            // Only where it ends is still of interest.
            skipping = line.tooLong = true;
            take(m_buffer.size());
        }
        if (m_end) {
            if (m_buffer.size() == m_start && !skipping)
                return Next::End;
            if (!skipping)
                line.bytes = m_buffer.mid(m_start); // a last line without its line end
            take(m_buffer.size());
            return Next::Line;
        }
        if (const Next failed = fill(cancel); failed != Next::Line)
            return failed;
    }
}

void LineReader::take(qsizetype upTo)
{
    m_start = upTo;
    // Kept from growing: what was taken goes once it is most of the buffer.
    if (m_start > kPiece && m_start * 2 > m_buffer.size()) {
        m_buffer.remove(0, m_start);
        m_start = 0;
    }
}

// One more piece of the input, or the end; Line when something was read.
LineReader::Next LineReader::fill(const std::atomic<bool>* cancel)
{
    const qsizetype old = m_buffer.size();
    m_buffer.resize(old + kPiece);
    qint64 n = 0;
    if (m_fd < 0) {
        n = m_input.read(m_buffer.data() + old, kPiece);
    } else {
        // Read as bytes arrive; waits are short so that a cancel, set by a
        // signal handler on any thread, is seen at once.
        for (;;) {
            if (cancel && cancel->load()) {
                m_buffer.resize(old);
                return Next::Cancelled;
            }
            // A signal ends a poll early whatever SA_RESTART says: look again.
            pollfd p{m_fd, POLLIN, 0};
            if (::poll(&p, 1, 100) <= 0)
                continue;
            n = ::read(m_fd, m_buffer.data() + old, size_t(kPiece));
            if (n >= 0 || (errno != EINTR && errno != EAGAIN))
                break;
        }
        if (n < 0)
            m_error = qt_error_string(errno);
    }
    m_buffer.resize(old + std::max<qint64>(n, 0));
    if (n > 0)
        return Next::Line;
    if (n < 0) {
        if (m_error.isEmpty())
            m_error = m_input.errorString();
        return Next::Failed;
    }
    m_end = true;
    return Next::Line;
}

} // namespace jobs
