#pragma once

#include <functional>

#include "formats/Export.h"
#include "jobs/SymbolJob.h"
#include "verify/ScanCheck.h"

namespace draw {
class Surface;
}

namespace verify {

// What a decoder makes of an export as it was written: the picture drawn again
// at the export's whole pixels per module in its colours, for a vector file at
// the resolution in `settings.dpi` or the finer one its modules need
// (formats::readBackSettings), for a printed page at the printer's. A
// transparent background is read on white paper. The window and the command
// line warn with it after a file or a page is written; only --verify refuses
// a file that does not read back. A kind no decoder reads is not drawn again:
// the verdict says it was not checked.
Verdict checkExport(const draw::Surface& surface, const formats::ExportSettings& settings,
                    const zint::Kind& kind, const Context& context);
// The same check of a picture formats::render() already made.
Verdict checkRendered(const QImage& picture, const zint::Kind& kind, const Context& context);

// A batch's check of each line's picture against what the line should read
// as: why it does not read, or nothing when it does. None (an empty function)
// where no decoder reads the kind: its files are written unread, and the
// caller says so with Verdict::notChecked rather than count them read or
// refused.
jobs::ReadBack lineCheck(const zint::Kind& kind, bool optimize = false);

} // namespace verify
