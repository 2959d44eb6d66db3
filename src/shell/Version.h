#pragma once

#include <string>

#include "shell/KeyScript.h"

namespace varkelo {

// The game's version, as a recording's header names it.
const char* gameVersion();

// For a recording made by another version of the game: the one line that
// says which version made it and which is playing it; empty for one of this
// version. The recording still plays, and its checksums are still compared.
std::string otherVersionNotice(const std::string& program, const std::string& file,
                               const Recording& recording);

}  // namespace varkelo
