#include "desktop/Clipboard.h"

#include "draw/Surface.h"
#include "formats/Export.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include <functional>
#include <optional>

namespace desktop {

namespace {

const QString kSvg = QStringLiteral("image/svg+xml");

// Offers SVG beside the bitmap but writes it only when a program asks for it:
// the SVG of a long symbol is tens of megabytes, and building it at once froze
// the window on every copy.
class LazySvgMimeData : public QMimeData {
  public:
    explicit LazySvgMimeData(std::function<QByteArray()> writeSvg) : m_writeSvg(std::move(writeSvg)) {}

    bool hasFormat(const QString& mimeType) const override
    {
        return mimeType == kSvg || QMimeData::hasFormat(mimeType);
    }
    QStringList formats() const override { return QMimeData::formats() << kSvg; }

  protected:
    QVariant retrieveData(const QString& mimeType, QMetaType type) const override
    {
        if (mimeType != kSvg)
            return QMimeData::retrieveData(mimeType, type);
        if (!m_svg)
            m_svg = m_writeSvg();
        return *m_svg;
    }

  private:
    std::function<QByteArray()> m_writeSvg;
    mutable std::optional<QByteArray> m_svg;
};

} // namespace

void copySurface(const draw::Surface& surface)
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    auto* data = new LazySvgMimeData(surface.svgWriter());
    data->setImageData(surface.Image());
    clipboard->setMimeData(data);
}

void copySymbol(const draw::Surface& surface, const formats::ExportSettings& settings)
{
    if (settings.shape.isPlain()) {
        copySurface(surface);
        return;
    }
    formats::ExportSettings pixels = settings;
    pixels.format = formats::Format::Png;
    const formats::Rendered picture = formats::render(surface, pixels);
    if (!picture.ok())
        return;
    formats::ExportSettings vector = settings;
    vector.format = formats::Format::Svg;
    // Written now: the surface changes with the next keystroke, and a shaped
    // symbol has no snapshot of its own to write later.
    const QByteArray svg = formats::encode(surface, vector).bytes;
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    auto* data = new QMimeData;
    data->setData(kSvg, svg);
    data->setImageData(picture.image.convertToFormat(QImage::Format_ARGB32));
    clipboard->setMimeData(data);
}

} // namespace desktop
