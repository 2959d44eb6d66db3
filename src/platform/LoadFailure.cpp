/*
 * Builds the message shown when an asset cannot be loaded, and holds helpers to wrap text and test
 * files. The folders searched are stored once in a shared list, and later failures read it to say
 * where Resources/ was looked for.
 */
#include "platform/LoadFailure.h"

#include <sys/stat.h>

#include <cstdio>
#include <filesystem>

#include "platform/Utf8Path.h"

namespace varkelo {

namespace {

// A local static is built on first use, so the list exists however early it is asked for.
std::vector<SearchedFolder>& searchedFolders()
{
    static std::vector<SearchedFolder> searched;
    return searched;
}

std::string workingDirectory()
{
    std::error_code failure;
    const std::filesystem::path here = std::filesystem::current_path(failure);
    return failure ? std::string(".") : utf8FromPath(here);
}

}  // namespace

void rememberResourceSearch(std::vector<SearchedFolder> searched)
{
    searchedFolders() = std::move(searched);
}

std::string loadFailureDetail(const std::string& path, const std::string& workingDirectory,
                              const std::vector<SearchedFolder>& searched)
{
    // An absolute path replaces the working directory in this join. The ".." parts are folded as
    // text alone, which works for a file that does not exist.
    const std::filesystem::path full =
        (pathFromUtf8(workingDirectory) / pathFromUtf8(path)).lexically_normal();
    std::string line = "Could not load " + utf8FromPath(full) + "; Resources/ was looked for in ";
    for (std::size_t index = 0; index < searched.size(); ++index) {
        if (index > 0) {
            // Three folders a, b and c read "a (...), b (...) and c (...)".
            line += index + 1 == searched.size() ? " and " : ", ";
        }
        line += searched[index].path + " (" + searched[index].what + ")";
    }
    return line + ".";
}

LoadFailureMessage loadFailureMessage(AssetType type, const std::string& path)
{
    const char* hint =
        "指定したパスが正しいか、必須リソースのコピーを忘れていないか確認してください。";
    const std::string here = workingDirectory();
    std::vector<SearchedFolder> searched = searchedFolders();
    // With no search remembered, the working directory stands in, so the sentence still names a
    // place.
    if (searched.empty()) {
        searched.push_back({here, "working directory"});
    }
    LoadFailureMessage message;
    if (type == AssetType::Picture) {
        message.caption = "Not found texture";
        message.text = "テクスチャ「" + path + "」の読み込みに失敗しました。\n";
    } else {
        message.caption = "Not found sound";
        message.text = "サウンドデータ「" + path + "」の読み込みに失敗しました。\n";
    }
    message.text.append(hint).append("\n").append(loadFailureDetail(path, here, searched));
    return message;
}

namespace {

// The length in bytes of the UTF-8 character starting with this byte.
std::size_t characterBytes(unsigned char lead)
{
    if (lead < 0x80) {
        return 1;
    }
    if ((lead & 0xe0) == 0xc0) {
        return 2;
    }
    // A stray continuation byte counts as one, so the caller always moves forward.
    return (lead & 0xf0) == 0xe0 ? 3 : ((lead & 0xf8) == 0xf0 ? 4 : 1);
}

// Fills each line up to the column limit, then goes back to the last separator passed. "ab cd/ef"
// in 5 columns gives "ab" and "cd/ef"; in 6 it gives "ab cd/" and "ef".
void wrapLine(const std::string& line, int columns, std::string& out)
{
    std::size_t start = 0;
    while (start < line.size()) {
        int width = 0;
        std::size_t at = start;
        std::size_t breakAfter = std::string::npos;  // where the line may end
        bool breakAtSpace = false;
        while (at < line.size()) {
            const std::size_t bytes = characterBytes(static_cast<unsigned char>(line[at]));
            // Multi-byte characters count as two columns, so "「パス" takes six.
            const int taken = bytes == 1 ? 1 : 2;
            if (width + taken > columns) {
                break;
            }
            width += taken;
            const char c = line[at];
            at += bytes;
            if (c == ' ' || c == '/' || c == '\\' || c == ',') {
                breakAfter = at;
                breakAtSpace = c == ' ';
            }
        }
        // The rest fits: no newline here, since wrapLines puts back the text's own.
        if (at >= line.size()) {
            out.append(line, start, std::string::npos);
            return;
        }
        if (breakAfter == std::string::npos || breakAfter <= start) {
            breakAfter = at;  // nowhere to break: cut where it is full
            breakAtSpace = false;
        }
        // A space at the break is dropped; a slash, backslash or comma stays at the line's end.
        out.append(line, start, breakAfter - start - (breakAtSpace ? 1 : 0)).append("\n");
        start = breakAfter;
    }
}

}  // namespace

std::string wrapLines(const std::string& text, int columns)
{
    std::string out;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = text.find('\n', start);
        // An empty line adds nothing here but keeps its newline below, so blank lines survive.
        wrapLine(text.substr(start, end == std::string::npos ? std::string::npos : end - start),
                 columns, out);
        if (end == std::string::npos) {
            return out;
        }
        out += '\n';
        start = end + 1;
    }
}

bool isReadableFile(const char* path)
{
    struct stat info {};
    // On Linux a directory can be opened for reading, so the file type is checked first; the open
    // then tests permission.
    if (stat(path, &info) != 0 || !S_ISREG(info.st_mode)) {
        return false;
    }
    std::FILE* file = std::fopen(path, "rb");
    if (file == nullptr) {
        return false;
    }
    std::fclose(file);
    return true;
}

}  // namespace varkelo
