#pragma once

#include <string>
#include <vector>

#include "server/RunStore.h"

namespace varkelo::server {

// The hall of fame: the all-time board and the day's daily board side by
// side, one plain HTML page with no script, every name escaped. `watch`
// says whether the web build is served at /play/ (each row then has a
// Watch link).
std::string hallPage(const std::vector<RankedRun>& allTime, const std::vector<RankedRun>& daily,
                     const std::string& date, bool watch);

// The play time of a number of frames at 60 a second: M:SS or H:MM:SS.
std::string playTime(int frames);

}  // namespace varkelo::server
