/*
 * Turns a UTC time into a date, a date into a seed, and finds the date on a recording's second
 * line. dailyDateOf returns only dates that isDailyDate accepts, so its result can go straight to
 * dailySeed, which checks nothing itself. No state is kept between calls: the same date text gives
 * the same seed.
 */
#include "shell/DailyRun.h"

#include "shell/RecordingSystem.h"

#include <ctime>

namespace varkelo {

namespace {

constexpr const char* kDailyLineStart = "# daily=";

// Checks neither bounds nor characters: the caller must have made sure that the range holds
// digits.
int digits(const std::string& text, std::size_t at, std::size_t count)
{
    int value = 0;
    for (std::size_t i = at; i < at + count; ++i) {
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

bool isLeapYear(int year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

}  // namespace

bool isDailyDate(const std::string& text)
{
    // The length is tested first, so the fixed positions read here and below exist.
    if (text.size() != 10 || text[4] != '-' || text[7] != '-') {
        return false;
    }
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (i != 4 && i != 7 && (text[i] < '0' || text[i] > '9')) {
            return false;
        }
    }
    const int year = digits(text, 0, 4);
    const int month = digits(text, 5, 2);
    const int day = digits(text, 8, 2);
    constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (year < 2000 || month < 1 || month > 12 || day < 1) {
        return false;
    }
    // The month is known to be 1 to 12 by now, so the index is in range; 2024-02 gives 28 + 1 =
    // 29.
    const int length = kDays[month - 1] + (month == 2 && isLeapYear(year) ? 1 : 0);
    return day <= length;
}

unsigned int dailySeed(const std::string& date)
{
    // The date's digits as one number, stirred so that the seeds of days
    // that follow each other are far apart (FNV-1a over the date's text).
    std::uint32_t hash = 2166136261u;
    for (const char c : date) {
        // Through unsigned char, so that the hash does not depend on whether char is signed.
        hash ^= static_cast<unsigned char>(c);
        hash *= 16777619u;
    }
    return hash;
}

std::string utcDate(std::int64_t secondsSince1970)
{
    const std::time_t time = static_cast<std::time_t>(secondsSince1970);
    std::tm utc = utcCalendar(time);
    char text[16];
    std::strftime(text, sizeof text, "%Y-%m-%d", &utc);
    return text;
}

std::optional<std::string> dailyDateOf(const std::string& recordingText, bool& malformed)
{
    malformed = false;
    const std::size_t firstEnd = recordingText.find('\n');
    if (firstEnd == std::string::npos) {
        return std::nullopt;
    }
    const std::size_t start = firstEnd + 1;
    std::size_t end = recordingText.find('\n', start);
    if (end == std::string::npos) {
        end = recordingText.size();
    }
    std::string line = recordingText.substr(start, end - start);
    // With CR LF line ends the '\r' would make the date 11 characters long, and so malformed.
    if (!line.empty() && line.back() == '\r') {
        line.pop_back();
    }
    if (line.rfind(kDailyLineStart, 0) != 0) {
        return std::nullopt;
    }
    std::string date = line.substr(std::string(kDailyLineStart).size());
    if (!isDailyDate(date)) {
        malformed = true;
        return std::nullopt;
    }
    return date;
}

}  // namespace varkelo
