#include "server/RunStore.h"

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
