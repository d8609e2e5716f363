#pragma once

#include <QStringList>

namespace velmo::host {

// `velmo --export-poster SLUG [--locale CODE] [--preset 16:9|3:4|9:16]
// [--template NAME] [--phonetic on|off] [--codes on|off] [--out FILE]`:
// renders a share poster offscreen through the dialog's own code, writes the
// PNG, prints its path and exits.

// True when argv asks for a poster; call before the application object exists
// (a poster needs no display, so the offscreen platform is chosen then).
bool preparePosterExport(int argc, char* argv[]);
// Runs the export; the process's exit code (0 on success, non-zero with one
// line on stderr otherwise).
int runPosterExport(const QStringList& arguments);

} // namespace velmo::host
