/*
 * Maps each Format to one writer name, from which its suffixes, display name and dialog filter are
 * all built, and maps a suffix or a chosen path back to a format. TIFF alone gets a second suffix,
 * "tif", which formatFromSuffix and exportPath also accept. Only TIFF is probed for availability.
 */
#include "formats/Format.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImageWriter>

namespace formats {

namespace {

// This is the order availableFormats lists formats in. No suffix belongs to two formats, so the
// order never changes what formatFromSuffix finds.
constexpr Format kAll[] = {Format::Png, Format::Svg, Format::Pdf, Format::Bmp, Format::Tiff};

const char* writerFormat(Format format)
{
    switch (format) {
    case Format::Png: return "png";
    case Format::Bmp: return "bmp";
    case Format::Tiff: return "tiff";
    case Format::Svg: return "svg";
    case Format::Pdf: return "pdf";
    }
    return "";
}

} // namespace

QString formatName(Format format)
{
    return QString::fromLatin1(writerFormat(format)).toUpper();
}

QString formatSuffix(Format format)
{
    return QString::fromLatin1(writerFormat(format));
}

QStringList formatSuffixes(Format format)
{
    if (format == Format::Tiff)
        return {formatSuffix(format), QStringLiteral("tif")};
    return {formatSuffix(format)};
}

QString formatFilter(Format format)
{
    QStringList patterns;
    for (const QString& suffix : formatSuffixes(format))
        patterns << QStringLiteral("*.") + suffix;
    return QStringLiteral("%1 files (%2)").arg(formatName(format), patterns.join(u' '));
}

ExportPath exportPath(const QString& chosen, Format format)
{
    // QFileInfo takes the suffix after the last dot, so "a.tar.png" gives "png".
    const QString suffix = QFileInfo(chosen).suffix();
    if (suffix.isEmpty())
        return {chosen + u'.' + formatSuffix(format), {}};
    // A suffix of no known format, such as "v2" in "label.v2", is kept as part of the name rather
    // than refused. "label.TIF" chosen as TIFF passes unchanged.
    if (const std::optional<Format> named = formatFromSuffix(suffix); named && *named != format)
        return {
            {},
            errors::usageError(
                QStringLiteral("%1 is the name of a %2 file, not a %3 one: name it .%4, or choose %2 as the "
                               "format.")
                    .arg(QFileInfo(chosen).fileName(), formatName(*named), formatName(format),
                         formatSuffixes(format).join(QStringLiteral(" or ."))))};
    return {chosen, {}};
}

std::optional<Format> formatFromSuffix(const QString& suffix)
{
    // Lower-cased, so "PNG" and "Tif" both match.
    const QString s = suffix.toLower();
    for (const Format f : kAll)
        if (formatSuffixes(f).contains(s))
            return f;
    return std::nullopt;
}

bool isVector(Format format)
{
    return format == Format::Svg || format == Format::Pdf;
}

bool allowsTransparency(Format format)
{
    return format == Format::Png || format == Format::Svg || format == Format::Pdf;
}

bool isAvailable(Format format)
{
    // PNG is written here and BMP by QtGui itself. Only TIFF needs a plugin:
    // asked by name, Qt loads that one, where its list of formats would load
    // every image plugin installed, a cost each command would pay.
    if (format != Format::Tiff)
        return true;
    // The empty buffer is only a device for the canWrite question; nothing is written to it.
    QBuffer probe;
    return QImageWriter(&probe, writerFormat(format)).canWrite();
}

QList<Format> availableFormats()
{
    QList<Format> formats;
    for (const Format f : kAll)
        if (isAvailable(f))
            formats << f;
    return formats;
}

} // namespace formats
