#pragma once

#include <string>

namespace varkelo {

// The folder of the running program's executable, in UTF-8 and ending in '/',
// or "" where the system does not say (as in the browser).
std::string executableFolder();

}  // namespace varkelo
