#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/HeldKeys.h"
#include "platform/LoadFailure.h"
#include "platform/Platform.h"
#include "platform/picture/PictureBudget.h"

namespace varkelo {

// One platform call as the headless backend saw it.
struct LoggedCall {
    enum class Op {
        OpenWindow,
        LoadImage,
        LoadSound,
        DrawImage,
        FillBox,
        PlaySound,
        StopVoice,
        PauseVoice,
        ResumeVoice,
        SetVoiceVolume,
        CloseWindow,
    };

    Op op = Op::OpenWindow;
    int frame = 0;
    std::string path;  // the picture or sound, by the path it was loaded from; window title
    int handle = 0;    // image or sound handle
    int x = 0;         // position and size as the platform uses them (truncated)
    int y = 0;
    int w = 0;
    int h = 0;
    float scaleX = 1.0f;
    float scaleY = 1.0f;
    float angle = 0.0f;
    std::uint32_t colour = 0;
    int fillMode = 0;
    bool loop = false;
    float volume = 0.0f;
    VoiceHandle voice = -1;
};

// Receives what would be drawn, for rendering headless frames to pictures.
class DrawObserver {
public:
    virtual ~DrawObserver() = default;
    virtual void imageLoaded(ImageHandle handle, const std::string& path) = 0;
    virtual void frameStarted(int frame) = 0;
    virtual void imageDrawn(float x, float y, ImageHandle image, float scaleX, float scaleY,
                            float angle, std::uint32_t colour) = 0;
    virtual void boxFilled(float x, float y, float w, float h, float angle,
                           std::uint32_t colour) = 0;
    virtual void frameFinished(int frame) = 0;
};

// Receives every sound call as it is made (loads and voice operations, with
// the handles the platform gave), for mixing a headless run's sound.
class SoundObserver {
public:
    virtual ~SoundObserver() = default;
    virtual void soundCall(const LoggedCall& call) = 0;
};

// A platform with no window, no audio device and no pacing. It logs every
// call, keeps the keyboard state the driver sets, checks that every loaded
// file is there, and models voices as the real backend plays them: a looping
// voice until it is stopped, a one-shot voice for the sound's real length.
//
// Frame numbers: start-up is frame 0; every pumpMessages begins the next
// frame (the frame loop calls it first in every pass).
class HeadlessPlatform final : public Platform {
public:
    HeadlessPlatform();

    // --- driver side --------------------------------------------------------
    // The keyboard as it is now; startFrame samples it.
    std::uint8_t* keyboard() { return keyboard_; }
    void setKey(int code, bool down) { keyboard_[code] = down ? 1 : 0; }
    void requestQuit() { quitRequested_ = true; }
    // What the next takeWindowRequests reports: a press of the pause key,
    // and the window going to the background.
    void requestPause() { requests_.togglePause = true; }
    void sendToBackground() { requests_.background = true; }
    bool isSoundHeld() const { return soundHeld_; }
    int pausedFrames() const { return pausedFrames_; }
    int frame() const { return frame_; }

    // Calls are kept in calls(), the call log, while it is on (the default).
    void setCallLog(bool on) { callLog_ = on; }
    const std::vector<LoggedCall>& calls() const { return calls_; }
    void clearCalls() { calls_.clear(); }
    // Calls of one kind made in one frame.
    std::vector<LoggedCall> callsInFrame(int frame, LoggedCall::Op op) const;

    // Each printable call as a trace line "<frame> <op> <args>".
    void setTraceSink(std::function<void(const std::string&)> sink) { trace_ = std::move(sink); }
    void setDrawObserver(DrawObserver* observer) { drawObserver_ = observer; }
    void setSoundObserver(SoundObserver* observer) { soundObserver_ = observer; }
    // Whether a picture or sound file can be loaded; by default, a PNG that
    // decodes whole and a file with MP3 frames in it. A tool that must fail
    // where the game fails gives the game's own decoders here. Loaded
    // pictures count against the game's decoded picture budget either way.
    using AssetCheck = std::function<bool(AssetType, const char*)>;
    void setAssetCheck(AssetCheck check) { assetCheck_ = std::move(check); }

