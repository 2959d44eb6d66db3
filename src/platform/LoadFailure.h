#pragma once

#include <string>

namespace varkelo {

enum class AssetType { Picture, Sound };

// Caption and text of the box shown when a picture or sound cannot be loaded.
struct LoadFailureMessage {
    std::string caption;
    std::string text;
};

LoadFailureMessage loadFailureMessage(AssetType type, const std::string& path);

// True when the file exists and can be opened for reading.
bool isReadableFile(const char* path);

}  // namespace varkelo
