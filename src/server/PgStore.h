#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "server/RunStore.h"

struct pg_conn;

namespace varkelo::server {

// The runs in a PostgreSQL database shared by any number of servers: the
// same tables as SqliteStore's, brought up to date at open by the same
// numbered migrations. Each call takes a connection of its own from a small
// pool; a connection that broke is dropped and the next call opens a new
// one, so the store comes back by itself when the database does. Queued
// runs are claimed with FOR UPDATE SKIP LOCKED, so verifiers on many
// machines never take the same run at once.
class PgStore final : public RunStore {
public:
    // url: postgresql://USER@HOST:PORT/DB. Connects once and migrates;
    // throws StoreError.
    explicit PgStore(std::string url);
    ~PgStore() override;
    PgStore(const PgStore&) = delete;
    PgStore& operator=(const PgStore&) = delete;

    AddedRun addRun(const std::string& name, const std::string& recording,
                    std::int64_t submitted) override;
    std::optional<StoredRun> run(std::int64_t id) override;
    std::optional<std::string> recording(std::int64_t id) override;
    std::optional<QueuedRun> claimQueued(int leaseSeconds) override;
    void releaseClaim(const QueuedRun& run) override;
    bool finishRun(const QueuedRun& run, const RunVerdict& verdict) override;
    // Not for a shared database: another server may be verifying. A run
    // of a server that stopped goes back to the queue when its lease ends.
    void requeueAllClaimed() override;
    std::vector<RankedRun> top(int limit, const std::string& dailyDate) override;
    std::int64_t queuedCount() override;

    int schemaVersion();

    // A borrowed connection, given back (or dropped when broken) at its end.
    class Lease;

private:
    pg_conn* take();
    void giveBack(pg_conn* connection);
    void migrate();

    std::string url_;
    std::mutex mutex_;
    std::vector<pg_conn*> idle_;
};

}  // namespace varkelo::server
