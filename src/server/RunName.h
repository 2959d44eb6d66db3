#pragma once

#include <string>

namespace varkelo::server {

constexpr int kMaxNameCharacters = 24;

// A player's name as submitted: spaces trimmed from both ends, then 1 to 24
// printable characters of valid UTF-8 (no control characters, no line
// breaks). False with why when it is not one.
bool checkRunName(const std::string& submitted, std::string& name, std::string& why);

// Text for HTML: & < > " ' as character references.
std::string escapeHtml(const std::string& text);

}  // namespace varkelo::server
