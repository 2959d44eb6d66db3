#pragma once

#include <string>
#include <vector>

#include "platform/ResourceSearch.h"

namespace varkelo {

enum class AssetType { Picture, Sound };

// Caption and text of the box shown when a picture or sound cannot be loaded.
struct LoadFailureMessage {
    std::string caption;
    std::string text;
};

// The text ends in one English line naming the file and where Resources/ was
// looked for (see rememberResourceSearch).
LoadFailureMessage loadFailureMessage(AssetType type, const std::string& path);

// The folders looked at for Resources/ at start-up, in order, up to the one
// taken. Until this is called, the working directory is the only one.
void rememberResourceSearch(std::vector<SearchedFolder> searched);

// The English line of the message: the file's full path, found from the
// working directory, and the folders searched.
std::string loadFailureDetail(const std::string& path, const std::string& workingDirectory,
                              const std::vector<SearchedFolder>& searched);

// True when the file exists and can be opened for reading.
bool isReadableFile(const char* path);

}  // namespace varkelo
