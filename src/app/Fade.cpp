/*
 * Steps the one screen fade in g.fade, which covers the screen, holds it covered and then uncovers
 * it. beginFadeOut arms the counters and updateScreenFade moves them on by one frame per call.
 * Scenes change when both counters stand at zero, between the hold and the uncovering.
 */
#include "app/Fade.h"

#include "core/Shared.h"

namespace varkelo {

void beginFadeOut(GameState& g, int colour)
{
    g.fade.active = true;
    g.fade.fadingOut = true;
    g.fade.covered = false;
    g.fade.outCounter = kFadeOutFrames;
    g.fade.holdCounter = kFadeHoldFrames;
    g.fade.colour = colour;
}

// Leaves fadingOut and covered as they are. Both are false after a finished fade, so no counter
// moves until beginFadeOut starts a real one.
void holdForEnding(GameState& g, SceneId next)
{
    g.fade.active = true;
    g.nextScene = next;
}

void updateScreenFade(GameState& g, Platform& platform)
{
    ScreenFade& fade = g.fade;
    if (!fade.active) {
        return;
    }
    if (fade.fadingOut && !fade.covered) {
        fade.outCounter -= 1;
        const float volume = scaledFraction(1.0f, kFadeOutFrames, fade.outCounter);
        platform.setVoiceVolume(g.musicVoice, volume);
        platform.setVoiceVolume(g.effectVoice, volume);
        if (fade.outCounter <= 0) {
            fade.covered = true;
        }
    } else if (fade.fadingOut) {
        platform.setVoiceVolume(g.effectVoice,
                                scaledFraction(1.0f, kFadeOutFrames, fade.outCounter));
        fade.holdCounter -= 1;
        if (fade.holdCounter <= 0) {
            fade.fadingOut = false;
        }
    } else if (fade.covered) {
        // Counts back up from 0 to kFadeInFrames while the music returns.
        fade.outCounter += 1;
        platform.setVoiceVolume(g.musicVoice, scaledFraction(1.0f, kFadeInFrames, fade.outCounter));
        if (fade.outCounter >= kFadeInFrames) {
            fade.covered = false;
            fade.active = false;
            return;
        }
    }
    // A held ending draws its invisible overlay and changes nothing.
    platform.fillBox(0, 0, kWindowSize, kWindowSize, 0.0f,
                     fadeColour(fade.colour, kFadeOutFrames, fade.outCounter), 0);
}

}  // namespace varkelo
