#pragma once

#include <string>
#include <vector>

namespace assetgen {

// Encodes mono 44.1 kHz samples (full scale -1 .. 1) as an MP3 file with a LAME
// info frame, so that decoders can trim the encoder's delay and padding and give
// back exactly the samples written here. No ID3 tag is written: the file holds
// nothing that changes between runs.
void writeMp3(const std::string& path, const std::vector<float>& samples, int kilobitsPerSecond);
// The same for two sides of equal length, as joint stereo.
void writeMp3(const std::string& path, const std::vector<float>& left,
              const std::vector<float>& right, int kilobitsPerSecond);

}  // namespace assetgen
