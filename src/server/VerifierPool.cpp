#include "server/VerifierPool.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <memory>

#include "app/Game.h"
#include "platform/LoadFailure.h"
#include "platform/headless/HeadlessPlatform.h"
#include "shell/DailyRun.h"
#include "shell/RunVerification.h"

namespace varkelo::server {

void CheckedAssets::checkOnce()
{
    HeadlessPlatform platform;
    const auto g = std::make_unique<GameState>();
    startUp(*g, platform, 1);
    for (const LoggedCall& call : platform.calls()) {
        if (call.op == LoggedCall::Op::LoadImage || call.op == LoggedCall::Op::LoadSound) {
            paths_.insert(call.path);
        }
    }
    shutDown(*g, platform);
}

bool CheckedAssets::isChecked(const char* path) const
{
    // A file the start-up did not load is at least looked for.
    return paths_.count(path) != 0 || isReadableFile(path);
}

VerifierPool::VerifierPool(RunStore& store, const CheckedAssets& assets, int threads,
                           int leaseSeconds)
    : store_(store), assets_(assets), leaseSeconds_(leaseSeconds)
{
    for (int i = 0; i < threads; ++i) {
        threads_.emplace_back([this] { work(); });
    }
}

VerifierPool::~VerifierPool()
{
    stop();
}

void VerifierPool::wake()
{
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        ++wakes_;
    }
    wake_.notify_one();
}

void VerifierPool::stop()
{
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    for (std::thread& thread : threads_) {
        if (thread.joinable()) {
            thread.join();
        }
    }
}

void VerifierPool::work()
{
    unsigned long seen = 0;
    while (!stopping_) {
        std::optional<QueuedRun> run;
        try {
            run = store_.claimQueued(leaseSeconds_);
        } catch (const std::exception& failure) {
            std::fprintf(stderr, "varkelo-server: cannot take a queued run: %s\n", failure.what());
        }
        if (run) {
            verifyOne(*run);
            continue;
        }
        // Nothing queued (or the store failed): wait for a new run, and look
        // again now and then all the same.
        std::unique_lock<std::mutex> lock(mutex_);
        wake_.wait_for(lock, std::chrono::seconds(1), [&] { return stopping_ || wakes_ != seen; });
        seen = wakes_;
    }
}

void VerifierPool::verifyOne(const QueuedRun& run)
{
    RunVerdict verdict;
    try {
        HeadlessPlatform platform;
        platform.setCallLog(false);
        platform.setAssetCheck(
            [this](AssetType, const char* path) { return assets_.isChecked(path); });
        verdict = verifyRecording(run.recording, platform, platform.keyboard(), &stopping_);
        // A day's run can only have been played once that day has come.
        const std::string today = utcDate(static_cast<std::int64_t>(std::time(nullptr)));
        if (verdict.verified && !verdict.daily.empty() && verdict.daily > today) {
            verdict.verified = false;
            verdict.games.clear();
            verdict.reason = "the daily run of " + verdict.daily + " is of a day that has not " +
                             "come yet (today is " + today + " UTC)";
        }
    } catch (const std::exception& failure) {
        verdict = RunVerdict();
        verdict.reason = std::string("the replay failed: ") + failure.what();
    }
    // The database may be away for a while (a restart): the verdict is
    // offered again until the lease would be over, then the run is left to
    // the verifier that takes it over.
    const auto giveUp = std::chrono::steady_clock::now() +
                        std::chrono::seconds(leaseFor(run.recording, leaseSeconds_));
    while (true) {
        try {
            if (verdict.interrupted) {
                store_.releaseClaim(run);
            } else if (!store_.finishRun(run, verdict)) {
                std::fprintf(stderr,
                             "varkelo-server: run %lld was taken over by another verifier; "
                             "its verdict is that one's\n",
                             static_cast<long long>(run.id));
            }
            return;
        } catch (const std::exception& failure) {
            std::fprintf(stderr, "varkelo-server: cannot keep the verdict of run %lld: %s\n",
                         static_cast<long long>(run.id), failure.what());
        }
        if (stopping_ || std::chrono::steady_clock::now() > giveUp) {
            return;  // left claimed: its lease ends and it is queued again
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
    }
}

}  // namespace varkelo::server
