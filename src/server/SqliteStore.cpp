/*
 * Keeps submitted runs, their recordings and their games in SQLite, and serves as the queue
 * between the callers that add runs and the verifiers. A run enters as queued in addRun, becomes
 * verifying through claimQueued, and leaves as verified or refused through finishRun, or goes back
 * to queued. Each claim raises the run's claim number, and finishRun and releaseClaim act only
 * while that number is still the current one. The queue and query methods hold mutex_ for their
 * whole body, since they share one connection, and writes to runs go through a Transaction.
 */
#include "server/SqliteStore.h"

#include <sqlite3.h>

#include <algorithm>
#include <utility>

#include "server/ContentHash.h"

namespace varkelo::server {

namespace {

// The schema, one numbered step at a time. A step is never changed once
// released: a change to the schema is a new step at the end.
constexpr const char* kMigrations[] = {
    // 1: runs, their recordings and their games.
    "CREATE TABLE runs ("
    "  id INTEGER PRIMARY KEY AUTOINCREMENT,"
    "  name TEXT NOT NULL,"
    "  status TEXT NOT NULL CHECK (status IN ('queued', 'verifying', 'verified', 'refused')),"
    "  reason TEXT NOT NULL DEFAULT '',"
    "  version TEXT NOT NULL DEFAULT '',"
    "  daily TEXT NOT NULL DEFAULT '',"
    "  submitted INTEGER NOT NULL,"
    "  content_hash INTEGER NOT NULL,"
    "  bytes INTEGER NOT NULL,"
    "  frames INTEGER NOT NULL DEFAULT 0,"
    "  best_score INTEGER NOT NULL DEFAULT 0,"
    "  best_wave INTEGER NOT NULL DEFAULT 0,"
    "  best_boss INTEGER NOT NULL DEFAULT 0,"
    "  best_kills INTEGER NOT NULL DEFAULT 0,"
    "  games INTEGER NOT NULL DEFAULT 0,"
    "  claimed_at INTEGER);"
    "CREATE INDEX runs_by_content ON runs (content_hash, bytes);"
    "CREATE INDEX runs_queue ON runs (status, id);"
    "CREATE INDEX runs_board ON runs (status, best_score DESC, id);"
    "CREATE INDEX runs_daily_board ON runs (daily, status, best_score DESC, id);"
    "CREATE TABLE recordings ("
    "  run_id INTEGER PRIMARY KEY REFERENCES runs (id),"
    "  content BLOB NOT NULL);"
    "CREATE TABLE games ("
    "  run_id INTEGER NOT NULL REFERENCES runs (id),"
    "  game INTEGER NOT NULL,"
    "  score INTEGER NOT NULL,"
    "  wave INTEGER NOT NULL,"
    "  boss_defeated INTEGER NOT NULL,"
    "  kills INTEGER NOT NULL,"
    "  frames INTEGER NOT NULL,"
    "  PRIMARY KEY (run_id, game));",
    // 2: each claim of a run numbered, so that a verdict from a claim whose
    // lease ran out is not kept beside the one of the claim that took over;
    // and when the lease of the latest runs out.
    "ALTER TABLE runs ADD COLUMN claim INTEGER NOT NULL DEFAULT 0;"
    "ALTER TABLE runs ADD COLUMN lease_until INTEGER;",
};
constexpr int kMigrationCount = static_cast<int>(std::size(kMigrations));

// One prepared statement, finalized when it goes.
class Statement {
public:
    // Compiles just the first statement of sql, so texts with several go through execute. On
    // failure SQLite leaves statement_ null, so nothing is left to finalize although the
    // destructor will not run.
    Statement(sqlite3* db, const char* sql) : db_(db)
    {
        if (sqlite3_prepare_v2(db, sql, -1, &statement_, nullptr) != SQLITE_OK) {
            throw StoreError(std::string("SQLite cannot prepare a statement: ") +
                             sqlite3_errmsg(db));
        }
    }
    ~Statement() { sqlite3_finalize(statement_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    Statement& bind(int index, std::int64_t value)
    {
        check(sqlite3_bind_int64(statement_, index, value));
        return *this;
    }
    Statement& bind(int index, const std::string& text)
    {
        check(sqlite3_bind_text(statement_, index, text.data(), static_cast<int>(text.size()),
                                SQLITE_TRANSIENT));
        return *this;
    }
    Statement& bindBlob(int index, const std::string& bytes)
    {
        check(sqlite3_bind_blob64(statement_, index, bytes.data(), bytes.size(), SQLITE_TRANSIENT));
        return *this;
    }
    // True while there is a row.
    bool step()
    {
        const int result = sqlite3_step(statement_);
        if (result == SQLITE_ROW) {
            return true;
        }
        if (result != SQLITE_DONE) {
            throw StoreError(std::string("SQLite: ") + sqlite3_errmsg(db_));
        }
        return false;
    }
    // Done with the rows: the transaction can end.
    void reset() { sqlite3_reset(statement_); }
    std::int64_t integer(int column) { return sqlite3_column_int64(statement_, column); }
    std::string text(int column)
    {
        // Read as a blob with its byte count, so zero bytes inside a recording survive. SQLite
        // gives a null pointer for NULL and for an empty blob alike, and both become an empty
        // string.
        const auto* bytes = static_cast<const char*>(sqlite3_column_blob(statement_, column));
        const int size = sqlite3_column_bytes(statement_, column);
        return bytes == nullptr ? std::string()
                                : std::string(bytes, static_cast<std::size_t>(size));
    }

private:
    void check(int result)
    {
        if (result != SQLITE_OK) {
            throw StoreError(std::string("SQLite cannot bind a value: ") + sqlite3_errmsg(db_));
        }
    }

    sqlite3* db_;
    sqlite3_stmt* statement_ = nullptr;
};

void execute(sqlite3* db, const char* sql)
{
    char* message = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &message) != SQLITE_OK) {
        std::string why = message != nullptr ? message : sqlite3_errmsg(db);
        sqlite3_free(message);
        throw StoreError("SQLite: " + why);
    }
}

// BEGIN IMMEDIATE ... COMMIT, rolled back when left by an exception.
class Transaction {
public:
    // IMMEDIATE takes the write lock at the start, so what is read inside cannot be changed by
    // another process before the write that rests on it. If this throws, the destructor does not
    // run and no ROLLBACK is sent.
    explicit Transaction(sqlite3* db) : db_(db) { execute(db_, "BEGIN IMMEDIATE"); }
    ~Transaction()
    {
        if (!done_) {
            // Called directly and not through execute, whose exception would end the program if
            // thrown from this destructor.
            sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        }
    }
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    void commit()
    {
        // done_ is set after COMMIT succeeds; if it throws, the destructor still rolls back.
        execute(db_, "COMMIT");
        done_ = true;
    }

private:
    sqlite3* db_;
    bool done_ = false;
};

RunStatus statusFromText(const std::string& text)
{
    if (text == "verified") {
        return RunStatus::Verified;
    }
    if (text == "refused") {
        return RunStatus::Refused;
    }
    return RunStatus::Queued;  // queued, or being verified
}

}  // namespace

SqliteStore::SqliteStore(const std::string& file)
{
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX;
    if (sqlite3_open_v2(file.c_str(), &db_, flags, nullptr) != SQLITE_OK) {
        const std::string why = db_ != nullptr ? sqlite3_errmsg(db_) : "out of memory";
        sqlite3_close(db_);
        db_ = nullptr;
        throw StoreError("cannot open the database " + file + ": " + why);
    }
    // The destructor does not run for a constructor that throws, so the handle is closed here.
    try {
        sqlite3_busy_timeout(db_, 5000);
        // WAL, and every commit on the disk before a 202 is answered.
        {
            Statement mode(db_, "PRAGMA journal_mode = WAL");
            if (!mode.step() || mode.text(0) != "wal") {
                throw StoreError("the database " + file + " cannot use WAL");
            }
        }
        // These settings are made anew for each connection, and SQLite ignores a foreign_keys
        // change inside a transaction, so they come ahead of migrate.
        execute(db_, "PRAGMA synchronous = FULL; PRAGMA foreign_keys = ON");
        migrate();
    } catch (...) {
        sqlite3_close(db_);
        db_ = nullptr;
        throw;
    }
}

SqliteStore::~SqliteStore()
{
    sqlite3_close(db_);
}

// Runs the steps above the stored number: a new file has 0 and gets 1 and 2, a file at 1 gets just
// 2.
void SqliteStore::migrate()
{
    execute(db_,
            "CREATE TABLE IF NOT EXISTS migrations ("
            "  number INTEGER PRIMARY KEY,"
            "  applied INTEGER NOT NULL)");
    const int applied = schemaVersion();
    if (applied > kMigrationCount) {
        throw StoreError("the database has migration " + std::to_string(applied) +
                         ", newer than this server's " + std::to_string(kMigrationCount));
    }
    for (int number = applied + 1; number <= kMigrationCount; ++number) {
        // The step and its note share one transaction, so a failure leaves neither and the next
        // open tries the step again.
        Transaction transaction(db_);
        execute(db_, kMigrations[number - 1]);
        Statement note(
            db_, "INSERT INTO migrations (number, applied) VALUES (?1, strftime('%s','now'))");
        note.bind(1, number).step();
        transaction.commit();
    }
}

int SqliteStore::schemaVersion()
{
    Statement query(db_, "SELECT COALESCE(MAX(number), 0) FROM migrations");
    query.step();
    return static_cast<int>(query.integer(0));
}

// Queues a recording once: if the same bytes are already stored, the answer is the older run's id
// with false, and the new name and time are dropped.
AddedRun SqliteStore::addRun(const std::string& name, const std::string& recording,
                             std::int64_t submitted)
{
    const std::lock_guard<std::mutex> lock(mutex_);
    const std::int64_t hash = contentHash(recording);
    const auto size = static_cast<std::int64_t>(recording.size());
    // Opened before the search, so that two servers given the same recording cannot both miss it
    // and insert it twice.
    Transaction transaction(db_);
    // The hash and the size narrow the search through the runs_by_content index; comparing the
    // content decides, so different recordings with equal hashes stay apart.
    Statement same(db_,
                   "SELECT runs.id FROM runs JOIN recordings ON recordings.run_id = runs.id "
                   "WHERE runs.content_hash = ?1 AND runs.bytes = ?2 AND recordings.content = ?3 "
                   "ORDER BY runs.id LIMIT 1");
    same.bind(1, hash).bind(2, size).bindBlob(3, recording);
    if (same.step()) {
        return {same.integer(0), false};
    }
    Statement insert(db_,
                     "INSERT INTO runs (name, status, submitted, content_hash, bytes) "
                     "VALUES (?1, 'queued', ?2, ?3, ?4)");
    insert.bind(1, name).bind(2, submitted).bind(3, hash).bind(4, size).step();
    const std::int64_t id = sqlite3_last_insert_rowid(db_);
    Statement content(db_, "INSERT INTO recordings (run_id, content) VALUES (?1, ?2)");
    content.bind(1, id).bindBlob(2, recording).step();
    transaction.commit();
    return {id, true};
}

std::optional<StoredRun> SqliteStore::run(std::int64_t id)
{
    const std::lock_guard<std::mutex> lock(mutex_);
    Statement query(db_,
                    "SELECT id, name, status, reason, version, daily, submitted, bytes, frames "
                    "FROM runs WHERE id = ?1");
    query.bind(1, id);
    if (!query.step()) {
        return std::nullopt;
    }
    StoredRun run;
    run.id = query.integer(0);
    run.name = query.text(1);
    run.status = statusFromText(query.text(2));
    run.reason = query.text(3);
    run.version = query.text(4);
    run.daily = query.text(5);
    run.submitted = query.integer(6);
    run.bytes = query.integer(7);
    run.framesPlayed = static_cast<int>(query.integer(8));
    Statement games(db_,
                    "SELECT score, wave, boss_defeated, kills, frames FROM games "
                    "WHERE run_id = ?1 ORDER BY game");
    games.bind(1, id);
    while (games.step()) {
        PlayedGame game;
        game.score = static_cast<std::int32_t>(games.integer(0));
        game.wave = static_cast<int>(games.integer(1));
        game.bossDefeated = games.integer(2) != 0;
        game.kills = static_cast<int>(games.integer(3));
        game.frames = static_cast<int>(games.integer(4));
        run.games.push_back(game);
    }
    return run;
}

std::optional<std::string> SqliteStore::recording(std::int64_t id)
{
    const std::lock_guard<std::mutex> lock(mutex_);
    Statement query(db_, "SELECT content FROM recordings WHERE run_id = ?1");
    query.bind(1, id);
    if (!query.step()) {
        return std::nullopt;
    }
    return query.text(0);
}

// Hands out the lowest id that is queued or whose lease has run out, or nullopt if there is none.
// If leaseFor gives 120 seconds, a run claimed at 1000 has lease_until 1120 and can be taken from
// 1121.
std::optional<QueuedRun> SqliteStore::claimQueued(int leaseSeconds)
{
    const std::lock_guard<std::mutex> lock(mutex_);
    Transaction transaction(db_);
    // The CAST matters: strftime returns text, and SQLite sorts integers below text, so without it
    // each lease would seem over. The COALESCE treats a missing lease_until, as on rows claimed
    // before migration 2, as long past.
    Statement next(db_,
                   "SELECT runs.id, runs.claim + 1, recordings.content FROM runs "
                   "JOIN recordings ON recordings.run_id = runs.id "
                   "WHERE runs.status = 'queued' OR (runs.status = 'verifying' AND "
                   "COALESCE(runs.lease_until, 0) < CAST(strftime('%s','now') AS INTEGER)) "
                   "ORDER BY runs.id LIMIT 1");
    if (!next.step()) {
        return std::nullopt;
    }
    QueuedRun run{next.integer(0), next.integer(1), next.text(2)};
    next.reset();
    Statement claim(
        db_,
        "UPDATE runs SET status = 'verifying', claimed_at = strftime('%s','now'), "
        "claim = ?2, lease_until = CAST(strftime('%s','now') AS INTEGER) + ?3 WHERE id = ?1");
    // The claim number, 1 for a first claim, travels with run and later proves that the verifier
    // still owns it. VerifierPool calls leaseFor with the same recording to decide how long to
    // keep offering a verdict, so the two must agree.
    claim.bind(1, run.id).bind(2, run.claim).bind(3, leaseFor(run.recording, leaseSeconds)).step();
    transaction.commit();
    return run;
}

// Puts an interrupted run back at once instead of waiting for its lease to end. If another claim
// took the run over, no row matches and nothing changes. The claim number stays, so the next claim
// gets a higher one.
void SqliteStore::releaseClaim(const QueuedRun& run)
{
    const std::lock_guard<std::mutex> lock(mutex_);
    Transaction transaction(db_);
    Statement release(db_,
                      "UPDATE runs SET status = 'queued', claimed_at = NULL "
                      "WHERE id = ?1 AND claim = ?2 AND status = 'verifying'");
    release.bind(1, run.id).bind(2, run.claim).step();
    transaction.commit();
}

// Stores the verdict if the claim still holds, else returns false with nothing changed. Say a
// verifier with claim 1 outlives its lease and another takes claim 2: the first one's UPDATE then
// finds no row with claim 1.
bool SqliteStore::finishRun(const QueuedRun& run, const RunVerdict& verdict)
{
    const std::lock_guard<std::mutex> lock(mutex_);
    const std::int64_t id = run.id;
    // The best game stands for the run on the boards: the highest score,
    // the first of equal ones.
    const PlayedGame* best = nullptr;
    // The strict comparison keeps the earlier game on a tie: of 300, 500, 500 the second is
    // chosen.
    for (const PlayedGame& game : verdict.games) {
        if (best == nullptr || game.score > best->score) {
            best = &game;
        }
    }
    // Without games the best_ columns get a default PlayedGame's values; top leaves such a run out
    // because its games count is 0.
    const PlayedGame none;
    const PlayedGame& shown = best != nullptr ? *best : none;
    Transaction transaction(db_);
    Statement update(db_,
                     "UPDATE runs SET status = ?2, reason = ?3, version = ?4, daily = ?5, "
                     "frames = ?6, best_score = ?7, best_wave = ?8, best_boss = ?9, "
                     "best_kills = ?10, games = ?11, claimed_at = NULL "
                     "WHERE id = ?1 AND claim = ?12 AND status = 'verifying'");
    update.bind(1, id)
        .bind(2, std::string(verdict.verified ? "verified" : "refused"))
        .bind(3, verdict.reason)
        .bind(4, verdict.recording.version)
        .bind(5, verdict.daily)
        .bind(6, verdict.framesPlayed)
        .bind(7, shown.score)
        .bind(8, shown.wave)
        .bind(9, shown.bossDefeated ? 1 : 0)
        .bind(10, shown.kills)
        .bind(11, static_cast<std::int64_t>(verdict.games.size()))
        .bind(12, run.claim)
        .step();
    // Must be asked right after the UPDATE, as the DELETE below would replace the count.
    if (sqlite3_changes(db_) == 0) {
        return false;  // another claim took the run over
    }
    Statement clear(db_, "DELETE FROM games WHERE run_id = ?1");
    clear.bind(1, id).step();
    for (std::size_t i = 0; i < verdict.games.size(); ++i) {
        const PlayedGame& game = verdict.games[i];
        Statement insert(db_,
                         "INSERT INTO games (run_id, game, score, wave, boss_defeated, kills, "
                         "frames) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)");
        insert.bind(1, id)
            .bind(2, static_cast<std::int64_t>(i))
            .bind(3, game.score)
            .bind(4, game.wave)
            .bind(5, game.bossDefeated ? 1 : 0)
            .bind(6, game.kills)
            .bind(7, game.frames)
            .step();
    }
    // One commit covers the verdict and its games, so a failure partway keeps neither.
    transaction.commit();
    return true;
}

// Takes back every claim whatever its lease, those of running verifiers too: their finishRun then
// returns false, since the status is no longer verifying and the next claim has a higher number.
void SqliteStore::requeueAllClaimed()
{
    const std::lock_guard<std::mutex> lock(mutex_);
    Transaction transaction(db_);
    execute(db_, "UPDATE runs SET status = 'queued', claimed_at = NULL WHERE status = 'verifying'");
    transaction.commit();
}

std::vector<RankedRun> SqliteStore::top(int limit, const std::string& dailyDate)
{
    const std::lock_guard<std::mutex> lock(mutex_);
    const char* all =
        "SELECT id, name, best_score, best_wave, best_boss, best_kills, frames, version, daily, "
        "submitted FROM runs WHERE status = 'verified' AND games > 0 "
        "ORDER BY best_score DESC, id LIMIT ?1";
    const char* daily =
        "SELECT id, name, best_score, best_wave, best_boss, best_kills, frames, version, daily, "
        "submitted FROM runs WHERE daily = ?2 AND status = 'verified' AND games > 0 "
        "ORDER BY best_score DESC, id LIMIT ?1";
    Statement query(db_, dailyDate.empty() ? all : daily);
    query.bind(1, limit);
    // The query for all days has no ?2, and binding one there would be refused as out of range and
    // throw.
    if (!dailyDate.empty()) {
        query.bind(2, dailyDate);
    }
    std::vector<RankedRun> runs;
    while (query.step()) {
        RankedRun run;
        // Rank is the place in this list, so ties get different ranks: scores 900, 700, 700 rank
        // 1, 2, 3, the lower id first among the equal.
        run.rank = static_cast<int>(runs.size()) + 1;
        run.id = query.integer(0);
        run.name = query.text(1);
        run.score = static_cast<std::int32_t>(query.integer(2));
        run.wave = static_cast<int>(query.integer(3));
        run.bossDefeated = query.integer(4) != 0;
        run.kills = static_cast<int>(query.integer(5));
        run.frames = static_cast<int>(query.integer(6));
        run.version = query.text(7);
        run.daily = query.text(8);
        run.submitted = query.integer(9);
        runs.push_back(std::move(run));
    }
    return runs;
}

std::int64_t SqliteStore::queuedCount()
{
    const std::lock_guard<std::mutex> lock(mutex_);
    // Runs being verified count too, so the number drops when a verdict is stored, not when a run
    // is claimed.
    Statement query(db_, "SELECT COUNT(*) FROM runs WHERE status IN ('queued', 'verifying')");
    query.step();
    return query.integer(0);
}

}  // namespace varkelo::server
