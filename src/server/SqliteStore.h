#pragma once

#include <memory>
#include <mutex>
#include <string>

#include "server/RunStore.h"

struct sqlite3;

namespace varkelo::server {

// The runs in one SQLite file: WAL, every write one transaction, the schema
// brought up to date at open by its numbered migrations. One connection,
// taken by one caller at a time.
class SqliteStore final : public RunStore {
public:
    // Opens (making when missing) the database file; throws StoreError.
    explicit SqliteStore(const std::string& file);
    ~SqliteStore() override;
    SqliteStore(const SqliteStore&) = delete;
    SqliteStore& operator=(const SqliteStore&) = delete;

    AddedRun addRun(const std::string& name, const std::string& recording,
                    std::int64_t submitted) override;
    std::optional<StoredRun> run(std::int64_t id) override;
    std::optional<std::string> recording(std::int64_t id) override;
    std::optional<QueuedRun> claimQueued(int leaseSeconds) override;
    void releaseClaim(const QueuedRun& run) override;
    bool finishRun(const QueuedRun& run, const RunVerdict& verdict) override;
    void requeueAllClaimed() override;
    std::vector<RankedRun> top(int limit, const std::string& dailyDate) override;
    std::int64_t queuedCount() override;

    // The highest migration applied.
    int schemaVersion();

private:
    void migrate();

    sqlite3* db_ = nullptr;
    std::mutex mutex_;
};

}  // namespace varkelo::server
