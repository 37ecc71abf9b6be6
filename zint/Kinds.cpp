// The table of symbologies: the common ones by hand, under the names users
// know them by, every other one libzint has under a name derived from its own.
#include "zint/Symbols.h"

#include <zint.h>

#include <QHash>
#include <QSet>

#include <algorithm>
#include <deque>
#include <string>
#include <vector>

namespace zint {

namespace {

// Shorthands for option bits that many rows below repeat: kAddon marks the retail kinds that take
// a 2- or 5-digit add-on, and k2D marks the matrix and stacked kinds that take several lines and
// an ECI.
constexpr unsigned kAddon = Addon;
constexpr unsigned k2D = MultiLine | Eci;

// Where the title, description and data are known better than libzint's name.
// A row with a name is a common kind under that short name; without one it is
// listed under the name derived from libzint's.
struct Known {
    int id;
    // A null name tells makeTable to list the row under the name derived from libzint's own, as
    // Compact PDF417's row does.
    const char* name;
    const char* title;
    Group group;
    const char* description;
    const char* data;
    // These defaults let a row end after its data text: no option bits, no decoder to check a
    // scan, no encoder of the main window, and no button.
    unsigned options = 0;
    const char* decoder = nullptr;
    Own own = Own::None;
    bool button = false;
};

// What several kinds take, in the same words for each.
constexpr const char* kCode39Text = "Upper-case letters, digits and - . $ / + % space";
// The shared data text of the DataBar kinds that take a bare GTIN rather than AIs.
constexpr const char* kGtin = "A GTIN: 13 digits, or 14 with the check digit";
// The shared data text of DataBar Expanded and Expanded Stacked, which take AIs in brackets.
constexpr const char* kExpandedAis = "AIs in brackets: [01]09501101530003[3103]001750";
// Its shift pairs read back as the ASCII they stand for; plain Code 39 keeps
// them as they are, since HIBC's "+" flag followed by a letter is no shift.
constexpr const char* kCode39FullAscii = "Code39Extended";

// clang-format off
const Known kKnown[] = {
    // 2D
    {BARCODE_QRCODE, "qr", "QR Code", Group::TwoD, "Square matrix for URLs, text and asset tags, read by phones",
     "Any text, several lines, up to about 2,900 characters", k2D | Ecc | SymbolSize, "QRCode"},
    {BARCODE_MICROQR, "microqr", "Micro QR Code", Group::TwoD, "Smallest QR Code, one finder pattern, for tiny parts",
     "Short text: up to 35 digits or 21 characters", Ecc | SymbolSize, "MicroQRCode"},
    {BARCODE_DATAMATRIX, "datamatrix", "Data Matrix", Group::TwoD, "Square or rectangular matrix for marking parts and documents",
     "Any text, several lines, up to about 1,550 characters", k2D | SymbolSize, "DataMatrix"},
    {BARCODE_AZTEC, "aztec", "Aztec Code", Group::TwoD, "Matrix with a central bullseye, needs no quiet zone; tickets",
     "Any text, several lines, up to about 3,000 characters", k2D | Ecc | SymbolSize, "Aztec"},
    {BARCODE_PDF417, "pdf417", "PDF417", Group::TwoD, "Stacked rows for ID cards, boarding passes and shipping",
     "Any text, several lines, up to about 1,800 characters", k2D | Ecc | SymbolSize, "PDF417"},
    {BARCODE_PDF417COMP, nullptr, "Compact PDF417", Group::TwoD, "PDF417 without its right row indicators, narrower",
     "Any text, several lines", k2D | Ecc | SymbolSize, "PDF417"},
    {BARCODE_MICROPDF417, "micropdf417", "MicroPDF417", Group::TwoD, "Small stacked symbol of one to four columns",
     "Any text, up to about 250 characters", k2D | SymbolSize, nullptr},
    {BARCODE_MAXICODE, "maxicode", "MaxiCode", Group::TwoD, "Fixed-size hexagon matrix used on parcels",
     "Text up to 93 characters", MultiLine | Eci, "MaxiCode"},
    {BARCODE_DOTCODE, "dotcode", "DotCode", Group::TwoD, "Matrix of dots for high-speed ink-jet printing",
     "Any text, several lines", k2D, nullptr},
    {BARCODE_HANXIN, "hanxin", "Han Xin Code", Group::TwoD, "Chinese matrix symbol, strong in Chinese text",
     "Any text, several lines", k2D | Ecc | SymbolSize, nullptr},
    {BARCODE_GRIDMATRIX, "gridmatrix", "Grid Matrix", Group::TwoD, "Chinese matrix symbol of 6 x 6 blocks",
     "Any text, several lines", k2D | Ecc | SymbolSize, nullptr},
    {BARCODE_CODEONE, "codeone", "Code One", Group::TwoD, "Matrix with a central finder bar",
     "Any text, several lines", k2D | SymbolSize, nullptr},
    {BARCODE_ULTRA, "ultracode", "Ultracode", Group::TwoD, "Colour matrix symbol of six colours",
     "Any text, several lines", k2D | Ecc, nullptr},
    {BARCODE_RMQR, "rmqr", "Rectangular Micro QR Code", Group::TwoD, "QR Code in a long, low rectangle",
     "Text up to about 360 characters", k2D | SymbolSize, nullptr},
    {BARCODE_UPNQR, "upnqr", "UPNQR", Group::TwoD, "Slovenian payment QR Code, Latin-2 text",
     "Payment data as the UPN form gives it, up to 411 characters", MultiLine, "QRCode"},
    {BARCODE_CODE16K, "code16k", "Code 16K", Group::TwoD, "Stacked rows of Code 128",
     "Text up to about 77 characters"},
    {BARCODE_CODE49, "code49", "Code 49", Group::TwoD, "Stacked rows, up to 8", "ASCII text up to 81 characters"},
    {BARCODE_CODABLOCKF, "codablockf", "Codablock F", Group::TwoD, "Stacked rows of Code 128",
     "Text up to about 2,700 characters"},
    {BARCODE_AZRUNE, "aztec-rune", "Aztec Runes", Group::TwoD, "An 11 x 11 Aztec bullseye holding one number",
     "A number from 0 to 255"},
    // GS1
    {BARCODE_GS1_128, "gs1-128", "GS1-128", Group::Gs1, "Code 128 carrying GS1 Application Identifiers, on cases and pallets",
     "AIs in brackets: [01]09501101530003[17]261231[10]AB12", Gs1, "Code128"},
    {BARCODE_DBAR_OMN, "databar", "GS1 DataBar", Group::Gs1, "Omnidirectional GS1 DataBar for a GTIN on fresh food",
     kGtin, 0, "DataBar"},
    {BARCODE_DBAR_EXP, "databar-expanded", "GS1 DataBar Expanded", Group::Gs1, "GS1 DataBar with AIs: weight, price, dates",
     kExpandedAis, Gs1, "DataBarExpanded"},
    {BARCODE_DBAR_LTD, "databar-limited", "GS1 DataBar Limited", Group::Gs1, "Small GS1 DataBar for a GTIN beginning 0 or 1",
     "A GTIN: 13 digits beginning 0 or 1, or 14 with the check digit"},
    {BARCODE_DBAR_STK, "databar-stacked", "GS1 DataBar Stacked", Group::Gs1, "GS1 DataBar in two low rows",
     kGtin, 0, "DataBar"},
    {BARCODE_DBAR_OMNSTK, "databar-stacked-omni", "GS1 DataBar Stacked Omnidirectional", Group::Gs1,
     "GS1 DataBar in two tall rows", kGtin, 0, "DataBar"},
    {BARCODE_DBAR_EXPSTK, "databar-expanded-stacked", "GS1 DataBar Expanded Stacked", Group::Gs1,
     "GS1 DataBar Expanded in several rows", kExpandedAis, Gs1, "DataBarExpanded"},
    {BARCODE_EAN14, "ean14", "EAN-14", Group::Gs1, "GS1-128 of a GTIN-14 for outer cases",
     "13 digits, or 14 with the check digit", 0, "Code128"},
    {BARCODE_NVE18, "sscc18", "SSCC-18", Group::Gs1, "GS1-128 of a Serial Shipping Container Code",
     "17 digits, or 18 with the check digit", 0, "Code128"},
    {BARCODE_ITF14, "itf14", "ITF-14", Group::Gs1, "Interleaved 2 of 5 of a GTIN-14 on corrugated cases",
     "13 digits, or 14 with the check digit", 0, "ITF"},
    // Retail
    {BARCODE_EANX, "ean8", "EAN-8", Group::Retail, "Short EAN for small packs",
     "7 digits, or 8 with the check digit; add-on of 2 or 5 digits", kAddon, "EAN8", Own::Ean8, false},
    {BARCODE_UPCE, "upce", "UPC-E", Group::Retail, "Zero-suppressed UPC for small packs",
     "6 or 7 digits (number system 0 or 1), or 8 with the check digit; add-on", kAddon, "UPCE"},
    {BARCODE_EANX, "ean13", "EAN-13", Group::Retail, "Retail product number, with an add-on where needed",
     "12 digits, or 13 with the check digit; add-on of 2 or 5 digits", kAddon, "EAN13", Own::Ean13, true},
    {BARCODE_EANX, "jan13", "JAN-13", Group::Retail, "EAN-13 of Japan, prefix 45 or 49",
     "12 digits beginning 45 or 49, or 13 with the check digit; add-on", kAddon, "EAN13", Own::Jan13, true},
    {BARCODE_UPCA, "upca", "UPC-A", Group::Retail, "North American retail product number",
     "11 digits, or 12 with the check digit; add-on of 2 or 5 digits", kAddon, "UPCA", Own::UpcA, true},
    {BARCODE_ISBNX, "isbn", "ISBN", Group::Retail, "A book's number as an EAN-13 (Bookland), with its price add-on",
     "ISBN-13 or ISBN-10, hyphens allowed: 978-0-306-40615-7; add-on", kAddon, "EAN13", Own::Isbn, true},
    // Linear
    {BARCODE_CODE93, "code93", "Code 93", Group::Linear, "Compact alphanumeric symbol with two check characters",
     "ASCII text", 0, "Code93"},
    {BARCODE_CODE11, "code11", "Code 11", Group::Linear, "Telecom labelling, digits and dashes", "Digits and -"},
    {BARCODE_MSI_PLESSEY, "msi", "MSI Plessey", Group::Linear, "Shelf labels in shops and warehouses", "Digits"},
    {BARCODE_PLESSEY, "plessey", "Plessey", Group::Linear, "Older shelf-label symbol", "Digits and A-F"},
    {BARCODE_TELEPEN, "telepen", "Telepen", Group::Linear, "Libraries and industry, full ASCII", "ASCII text"},
    {BARCODE_TELEPEN_NUM, "telepen-numeric", "Telepen Numeric", Group::Linear, "Telepen in its compact numeric mode",
     "Digits (an odd count gets a leading 0)"},
    {BARCODE_CODE128B, "code128b", "Code 128 (set B only)", Group::Linear, "Code 128 kept to character set B",
     "ASCII text", 0, "Code128"},
    {BARCODE_EXCODE39, "code39-extended", "Code 39 Extended", Group::Linear, "Code 39 of full ASCII by shift pairs",
     "ASCII text", 0, kCode39FullAscii},
    {BARCODE_LOGMARS, "logmars", "LOGMARS", Group::Linear, "Code 39 as the US military marks assets",
     kCode39Text, 0, "Code39"},
    {BARCODE_VIN, "vin", "Vehicle Identification Number", Group::Linear, "A car's VIN as Code 39",
     "17 characters: digits and letters but I, O, Q", 0, "Code39"},
    {BARCODE_CODE32, "code32", "Code 32 (Italian Pharmacode)", Group::Linear, "Italian medicines, Code 39 of base 32",
     "8 digits", 0, "Code39"},
    {BARCODE_PZN, "pzn", "PZN", Group::Linear, "German medicines, Code 39", "7 digits", 0, "Code39"},
    {BARCODE_C25STANDARD, "code2of5", "Standard 2 of 5", Group::Linear, "Industrial 2 of 5, bars only", "Digits"},
    {BARCODE_C25IATA, "iata2of5", "IATA 2 of 5", Group::Linear, "Air cargo 2 of 5", "Digits"},
    {BARCODE_C25LOGIC, "datalogic2of5", "Data Logic 2 of 5", Group::Linear, "Matrix 2 of 5 of Data Logic", "Digits"},
    {BARCODE_C25IND, "industrial2of5", "Industrial 2 of 5", Group::Linear, "2 of 5 with bars and spaces of bars", "Digits"},
    {BARCODE_DPLEIT, "leitcode", "Deutsche Post Leitcode", Group::Postal, "Routing code of Deutsche Post",
     "13 digits", 0, "ITF"},
    {BARCODE_DPIDENT, "identcode", "Deutsche Post Identcode", Group::Postal, "Tracking code of Deutsche Post",
     "11 digits", 0, "ITF"},
    {BARCODE_CHANNEL, "channel", "Channel Code", Group::Linear, "Very short numbers in little space", "Up to 7 digits"},
    {BARCODE_BC412, "bc412", "BC412", Group::Linear, "Semiconductor wafers", "7 to 18 digits and upper-case letters"},
    {BARCODE_DPD, "dpd", "DPD Code", Group::Postal, "Parcel label of DPD", "28 characters as DPD issues them", 0,
     "Code128"},
    // Postal
    {BARCODE_POSTNET, "postnet", "POSTNET", Group::Postal, "Former US ZIP code bars", "5, 9 or 11 digits"},
    {BARCODE_PLANET, "planet", "PLANET", Group::Postal, "Former US mail tracking bars", "11 or 13 digits"},
    {BARCODE_USPS_IMAIL, "usps-imail", "USPS Intelligent Mail", Group::Postal, "US mail 4-state bars",
     "20 digits of tracking code, - and 0, 5, 9 or 11 digits of ZIP"},
    {BARCODE_RM4SCC, "rm4scc", "Royal Mail 4-State", Group::Postal, "UK postcode 4-state bars", "Postcode: letters and digits"},
    {BARCODE_KIX, "kix", "KIX Code", Group::Postal, "Dutch postcode 4-state bars", "Letters and digits"},
    {BARCODE_MAILMARK, "mailmark", "Royal Mail Mailmark", Group::Postal, "UK 4-state Mailmark",
     "22 or 26 characters as Royal Mail issues them"},
    {BARCODE_AUSPOST, "auspost", "Australia Post Standard", Group::Postal, "Australia Post 4-state customer code",
     "8, 13, 16, 18 or 23 characters, the first 8 digits"},
    {BARCODE_AUSREPLY, "ausreply", "Australia Post Reply Paid", Group::Postal, "Australia Post reply paid", "8 digits"},
    {BARCODE_AUSROUTE, "ausroute", "Australia Post Routing", Group::Postal, "Australia Post routing", "8 digits"},
    {BARCODE_AUSREDIRECT, "ausredirect", "Australia Post Redirection", Group::Postal, "Australia Post redirection",
     "8 digits"},
    {BARCODE_JAPANPOST, "japanpost", "Japan Post", Group::Postal, "Japanese postal 4-state bars",
     "Postcode and address digits, letters and -"},
    {BARCODE_KOREAPOST, "koreapost", "Korea Post", Group::Postal, "Korean postal code", "6 digits"},
    {BARCODE_CEPNET, "cepnet", "CEPNet", Group::Postal, "Brazilian postal code bars", "8 digits"},
    {BARCODE_FIM, "fim", "Facing Identification Mark", Group::Postal, "US mail facing mark", "One letter: A, B, C or D"},
    {BARCODE_DAFT, "daft", "DAFT Code", Group::Postal, "4-state bars written as letters",
     "The letters D, A, F and T, one a bar"},
    // Other
    {BARCODE_FLAT, "flattermarken", "Flattermarken", Group::Other, "Marks that keep printed sheets in order", "Digits"},
    {BARCODE_PHARMA, "pharmacode", "Pharmacode", Group::Other, "Laetus pharmacode on packaging", "A number from 3 to 131070"},
    {BARCODE_PHARMA_TWO, "pharmacode-two-track", "Pharmacode Two-Track", Group::Other, "Two-track pharmacode",
     "A number from 4 to 64570080"},
};

// The health-industry (HIBC) forms of symbologies: "HIBC Code 128", used for
// health-industry labelling as Code 128, takes what Code 39 takes.
struct Hibc {
    // makeTable turns each row into a full Kind. Its title is "HIBC " plus `of`, its description
    // names `of`, its group is Other, and its data text is Code 39's.
    int id;
    const char* name;
    const char* of; // the symbology's own title
    // This row's own option bits. They are not the carrier's, so a size or level is offered only
    // where the row sets it.
    unsigned options = 0;
    const char* decoder = nullptr; // the carrier's, which reads the HIBC text with its flag and check character
};

// Rows without a decoder get nullptr. makeTable passes that on, so those kinds name no reader.
const Hibc kHibc[] = {
    {BARCODE_HIBC_128, "hibc-code128", "Code 128", 0, "Code128"},
    {BARCODE_HIBC_39, "hibc-code39", "Code 39", 0, "Code39"},
    {BARCODE_HIBC_DM, "hibc-datamatrix", "Data Matrix", SymbolSize, "DataMatrix"},
    {BARCODE_HIBC_QR, "hibc-qr", "QR Code", Ecc | SymbolSize, "QRCode"},
    {BARCODE_HIBC_PDF, "hibc-pdf417", "PDF417", Ecc | SymbolSize, "PDF417"},
    // No decoder here reads MicroPDF417, and Codablock F only in part.
    {BARCODE_HIBC_MICPDF, "hibc-micropdf417", "MicroPDF417", SymbolSize},
    {BARCODE_HIBC_BLOCKF, "hibc-codablockf", "Codablock F"},
    {BARCODE_HIBC_AZTEC, "hibc-aztec", "Aztec Code", Ecc | SymbolSize, "Aztec"},
};

// The same symbology with GS1 data, under names of their own.
const Known kGs1Twins[] = {
    {BARCODE_DATAMATRIX, "gs1-datamatrix", "GS1 DataMatrix", Group::Gs1, "Data Matrix carrying GS1 AIs, on healthcare and parts",
     "AIs in brackets: [01]09501101530003[17]261231[10]AB12", Gs1 | SymbolSize, "DataMatrix"},
    {BARCODE_QRCODE, "gs1-qr", "GS1 QR Code", Group::Gs1, "QR Code carrying GS1 AIs",
     "AIs in brackets: [01]09501101530003[17]261231", Gs1 | Ecc | SymbolSize, "QRCode"},
    {BARCODE_AZTEC, "gs1-aztec", "GS1 Aztec Code", Group::Gs1, "Aztec Code carrying GS1 AIs",
     "AIs in brackets: [01]09501101530003[17]261231", Gs1 | Ecc | SymbolSize, "Aztec"},
    {BARCODE_DOTCODE, "gs1-dotcode", "GS1 DotCode", Group::Gs1, "DotCode carrying GS1 AIs",
     "AIs in brackets: [01]09501101530003[17]261231", Gs1, nullptr},
};
// clang-format on

// Composite symbols: a linear symbol with a 2D part above it.
const std::pair<int, const char*> kCompositeTitles[] = {
    {BARCODE_EANX_CC, "EAN Composite"},
    {BARCODE_GS1_128_CC, "GS1-128 Composite"},
    {BARCODE_DBAR_OMN_CC, "GS1 DataBar Composite"},
    {BARCODE_DBAR_LTD_CC, "GS1 DataBar Limited Composite"},
    {BARCODE_DBAR_EXP_CC, "GS1 DataBar Expanded Composite"},
    {BARCODE_UPCA_CC, "UPC-A Composite"},
    {BARCODE_UPCE_CC, "UPC-E Composite"},
    {BARCODE_DBAR_STK_CC, "GS1 DataBar Stacked Composite"},
    {BARCODE_DBAR_OMNSTK_CC, "GS1 DataBar Stacked Omnidirectional Composite"},
    {BARCODE_DBAR_EXPSTK_CC, "GS1 DataBar Expanded Stacked Composite"},
};

// The main window's own four, which its encoders draw and libzint draws too,
// so that the All Symbologies window finds every symbology the program draws.
// Under the window's names: the command line and the main window keep their
// own encoders for those names, and no name of libzint's leads here.
// clang-format off
const Known kWindowsTwins[] = {
    {BARCODE_CODE39, "code39", "Code 39", Group::Linear, "Alphanumeric symbol of industry, health and defence; "
     "the main window's too", kCode39Text, 0, "Code39", Own::Code39, true},
    {BARCODE_CODE128, "code128", "Code 128", Group::Linear, "Compact full-ASCII symbol for shipping and logistics; "
     "the main window's too", "ASCII text", 0, "Code128", Own::Code128, true},
    {BARCODE_CODABAR, "codabar", "Codabar", Group::Linear, "Libraries, blood banks and photo labs; the main "
     "window's too", "Digits and - $ : / . +, within start and stop letters A to D where printed: A31234000123456B",
     0, "Codabar", Own::Codabar, true},
    {BARCODE_C25INTER, "itf", "Interleaved 2 of 5", Group::Linear, "Digits in pairs, on cartons and in warehouses; "
     "the main window's too", "Digits (an odd count gets a leading 0)", 0, "ITF", Own::Interleaved2of5, true},
};
// clang-format on

// Two ids that check what the user gives rather than add a check digit;
// the plain ones take both, so these add nothing.
constexpr int kDuplicates[] = {BARCODE_EANX_CHK, BARCODE_UPCA_CHK, BARCODE_UPCE_CHK};

// Asks libzint for its constant's name, such as "BARCODE_GS1_128", then lowercases it, strips the
// 8-character "barcode_" prefix and turns underscores into hyphens, giving "gs1-128". It returns
// an empty string when libzint does not know the id, and callers take that to mean there is no
// name.
QString derivedName(int id)
{
    // The buffer is zero-filled and holds 32 characters. libzint writes the name into it.
    char name[32] = {};
    if (ZBarcode_BarcodeName(id, name) != 0)
        return {};
    QString n = QString::fromLatin1(name).toLower();
    if (n.startsWith(QLatin1String("barcode_")))
        n.remove(0, 8);
    return n.replace(u'_', u'-');
}

// Used only for the kinds found by scanning libzint's ids: composites are listed under GS1, and
// every other such kind under Other.
Group groupOf(int id)
{
    if (ZBarcode_Cap(id, ZINT_CAP_COMPOSITE))
        return Group::Gs1;
    return Group::Other;
}

// The kinds, and the name lookups into them. The lookups hold pointers into `kinds`, so `kinds`
// must not grow or be re-sorted once they are filled.
struct Table {
    std::vector<Kind> kinds;
    QHash<QString, const Kind*> byName;
    // By nameKey() of each of those names, where only one kind has it.
    QHash<QString, const Kind*> byKey;
    // A deque is used because adding to either end leaves earlier elements where they are. Each
    // c_str() handed out by keep() therefore stays valid while the table lives; a vector could
    // move them on growth.
    std::deque<std::string> strings; // what the derived names and titles point into
};

// Copies the text, as UTF-8, into the table's own storage. It returns a pointer that lives as long
// as the table, so Kind's plain const char* fields can point at text built at run time.
const char* keep(Table& table, const QString& text)
{
    return table.strings.emplace_back(text.toStdString()).c_str();
}

// Builds rows in a set order: the hand-described kinds, the main window's four, the HIBC forms,
// the GS1 twins, and then every other id libzint accepts. `described` records the ids already
// covered, so the final scan does not list them a second time.
Table makeTable()
{
    Table table;
    std::vector<int> described;
    const auto add = [&table](const Known& k) {
        table.kinds.push_back(
            {k.id, k.name, k.title, k.group, k.description, k.data, k.options, k.decoder, k.own, k.button});
    };
    for (const Known& k : kKnown)
        if (ZBarcode_ValidID(k.id)) {
            // A copy, so that a nameless row can take its derived name; BARCODE_PDF417COMP becomes
            // "pdf417comp".
            Known named = k;
            if (!named.name)
                named.name = keep(table, derivedName(k.id));
            add(named);
            // GS1 twins are not recorded here. Their ids are the plain symbologies' ids, which the
            // earlier loops have already recorded.
            described.push_back(k.id);
        }
    for (const Known& k : kWindowsTwins)
        if (ZBarcode_ValidID(k.id)) {
            add(k);
            described.push_back(k.id);
        }
    for (const Hibc& h : kHibc)
        if (ZBarcode_ValidID(h.id)) {
            const QString of = QString::fromLatin1(h.of);
            add({h.id, h.name, keep(table, QStringLiteral("HIBC ") + of), Group::Other,
                 keep(table, QStringLiteral("Health-industry labelling as ") + of), kCode39Text, h.options,
                 h.decoder});
            described.push_back(h.id);
        }
    for (const Known& k : kGs1Twins)
        if (ZBarcode_ValidID(k.id))
            add(k);
    // Whatever else the installed libzint has, composite symbols among them.
    for (int id = 1; id <= 255; ++id) {
        // std::ranges::count serves as "contains" here. Ids already described, and the
        // check-digit-checking duplicates, are left out.
        if (!ZBarcode_ValidID(id) || std::ranges::count(described, id) || std::ranges::count(kDuplicates, id))
            continue;
        const QString name = derivedName(id);
        if (name.isEmpty())
            continue;
        const bool composite = ZBarcode_Cap(id, ZINT_CAP_COMPOSITE) != 0;
        // The default title is the name in upper case with spaces for hyphens. A row in
        // kCompositeTitles replaces it, so "gs1-128-cc" is titled "GS1-128 Composite" and not "GS1
        // 128 CC".
        QString title = name.toUpper();
        title.replace(u'-', u' ');
        for (const auto& [compositeId, compositeTitle] : kCompositeTitles)
            if (compositeId == id)
                title = QString::fromLatin1(compositeTitle);
        // Composites take GS1 data, so they get the Gs1 bit. Ids that libzint reports as
        // extendable get the Addon bit.
        unsigned options = 0;
        if (composite)
            options |= Gs1;
        if (ZBarcode_Cap(id, ZINT_CAP_EXTENDABLE))
            options |= Addon;
        // A scanned kind gets generic description and data texts chosen by whether it is a
        // composite. It also gets no decoder.
        table.kinds.push_back(
            {id, keep(table, name), keep(table, title), groupOf(id),
             composite ? "A linear symbol with a 2D composite part above it, for GS1 data"
                       : "A symbology of the libzint library",
             composite ? "The linear part's data, then |, then the composite part's AIs in brackets"
                       : "Text as the symbology allows; a wrong character is named",
             options, nullptr});
    }
    // Sorts by group in the order Group declares (Linear, Retail, GS1, 2D, Postal, Other), then by
    // title ignoring case. Because the sort is stable, rows with equal keys keep the order in
    // which they were added.
    std::ranges::stable_sort(table.kinds, [](const Kind& a, const Kind& b) {
        if (a.group != b.group)
            return a.group < b.group;
        return QString::fromUtf8(a.title).compare(QString::fromUtf8(b.title), Qt::CaseInsensitive) < 0;
    });
    // byName is filled only after the sort, because sorting moves the Kinds and would leave
    // earlier pointers dangling. Each kind is found by its lower-cased name and by its lower-cased
    // title. Where two kinds share a key, the one later in sorted order replaces the earlier.
    for (const Kind& kind : table.kinds) {
        table.byName.insert(QString::fromLatin1(kind.name).toLower(), &kind);
        table.byName.insert(QString::fromLatin1(kind.title).toLower(), &kind);
    }
    // libzint's own names of the common ones, as a user of its tools types them.
    for (const Kind& kind : table.kinds) {
        // Skips the GS1 twins, so that a name like "datamatrix" stays with the plain symbology.
        // GS1-128 and the two DataBar Expanded kinds are exempt because they are the only form of
        // their id. Scanned composites also meet this test and are skipped, but their derived name
        // is already their own name in byName.
        if (kind.options & Gs1 && kind.group == Group::Gs1 && kind.id != BARCODE_GS1_128 &&
            kind.id != BARCODE_DBAR_EXP && kind.id != BARCODE_DBAR_EXPSTK)
            continue; // a GS1 twin: the plain symbology owns the derived name
        // EAN-8, EAN-13 and JAN-13 share BARCODE_EANX. Only the EAN-13 row takes libzint's name
        // for that id.
        if (kind.id == BARCODE_EANX && QLatin1String(kind.name) != QLatin1String("ean13"))
            continue;
        // libzint's names for the main window's four are not added. The command line keeps its own
        // encoders for those names.
        if (std::ranges::any_of(kWindowsTwins, [&](const Known& twin) { return twin.id == kind.id; }))
            continue;
        const QString derived = derivedName(kind.id);
        // A derived name is added only when no name or title already holds it, so a hand-chosen
        // name is never taken over.
        if (!derived.isEmpty() && !table.byName.contains(derived))
            table.byName.insert(derived, &kind);
    }
    // Builds the loose lookup. Each byName key is reduced by nameKey, and a key that two different
    // kinds reach is marked as shared. One kind reached by several names, such as "gs1-128" and
    // "gs1 128", both "gs1128", is fine.
    QSet<QString> shared;
    for (auto it = table.byName.cbegin(); it != table.byName.cend(); ++it) {
        const QString key = nameKey(it.key());
        const Kind* other = table.byKey.value(key, nullptr);
        if (other && other != it.value())
            shared.insert(key);
        table.byKey.insert(key, it.value());
    }
    // Shared keys are removed rather than left to the last kind inserted, so a loose spelling
    // never picks one of two kinds by hash order.
    for (const QString& key : shared)
        table.byKey.remove(key);
    return table;
}

// Built once, on first use. Since C++11 the initialisation of a function-local static runs only
// once even when several threads call it.
const Table& table()
{
    static const Table t = makeTable();
    return t;
}

} // namespace

QString groupTitle(Group group)
{
    switch (group) {
    case Group::Linear: return QStringLiteral("Linear");
    case Group::Retail: return QStringLiteral("Retail");
    case Group::Gs1: return QStringLiteral("GS1");
    case Group::TwoD: return QStringLiteral("2D");
    case Group::Postal: return QStringLiteral("Postal");
    case Group::Other: return QStringLiteral("Other");
    }
    // Reached only by a value outside the enum's six. It gives an empty title.
    return {};
}

std::span<const Kind> kinds()
{
    return table().kinds;
}

// Keeps only letters and digits, lower-cased. "Code 39", "code-39" and "CODE_39" all give
// "code39", and a name with neither gives an empty key.
QString nameKey(QStringView name)
{
    QString key;
    key.reserve(name.size());
    for (const QChar c : name)
        if (c.isLetterOrNumber())
            key += c.toLower();
    return key;
}

// An exact lookup comes first, on the name trimmed and lower-cased. Only when that fails is the
// loose key tried. A name with no letter or digit finds nothing, rather than whatever an empty key
// might hold.
const Kind* kindNamed(QStringView name)
{
    if (const Kind* exact = table().byName.value(name.toString().trimmed().toLower(), nullptr))
        return exact;
    const QString key = nameKey(name);
    return key.isEmpty() ? nullptr : table().byKey.value(key, nullptr);
}

// The smallest bar height the GS1 rules allow for the DataBar kinds, counted in modules. `rows`
// matters only to Expanded Stacked.
LeastBars leastBars(const Kind& kind, int rows)
{
    // GS1 General Specifications, 5.5.1: rows of 33 modules (Omnidirectional),
    // 10 (Limited), 34 (Expanded); Stacked 5 and 7 with a one-module
    // separator, Stacked Omnidirectional and Expanded Stacked rows apart by
    // a three-module separator.
    const auto modules = [](int count, const QString& text) {
        return LeastBars{HeightRule::Modules, count, text};
    };
    switch (kind.id) {
    case BARCODE_DBAR_OMN: return modules(33, QStringLiteral("33 modules"));
    case BARCODE_DBAR_LTD: return modules(10, QStringLiteral("10 modules"));
    case BARCODE_DBAR_EXP: return modules(34, QStringLiteral("34 modules"));
    case BARCODE_DBAR_STK:
        // 5 + 1 + 7 = 13 modules in all.
        return modules(13, QStringLiteral("rows of 5 and 7 modules with a separator, 13 modules"));
    case BARCODE_DBAR_OMNSTK:
        // 33 + 3 + 33 = 69 modules in all.
        return modules(69, QStringLiteral("two rows of 33 modules with a separator, 69 modules"));
    case BARCODE_DBAR_EXPSTK: {
        // A rows value of zero or below is taken as one row.
        const int n = std::max(1, rows);
        // Each row is 34 modules, with a 3-module separator between rows. For 3 rows that is 34 ×
        // 3 + 3 × 2 = 108.
        const int whole = 34 * n + 3 * (n - 1);
        return modules(whole,
                       QStringLiteral("%1 rows of 34 modules with separators, %2 modules").arg(n).arg(whole));
    }
    case BARCODE_FLAT:
    // These two say outright that no least height is known. Every id not listed falls to the
    // default-constructed result below.
    case BARCODE_PHARMA_TWO: return {HeightRule::NoneKnown, 0, {}};
    default: return {};
    }
}

} // namespace zint
