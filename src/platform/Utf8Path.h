#pragma once

#include <filesystem>
#include <string>

namespace varkelo {

// The game keeps every path as UTF-8 text. A plain string given to
// std::filesystem, or taken from it, is in the system's own narrow encoding,
// which on Windows is not UTF-8: a profile or game folder with letters beyond
// ASCII would lose them. These two convert as UTF-8 on every system.
inline std::filesystem::path pathFromUtf8(const std::string& utf8)
{
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

inline std::string utf8FromPath(const std::filesystem::path& path)
{
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

}  // namespace varkelo
