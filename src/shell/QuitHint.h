#pragma once

namespace varkelo {

// The paused picture's line for Escape: on the desktop it quits the game
// (QuitHintDesktop.cpp); a web page has nothing to quit to, so there Escape
// ends the run and the title comes back (QuitHintBrowser.cpp).
const char* quitHint();

}  // namespace varkelo
