/*
 * Plays a recording back by running the game on a Platform that wraps the real window. Before each
 * step the loop writes the recorded keys for the coming frame into the wrapper; runWindowPass then
 * either advances the game, which reads those keys, or shows the paused picture, which reads the
 * real ones. The wrapper also keeps the last real key state it read, and the loop takes Escape and
 * F from there. A frame that ran has its state checked against the recording before the next one
 * starts.
 */
#include "shell/Playback.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "app/Game.h"
#include "shell/ChecksumCheck.h"
#include "shell/KeyPlayer.h"
#include "shell/Pause.h"

namespace varkelo {

namespace {

// Looked up in the real keyboard state only, so an F pressed in the recording does not speed the
// playback up.
constexpr int kKeyF = 0x21;
constexpr int kFastForwardFrames = 4;

// The window as the game sees it during a playback: the keys its frames read
// are the recording's, and frames run ahead while fast-forwarding are not
// drawn. The pause is the window's own: its frames, drawn and read from the
// real keyboard, and the held sound, pass straight through.
class PlaybackPlatform final : public Platform {
public:
    explicit PlaybackPlatform(Platform& window) : window_(window) {}

    void setShown(bool shown) { shown_ = shown; }
    std::uint8_t* scriptedKeys() { return scripted_; }
    const std::uint8_t* realKeys() const { return real_; }

    void openWindow(const char* title, int width, int height) override
    {
        window_.openWindow(title, width, height);
    }
    bool pumpMessages() override { return window_.pumpMessages(); }
    void startFrame() override
    {
        pausedFrame_ = false;
        if (shown_) {
            window_.startFrame();
        }
    }
    void readKeys(std::uint8_t keys[kKeyCount]) override
    {
        // Hidden frames leave real_ as the last drawn frame read it, so the loop's decisions rest
        // on one keyboard reading per drawn frame.
        if (drawn()) {
            window_.readKeys(real_);
        }
        std::memcpy(keys, pausedFrame_ ? real_ : scripted_, kKeyCount);
    }
    void finishFrame() override
    {
        if (drawn()) {
            window_.finishFrame();
        }
    }
    WindowRequests takeWindowRequests() override { return window_.takeWindowRequests(); }
    void startPausedFrame() override
    {
        pausedFrame_ = true;
        window_.startPausedFrame();
    }
    void holdSound(bool held) override { window_.holdSound(held); }
    void closeWindow() override { window_.closeWindow(); }
    ImageHandle loadImage(const char* path) override { return window_.loadImage(path); }
    SoundHandle loadSound(const char* path) override { return window_.loadSound(path); }
    void drawImage(float x, float y, ImageHandle image, float scaleX, float scaleY, float angle,
                   std::uint32_t colour) override
    {
        if (drawn()) {
            window_.drawImage(x, y, image, scaleX, scaleY, angle, colour);
        }
    }
    void fillBox(float x, float y, float w, float h, float angle, std::uint32_t colour,
                 int fillMode) override
    {
        if (drawn()) {
            window_.fillBox(x, y, w, h, angle, colour, fillMode);
        }
    }
    // Sound is not tied to drawn(): hidden frames start and stop voices too, and the game gets the
    // window's own handle back for its later calls.
    VoiceHandle playSound(SoundHandle sound, bool loop, float volume) override
    {
        return window_.playSound(sound, loop, volume);
    }
    void stopVoice(VoiceHandle voice) override { window_.stopVoice(voice); }
    void pauseVoice(VoiceHandle voice) override { window_.pauseVoice(voice); }
    void resumeVoice(VoiceHandle voice) override { window_.resumeVoice(voice); }
    void setVoiceVolume(VoiceHandle voice, float volume) override
    {
        window_.setVoiceVolume(voice, volume);
    }
    bool isVoicePlaying(VoiceHandle voice) override { return window_.isVoicePlaying(voice); }

private:
    // A pause can begin on a step that was set to be hidden, such as the first of four. Its
    // picture must still reach the window and its readKeys must still read the keyboard, or Escape
    // would go unseen.
    bool drawn() const { return shown_ || pausedFrame_; }

    Platform& window_;
    bool shown_ = true;
    bool pausedFrame_ = false;
    std::uint8_t scripted_[kKeyCount] = {};
    std::uint8_t real_[kKeyCount] = {};
};

}  // namespace

int runPlayback(Platform& window, const Recording& recording, PlaybackEnd* end)
{
    PlaybackPlatform platform(window);
    KeyPlayer keys(recording.events);
    ChecksumCheck checksums(recording.checksums);
    const auto g = std::make_unique<GameState>();
    startUp(*g, platform, recording.seed);

    PauseState pause;
    bool running = true;
    int exitCode = 0;
    std::string message;
    while (running && g->frameCount < recording.endFrame) {
        // The keys as of the last drawn frame, all zero before the first one. The game's own
        // frames read the scripted keys instead, so the loop has to act on a real Escape itself.
        const std::uint8_t* real = platform.realKeys();
        if (real[kKeyEscape] != 0) {
            break;
        }
        const int steps = real[kKeyF] != 0 ? kFastForwardFrames : 1;
        for (int step = 0; step < steps && running && g->frameCount < recording.endFrame; ++step) {
            const int frame = g->frameCount + 1;
            // With F held and two frames left, say 1200 of 1202 done, step 0 runs frame 1201
            // hidden and step 1 runs frame 1202, which is shown because it is the last, although
            // step 3 is not reached.
            platform.setShown(step == steps - 1 || frame == recording.endFrame);
            keys.apply(frame, platform.scriptedKeys());
            running = runWindowPass(pause, *g, platform);
            // In a paused pass frameCount stays at frame - 1, so nothing is compared, and the next
            // pass applies the keys of the same frame again.
            if (g->frameCount == frame && !checksums.check(frame, *g, message)) {
                std::fprintf(stderr, "varkelo: %s\n", message.c_str());
                exitCode = 3;
                running = false;
            }
            if (pause.paused) {
                break;  // one paused picture per pass, drawn at the normal pace
            }
        }
    }
    // Judged by the frame count, not by running, so a recording whose last frame ends the game
    // still counts as complete. A real Escape before that keeps exit code 0 but prints nothing.
    if (exitCode == 0 && g->frameCount >= recording.endFrame) {
        std::printf("varkelo: the recording played to its end at frame %d\n", g->frameCount);
    }
    // Filled in before shutDown, while g still holds the number of the last frame that ran.
    if (end != nullptr) {
        end->frame = g->frameCount;
        end->mismatch = exitCode != 0;
        end->message = exitCode != 0 ? message : std::string();
    }
    shutDown(*g, platform);
    return exitCode;
}

}  // namespace varkelo
