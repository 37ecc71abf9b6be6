#pragma once

// A row of the kinds table (zint/Symbols.h): which symbology, as every path
// names it. Apart from the table so that code which only reads a row (the
// scan check) needs neither libzint nor the table.

namespace zint {

// As users look for them.
enum class Group { Linear, Retail, Gs1, TwoD, Postal, Other };

// Which of the main window's own encoders draws a symbology the window has;
// None for every other, which libzint alone draws. In the order of the
// window's buttons (EAN-8, which has none, last), which --list-types keeps.
enum class Own : unsigned char {
    Code39,
    Interleaved2of5,
    Code128,
    Codabar,
    Ean13,
    Jan13,
    Isbn,
    UpcA,
    Ean8,
    None
};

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
    // The main window's encoder of it, which draws it wherever the window's
    // symbology is asked for, unless jobs::LibraryChoice asks for libzint's
    // drawing (an add-on, the standard's proportions, the All Symbologies
    // window, EAN-8 by its name on the command line).
    Own own = Own::None;
    bool button = false; // the main window has a button for it
};

} // namespace zint
