#include "platform/ExecutableFolder.h"

#include <filesystem>
#include <system_error>

#include "platform/Utf8Path.h"

namespace varkelo {

std::string executableFolder()
{
    // Linux names the running executable here, wherever it was started from
    // and through whatever link.
    std::error_code failure;
    const std::filesystem::path executable =
        std::filesystem::read_symlink("/proc/self/exe", failure);
    if (failure || !executable.has_parent_path()) {
        return {};
    }
    std::string folder = utf8FromPath(executable.parent_path());
    if (folder.empty() || folder.back() != '/') {
        folder += '/';
    }
    return folder;
}

}  // namespace varkelo
