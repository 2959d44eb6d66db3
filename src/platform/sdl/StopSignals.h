#pragma once

namespace varkelo {

// While the frame loop runs, SIGTERM and SIGINT reach the game as the quit
// message. From this call on they end the program at once with `exitCode`
// instead: for a wait in which no quit message is read any more, such as the
// load-failure message box.
void endAtOnceOnStopSignals(int exitCode);

}  // namespace varkelo
