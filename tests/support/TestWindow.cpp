#include "support/TestWindow.h"

#include <QDir>
#include <QPrinter>
#include <QRadioButton>

namespace testing {

QMessageBox::StandardButton FakePlatform::message(QMessageBox::Icon icon, const QString& title,
                                                  const QString& text, QMessageBox::StandardButtons buttons)
{
    messages.push_back({icon, title, text, buttons});
    if (answers.empty())
        return QMessageBox::Ok;
    const auto answer = answers.front();
    answers.pop_front();
    return answer;
}

QMessageBox::StandardButton FakePlatform::messageOver(QWidget* parent, QMessageBox::Icon icon,
                                                      const QString& title, const QString& text,
                                                      QMessageBox::StandardButtons buttons)
{
    const QMessageBox::StandardButton answer = message(icon, title, text, buttons);
    messages.back().parent = parent;
    return answer;
}

std::unique_ptr<QPrinter> FakePlatform::printer()
{
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setOutputFormat(QPrinter::PdfFormat);
    if (brokenPrinter)
        printer->setOutputFileName(QDir(m_folder).filePath(QStringLiteral("no-such-dir/out.pdf")));
    else
        printer->setOutputFileName(pdfPath.isEmpty() ? QDir(m_folder).filePath(QStringLiteral("print.pdf"))
                                                     : pdfPath);
    return printer;
}

QString FakePlatform::saveFileName(QWidget*, const QString&, const QString& proposed, const QString& filter)
{
    proposedFiles.push_back(proposed);
    fileFilters.push_back(filter);
    return chosenFile.value_or(proposed);
}

bool FakePlatform::setUpPrinter(QPrinter&, QWidget*)
{
    ++printDialogs;
    return !cancelPrint;
}

void FakePlatform::previewPrint(QPrinter& printer, QWidget*, const std::function<void(QPrinter&)>& paint)
{
    ++previews;
    paint(printer);
}

const draw::Surface& drawnOn(const BarcodeGenerator* w, const QString& symbology)
{
    const zint::Kind* s = jobs::symbologyNamed(symbology);
    Q_ASSERT(s);
    return w->surface(jobs::surfaceFor(*s));
}

void select(BarcodeGenerator* w, const QString& name)
{
    const std::pair<const char*, QRadioButton*> buttons[] = {
        {"Code 39", w->Option1[0]},  {"Interleaved 2 of 5", w->Option1[1]},
        {"Code 128", w->Option1[2]}, {"Codabar", w->Option1[3]},
        {"EAN-13", w->Option2},      {"JAN-13", w->Option7},
        {"ISBN", w->Option8},        {"UPC-A", w->Option3},
    };
    for (const auto& [label, button] : buttons)
        if (name == QLatin1String(label)) {
            button->click();
            return;
        }
    w->Option4->setChecked(true);
    w->Option4_Click();
}

Window::Window(const QString& folder)
{
    auto fake = std::make_unique<FakePlatform>(folder.isEmpty() ? QDir::tempPath() : folder);
    platform = fake.get();
    w = std::make_unique<BarcodeGenerator>(std::move(fake));
}

} // namespace testing
