/*
 * Exports, prints and drags out the symbol on view through the formats and desktop helpers. Export
 * and print then read their result back with checkShown and warn through the Platform only when a
 * decoder checked the result and did not read it. Export proposes and remembers the export
 * dialog's folder. Print and drag take the module size and shape from the last export's settings,
 * unless the caller passes a shape.
 */
#include "handout/ShownSymbol.h"

#include "desktop/Print.h"
#include "formats/Export.h"
#include "formats/Format.h"
#include "formats/Plan.h"
#include "handout/ExportDialog.h"
#include "handout/Platform.h"
#include "verify/ExportCheck.h"
#include "verify/ScanCheck.h"

#include <QDir>
#include <QFileInfo>
#include <QMimeData>
#include <QPrinter>
#include <QTemporaryDir>

namespace {

// The request's own decoder: the window's symbology, or the library's.
verify::Verdict checkShown(const draw::Surface& surface, const formats::ExportSettings& settings,
                           const verify::Request& shown, const verify::Context& context)
{
    // A request with no kind is read by the library's decoder from the request alone; the surface,
    // settings and context go unused.
    if (!shown.kind)
        return verify::check(shown);
    // With a kind, the surface as these settings write it is checked by that symbology's decoder
    // under the given context.
    return verify::checkExport(surface, settings, *shown.kind, context);
}

} // namespace

void exportShownSymbol(Platform& platform, QWidget* parent, const draw::Surface& surface,
                       const formats::ExportSettings& settings, const verify::Request& shown,
                       const QString& fileName)
{
    const QString title = QStringLiteral("Export");
    const QString proposed = QDir(ExportDialog::lastFolder()).filePath(fileName);
    const QString chosen =
        platform.saveFileName(parent, title, proposed, formats::formatFilter(settings.format));
    // An empty name is a cancelled chooser: nothing is written and nothing is said.
    if (chosen.isEmpty())
        return;
    const formats::ExportPath target = formats::exportPath(chosen, settings.format);
    // An empty path comes with an error that says why the chosen name cannot take the format, so
    // its text is read without a check.
    if (target.path.isEmpty()) {
        platform.message(QMessageBox::Warning, title, target.error->text, QMessageBox::Ok);
        return;
    }
    const QString& path = target.path;
    // The folder is remembered before the write, so a write that fails still proposes that folder
    // next time.
    ExportDialog::rememberFolder(QFileInfo(path).absolutePath());
    const formats::SaveResult result = formats::write(surface, settings, path);
    if (!result.saved) {
        platform.message(QMessageBox::Warning, title,
                         QStringLiteral("The symbol was not exported to %1: %2")
                             .arg(QDir::toNativeSeparators(path), result.error->text),
                         QMessageBox::Ok);
        return;
    }
    // A symbology no decoder reads is written unread, not warned about.
    const verify::Verdict verdict = checkShown(surface, settings, shown, shown.context);
    if (verdict.checked() && !verdict.reads())
        platform.message(QMessageBox::Warning, title,
                         QStringLiteral("%1 was written as asked, but a standard decoder does not read it as "
                                        "the data: %2")
                             .arg(QDir::toNativeSeparators(path), verdict.details()),
                         QMessageBox::Ok);
}

void printShownSymbol(Platform& platform, QPrinter& printer, const draw::Surface& surface,
                      const verify::Request& shown, const QString& caption, bool checkPage,
                      const std::optional<formats::Shape>& asked)
{
    const QString title = QStringLiteral("Print");
    const formats::ExportSettings last = ExportDialog::remembered();
    const double moduleMm = last.moduleMm;
    // A shape the caller asks for wins over the last export's shape.
    const formats::Shape shape = asked.value_or(last.shape);
    const desktop::PrintResult result = desktop::printSymbol(printer, surface, moduleMm, caption, shape);
    if (!result.ok()) {
        platform.message(QMessageBox::Warning, title,
                         QStringLiteral("The symbol was not printed: ") + result.error->text,
                         QMessageBox::Ok);
        return;
    }
    if (!checkPage)
        return;
    // The page as the printer's dots make it: black on white, each module the
    // whole number of dots the layout chose.
    formats::ExportSettings page;
    page.format = formats::Format::Png;
    page.moduleMm = moduleMm;
    page.dpi = printer.logicalDpiX();
    page.shape = shape;
    // The copy keeps the request's context and only its dots per module change: a 0.5 mm module at
    // 600 dpi gives 0.5 × 600 / 25.4, about 11.8 dots.
    verify::Context context = shown.context;
    // With an overall width the module is what fitted, in whole dots.
    context.dotsPerModule = (shape.widthMm > 0 ? result.moduleMm : moduleMm) * page.dpi / formats::kMmPerInch;
    const verify::Verdict verdict = checkShown(surface, page, shown, context);
    // A symbology no decoder reads is printed unread, not warned about.
    if (verdict.checked() && !verdict.reads())
        platform.message(
            QMessageBox::Warning, title,
            QStringLiteral("The symbol was printed, but a standard decoder does not read the page as "
                           "the data: ") +
                verdict.details(),
            QMessageBox::Ok);
}

desktop::DragData dragShownSymbol(std::unique_ptr<QTemporaryDir>& folder, const draw::Surface& surface,
                                  const QString& fileName, const std::optional<formats::Shape>& shape)
{
    // The folder is made on the first drag, or again when it is no longer valid; a good folder is
    // reused, so later drags write into it.
    if (!folder || !folder->isValid())
        folder = std::make_unique<QTemporaryDir>();
    // A folder that still cannot be made gives no data, only the I/O error that says why.
    if (!folder->isValid())
        return {nullptr, errors::ioError(folder->errorString())};
    formats::ExportSettings settings = ExportDialog::remembered();
    // The shape passed in replaces the remembered one; the other remembered settings stay as they
    // are.
    if (shape)
        settings.shape = *shape;
    return desktop::dragData(surface, settings, folder->filePath(fileName));
}
