#include "platform/sdl/SdlPlatform.h"

namespace varkelo {

struct SdlPlatform::Impl {};

SdlPlatform::SdlPlatform() = default;
SdlPlatform::~SdlPlatform() = default;
void SdlPlatform::openWindow(const char*, int, int, bool) {}
bool SdlPlatform::pumpMessages()
{
    return false;
}
void SdlPlatform::startFrame() {}
void SdlPlatform::readKeys(std::uint8_t*) {}
void SdlPlatform::finishFrame() {}
void SdlPlatform::closeWindow() {}
ImageHandle SdlPlatform::loadImage(const char*)
{
    return 0;
}
SoundHandle SdlPlatform::loadSound(const char*)
{
    return 0;
}
void SdlPlatform::drawImage(float, float, ImageHandle, float, float, float, std::uint32_t) {}
void SdlPlatform::fillBox(float, float, float, float, float, std::uint32_t, int) {}
VoiceHandle SdlPlatform::playSound(SoundHandle, bool, float)
{
    return -1;
}
void SdlPlatform::stopVoice(VoiceHandle) {}
void SdlPlatform::pauseVoice(VoiceHandle) {}
void SdlPlatform::resumeVoice(VoiceHandle) {}
void SdlPlatform::setVoiceVolume(VoiceHandle, float) {}
bool SdlPlatform::isVoicePlaying(VoiceHandle)
{
    return false;
}

}  // namespace varkelo
