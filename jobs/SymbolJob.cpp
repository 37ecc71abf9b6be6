#include "jobs/SymbolJob.h"

#include "ean/Ean.h"
#include "ean/UpcCheck.h"
#include "jobs/Fonts.h"
#include "linear/Codabar.h"
#include "linear/Code128.h"
#include "linear/Code39.h"
#include "linear/Interleaved2of5.h"
#include "linear/LinearSymbol.h"
#include "modUPC/UPCCode.h"
#include "zint/Encode.h"

namespace jobs {

using zint::Own;

namespace {

const QString kNoData = QStringLiteral("Please Type the Barcode Data First");

} // namespace

QString dataTooLongMessage()
{
    return QStringLiteral("The data is longer than %1 characters, the most the window takes")
        .arg(kMaxDataLength);
}

SettledOptions settleOptions(Own own, const linear::Options& asked)
{
    SettledOptions settled{asked, {}};
    auto fix = [&](int box, int& value, int fixed) {
        if (value != fixed)
            settled.overruled.push_back(box);
        value = fixed;
    };
    switch (own) {
    case Own::Code39:
    case Own::Interleaved2of5: break;
    // Code 128 always carries its check character; Codabar never has one.
    case Own::Code128: fix(2, settled.options.check, 1); break;
    case Own::Codabar: fix(2, settled.options.check, 0); break;
    // The EAN and UPC-A buttons check all three boxes and grey them.
    default:
        fix(0, settled.options.optimize, 1);
        fix(1, settled.options.label, 1);
        fix(2, settled.options.check, 1);
        break;
    }
    return settled;
}

SymbolSurfaces::SymbolSurfaces(const QString& labelFont)
{
    // The factory's prvalue initialises the surface in place: a QObject never moves.
    auto make = [](SurfaceId id) {
        return std::unique_ptr<draw::Surface>(new draw::Surface(makeSurface(id)));
    };
    m_picture1 = make(SurfaceId::Picture1);
    m_picEan = make(SurfaceId::picEan);
    // As the window sets it: the code-set display fills its cells.
    m_picEan->setFillSolid(true);
    m_picUPC = make(SurfaceId::picUPC);
    m_picUPCy = make(SurfaceId::picUPCy);
    m_picUPCy->setVisible(false);
    m_picSymbol = make(SurfaceId::picSymbol);
    // The font list sets the family of these three, as the window's does.
    if (!labelFont.isEmpty())
        for (draw::Surface* s : {m_picture1.get(), m_picUPC.get(), m_picEan.get(), m_picSymbol.get()})
            s->setFontName(labelFont);
}

SymbolSurfaces::~SymbolSurfaces() = default;

ean::QuietZone quietZoneOf(Own own)
{
    switch (own) {
    case Own::Ean13:
    case Own::Jan13:
    case Own::Isbn: return ean::quietZone(ean::EanForm::Ean13);
    case Own::Ean8: return ean::quietZone(ean::EanForm::Ean8);
    case Own::UpcA: return ean::kUpcAQuietZone;
    default: return {linear::kQuietZone, linear::kQuietZone};
    }
}

SymbolResult drawSymbol(SymbolSurfaces& surfaces, Own own, const QString& data, const linear::Options& asked)
{
    const ean::QuietZone quiet = quietZoneOf(own);
    if (data.isEmpty())
        return {nullptr, errors::refusedData(kNoData)};
    if (data.size() > kMaxDataLength)
        return {nullptr, errors::refusedData(dataTooLongMessage())};
    ensureTahoma();
    const linear::Options o = settleOptions(own, asked).options;
    const qsizetype n = data.size();
    const bool digits = ean::isDigits(data);

    auto linearResult = [&](std::optional<double> width) -> SymbolResult {
        // The renderers describe a symbol by its label, which is what a decoder reads.
        const QString description = surfaces.Picture1().description();
        if (!width)
            return {nullptr, errors::refusedData(description)};
        return {&surfaces.Picture1(), {}, description, quiet.left, quiet.right};
    };
    auto eanResult = [&](ean::EanForm form) -> SymbolResult {
        if (!ean::eanComplete(form, data))
            return {nullptr, errors::refusedData(ean::eanHint(form))};
        const QString code = *ean::completeCode(data);
        ean::DrawEan(surfaces.picEan(), code);
        return {&surfaces.picEan(), {}, code, quiet.left, quiet.right};
    };

    switch (own) {
    case Own::Code39: return linearResult(linear::DrawCode39(surfaces.Picture1(), data, o));
    case Own::Interleaved2of5: return linearResult(linear::DrawInterleaved2of5(surfaces.Picture1(), data, o));
    case Own::Code128: return linearResult(linear::DrawCode128(surfaces.Picture1(), data, o));
    case Own::Codabar: return linearResult(linear::DrawCodabar(surfaces.Picture1(), data, o));
    case Own::Ean13: return eanResult(ean::EanForm::Ean13);
    case Own::Jan13: return eanResult(ean::EanForm::Jan13);
    case Own::Isbn: return eanResult(ean::EanForm::Isbn);
    case Own::Ean8: return eanResult(ean::EanForm::Ean8);
    case Own::UpcA: {
        // Eleven characters with a non-digit leave the window's picture as it
        // was; there is no earlier symbol here, so the hint says what to type.
        if (n != 11 || !digits)
            return {nullptr, errors::refusedData(QStringLiteral("Enter 11 digit number for UPC-A"))};
        // The sample number is never empty here, so UPCCode has nothing to complain of.
        modUPC::UpcForm form{.picUPC = surfaces.picUPC(), .picUPCy = surfaces.picUPCy()};
        const QString number = withUPCCheckDigit(data);
        modUPC::UPCCode(number, form);
        return {&surfaces.picUPC(), {}, number, quiet.left, quiet.right};
    }
    case Own::None: break;
    }
    return {nullptr, errors::refusedData(kNoData)};
}

SymbolResult drawSymbol(SymbolSurfaces& surfaces, const zint::Kind& kind, const QString& data,
                        const zint::Options& options)
{
    if (data.isEmpty())
        return {nullptr, errors::refusedData(kNoData)};
    if (data.size() > kMaxDataLength)
        return {nullptr, errors::refusedData(dataTooLongMessage())};
    // A symbol of modules alone has no text: its command need not read the fonts.
    if (!zint::drawnFromBitmap(kind))
        ensureTahoma();
    const errors::Result<zint::Drawn> drawn = zint::draw(surfaces.picSymbol(), kind, data, options);
    if (!drawn)
        return {nullptr, drawn.error()};
    return {&surfaces.picSymbol(), {}, drawn->reading};
}

formats::ExportSettings forSymbol(const SymbolResult& symbol, formats::ExportSettings settings)
{
    settings.shape.quietLeft = symbol.quietLeft;
    settings.shape.quietRight = symbol.quietRight;
    return settings;
}

errors::Result<CheckedFile> encodeChecked(const SymbolResult& symbol, const formats::ExportSettings& asked,
                                          const ReadBack& readBack, bool refuseUnread)
{
    const formats::ExportSettings settings = forSymbol(symbol, asked);
    const bool pixels = !formats::isVector(settings.format);
    // A vector file is read back from a picture of it fine enough to show its
    // modules; one too large to draw is still written, with the reason it was not read.
    const formats::ExportSettings read =
        readBack && !pixels ? formats::readBackSettings(*symbol.surface, settings) : settings;
    const formats::Rendered picture =
        readBack || pixels ? formats::render(*symbol.surface, read) : formats::Rendered{};
    if (pixels && !picture.ok())
        return *picture.error;
    QString unread;
    if (!picture.ok())
        unread = QStringLiteral("Not read back: %1").arg(picture.error->text);
    else if (readBack)
        unread = readBack(picture.image, symbol.reading);
    if (!unread.isEmpty() && refuseUnread)
        return errors::Error{errors::Error::Kind::NotChecked, unread, {}};
    formats::Encoded file = pixels ? formats::encodePicture(picture.image, settings.format)
                                   : formats::encode(*symbol.surface, settings);
    if (!file.ok())
        return *file.error;
    return CheckedFile{std::move(file.bytes), std::move(unread)};
}

} // namespace jobs
