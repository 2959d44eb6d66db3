/*
 * Lists the folders that may hold the game's resources and picks the first one that passes the
 * caller's test. The list is built from the path text alone; whether a folder holds anything is
 * left to holdsResources.
 */
#include "platform/ResourceSearch.h"

#include <filesystem>

#include "platform/Utf8Path.h"

namespace varkelo {

namespace {

// A lone "/" is kept, since removing it would turn the root into an empty path.
std::string withoutTrailingSlash(std::string path)
{
    while (path.size() > 1 && path.back() == '/') {
        path.pop_back();
    }
    return path;
}

}  // namespace

std::vector<SearchedFolder> resourceFolderCandidates(const std::string& workingDirectory,
                                                     const std::string& executableFolder,
                                                     const std::string& dataFromExecutable)
{
    std::vector<SearchedFolder> candidates{{workingDirectory, "working directory"}};
    if (executableFolder.empty()) {
        return candidates;
    }
    const std::filesystem::path beside = pathFromUtf8(withoutTrailingSlash(executableFolder));
    candidates.push_back({utf8FromPath(beside), "beside the executable"});
    // From "/opt/game/bin" and "../share/varkelo" this makes "/opt/game/share/varkelo". The ".."
    // is resolved in the text, without following symbolic links.
    candidates.push_back({withoutTrailingSlash(utf8FromPath(
                              (beside / pathFromUtf8(dataFromExecutable)).lexically_normal())),
                          "installed data folder"});
    return candidates;
}

int chooseResourceFolder(const std::vector<SearchedFolder>& candidates,
                         const std::function<bool(const std::string& folder)>& holdsResources)
{
    for (std::size_t index = 0; index < candidates.size(); ++index) {
        if (holdsResources(candidates[index].path)) {
            return static_cast<int>(index);
        }
    }
    return -1;
}

}  // namespace varkelo
