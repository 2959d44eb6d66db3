#pragma once

#include <string>

namespace varkelo {

// Playing time of an MP3 file in seconds, read from its frame headers (and
// the encoder's delay and padding when the file records them); 0 when the
// file holds no MPEG audio frames.
double mp3DurationSeconds(const std::string& path);

// True when the file is an MP3 by its first bytes (an ID3v2 tag or an MPEG
// audio frame header), with some audio to play.
bool isMp3File(const std::string& path);

// The sound decoder tells a file's kind by its first bytes, whatever its name;
// the game's sounds are all named .mp3, and a file so named is taken only when
// it is an MP3: a WAV renamed .mp3 is refused. Files named otherwise are left
// to the decoder.
bool holdsWhatItsNameSays(const std::string& path);

}  // namespace varkelo
