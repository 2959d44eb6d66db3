#include "platform/LoadFailure.h"

#include <sys/stat.h>

#include <cstdio>
#include <filesystem>

namespace varkelo {

namespace {

std::vector<SearchedFolder>& searchedFolders()
{
    static std::vector<SearchedFolder> searched;
    return searched;
}

std::string workingDirectory()
{
    std::error_code failure;
    const std::filesystem::path here = std::filesystem::current_path(failure);
    return failure ? std::string(".") : here.string();
}

}  // namespace

void rememberResourceSearch(std::vector<SearchedFolder> searched)
{
    searchedFolders() = std::move(searched);
}

std::string loadFailureDetail(const std::string& path, const std::string& workingDirectory,
                              const std::vector<SearchedFolder>& searched)
{
    const std::filesystem::path full =
        (std::filesystem::path(workingDirectory) / path).lexically_normal();
    std::string line = "Could not load " + full.string() + "; Resources/ was looked for in ";
    for (std::size_t index = 0; index < searched.size(); ++index) {
        if (index > 0) {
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

bool isReadableFile(const char* path)
{
    struct stat info {};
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
