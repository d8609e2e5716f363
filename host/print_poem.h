#pragma once

namespace velmo::host {

// velmo --print-poem SLUG [--locale CODE]: prints as JSON what the reading screen
// shows for a poem, without opening a window. Returns the process exit code.
bool wantsPrintPoem(int argc, char* argv[]);
int runPrintPoem(int argc, char* argv[]);

} // namespace velmo::host
