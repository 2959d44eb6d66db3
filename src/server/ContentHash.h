#pragma once

#include <cstdint>
#include <string>

namespace varkelo::server {

// FNV-1a over the bytes: finds the runs that may have the same bytes, which
// are then compared whole.
std::int64_t contentHash(const std::string& bytes);

}  // namespace varkelo::server
