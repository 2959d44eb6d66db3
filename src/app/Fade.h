#pragma once

#include "core/GameState.h"

namespace varkelo {

void beginFadeOut(GameState& g, int colour);
void holdForEnding(GameState& g, SceneId next);
// True while a fade, or the covered hold of an ending, is in progress.
inline bool isFadeRunning(const GameState& g)
{
    return g.fade.active;
}
// The first frame after the covered hold: the moment scenes change.
inline bool isFirstFrameAfterHold(const ScreenFade& fade)
{
    return fade.active && fade.outCounter + fade.holdCounter == 0;
}
// End-of-frame fade step, drawing the overlay over the scene.
void updateScreenFade(GameState& g, Platform& platform);

}  // namespace varkelo
