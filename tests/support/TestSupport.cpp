/*
 * Shared test helpers: pixel-by-pixel image comparison, dark-pixel searches that all use the one
 * grey threshold in isDark, and whole-file reads and writes. They also read a picture back with
 * ZXing-cpp after placing it on white paper, through scanFramed, which decode wraps with a default
 * scale and a placeholder text. The last helper builds a child-process environment that has no
 * display.
 */
#include "support/TestSupport.h"

#include <QFile>
#include <QPainter>

#include <cstdlib>

#include <ZXing/ReadBarcode.h>

namespace testing {

bool samePixels(const QImage& a, const QImage& b)
{
    // Both images are converted to RGB32 before comparing, so pictures in different formats
    // compare by colour alone.
    return a.size() == b.size() &&
           a.convertToFormat(QImage::Format_RGB32) == b.convertToFormat(QImage::Format_RGB32);
}

bool isDark(QRgb pixel)
{
    // qGray weights red, green and blue 11:16:5 out of 32, so pure red (255,0,0) gives 87 and
    // counts as dark, while a grey of exactly 128 counts as light.
    return qGray(pixel) < 128;
}

bool edgesWithinAPixel(const QRect& got, const QRect& want)
{
    // QRect's right() and bottom() are inclusive, so all four edges compare like for like.
    const auto near = [](int a, int b) { return std::abs(a - b) <= 1; };
    return near(got.left(), want.left()) && near(got.top(), want.top()) && near(got.right(), want.right()) &&
           near(got.bottom(), want.bottom());
}

QString corners(const QRect& box)
{
    return QStringLiteral("%1,%2 to %3,%4").arg(box.left()).arg(box.top()).arg(box.right()).arg(box.bottom());
}

ZXing::Result scanFramed(const QImage& image, ZXing::BarcodeFormat format, const ScanSettings& settings)
{
    // The white margin is added after scaling, so it stays 40 pixels at any scale.
    constexpr int kQuiet = 40;
    const QImage scaled = image.scaled(image.width() * settings.scale, image.height() * settings.scale,
                                       Qt::IgnoreAspectRatio, Qt::FastTransformation);
    QImage framed(scaled.width() + 2 * kQuiet, scaled.height() + 2 * kQuiet, QImage::Format_Grayscale8);
    framed.fill(255);
    {
        // The painter is closed in its own scope so that drawing is finished before the bits are
        // handed to the scanner.
        QPainter p(&framed);
        p.drawImage(kQuiet, kQuiet, scaled);
    }
    // The row stride is passed because QImage pads each Grayscale8 row to four bytes: a width of
    // 101 is stored as 104.
    const ZXing::ImageView view(framed.constBits(), framed.width(), framed.height(), ZXing::ImageFormat::Lum,
                                int(framed.bytesPerLine()));
    ZXing::DecodeHints hints;
    hints.setFormats(format);
    hints.setTryHarder(true);
    hints.setTryRotate(settings.rotated);
    hints.setIsPure(settings.pure);
    if (settings.addOns)
        hints.setEanAddOnSymbol(ZXing::EanAddOnSymbol::Read);
    hints.setTryCode39ExtendedMode(settings.fullAscii);
    return ZXing::ReadBarcode(view, hints);
}

std::string decode(const QImage& image, ZXing::BarcodeFormat format, int scale)
{
    const ZXing::Result result = scanFramed(image, format, {.scale = scale});
    return result.isValid() ? result.text() : std::string("<no symbol>");
}

std::vector<int> darkColumns(const QImage& image, int row)
{
    std::vector<int> columns;
    for (int x = 0; x < image.width(); ++x)
        if (isDark(image.pixel(x, row)))
            columns.push_back(x);
    return columns;
}

std::pair<int, int> darkRows(const QImage& image, int x)
{
    int first = -1;
    int last = -1;
    for (int y = 0; y < image.height(); ++y) {
        if (isDark(image.pixel(x, y))) {
            if (first < 0)
                first = y;
            last = y;
        }
    }
    return {first, last};
}

bool anyDark(const QImage& image, const QRect& area)
{
    // Clipping to the image keeps pixel() inside it; an area wholly outside yields false.
    const QRect r = area.intersected(image.rect());
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if (isDark(image.pixel(x, y)))
                return true;
    return false;
}

QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    // Comparing the count written makes a short write, such as one cut off by TinyFileLimit,
    // return false.
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

QProcessEnvironment withoutDisplay()
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // QT_QPA_PLATFORM goes too, so the child is neither given a display nor told which platform
    // plugin to use.
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        env.remove(QString::fromLatin1(name));
    return env;
}

} // namespace testing
