#pragma once

#include <memory>

#include "platform/audio/VoiceBank.h"

namespace varkelo {

// A long MP3 file (the music) as a sound decoded while it plays: only the
// file's bytes are kept, and every voice that plays it gets a decoder of its
// own. nullptr when the file is not an MP3 at the mix rate or lasts no longer
// than `seconds`; such sounds are decoded whole.
std::unique_ptr<PcmSound> openStreamedMp3(const char* path, double seconds);

}  // namespace varkelo
