#include "shell/Pause.h"

#include <cstring>

#include "app/Game.h"
#include "core/Text.h"

namespace varkelo {

namespace {

constexpr const char* kPausedTitle = "PAUSED";
constexpr const char* kResumeHint = "PRESS P OR PAUSE OR START TO RESUME";
constexpr const char* kQuitHint = "ESCAPE TO QUIT";
constexpr float kTitleScale = 2.0f;
constexpr int kTitleTop = 400;
constexpr int kResumeTop = 500;
constexpr int kQuitTop = 540;

int centredLeft(const char* text, float scale)
{
    const auto width = static_cast<float>(std::strlen(text)) * kGlyphAdvance * scale;
    return static_cast<int>((static_cast<float>(kWindowSize) - width) / 2.0f);
}

}  // namespace

void drawPausedMessage(const GameState& g, Platform& platform)
{
    drawText(g, platform, kPausedTitle, centredLeft(kPausedTitle, kTitleScale), kTitleTop,
             kTitleScale);
    drawText(g, platform, kResumeHint, centredLeft(kResumeHint, 1.0f), kResumeTop);
    drawText(g, platform, kQuitHint, centredLeft(kQuitHint, 1.0f), kQuitTop);
}

bool runWindowPass(PauseState& pause, GameState& g, Platform& platform)
{
    if (platform.pumpMessages()) {
        return false;
    }
    const WindowRequests requests = platform.takeWindowRequests();
    bool paused = pause.paused;
    if (requests.background) {
        paused = true;
    } else if (requests.togglePause) {
        paused = !paused;
    }
    if (paused != pause.paused) {
        platform.holdSound(paused);
        pause.paused = paused;
    }
    if (!pause.paused) {
        return advanceFrame(g, platform);
    }
    platform.startPausedFrame();
    std::uint8_t keys[kKeyCount];
    platform.readKeys(keys);
    drawPausedMessage(g, platform);
    platform.finishFrame();
    return keys[kKeyEscape] == 0;
}

}  // namespace varkelo
