#include "server/RunStore.h"

#include <algorithm>

#include "server/ContentHash.h"

namespace varkelo::server {

const char* statusName(RunStatus status)
{
    switch (status) {
        case RunStatus::Verified:
            return "verified";
        case RunStatus::Refused:
            return "refused";
        case RunStatus::Queued:
            break;
    }
    return "queued";
}

int leaseFor(const std::string& recording, int leaseSeconds)
{
    // The busiest frames replay at about 21,000 a second: a quarter of that.
    constexpr long long kSlowFramesPerSecond = 5000;
    // The longest recording the game reads: 24 hours.
    constexpr long long kMostFrames = 24LL * 60 * 60 * 60;
    // The frame of the last event line, the first number on it.
    long long frames = 0;
    std::size_t end = recording.size();
    while (end > 0) {
        const std::size_t start = recording.rfind('\n', end - 1);
        const std::size_t first = start == std::string::npos ? 0 : start + 1;
        if (first < end && recording[first] >= '0' && recording[first] <= '9') {
            for (std::size_t i = first;
                 i < end && recording[i] >= '0' && recording[i] <= '9' && frames <= kMostFrames;
                 ++i) {
                frames = frames * 10 + (recording[i] - '0');
            }
            break;
        }
        if (start == std::string::npos) {
            break;
        }
        end = start;
    }
    frames = std::min(frames, kMostFrames);
    return leaseSeconds + static_cast<int>(frames / kSlowFramesPerSecond);
}

std::int64_t contentHash(const std::string& bytes)
{
    std::uint64_t hash = 14695981039346656037ull;
    for (const char c : bytes) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 1099511628211ull;
    }
    return static_cast<std::int64_t>(hash);
}

}  // namespace varkelo::server
