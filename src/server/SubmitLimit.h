#pragma once

#include <chrono>
#include <mutex>
#include <string>
#include <unordered_map>

namespace varkelo::server {

// How many submissions one address may make: a bucket of `burst` that fills
// again at `perMinute`. Addresses are held in memory only, and at most
// kMaxAddresses of them: past that, the buckets that are full again are
// forgotten, and if none is, a new address waits.
class SubmitLimit {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr std::size_t kMaxAddresses = 4096;

    SubmitLimit(double perMinute, double burst) : perMinute_(perMinute), burst_(burst) {}

    // True when the address may submit now (and takes one from its bucket).
    bool allow(const std::string& address, Clock::time_point now = Clock::now());

private:
    struct Bucket {
        double tokens = 0;
        Clock::time_point at;
    };
    void refill(Bucket& bucket, Clock::time_point now) const;

    double perMinute_;
    double burst_;
    std::mutex mutex_;
    std::unordered_map<std::string, Bucket> buckets_;
};

}  // namespace varkelo::server
