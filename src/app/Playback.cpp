/*
 * Plays a recording back through the ordinary frame loop. ScriptedKeys turns the recorded events
 * into a keyboard state, PlaybackPlatform gives that state to the game in place of the real keys,
 * and runPlayback steps both together. The real keys steer the playback itself: they pause it,
 * speed it up or end it. A frame's keys must be applied before runFrame, and its checksum is
 * compared after it. The seed goes to startUp, so the random numbers start where the recording's
 * did.
 */
#include "app/Playback.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "app/Game.h"

namespace varkelo {

namespace {

constexpr int DIK_P = 0x19;
constexpr int DIK_F = 0x21;
// Frames run in each pass of the loop while DIK_F is held.
constexpr int kFastForwardFrames = 4;

// The keyboard of every frame, from the recording's key events.
class ScriptedKeys {
public:
    explicit ScriptedKeys(std::vector<ScriptedKey> events) : events_(std::move(events))
    {
        // The sort is stable so that events of one frame keep their recorded order, in which the
        // last one for a key wins.
        std::stable_sort(
            events_.begin(), events_.end(),
            [](const ScriptedKey& a, const ScriptedKey& b) { return a.frame < b.frame; });
        tapped_.reserve(events_.size());
    }

    // The keys as they stand from this frame's key read on. Once per frame:
    // a frame put off (paused) keeps the keys it was given.
    void apply(int frame, std::uint8_t keys[kKeyCount])
    {
        if (frame == applied_) {
            return;
        }
        applied_ = frame;
        // A tap lasts one frame: tapped at frame 5, the key is set by apply(5) and cleared here by
        // apply(6). Clearing comes before the new events, so a Down at frame 6 still takes effect.
        for (const int code : tapped_) {
            keys[code] = 0;
        }
        tapped_.clear();
        // Takes late events too, so a Down or Up from before the first frame still leaves its mark
        // on the keys.
        while (next_ < events_.size() && events_[next_].frame <= frame) {
            const ScriptedKey& event = events_[next_++];
            if (event.frame < frame && event.action == ScriptedKey::Action::Tap) {
                continue;  // a tap before the first key read is never seen
            }
            keys[event.code] = event.action == ScriptedKey::Action::Up ? 0 : 1;
            if (event.action == ScriptedKey::Action::Tap) {
                tapped_.push_back(event.code);
            }
        }
    }

private:
    std::vector<ScriptedKey> events_;
    std::size_t next_ = 0;
    int applied_ = -1;
    std::vector<int> tapped_;
};

// The window as the game sees it during a playback: the keys it reads are
// the recording's, frames run ahead while fast-forwarding are not drawn, and
// the last shown picture is kept so that it can stay up during a pause.
class PlaybackPlatform final : public Platform {
public:
    explicit PlaybackPlatform(Platform& window) : window_(window)
    {
        shownCalls_.reserve(8192);
        drawnCalls_.reserve(8192);
    }

    void setShown(bool shown) { shown_ = shown; }
    std::uint8_t* scriptedKeys() { return scripted_; }
    const std::uint8_t* realKeys() const { return real_; }

    // The pause: every voice the game has going is held, and the last picture
    // is shown again each frame (true when the window is asked to close).
    void holdVoices()
    {
        heldCount_ = 0;
        // Unused entries are 0 and are passed over. A voice the game itself paused is left out,
        // since releaseVoices would otherwise resume it too early. heldVoices_ is as long as
        // recentVoices_, so it cannot overflow.
        for (const VoiceHandle voice : recentVoices_) {
            if (voice > 0 && window_.isVoicePlaying(voice) && !pausedByGame(voice)) {
                window_.pauseVoice(voice);
                heldVoices_[heldCount_++] = voice;
            }
        }
    }
    void releaseVoices()
    {
        for (int i = 0; i < heldCount_; ++i) {
            window_.resumeVoice(heldVoices_[i]);
        }
        heldCount_ = 0;
    }
    // Replays the stored calls without running the game, so frameCount and the scripted keys stand
    // still.
    bool showHeldFrame()
    {
        const bool quit = window_.pumpMessages();
        window_.startFrame();
        for (const DrawCall& call : shownCalls_) {
            if (call.box) {
                window_.fillBox(call.x, call.y, call.w, call.h, call.angle, call.colour,
                                call.fillMode);
            } else {
                window_.drawImage(call.x, call.y, call.image, call.w, call.h, call.angle,
                                  call.colour);
            }
        }
        window_.finishFrame();
        // Without this read the key press that ends the pause would never arrive.
        window_.readKeys(real_);
        return quit;
    }

