#include "platform/system/ResourceFolder.h"

#include <SDL.h>

#include <string>

#include "platform/ResourceSearch.h"

namespace varkelo {

void enterResourceFolder()
{
    // SDL gives the executable's folder in UTF-8, and "/" in the browser,
    // whose files are packed there.
    std::string executableFolder;
    if (char* base = SDL_GetBasePath(); base != nullptr) {
        executableFolder = base;
        SDL_free(base);
    }
    enterResourceFolderOf(executableFolder);
}

}  // namespace varkelo
