#include "verify/ExportCheck.h"

#include <QPainter>

namespace verify {

namespace {

// The export drawn again as its file has it and read by the symbology's
// decoder; a picture that cannot be made is the reason it does not read. A
// vector file is drawn fine enough to show its modules.
Verdict checkRedrawn(const draw::Surface& surface, const formats::ExportSettings& settings,
                     const zint::Kind& kind, const Context& context)
{
    const formats::Rendered picture = formats::render(surface, formats::readBackSettings(surface, settings));
    if (!picture.ok()) {
        Verdict verdict;
        verdict.reason = picture.error->text;
        return verdict;
    }
    return checkRendered(picture.image, kind, context);
}

QImage onPaper(const QImage& picture)
{
    QImage image = picture;
    // Read as grey, a transparent pixel keeps the bars' colour: every pixel
    // would look alike. On paper the background is what shows through.
    if (image.hasAlphaChannel()) {
        QImage paper(image.size(), QImage::Format_RGB32);
        paper.fill(Qt::white);
        QPainter painter(&paper);
        painter.drawImage(0, 0, image);
        painter.end();
        image = paper;
    }
    return image;
}

} // namespace

Verdict checkExport(const draw::Surface& surface, const formats::ExportSettings& settings,
                    const zint::Kind& kind, const Context& context)
{
    // Nothing to draw again for a symbology no decoder reads.
    if (!kind.decoder)
        return Verdict::notChecked(QString::fromUtf8(kind.title));
    return checkRedrawn(surface, settings, kind, context);
}

Verdict checkRendered(const QImage& picture, const zint::Kind& kind, const Context& context)
{
    if (!kind.decoder)
        return Verdict::notChecked(QString::fromUtf8(kind.title));
    return check(kind, onPaper(picture), context);
}

jobs::ReadBack lineCheck(const zint::Kind& kind, bool optimize)
{
    if (!kind.decoder)
        return {};
    return [kind, optimize](const QImage& picture, const QString& reading) {
        const Verdict verdict = checkRendered(picture, kind, {.expected = reading, .optimize = optimize});
        return verdict.reads() ? QString() : verdict.details();
    };
}

} // namespace verify
