/*
 * Asks Windows for the running program's own path, cuts it after the last separator and returns
 * the folder as narrow text, or an empty string on failure.
 */
#include <windows.h>

#include <string>

#include "platform/ExecutableFolder.h"
#include "platform/WideText.h"

namespace varkelo {

std::string executableFolder()
{
    // Long paths may pass MAX_PATH: grow the buffer until the name fits.
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length =
            GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length == 0) {
            return {};
        }
        // A cut-off name returns the whole buffer size, so only a smaller length proves a fit.
        if (length < path.size()) {
            path.resize(length);
            break;
        }
        if (path.size() >= 32768) {
            return {};
        }
        path.resize(path.size() * 2);
    }
    const std::size_t slash = path.find_last_of(L"\\/");
    if (slash == std::wstring::npos) {
        return {};
    }
    return narrow(path.substr(0, slash + 1).c_str());
}

}  // namespace varkelo
