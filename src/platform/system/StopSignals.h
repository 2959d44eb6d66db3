#pragma once

struct SDL_Window;

namespace varkelo {

// While the frame loop runs, SIGTERM and SIGINT reach the game as the quit
// message. From this call on they end the program at once with `exitCode`
// instead: for a wait in which no quit message is read any more, such as the
// load-failure message box.
void endAtOnceOnStopSignals(int exitCode);

// From this call on, SIGHUP (the terminal that started the game was closed)
// and SIGQUIT end the game as SIGTERM does, at every stage: in play through
// the quit message, so that the run ends cleanly with its recording whole.
// SIGPIPE is ignored: writing to a closed pipe fails and the game goes on. A
// signal that was ignored when the game started (as under nohup) stays so.
void endOnHangUpAsOnStop();

// From this call on, the end of the player's session (a logoff or a shut-down
// of the machine) ends the game with exit code 0, and the recording of the
// run is finished as on the quit message; while the load-failure message box
// is open, with the code given to endAtOnceOnStopSignals. On Windows this
// reaches the window as a message, and the program must be done before it
// answers it; elsewhere the session's end comes as SIGTERM or SIGHUP, which
// already end the run cleanly, and this does nothing.
void endCleanlyOnSessionEnd(SDL_Window* window);

}  // namespace varkelo
