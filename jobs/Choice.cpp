#include "jobs/Choice.h"

namespace jobs {

using zint::Own;

bool isEanFamily(const zint::Kind& kind)
{
    switch (kind.own) {
    case Own::Ean13:
    case Own::Jan13:
    case Own::Isbn:
    case Own::UpcA: return true;
    default: return false;
    }
}

const zint::Kind* drawingKind(const zint::Kind& kind, const LibraryChoice& library)
{
    // The window's encoders draw no add-on and only the window's proportions.
    const bool byLibrary =
        kind.own == Own::None || library.byLibrary ||
        (isEanFamily(kind) && (library.standardProportions || !library.options.addon.isEmpty()));
    return byLibrary ? &kind : nullptr;
}

std::optional<ean::PrintedForm> printedFormOf(const zint::Kind& kind)
{
    switch (kind.own) {
    case Own::Ean13: return ean::PrintedForm::Ean13;
    case Own::Jan13: return ean::PrintedForm::Jan13;
    case Own::Isbn: return ean::PrintedForm::Isbn;
    case Own::UpcA: return ean::PrintedForm::UpcA;
    case Own::Ean8: return ean::PrintedForm::Ean8;
    default: return std::nullopt;
    }
}

BarHeight barHeightOf(const zint::Kind& kind, const LibraryChoice& library)
{
    const zint::Kind* drawn = drawingKind(kind, library);
    if (!drawn)
        return BarHeight::Bars;
    const QLatin1StringView name(drawn->name);
    // Rows of bars, each its own height: the stacked symbols.
    for (const char* stacked : {"pdf417", "micropdf417", "code16k", "code49", "codablockf"})
        if (name == QLatin1StringView(stacked))
            return BarHeight::Rows;
    // Modules square by their standard: their size is the module alone.
    for (const char* matrix : {"gs1-datamatrix", "gs1-qr", "gs1-aztec", "gs1-dotcode"})
        if (name == QLatin1StringView(matrix))
            return BarHeight::None;
    return drawn->group == zint::Group::TwoD ? BarHeight::None : BarHeight::Bars;
}

QString barHeightWarning(const zint::Kind& kind, const LibraryChoice& library,
                         const formats::ExportPlan& plan, const formats::Shape& shape)
{
    if (!plan.ok() || shape.barHeightMm <= 0 || plan.reshape.bars.empty() || plan.moduleMm <= 0)
        return {};
    const zint::Kind* drawn = drawingKind(kind, library);
    const QLatin1StringView name(drawn ? drawn->name : "");
    const QString title = QString::fromUtf8(kind.title);
    const double x = plan.moduleMm;
    double least = 0;
    QString rule;
    bool byLength = false; // fewer modules would ask less
    // The retail kinds are the ones whose bar height their standard ties to the module.
    const bool retail = drawn ? drawn->group == zint::Group::Retail : printedFormOf(kind).has_value();
    if (retail) {
        // GS1 General Specifications, 5.2.1.4: 22.85 mm at the nominal 0.33 mm
        // module (EAN-8 18.23 mm), in proportion to the module; shorter bars
        // are a truncation scanners held at an angle miss.
        const bool ean8 = drawn ? name == QLatin1StringView("ean8") : kind.own == Own::Ean8;
        least = (ean8 ? 18.23 : 22.85) * x / 0.33;
        rule = QStringLiteral("%1 mm in proportion to the module").arg(QString::number(least, 'f', 1));
    } else if (name == QLatin1StringView("pdf417") || name == QLatin1StringView("micropdf417")) {
        // ISO/IEC 15438 and 24728: rows at least three modules (MicroPDF417 two).
        least = (name == QLatin1StringView("pdf417") ? 3 : 2) * x;
        rule = QStringLiteral("rows of at least %1 modules").arg(name == QLatin1StringView("pdf417") ? 3 : 2);
    } else if (const zint::LeastBars own =
                   drawn ? zint::leastBars(*drawn, plan.reshape.bars.rows) : zint::LeastBars{};
               own.rule != zint::HeightRule::Common) {
        if (own.rule == zint::HeightRule::NoneKnown)
            return {};
        least = own.modules * x;
        rule = QStringLiteral("%1, %2 mm at this module").arg(own.text, QString::number(least, 'f', 1));
    } else if (barHeightOf(kind, library) == BarHeight::Bars &&
               (!drawn || drawn->group != zint::Group::Postal)) {
        // ISO/IEC 16388 and the AIM specifications of the other linear
        // symbols: 15% of the symbol's length or 6.35 mm, whichever is more,
        // so that a scanner's line crosses every bar.
        const double length = (plan.reshape.bars.right - plan.reshape.bars.left + 1) * x;
        least = std::max(6.35, 0.15 * length);
        byLength = 0.15 * length > 6.35;
        rule = QStringLiteral("15% of its length or 6.35 mm, whichever is more");
    }
    if (least <= 0 || shape.barHeightMm >= least - 1e-9)
        return {};
    // A larger module asks taller bars of every symbol the rule scales with.
    return QStringLiteral("Bars %1 mm high are shorter than %2 asks (%3): scanners may miss them; %4.")
        .arg(QString::number(shape.barHeightMm, 'g', 4), title, rule,
             formats::whatHelps(
                 {{formats::Remedy::TallerBars, true}, {formats::Remedy::ShorterData, byLength}}));
}

std::function<QString(double, double, const draw::Reshape&)> barHeightNote(const zint::Kind& kind,
                                                                           const LibraryChoice& library)
{
    return [&kind, library](double moduleMm, double barHeightMm, const draw::Reshape& reshape) {
        formats::ExportPlan drawn;
        drawn.moduleMm = moduleMm;
        drawn.reshape = reshape;
        formats::Shape shape;
        shape.barHeightMm = barHeightMm;
        return barHeightWarning(kind, library, drawn, shape);
    };
}

SymbolResult drawChosen(SymbolSurfaces& surfaces, const zint::Kind& kind, const linear::Options& options,
                        const LibraryChoice& library, const QString& data)
{
    // The library checks EAN/UPC data as printed itself, in the same words.
    if (const zint::Kind* drawn = drawingKind(kind, library))
        return drawSymbol(surfaces, *drawn, data, library.options);
    const std::optional<ean::PrintedForm> form = printedFormOf(kind);
    // Empty or overlong data gets the window's own words.
    if (!form || data.isEmpty() || data.size() > kMaxDataLength)
        return drawSymbol(surfaces, kind.own, data, options);
    const ean::PrintedCode printed = ean::printedCode(*form, data);
    if (!printed.ok())
        return {nullptr, printed.error};
    // The window's encoders add the check digit themselves.
    return drawSymbol(surfaces, kind.own, printed.withoutCheck(), options);
}

} // namespace jobs
