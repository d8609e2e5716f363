/*
 * Loads a HomeShellState the way start-up does, with service requests kept off the network, then
 * polls for up to ten seconds until its corpus check has cleared.
 */
#include "tests/support/load_state.h"

#include "app/core/state/home_shell_state.h"
#include "tests/support/temp_env.h"
#include "tests/support/test_http_server.h"

#include <QTest>

namespace velmo::test {

void keepOffline(TempEnv& env) {
    env.set("VELMO_SERVICE_BASE_URL", offlineBaseUrl());
}

void waitOutCorpusCheck(HomeShellState& state) {
    QVERIFY(QTest::qWaitFor([&state] { return !state._corpusChecking; }, 10000));
}

void loadState(HomeShellState& state, TempEnv& env) {
    keepOffline(env);
    QCoro::waitFor(state._loadData());
    waitOutCorpusCheck(state);
}

} // namespace velmo::test
