#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace varkelo {

// The daily run: every player who starts one on the same UTC day plays the
// same seed, worked out from the date alone. Its recording says so on the
// line after the header:
//
//   # daily=YYYY-MM-DD
//
// a comment to every reader of recordings and key scripts, so a daily run
// plays back wherever any other recording does.

// YYYY-MM-DD of a real day of the calendar, years 2000 to 9999.
bool isDailyDate(const std::string& text);

// The seed of the day's run; the date must be isDailyDate.
unsigned int dailySeed(const std::string& date);

// The UTC date of a time in seconds since 1970, as YYYY-MM-DD.
std::string utcDate(std::int64_t secondsSince1970);

// The recording's daily line, "# daily=YYYY-MM-DD" on its second line:
// nothing when the second line is not one. A second line that starts
// "# daily=" and holds no date is `malformed`.
std::optional<std::string> dailyDateOf(const std::string& recordingText, bool& malformed);

}  // namespace varkelo
