#include "platform/LoadFailure.h"

#include <sys/stat.h>
#include <cstdio>

namespace varkelo {

LoadFailureMessage loadFailureMessage(AssetType type, const std::string& path)
{
    const char* hint =
        "指定したパスが正しいか、必須リソースのコピーを忘れていないか確認してください。";
    if (type == AssetType::Picture) {
        return {"Not found texture",
                "テクスチャ「" + path + "」の読み込みに失敗しました。\n" + hint};
    }
    return {"Not found sound", "サウンドデータ「" + path + "」の読み込みに失敗しました。\n" + hint};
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
