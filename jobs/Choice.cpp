#include "jobs/Choice.h"

namespace output {

bool isEanFamily(Symbology symbology)
{
    switch (symbology) {
    case Symbology::Ean13:
    case Symbology::Jan13:
    case Symbology::Isbn:
    case Symbology::UpcA: return true;
    default: return false;
    }
}

const zintsym::Kind* drawingKind(Symbology symbology, const LibraryChoice& library)
{
    if (library.kind)
        return library.kind;
    if (!isEanFamily(symbology) || (!library.standardProportions && library.options.addon.isEmpty()))
        return nullptr;
    // The library lists the window's four under the window's names.
    return zintsym::kindNamed(QString::fromLatin1(symbologyInfo(symbology).cliName));
}

std::optional<ean::PrintedForm> printedFormOf(Symbology symbology)
{
    switch (symbology) {
    case Symbology::Ean13: return ean::PrintedForm::Ean13;
    case Symbology::Jan13: return ean::PrintedForm::Jan13;
    case Symbology::Isbn: return ean::PrintedForm::Isbn;
    case Symbology::UpcA: return ean::PrintedForm::UpcA;
    case Symbology::Ean8: return ean::PrintedForm::Ean8;
    default: return std::nullopt;
    }
}

QString choiceTitle(Symbology symbology, const LibraryChoice& library)
{
    return library.kind ? QString::fromUtf8(library.kind->title) : symbologyTitle(symbology);
}

SymbolResult drawChosen(SymbolSurfaces& surfaces, Symbology symbology, const linear::Options& options,
                        const LibraryChoice& library, const QString& data)
{
    // The library checks EAN/UPC data as printed itself, in the same words.
    if (const zintsym::Kind* kind = drawingKind(symbology, library))
        return drawSymbol(surfaces, *kind, data, library.options);
    const std::optional<ean::PrintedForm> form = printedFormOf(symbology);
    // Empty or overlong data gets the window's own words.
    if (!form || data.isEmpty() || data.size() > kMaxDataLength)
        return drawSymbol(surfaces, symbology, data, options);
    const ean::PrintedCode printed = ean::printedCode(*form, data);
    if (!printed.ok())
        return {nullptr, printed.error};
    // The window's encoders add the check digit themselves.
    return drawSymbol(surfaces, symbology, printed.withoutCheck(), options);
}

} // namespace output