    // Length of a loaded sound in frames of 1/60 s.
    int soundLengthFrames(SoundHandle sound) const;
    const std::string& pathOf(ImageHandle image) const;
    const std::string& soundPathOf(SoundHandle sound) const;
    float voiceVolume(VoiceHandle voice) const;
    bool isVoicePaused(VoiceHandle voice) const;

    // --- Platform -----------------------------------------------------------
    void openWindow(const char* title, int width, int height) override;
    bool pumpMessages() override;
    void startFrame() override;
    void readKeys(std::uint8_t keys[kKeyCount]) override;
    void finishFrame() override;
    WindowRequests takeWindowRequests() override;
    void startPausedFrame() override;
    void holdSound(bool held) override;
    void closeWindow() override;
    ImageHandle loadImage(const char* path) override;
    SoundHandle loadSound(const char* path) override;
    void drawImage(float x, float y, ImageHandle image, float scaleX, float scaleY, float angle,
                   std::uint32_t colour) override;
    void fillBox(float x, float y, float w, float h, float angle, std::uint32_t colour,
                 int fillMode) override;
    VoiceHandle playSound(SoundHandle sound, bool loop, float volume) override;
    void stopVoice(VoiceHandle voice) override;
    void pauseVoice(VoiceHandle voice) override;
    void resumeVoice(VoiceHandle voice) override;
    void setVoiceVolume(VoiceHandle voice, float volume) override;
    bool isVoicePlaying(VoiceHandle voice) override;

private:
    // Voices that may still be playing; the record of one that has ended for
    // good is given to the next new voice, so that playing sounds does not
    // keep growing the table. A handle not in it names an ended voice.
    struct Voice {
        VoiceHandle handle = 0;
        SoundHandle sound = 0;
        bool loop = false;
        bool stopped = false;
        bool paused = false;
        int endFrame = 0;  // first frame in which a one-shot voice no longer plays
        int pausedAt = 0;
        float volume = 1.0f;
    };
    struct Sound {
        std::string path;
        int lengthFrames = 0;
    };

    void logCall(LoggedCall call);
    void logVoiceCall(LoggedCall::Op op, VoiceHandle voice, float volume = 0.0f);
    Voice* findVoice(VoiceHandle voice);
    const Voice* findVoice(VoiceHandle voice) const;
    void updateVoiceEnd(Voice& voice) const;
    // Whether anyone keeps or looks at the calls of a kind.
    bool logsCalls() const { return callLog_ || static_cast<bool>(trace_); }
    bool logsSoundCalls() const { return logsCalls() || soundObserver_ != nullptr; }

    std::uint8_t keyboard_[kKeyCount] = {};
    std::uint8_t sampled_[kKeyCount] = {};
    bool quitRequested_ = false;
    WindowRequests requests_;
    HeldKeys heldKeys_;
    int pausedFrames_ = 0;
    bool soundHeld_ = false;
    int soundHeldAt_ = 0;
    int frame_ = 0;
    bool callLog_ = true;
    std::vector<LoggedCall> calls_;
    std::function<void(const std::string&)> trace_;
    DrawObserver* drawObserver_ = nullptr;
    SoundObserver* soundObserver_ = nullptr;
    AssetCheck assetCheck_;
    PictureBudget pictureBudget_;

    std::unordered_map<std::string, ImageHandle> imageHandles_;
    std::vector<std::string> imagePaths_;  // by handle - 1
    std::unordered_map<std::string, SoundHandle> soundHandles_;
    std::vector<Sound> sounds_;  // by handle - 1
    std::vector<Voice> voices_;
    VoiceHandle lastVoice_ = 0;
};

}  // namespace varkelo
