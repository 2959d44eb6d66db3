#pragma once

namespace varkelo::windowsystem {

// Where the window backend's loop differs from one system to another: on the
// desktop (WindowSystemDesktop.cpp) the game owns its window and paces its
// own frames; in the browser (WindowSystemBrowser.cpp) the page owns the
// canvas and its fullscreen, and the frames wait for its animation frames.

// True where the page switches its own fullscreen inside the key press, so
// that F11 is left to it.
bool pageOwnsFullscreen();

// True where the window, its pictures and its sound device outlive a run:
// the next run only opens the sound again, and a run's end only stops the
// voices.
bool windowOutlivesRun();

// Called before SDL's video starts.
void beforeVideoStarts();

// True when something outside the game (a recording dropped on the page)
// asks the run to end.
bool takeEndRequest();

// Waits for the system's next frame and returns true where the system paces
// the frames; false where the game paces them itself.
bool waitForSystemFrame();

}  // namespace varkelo::windowsystem
