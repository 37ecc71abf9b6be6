#include "cli/OneSymbol.h"

#include "cli/Messages.h"

#include <QByteArray>

#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace cli {

namespace {

// Straight to the descriptor, and closed: a write held in stdio's buffer
// fails (a full disk) only at exit, where nobody looks, and some file systems
// tell of a failed write only when the file is closed.
int writeToStdout(const QByteArray& bytes)
{
    const auto failed = [] {
        printError(QStringLiteral("barcode-generator: standard output: %1")
                       .arg(QString::fromLocal8Bit(std::strerror(errno))));
        return exitStatus(errors::Error::Kind::Io);
    };
    const char* at = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(STDOUT_FILENO, at, size_t(left));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return failed();
        at += n;
        left -= n;
    }
    if (::close(STDOUT_FILENO) != 0 && errno != EINTR)
        return failed();
    return kSuccess;
}

} // namespace

int writeOneSymbol(const Settings& s, const jobs::ReadBack& readBack)
{
    // Every failure below is said and ends the run with the status its kind asks.
    const auto fail = [](const errors::Error& error) {
        printError(error.text);
        return exitStatus(error.kind);
    };
    jobs::SymbolSurfaces surfaces(s.font);
    const jobs::SymbolResult symbol = jobs::drawChosen(surfaces, *s.kind, s.asked, s.library, s.data);
    // Bad data is said in the window's words, as every other refusal is: after the program's name.
    if (!symbol.ok())
        return fail({symbol.error->kind,
                     QStringLiteral("barcode-generator: %1").arg(commandLineWords(symbol.error->text)),
                     symbol.error->position});
    // A module asked with --module-mm is warned of as one a width chose.
    {
        const formats::ExportPlan p = formats::plan(*symbol.surface, jobs::forSymbol(symbol, s.file));
        for (const QString& low :
             {p.smallModule, jobs::barHeightWarning(*s.kind, s.library, p, s.file.shape)})
            if (!low.isEmpty())
                printError(QStringLiteral("barcode-generator: warning: %1").arg(low));
    }
    const errors::Result<jobs::CheckedFile> made = jobs::encodeChecked(symbol, s.file, readBack, s.verify);
    if (!made)
        return fail({made.error().kind,
                     QStringLiteral("barcode-generator: %1 not written: %2").arg(s.target, made.error().text),
                     {}});
    if (!made->unread.isEmpty())
        printError(QStringLiteral("barcode-generator: warning: %1").arg(made->unread));
    if (s.target == QLatin1String("-"))
        return writeToStdout(made->bytes);
    const formats::SaveResult result =
        formats::saveBytes(made->bytes, s.target, {.keepExisting = !s.replace});
    if (result.existed)
        return fail(errors::ioError(
            QStringLiteral("barcode-generator: %1 exists (--force replaces it)").arg(s.target)));
    if (!result.saved)
        return fail(
            {result.error->kind,
             QStringLiteral("barcode-generator: %1 not written: %2").arg(s.target, result.error->text),
             {}});
    return kSuccess;
}

} // namespace cli
