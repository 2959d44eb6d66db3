/*
 * Limits submissions by address with token buckets: allow finds or makes the address's bucket,
 * refills it for the time passed, then takes one token or refuses.
 */
#include "server/SubmitLimit.h"

#include <algorithm>

namespace varkelo::server {

void SubmitLimit::refill(Bucket& bucket, Clock::time_point now) const
{
    const double minutes = std::chrono::duration<double>(now - bucket.at).count() / 60.0;
    // At 6 a minute, 10 seconds add one token; burst_ caps what a long pause can save up.
    bucket.tokens = std::min(burst_, bucket.tokens + minutes * perMinute_);
    bucket.at = now;
}

bool SubmitLimit::allow(const std::string& address, Clock::time_point now)
{
    const std::lock_guard<std::mutex> lock(mutex_);
    auto found = buckets_.find(address);
    if (found == buckets_.end()) {
        if (buckets_.size() >= kMaxAddresses) {
            // Dropping a full bucket loses nothing, as a new one starts full too.
            for (auto it = buckets_.begin(); it != buckets_.end();) {
                refill(it->second, now);
                it = it->second.tokens >= burst_ ? buckets_.erase(it) : std::next(it);
            }
            if (buckets_.size() >= kMaxAddresses) {
                return false;
            }
        }
        found = buckets_.emplace(address, Bucket{burst_, now}).first;
    }
    Bucket& bucket = found->second;
    refill(bucket, now);
    if (bucket.tokens < 1.0) {
        return false;
    }
    bucket.tokens -= 1.0;
    return true;
}

}  // namespace varkelo::server
