#pragma once

#include <memory>

#include "platform/Platform.h"

namespace varkelo {

// The game's window, frame pacing, OpenGL drawing, audio and keyboard on SDL2.
class SdlPlatform final : public Platform {
public:
    SdlPlatform();
    ~SdlPlatform() override;
    SdlPlatform(const SdlPlatform&) = delete;
    SdlPlatform& operator=(const SdlPlatform&) = delete;

    void openWindow(const char* title, int width, int height, bool windowed) override;
    bool pumpMessages() override;
    void startFrame() override;
    void readKeys(std::uint8_t keys[kKeyCount]) override;
    void finishFrame() override;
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

    // With pacing off, finishFrame returns as soon as the picture is handed
    // over (for measuring frames); it is on by default.
    void setFramePacing(bool on);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace varkelo
