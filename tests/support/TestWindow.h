#pragma once

// What the tests of the windows share: a platform that answers for a person,
// and the main window made with it.
#include "support/TestSupport.h"

#include "app/BarcodeGenerator.h"

#include <deque>
#include <memory>
#include <optional>
#include <vector>

namespace testing {

struct Message {
    QMessageBox::Icon icon;
    QString title;
    QString text;
    QMessageBox::StandardButtons buttons;
    QWidget* parent = nullptr; // where one was named
};

// Answers message boxes from a queue (OK when empty), records them, and saves
// and prints into a temporary folder.
class FakePlatform : public Platform {
  public:
    explicit FakePlatform(QString folder) : m_folder(std::move(folder)) {}
    QMessageBox::StandardButton message(QMessageBox::Icon icon, const QString& title, const QString& text,
                                        QMessageBox::StandardButtons buttons) override;
    QMessageBox::StandardButton messageOver(QWidget* parent, QMessageBox::Icon icon, const QString& title,
                                            const QString& text,
                                            QMessageBox::StandardButtons buttons) override;
    QString currentDirectory() override { return currentFolder.value_or(m_folder); }
    QString programFolder() override { return m_folder; }
    std::unique_ptr<QPrinter> printer() override;
    // Answers `chosenFile` if set (an empty path cancels), else takes the proposal.
    QString saveFileName(QWidget* parent, const QString& title, const QString& proposed,
                         const QString& filter) override;
    // Accepts unless `cancelPrint`.
    bool setUpPrinter(QPrinter& printer, QWidget* parent) override;
    // Paints the pages once onto the printer, as a preview does when it opens.
    void previewPrint(QPrinter& printer, QWidget* parent,
                      const std::function<void(QPrinter&)>& paint) override;
    QString openFileName(QWidget*, const QString&, const QString&, const QString&) override
    {
        return openFileAnswer;
    }
    QString existingFolder(QWidget*, const QString&, const QString&) override { return folderAnswer; }

    std::vector<Message> messages;
    std::vector<QString> proposedFiles; // what the file chooser was asked to propose
    std::vector<QString> fileFilters;
    std::optional<QString> chosenFile;
    bool cancelPrint = false;
    int printDialogs = 0;
    int previews = 0;
    std::deque<QMessageBox::StandardButton> answers;
    QString pdfPath;                      // where the printer writes; empty for an unusable printer
    std::optional<QString> currentFolder; // what the current-directory query answers, if not the folder
    bool brokenPrinter = false;
    QString openFileAnswer; // what the file chooser answers; empty for Cancel
    QString folderAnswer;   // what the folder chooser answers; empty for Cancel

  private:
    QString m_folder;
};

// The surface the symbology of that display name is drawn on.
const draw::Surface& drawnOn(const BarcodeGenerator* window, const QString& symbology);

// Clicks the symbology button of that name ("Code 39", "EAN-13", "UPC-A", ...);
// EAN-8 has no visible button and is selected by code.
void select(BarcodeGenerator* window, const QString& symbology);

// A window with a fake platform; the fake stays reachable through `platform`.
struct Window {
    explicit Window(const QString& folder = QString());
    std::unique_ptr<BarcodeGenerator> w;
    FakePlatform* platform = nullptr;
    BarcodeGenerator* operator->() const { return w.get(); }
};

} // namespace testing
