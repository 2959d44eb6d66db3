/*
 * Declares one function for each scene; advanceFrame picks one by g.scene in every frame.
 */
#pragma once

#include "core/GameState.h"

namespace varkelo {

void runTitleScene(GameState& g, Platform& platform);
void runGameScene(GameState& g, Platform& platform);
void runClearScene(GameState& g, Platform& platform);
void runGameOverScene(GameState& g, Platform& platform);

}  // namespace varkelo
