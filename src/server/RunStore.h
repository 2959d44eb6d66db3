#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "shell/RunVerification.h"

namespace varkelo::server {

// Where a run stands. A run being verified is still "queued" to everyone
// outside; a server that stops in the middle puts it back in the queue.
enum class RunStatus { Queued, Verified, Refused };

const char* statusName(RunStatus status);

struct StoredRun {
    std::int64_t id = 0;
    std::string name;
    RunStatus status = RunStatus::Queued;
    std::string reason;          // when refused
    std::string version;         // from the header, once verified or refused
    std::string daily;           // YYYY-MM-DD of a daily run, else empty
    std::int64_t submitted = 0;  // seconds since 1970, UTC
    std::int64_t bytes = 0;      // size of the recording
    int framesPlayed = 0;
    std::vector<PlayedGame> games;
};

// A row of a board: a verified run with its best game.
struct RankedRun {
    int rank = 0;
    std::int64_t id = 0;
    std::string name;
    std::int32_t score = 0;
    int wave = 0;
    bool bossDefeated = false;
    int kills = 0;
    int frames = 0;  // frames of the whole run
    std::string version;
    std::string daily;
    std::int64_t submitted = 0;
};

// A run taken for verifying. The claim number tells this claim from a later
// one of the same run (after a lease ran out): only the latest claim's
// verdict is kept.
struct QueuedRun {
    std::int64_t id = 0;
    std::int64_t claim = 0;
    std::string recording;
};

struct AddedRun {
    std::int64_t id = 0;
    bool isNew = false;  // false: the same bytes were already submitted
};

// The runs and their queue, behind one interface so that the database can
// be SQLite on one machine or a shared server. Every method is safe to call
// from any thread; every write is one transaction; a failure of the store
// itself throws StoreError.
class RunStore {
public:
    virtual ~RunStore() = default;

    // Stores the run queued, or finds the run that has the same bytes.
    virtual AddedRun addRun(const std::string& name, const std::string& recording,
                            std::int64_t submitted) = 0;
    virtual std::optional<StoredRun> run(std::int64_t id) = 0;
    virtual std::optional<std::string> recording(std::int64_t id) = 0;
    // Takes the oldest queued run for verifying, or nothing. A run claimed
    // longer than leaseSeconds ago (its verifier died or is stuck) counts as
    // queued again.
    virtual std::optional<QueuedRun> claimQueued(int leaseSeconds) = 0;
    // Puts a claimed run back in the queue (its verification was stopped).
    virtual void releaseClaim(const QueuedRun& run) = 0;
    // Keeps the verdict of a claimed run; false (and nothing kept) when the
    // claim is no longer the run's latest: another verifier took it over.
    virtual bool finishRun(const QueuedRun& run, const RunVerdict& verdict) = 0;
    // Every run claimed but not finished back in the queue: at start, for a
    // store only this server uses.
    virtual void requeueAllClaimed() = 0;
    // The best verified runs, best first (ties: the earlier first); with a
    // date, only that day's daily runs.
    virtual std::vector<RankedRun> top(int limit, const std::string& dailyDate) = 0;
    virtual std::int64_t queuedCount() = 0;
};

// How long a claim of this recording holds: leaseSeconds, and more for a long
// run, at a rate far below the slowest a verifier replays (frames where the
// pools are full), so that only a verifier that died or is stuck loses it.
int leaseFor(const std::string& recording, int leaseSeconds);

struct StoreError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

}  // namespace varkelo::server
