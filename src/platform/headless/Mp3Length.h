#pragma once

#include <string>

namespace varkelo {

// Playing time of an MP3 file in seconds, read from its frame headers (and
// the encoder's delay and padding when the file records them); 0 when the
// file holds no MPEG audio frames.
double mp3DurationSeconds(const std::string& path);

}  // namespace varkelo
