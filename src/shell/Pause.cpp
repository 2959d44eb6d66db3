#include "shell/Pause.h"

#include <cstdint>
#include <cstring>

#include "app/Game.h"
#include "core/Text.h"
#include "shell/QuitHint.h"

namespace varkelo {

namespace {

constexpr const char* kPausedTitle = "PAUSED";
// The hint in two lines, so that it fits across the playfield.
constexpr const char* kResumeHint[] = {"PRESS P OR PAUSE", "OR START TO RESUME"};
constexpr float kTitleScale = 2.0f;
constexpr int kTitleTop = 400;
constexpr int kResumeTop = 496;
constexpr int kQuitTop = 576;
// Over the dimmed picture: the whole picture darkened further, and a darker
// band across the playfield behind the message, so that it reads at a glance
// over a crowded scene. The window blends in linear light, where black at
// a given alpha darkens far less to the eye than its number says.
constexpr std::uint32_t kPictureShade = 0x000000a0;
constexpr std::uint32_t kBandShade = 0x00000090;
constexpr float kBandTop = 368.0f;
constexpr float kBandBottom = 640.0f;

// The left edge that centres the text on the playfield.
int centredLeft(const char* text, float scale)
{
    const auto width = static_cast<float>(std::strlen(text)) * kGlyphAdvance * scale;
    return static_cast<int>((kPlayfieldLeft + kPlayfieldRight - width) / 2.0f);
}

}  // namespace

void drawPausedMessage(const GameState& g, Platform& platform)
{
    const auto window = static_cast<float>(kWindowSize);
    platform.fillBox(0.0f, 0.0f, window, window, 0.0f, kPictureShade, 0);
    platform.fillBox(kPlayfieldLeft, kBandTop, kPlayfieldRight - kPlayfieldLeft,
                     kBandBottom - kBandTop, 0.0f, kBandShade, 0);
    drawText(g, platform, kPausedTitle, centredLeft(kPausedTitle, kTitleScale), kTitleTop,
             kTitleScale);
    for (int line = 0; line < 2; ++line) {
        drawText(g, platform, kResumeHint[line], centredLeft(kResumeHint[line], 1.0f),
                 kResumeTop + 32 * line);
    }
    drawText(g, platform, quitHint(), centredLeft(quitHint(), 1.0f), kQuitTop);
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
