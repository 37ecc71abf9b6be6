// The EAN code-set display, save and print. No control reaches them; they are
// kept callable for internal procedures and tests.
#include "app/BarcodeGenerator.h"

#include "desktop/Print.h"
#include "ean/EanModules.h"
#include "ean/EanOutput.h"
#include "formats/SaveFile.h"

#include <QDir>
#include <QLineEdit>
#include <QPrinter>
#include <QScrollBar>

namespace {

// EAN-<code>.bmp in the given folder, the code made safe as a file name.
QString eanFilePath(const QString& folder, const QString& code)
{
    // QDir joins the folder and the name, adding a separator only where needed; the name is
    // "EAN-", then the code as formats::safeFileName makes it, then ".bmp", however the image is
    // saved.
    return QDir(folder).filePath(QStringLiteral("EAN-") + formats::safeFileName(code) +
                                 QStringLiteral(".bmp"));
}

} // namespace

void BarcodeGenerator::ShowEanModules(qint16 start)
{
    // The range follows the view mode: mode 1 allows start positions 0 to 5 and any other mode 0
    // to 25. The mode is then handed on to drawEanModules along with the start.
    Scroll1->setMaximum(EanViewMode == 1 ? 5 : 25);
    ean::drawEanModules(picEan(), start, EanViewMode);
}

void BarcodeGenerator::Scroll1_Change()
{
    // Narrowing to qint16 cannot overflow, since ShowEanModules never sets a maximum above 25.
    ShowEanModules(static_cast<qint16>(Scroll1->value()));
}

void BarcodeGenerator::EanViewCommand(qint16 index)
{
    // Only indexes 0 and 1 are view modes. The scroll bar goes back to 0 and is shown, and the
    // modules are drawn from 0 in the new mode. Index 3 only shows a message, and every other
    // index does nothing.
    if (index == 0 || index == 1) {
        Scroll1->setValue(0);
        Scroll1->show();
        EanViewMode = index;
        ShowEanModules(0);
    } else if (index == 3) {
        message(QMessageBox::Information, kCaption, QStringLiteral("Not yet implemented."));
    }
}

void BarcodeGenerator::EanFileCommand(qint16 index)
{
    // Index 0 generates, 1 saves, 2 prints and 4 closes the window; 3 and every other index are
    // ignored.
    switch (index) {
    case 0: EanGen_Click(); break;
    case 1: {
        // Saving and printing both check picEan for a symbol first, so an empty picture never
        // produces a file or a print job.
        if (!ean::symbolPresent(picEan())) {
            message(QMessageBox::Warning, kCaption, QStringLiteral("Nothing to save!"));
            return;
        }
        const QString path = eanFilePath(m_platform->programFolder(), EanText->text());
        const formats::SaveResult result = formats::saveBitmap(picEan().Image(), path);
        // result.error is read only when saved is false.
        if (result.saved)
            message(QMessageBox::NoIcon, kCaption,
                    QStringLiteral("Ean saved as: \"%1\"").arg(QDir::toNativeSeparators(path)));
        else
            message(QMessageBox::Warning, kCaption,
                    QStringLiteral("The EAN image was not saved as \"%1\": %2")
                        .arg(QDir::toNativeSeparators(path), result.error->text));
        break;
    }
    case 2:
        if (ean::symbolPresent(picEan()))
            PrintEan();
        else
            message(QMessageBox::Warning, kCaption, QStringLiteral("No bar code to print!"));
        break;
    case 4: close(); break;
    default: break;
    }
}

void BarcodeGenerator::PrintEan()
{
    // The printer comes from the platform and is destroyed when this method returns.
    const std::unique_ptr<QPrinter> printer = m_platform->printer();
    const QString code = EanText->text();
    const QImage image = picEan().Image();
    // With full page off, the page's coordinates begin inside the printable margins rather than at
    // the paper's edge.
    printer->setFullPage(false);
    ean::PrintOutcome outcome;
    // Printed to a PDF file, the page is put in place whole or not at all.
    const std::optional<errors::Error> failed =
        desktop::printPages(*printer, [&](QPagedPaintDevice& page) -> std::optional<errors::Error> {
            outcome = ean::printEan(page, code, image);
            if (outcome.printed)
                return std::nullopt;
            return outcome.error;
        });
    // A page that printEan drew but printPages then failed on becomes a printer error, so a
    // failure after drawing still reaches the user. If printEan itself failed, its own error and
    // number are kept.
    if (outcome.printed && failed)
        outcome = {.error = failed, .errorNumber = ean::kPrinterError};
    // The device shown is the output file when printing to a file, otherwise the printer's name.
    outcome.device = printer->outputFileName().isEmpty() ? printer->printerName() : printer->outputFileName();
    if (!outcome.printed) {
        // Shown once: the job is cancelled rather than retried for ever.
        message(QMessageBox::Warning, QStringLiteral("Chyba: %1").arg(outcome.errorNumber),
                QStringLiteral("Chyba tisku: ") + errors::textOf(outcome.error));
        return;
    }
    message(QMessageBox::Information, kCaption,
            QStringLiteral("Printing EAN Code: ") + code + QStringLiteral("\r\nna ") + outcome.device);
}

void BarcodeGenerator::ShowEanAbout()
{
    message(QMessageBox::Information, kCaption,
            QStringLiteral("EAN-13 code set, 2026\rBarcode Generator developers\r"
                           "%1\rFree to use for any labels you print.")
                .arg(kLinkAddress));
}
