#pragma once

namespace velmo {
class HomeShellState;
}

namespace velmo::test {

class TempEnv;

// Loads the state as start-up does, with the corpus check that follows it
// sent nowhere and waited out: a request still in flight when a test ends is
// left behind with everything it holds, and the leak checker says so.
void loadState(HomeShellState& state, TempEnv& env);

// Sends every service request of the test nowhere (see offlineBaseUrl).
void keepOffline(TempEnv& env);

// Waits until the corpus check that follows start-up has come back.
void waitOutCorpusCheck(HomeShellState& state);

} // namespace velmo::test
