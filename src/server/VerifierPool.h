#pragma once

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "server/RunStore.h"

namespace varkelo::server {

// The game's pictures and sounds, checked once: every verification starts
// the game up, and decoding every file again each time would cost more than
// many runs' frames.
class CheckedAssets {
public:
    // Starts the game up once on the headless backend, in the working
    // directory (which holds Resources/), with the full checks: a missing or
    // broken file ends the program there, with the game's own message.
    void checkOnce();
    bool isChecked(const char* path) const;

private:
    std::set<std::string> paths_;
};

// Threads that take queued runs from the store and verify them, each with a
// headless backend and a game of its own. The queue is the store's: a run
// is claimed, replayed and its verdict kept; a stop puts the runs being
// verified back in the queue.
class VerifierPool {
public:
    VerifierPool(RunStore& store, const CheckedAssets& assets, int threads, int leaseSeconds);
    ~VerifierPool();
    VerifierPool(const VerifierPool&) = delete;
    VerifierPool& operator=(const VerifierPool&) = delete;

    // A run was queued: a waiting thread looks at once.
    void wake();
    // Stops every thread (a run being verified goes back to the queue) and
    // waits for them.
    void stop();

private:
    void work();
    void verifyOne(const QueuedRun& run);

    RunStore& store_;
    const CheckedAssets& assets_;
    int leaseSeconds_;
    std::atomic<bool> stopping_{false};
    std::mutex mutex_;
    std::condition_variable wake_;
    unsigned long wakes_ = 0;
    std::vector<std::thread> threads_;
};

}  // namespace varkelo::server
