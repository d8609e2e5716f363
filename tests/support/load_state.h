#pragma once

namespace velmo {
class HomeShellState;
}

namespace velmo::test {

class TempEnv;

// Loads the state as start-up does, with the corpus check that follows it
// sent where nothing listens and waited out: a request still in flight when a test
// ends is left behind with everything it holds, and the leak checker says so.
void loadState(HomeShellState& state, TempEnv& env);

} // namespace velmo::test
