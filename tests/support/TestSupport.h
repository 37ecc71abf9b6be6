#pragma once

#include <QImage>
#include <QProcessEnvironment>
#include <QStringList>

#include <ZXing/BarcodeFormat.h>
#include <ZXing/Result.h>

#include <csignal>
#include <string>
#include <vector>

#include <sys/resource.h>

namespace testing {

// How the scanner is set beyond its one symbology; it always tries harder.
struct ScanSettings {
    // Nearest-neighbour enlargement, so that each module is this many pixels
    // (pictures that already have several pixels a module keep 1).
    int scale = 1;
    bool addOns = false; // EAN/UPC add-ons read with their symbol: "4006381333931 12"
    bool rotated = true; // also looks for the symbol turned
    bool pure = false;   // the picture is the symbol alone (how MaxiCode is read)
    bool fullAscii = false; // Code 39's shift pairs read as the ASCII they stand for
};

// What ZXing-cpp makes of the picture on white paper with a quiet zone around
// it, a transparent background read as the paper.
ZXing::Result scanFramed(const QImage& image, ZXing::BarcodeFormat format, const ScanSettings& settings);

// What a scanner reads from the image, "<no symbol>" when nothing: scaled so
// that each module is `scale` pixels.
std::string decode(const QImage& image, ZXing::BarcodeFormat format, int scale = 3);

// Same size and the same colour at every pixel, whatever the two formats.
bool samePixels(const QImage& a, const QImage& b);

// x of every dark pixel in one row.
std::vector<int> darkColumns(const QImage& image, int row);
// First and last dark row of a column, or {-1, -1} when it has none.
std::pair<int, int> darkRows(const QImage& image, int x);
bool isDark(QRgb pixel);
// Whether every edge of `got` lies within a pixel of the same edge of `want`,
// as two renderings of one drawing agree when each rounds its own edges; and
// the failure message naming both as "left,top to right,bottom".
bool edgesWithinAPixel(const QRect& got, const QRect& want);
QString corners(const QRect& box);

// True when any pixel in the rectangle is dark.
bool anyDark(const QImage& image, const QRect& area);

// A file's bytes; empty when it cannot be read.
QByteArray readAll(const QString& path);
// Writes the whole file; false when it could not.
bool writeFile(const QString& path, const QByteArray& bytes);

// Every write beyond a few bytes fails, as on a full disk.
class TinyFileLimit {
  public:
    TinyFileLimit()
    {
        std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &m_saved);
        rlimit tiny = m_saved;
        tiny.rlim_cur = 64;
        setrlimit(RLIMIT_FSIZE, &tiny);
    }
    ~TinyFileLimit() { setrlimit(RLIMIT_FSIZE, &m_saved); }
    TinyFileLimit(const TinyFileLimit&) = delete;
    TinyFileLimit& operator=(const TinyFileLimit&) = delete;

  private:
    rlimit m_saved{};
};

// The environment of the program as a user's shell runs it for a command:
// this process's, without a display of any kind.
QProcessEnvironment withoutDisplay();

} // namespace testing
