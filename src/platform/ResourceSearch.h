#pragma once

#include <functional>
#include <string>
#include <vector>

namespace varkelo {

// A folder that may hold the game's Resources/, and what it is to the player
// ("working directory", ...), for messages.
struct SearchedFolder {
    std::string path;
    std::string what;

    bool operator==(const SearchedFolder&) const = default;
};

// Where the game looks for Resources/, in order: the working directory, the
// executable's own folder, then the installed data folder, which is found from
// the executable's folder by dataFromExecutable (e.g. "../share/varkelo"), so
// that an installed game works wherever its prefix is. An empty
// executableFolder (not known) leaves the working directory alone.
std::vector<SearchedFolder> resourceFolderCandidates(const std::string& workingDirectory,
                                                     const std::string& executableFolder,
                                                     const std::string& dataFromExecutable);

// The index of the first candidate that holds Resources/, or -1 when none does.
int chooseResourceFolder(const std::vector<SearchedFolder>& candidates,
                         const std::function<bool(const std::string& folder)>& holdsResources);

// Makes the first of the candidates that holds Resources/ the working
// directory, so that the game's paths ("./Resources/...") find it wherever the
// program was started from, and remembers the folders looked at for the
// load-failure message. With none of them the working directory stays.
// executableFolder is in UTF-8, "" when not known.
void enterResourceFolderOf(const std::string& executableFolder);

}  // namespace varkelo
