/*
 * Converts between UTF-8 and UTF-16 in two calls each way, the first to measure the result and the
 * second to fill a string of that size.
 */
#include "platform/WideText.h"

#include <windows.h>

#include <cwchar>

namespace varkelo {

std::wstring widen(const std::string& utf8)
{
    // Windows takes a source length of 0 as an error, so empty text is answered here.
    if (utf8.empty()) {
        return std::wstring();
    }
    const int size = static_cast<int>(utf8.size());
    const int length = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(length > 0 ? length : 0), L'\0');
    if (length > 0) {
        MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, wide.data(), length);
    }
    return wide;
}

std::string narrow(const wchar_t* utf16)
{
    if (utf16 == nullptr || utf16[0] == L'\0') {
        return std::string();
    }
    // The count leaves out the closing null, so none ends up inside the returned string.
    const int size = static_cast<int>(std::wcslen(utf16));
    const int length = WideCharToMultiByte(CP_UTF8, 0, utf16, size, nullptr, 0, nullptr, nullptr);
    std::string text(static_cast<std::size_t>(length > 0 ? length : 0), '\0');
    if (length > 0) {
        WideCharToMultiByte(CP_UTF8, 0, utf16, size, text.data(), length, nullptr, nullptr);
    }
    return text;
}

}  // namespace varkelo
