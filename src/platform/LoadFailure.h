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

// The widest line the message box shows, in columns of a narrow letter (a
// Japanese character takes two): the box stays well inside a 1366-pixel
// screen.
constexpr int kMessageBoxColumns = 80;

// The text with every line wider than `columns` broken into lines that are
// not: after a space (which goes), or after a '/', a backslash or a ',' inside a
// long path; a run with none of them is cut where the line is full.
std::string wrapLines(const std::string& text, int columns);

// True when the file exists and can be opened for reading.
bool isReadableFile(const char* path);

}  // namespace varkelo
