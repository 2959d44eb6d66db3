#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/Platform.h"

namespace varkelo {

// The game's window, frame pacing, OpenGL drawing, audio and keyboard on SDL2.
//
// The window opens as large as the game's square picture where the desktop
// has room for it, smaller otherwise, and can be resized; F11 or Alt+Enter
// switch to a borderless desktop-filling window and back. The picture is
// drawn at its own size and scaled into the window (see ScaledPresenter),
// or straight into the window when that is exactly its size.
class SdlPlatform final : public Platform {
public:
    SdlPlatform();
    ~SdlPlatform() override;
    SdlPlatform(const SdlPlatform&) = delete;
    SdlPlatform& operator=(const SdlPlatform&) = delete;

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

    // A press of a pause key from elsewhere than the keyboard (a pad's
    // Start button, a playback's P): reported by the next
    // takeWindowRequests like the P key.
    void requestPause();

    // Begins decoding, on threads of their own, the pictures that the game
    // will load by these paths, so that their load calls find them decoded.
    void decodePicturesAhead(const std::vector<std::string>& paths);

    // With pacing off, finishFrame returns as soon as the picture is handed
    // over (for measuring frames); it is on by default.
    void setFramePacing(bool on);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace varkelo
