/*
 * Asks the views to share the current poem, once loading has finished.
 */
#include "app/core/state/home_shell_state.h"

namespace velmo {

void HomeShellState::_openShareRequested() {
    if (m_disposed || _loading || !currentPoem())
        return;
    Q_EMIT shareRequested();
}

} // namespace velmo
