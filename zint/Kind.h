#pragma once

// A row of the kinds table (zint/Symbols.h): which symbology, as every path
// names it. Apart from the table so that code which only reads a row (the
// scan check) needs neither libzint nor the table.

namespace zintsym {

// As users look for them.
enum class Group { Linear, Retail, Gs1, TwoD, Postal, Other };

struct Kind {
    int id;            // libzint's BARCODE_* number
    const char* name;  // for the command line: "qr", "datamatrix", "gs1-128", ...
    const char* title; // for people: "QR Code", "Data Matrix", "GS1-128", ...
    Group group;
    const char* description; // one line: what it is for
    const char* data;        // one line: the data it takes
    unsigned options;        // zint/Symbols.h's Option bits
    // ZXing-cpp's BarcodeFormat name that reads it, or nullptr; "Code39Extended"
    // is Code 39 read in its full-ASCII mode.
    const char* decoder;
};

} // namespace zintsym