    void openWindow(const char* title, int width, int height, bool windowed) override
    {
        window_.openWindow(title, width, height, windowed);
    }
    bool pumpMessages() override { return window_.pumpMessages(); }
    void startFrame() override
    {
        if (shown_) {
            window_.startFrame();
            drawnCalls_.clear();
        }
    }
    void readKeys(std::uint8_t keys[kKeyCount]) override
    {
        // Real keys are read on shown frames only; the game gets the scripted ones either way.
        if (shown_) {
            window_.readKeys(real_);
        }
        std::memcpy(keys, scripted_, kKeyCount);
    }
    void finishFrame() override
    {
        if (shown_) {
            window_.finishFrame();
            // The list just filled becomes the shown one. The older list is emptied at the next
            // shown startFrame but keeps its memory for reuse.
            shownCalls_.swap(drawnCalls_);
        }
    }
    void closeWindow() override { window_.closeWindow(); }
    ImageHandle loadImage(const char* path) override { return window_.loadImage(path); }
    SoundHandle loadSound(const char* path) override { return window_.loadSound(path); }
    void drawImage(float x, float y, ImageHandle image, float scaleX, float scaleY, float angle,
                   std::uint32_t colour) override
    {
        if (shown_) {
            window_.drawImage(x, y, image, scaleX, scaleY, angle, colour);
            drawnCalls_.push_back({false, x, y, scaleX, scaleY, angle, image, colour, 0});
        }
    }
    void fillBox(float x, float y, float w, float h, float angle, std::uint32_t colour,
                 int fillMode) override
    {
        if (shown_) {
            window_.fillBox(x, y, w, h, angle, colour, fillMode);
            drawnCalls_.push_back({true, x, y, w, h, angle, 0, colour, fillMode});
        }
    }
    VoiceHandle playSound(SoundHandle sound, bool loop, float volume) override
    {
        const VoiceHandle voice = window_.playSound(sound, loop, volume);
        // The index wraps from 255 to 0, so the write stays inside the array.
        recentVoices_[nextRecent_] = voice;
        nextRecent_ = (nextRecent_ + 1) % kRecentVoices;
        return voice;
    }
    void stopVoice(VoiceHandle voice) override
    {
        forgetGamePause(voice);
        window_.stopVoice(voice);
    }
    void pauseVoice(VoiceHandle voice) override
    {
        // A voice is listed once however often it is paused. With the list full, the pause still
        // reaches the window.
        if (!pausedByGame(voice) && gamePausedCount_ < kRecentVoices) {
            gamePaused_[gamePausedCount_++] = voice;
        }
        window_.pauseVoice(voice);
    }
    void resumeVoice(VoiceHandle voice) override
    {
        forgetGamePause(voice);
        window_.resumeVoice(voice);
    }
    void setVoiceVolume(VoiceHandle voice, float volume) override
    {
        window_.setVoiceVolume(voice, volume);
    }
    bool isVoicePlaying(VoiceHandle voice) override { return window_.isVoicePlaying(voice); }

private:
    struct DrawCall {
        bool box;
        float x, y, w, h, angle;  // w, h: the scale of a picture
        ImageHandle image;
        std::uint32_t colour;
        int fillMode;
    };
    static constexpr int kRecentVoices = 256;

    bool pausedByGame(VoiceHandle voice) const
    {
        return std::find(gamePaused_, gamePaused_ + gamePausedCount_, voice) !=
               gamePaused_ + gamePausedCount_;
    }
    void forgetGamePause(VoiceHandle voice)
    {
        // std::remove moves the kept handles to the front and returns their new end, so the count
        // drops for a listed voice and stays as it is for another.
        VoiceHandle* end = std::remove(gamePaused_, gamePaused_ + gamePausedCount_, voice);
        gamePausedCount_ = static_cast<int>(end - gamePaused_);
    }

    Platform& window_;
    bool shown_ = true;
    std::uint8_t scripted_[kKeyCount] = {};
    std::uint8_t real_[kKeyCount] = {};
    std::vector<DrawCall> shownCalls_;
    std::vector<DrawCall> drawnCalls_;
    VoiceHandle recentVoices_[kRecentVoices] = {};
    int nextRecent_ = 0;
    VoiceHandle heldVoices_[kRecentVoices] = {};
    int heldCount_ = 0;
    VoiceHandle gamePaused_[kRecentVoices] = {};
    int gamePausedCount_ = 0;
};

}  // namespace

int runPlayback(Platform& window, const Recording& recording)
{
    PlaybackPlatform platform(window);
    ScriptedKeys keys(recording.events);
    ChecksumCheck checksums(recording.checksums);
    const auto g = std::make_unique<GameState>();
    startUp(*g, platform, recording.seed);

    std::uint8_t before[kKeyCount] = {};  // the real keys of the frame before
    bool paused = false;
    bool running = true;
    int exitCode = 0;
    std::string message;
    while (running && g->frameCount < recording.endFrame) {
        // Points at the platform's own array, which later frames overwrite; that is why before is
        // a copy.
        const std::uint8_t* real = platform.realKeys();
        if (real[DIK_ESCAPE] != 0) {
            break;
        }
        // Only a fresh press toggles the pause; holding the key down does nothing more.
        if (real[DIK_P] != 0 && before[DIK_P] == 0) {
            paused = !paused;
            if (paused) {
                platform.holdVoices();
            } else {
                platform.releaseVoices();
            }
        }
        const int steps = real[DIK_F] != 0 ? kFastForwardFrames : 1;
        std::memcpy(before, real, kKeyCount);
        if (paused) {
            running = !platform.showHeldFrame();
            continue;
        }
        for (int step = 0; step < steps && running && g->frameCount < recording.endFrame; ++step) {
            const int frame = g->frameCount + 1;
            // Shows the last step of a pass, and the recording's last frame even if the pass is
            // cut short. With endFrame 10, frameCount 8 and 4 steps, frames 9 and 10 run and 10 is
            // shown.
            platform.setShown(step == steps - 1 || frame == recording.endFrame);
            keys.apply(frame, platform.scriptedKeys());
            running = runFrame(*g, platform);
            // The count differs when runFrame returned before counting, as on a closed window;
            // that frame never ran, so there is nothing to compare.
            if (g->frameCount == frame && !checksums.check(frame, *g, message)) {
                std::fprintf(stderr, "varkelo: %s\n", message.c_str());
                exitCode = 3;
                running = false;
            }
        }
    }
    // Stopping early by Escape or a closed window also gives exit code 0, but without this
    // message.
    if (exitCode == 0 && g->frameCount >= recording.endFrame) {
        std::printf("varkelo: the recording played to its end at frame %d\n", g->frameCount);
    }
    shutDown(*g, platform);
    return exitCode;
}

}  // namespace varkelo
