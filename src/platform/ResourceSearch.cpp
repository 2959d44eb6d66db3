/*
 * Finds the folder that holds Resources/ and makes it the working directory. enterResourceFolderOf
 * builds the ordered candidates, has chooseResourceFolder pick the first that passes a directory
 * test, and hands the folders tried to the load-failure message. Building the list and choosing
 * from it leave the working directory alone; only the last step changes it.
 */
#include "platform/ResourceSearch.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "platform/LoadFailure.h"
#include "platform/Utf8Path.h"

namespace varkelo {

namespace {

std::string withoutTrailingSlash(std::string path)
{
    // The size test keeps a lone "/" whole, so the root folder does not become an empty path.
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
    // From /usr/bin and ../share/varkelo the join is /usr/bin/../share/varkelo, folded to
    // /usr/share/varkelo by text alone, without following symbolic links.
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

void enterResourceFolderOf(const std::string& executableFolder)
{
    std::error_code failure;
    const std::filesystem::path working = std::filesystem::current_path(failure);
    std::vector<SearchedFolder> candidates =
        resourceFolderCandidates(failure ? std::string(".") : utf8FromPath(working),
                                 executableFolder, VARKELO_DATA_FROM_BIN);
    const int chosen = chooseResourceFolder(candidates, [](const std::string& folder) {
        std::error_code ignored;
        // The error_code overload makes a folder that cannot be examined count as not holding
        // Resources/ instead of throwing.
        return std::filesystem::is_directory(pathFromUtf8(folder) / "Resources", ignored);
    });
    if (chosen >= 0) {
        // The search stopped at the chosen folder, so index 1 keeps two entries; on -1 all were
        // tried and all stay.
        candidates.resize(static_cast<std::size_t>(chosen) + 1);
    }
    // Index 0 is already the working directory.
    if (chosen > 0) {
        std::filesystem::current_path(pathFromUtf8(candidates.back().path), failure);
        if (failure) {
            std::fprintf(stderr, "Cannot change into %s, where Resources/ is\n",
                         candidates.back().path.c_str());
        }
    }
    rememberResourceSearch(std::move(candidates));
}

}  // namespace varkelo
