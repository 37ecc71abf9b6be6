// The scan check of the window: after each redraw, the image that Copy and File
// Save would hand out goes to the decoder, with what it should read as.
#include "app/BarcodeGenerator.h"
#include "ean/UpcCheck.h"

#include "handout/ScanMark.h"
#include "linear/Codabar.h"
#include "linear/Code128.h"
#include "linear/Code39.h"
#include "linear/Interleaved2of5.h"

#include <QCheckBox>
#include <QLineEdit>

namespace {

// What the window's own linear encoder of the row makes of the input, the
// label included; none for a row that Picture1 does not draw.
std::optional<linear::LinearSymbol> linearSymbol(const zint::Kind& kind, const QString& input, bool addCheck)
{
    switch (kind.own) {
    case zint::Own::Code39: return linear::encodeCode39(input, addCheck);
    case zint::Own::Interleaved2of5: return linear::encodeInterleaved2of5(input, addCheck);
    case zint::Own::Code128: return linear::encodeCode128(input);
    case zint::Own::Codabar: return linear::encodeCodabar(input);
    default: return std::nullopt;
    }
}

} // namespace

std::optional<verify::Request> BarcodeGenerator::scanRequest() const
{
    std::optional<verify::Request> request = shownSymbol();
    if (request)
        request->image = selectedSurface().Image();
    return request;
}

bool BarcodeGenerator::symbolShown() const
{
    return shownSymbol().has_value();
}

std::optional<verify::Request> BarcodeGenerator::shownSymbol() const
{
    const QString input = Text1->text();
    // No symbol on view: nothing typed, or a hint in place of the EAN or UPC-A picture.
    if (input.isEmpty() || pendingHint())
        return std::nullopt;
    const draw::Surface& surface = selectedSurface();
    const zint::Kind& selected = selectedSymbology();
    verify::Request request;
    request.context.optimize = Check1[0]->isChecked();
    if (&surface == &picUPC()) {
        request.kind = &selected;
        request.context.expected = withUPCCheckDigit(input);
    } else if (&surface == &picEan()) {
        // JAN-13 and ISBN are EAN-13 to a scanner; the digits typed decide
        // whether the picture holds an EAN-8 or an EAN-13.
        const QString code = EanText->text();
        request.kind = &jobs::kindOf(code.size() == 8 ? zint::Own::Ean8 : zint::Own::Ean13);
        request.context.expected = code;
    } else {
        const std::optional<linear::LinearSymbol> symbol =
            linearSymbol(selected, input, Check1[2]->isChecked());
        // The picture shows a message, not a symbol.
        if (!symbol || !symbol->valid())
            return std::nullopt;
        request.kind = &selected;
        request.context.expected = symbol->label();
    }
    return request;
}

// Runs on every keystroke, so it only hands the work over: the picture is
// copied, and a message in place of a symbol found, once typing pauses.
void BarcodeGenerator::checkScan()
{
    updateSymbolActions();
    if (Text1->text().isEmpty() || pendingHint()) {
        scanMark->clear();
        return;
    }
    scanMark->check([this] { return scanRequest(); }, pictureBox(selectedSurface()));
}
