#pragma once

// Windows only: the files of Windows' own include this.

#include <string>

namespace varkelo {

// The game keeps every text and path in UTF-8; Windows' own calls take
// UTF-16. Text that is not valid in one is converted with the replacement
// character in place of what is not.
std::wstring widen(const std::string& utf8);
std::string narrow(const wchar_t* utf16);

}  // namespace varkelo
