/*
 * Looks through a list of candidate folders for one with a Resources directory, changes into it if
 * it is not the first, and passes on the folders tried for use in a later load failure.
 */
#include "platform/sdl/ResourceFolder.h"

#include <SDL.h>
#ifdef _WIN32
#include <direct.h>

#include "platform/WideText.h"
#else
#include <unistd.h>
#endif

#include <cstdio>
#include <filesystem>
#include <string>

#include "platform/LoadFailure.h"
#include "platform/ResourceSearch.h"
#include "platform/Utf8Path.h"

namespace varkelo {

void enterResourceFolder()
{
    std::error_code failure;
    const std::filesystem::path working = std::filesystem::current_path(failure);
    std::string executableFolder;
    // SDL allocates this string, so it is copied and freed; on null the executable's folder stays
    // empty.
    if (char* base = SDL_GetBasePath(); base != nullptr) {
        executableFolder = base;
        SDL_free(base);
    }
    std::vector<SearchedFolder> candidates =
        resourceFolderCandidates(failure ? std::string(".") : utf8FromPath(working),
                                 executableFolder, VARKELO_DATA_FROM_BIN);
    const int chosen = chooseResourceFolder(candidates, [](const std::string& folder) {
        std::error_code ignored;
        return std::filesystem::is_directory(pathFromUtf8(folder) / "Resources", ignored);
    });
    // Cuts the list after the match: with index 1, two entries stay and back() is the chosen
    // folder. At -1 the whole list is kept.
    if (chosen >= 0) {
        candidates.resize(static_cast<std::size_t>(chosen) + 1);
    }
#ifdef _WIN32
    // SDL gives the executable's folder in UTF-8.
    const auto chdir = [](const char* path) { return _wchdir(widen(path).c_str()); };
#endif
    if (chosen > 0 && chdir(candidates.back().path.c_str()) != 0) {
        std::fprintf(stderr, "Cannot change into %s, where Resources/ is\n",
                     candidates.back().path.c_str());
    }
    rememberResourceSearch(std::move(candidates));
}

}  // namespace varkelo
