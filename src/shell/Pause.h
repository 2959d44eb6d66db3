#pragma once

#include "core/GameState.h"

namespace varkelo {

// The pause of the window's frame loop. It lies outside the game: while it
// is on, no game frame runs, so nothing of GameState changes and no random
// number is drawn; the sound is held and the last game picture stays up,
// dimmed, with the paused message over it.
struct PauseState {
    bool paused = false;
};

// One pass of the window's frame loop: pumpMessages, then the window's
// requests (a pause key toggles the pause, the window going to the
// background pauses), then either the game's frame or a frame of the paused
// picture. Escape quits from the paused picture too. False when the program
// leaves its loop.
bool runWindowPass(PauseState& pause, GameState& g, Platform& platform);

// The paused message, drawn with the game's font over the dimmed picture,
// centred on the playfield on a darker shade of its own.
void drawPausedMessage(const GameState& g, Platform& platform);

}  // namespace varkelo
