#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "server/RunStore.h"

namespace varkelo::server {

// The API's JSON, whose names are a contract (docs/server.md): the page and
// `varkelo --submit` read them.
nlohmann::json runJson(const StoredRun& run);
nlohmann::json boardJson(const std::vector<RankedRun>& runs, const std::string& board,
                         const std::string& date);

// Seconds since 1970 as YYYY-MM-DDTHH:MM:SSZ.
std::string utcTimeText(std::int64_t seconds);

}  // namespace varkelo::server
