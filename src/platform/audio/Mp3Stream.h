#pragma once

#include <memory>

#include "platform/audio/VoiceBank.h"

namespace varkelo {

// A long MP3 file (the music) as a sound decoded while it plays: only the
// file's bytes are kept, and every voice that plays it gets a decoder of its
// own. nullptr when the file is not an MP3 at the mix rate or lasts no longer
// than `seconds`; such sounds are decoded whole.
std::unique_ptr<PcmSound> openStreamedMp3(const char* path, double seconds);

// An MP3 file at the mix rate decoded whole, in its own channels (a stereo
// file whose two sides are the same is kept as one). nullptr when it is not
// such a file or holds no samples.
std::unique_ptr<PcmSound> decodeMp3(const char* path);

// Sounds longer than this, in seconds, are decoded as they play.
constexpr double kStreamSoundsLongerThan = 10.0;

// How the game's sounds are decoded, by the sound device and the WAV writer
// alike: the music as it plays, every shorter sound whole, each on its bus.
// nullptr when the file is not an MP3 at the mix rate.
std::unique_ptr<PcmSound> decodeSoundFile(const char* path);

}  // namespace varkelo
