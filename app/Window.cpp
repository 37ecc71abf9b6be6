// What every handler of the main window leans on: its message box and the
// window widened for a long symbol. Kept apart from construction and from the
// handlers, which both call down here, so that nothing here calls back up.
#include "app/BarcodeGenerator.h"

#include "app/Placement.h"
#include "draw/Geometry.h"

#include <QGuiApplication>
#include <QScreen>

QMessageBox::StandardButton BarcodeGenerator::message(QMessageBox::Icon icon, const QString& title,
                                                      const QString& text,
                                                      QMessageBox::StandardButtons buttons)
{
    return m_platform->message(icon, title, text, buttons);
}

void BarcodeGenerator::widenFor(std::optional<double> pictureWidthTwips)
{
    if (!pictureWidthTwips || *pictureWidthTwips <= 9500)
        return;
    int wanted = draw::twipsToPixels(*pictureWidthTwips + 2000);
    const QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen();
    // A window wider than the screen cannot be seen whole (and X refuses one
    // beyond 32767 pixels); the picture's image still holds the whole symbol.
    // The frame counts: the window manager's border must fit on the screen too.
    if (s)
        wanted = std::min(wanted, s->availableGeometry().width() - (frameGeometry().width() - width()));
    if (wanted <= width())
        return;
    resize(wanted, height());
    // Grown to the right, the window may now overhang the screen's edge.
    if (s)
        move(keptOnScreen(frameGeometry(), s->availableGeometry()));
}
