#pragma once

#include "zint/Kind.h"

#include <QImage>
#include <QMetaType>
#include <QString>

namespace verify {

// What the explanation of a failure may need beyond the image.
struct Context {
    // The data the symbol should read as, as a decoder returns it (check
    // character included, start and stop characters left out); empty when
    // unknown, and then any reading counts.
    QString expected;
    // The data as people read it, where a decoder returns it otherwise (GS1
    // data with its AIs in parentheses): what the verdict says was read when
    // it reads as expected. Empty to say the decoder's text.
    QString shown;
    // "Optimize for Printing" was on when the symbol was drawn.
    bool optimize = false;
    // Output dots per module where the image is bound for a device (a printer
    // page); 0 when the image itself is what is handed out.
    double dotsPerModule = 0;
};

struct Verdict {
    enum class Outcome {
        Read,    // the decoder read the expected data
        Misread, // the decoder read something else
        NotRead, // the decoder found no symbol
        // No decoder reads the symbology, or the decoder cannot check this
        // symbol (its reason says why): neither read nor a failure, never
        // counted as either.
        NotChecked,
    };
    Outcome outcome = Outcome::NotRead;
    QString text;   // what the decoder read; empty when it read nothing
    QString reason; // why it did not read as expected, where that is known
    QString symbology; // the symbology's title where no decoder reads it

    static Verdict notChecked(const QString& title);
    bool checked() const { return outcome != Outcome::NotChecked; }

    bool reads() const { return outcome == Outcome::Read; }
    // One line for a status area or a warning: what the decoder said.
    QString headline() const;
    // The headline with the reason, for a tooltip or a message.
    QString details() const;
};

// One picture to check and what it should read as.
struct Request {
    const zint::Kind* kind = nullptr; // the symbology it should be
    QImage image;
    Context context;
};

// Decodes the image as a scanner would meet it on paper: enlarged by whole
// pixels (never smoothed, so every bar keeps its width ratio), framed by its own
// background colour as a quiet zone, read by ZXing-cpp restricted to the kind's
// decoder (JAN-13 and ISBN are EAN-13 symbols); EAN/UPC add-ons are read with
// the symbol. With no decoder for the kind, the verdict says so and nothing is
// read. Never throws; an empty image reads as nothing.
Verdict check(const zint::Kind& kind, const QImage& image, const Context& context);
Verdict check(const Request& request);

// How many pictures have needed the decoder's harder search so far: a picture
// a quick read confirms never does. For tests and measurements.
quint64 closerLooks();

// The symbol contrast of the image: lightest minus darkest grey level, as a
// fraction of the full range (0 to 1). Print-quality grading fails a symbol
// below 0.2.
double symbolContrast(const QImage& image);
inline constexpr double kMinimumContrast = 0.2;

} // namespace verify

Q_DECLARE_METATYPE(verify::Verdict)
