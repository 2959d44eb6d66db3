/*
 * Keeps runs, recordings and games in PostgreSQL, and uses the runs table as the verifiers' work
 * queue. Each public method borrows a connection through a Lease, runs its statements with exec
 * and returns the connection when the Lease ends. Methods that must change several things together
 * wrap them in begin and commit; leaving early, by return or exception, rolls the work back. A run
 * goes from queued to verifying to verified or refused, and its claim number decides which
 * verifier may still change it. The schema is brought up to date in the constructor.
 */
#include "server/PgStore.h"

#include <libpq-fe.h>

#include <charconv>
#include <utility>

#include "server/ContentHash.h"

namespace varkelo::server {

namespace {

// The schema, the same tables and steps as SqliteStore's in PostgreSQL's
// words. A step is never changed once released.
constexpr const char* kMigrations[] = {
    // 1: runs, their recordings and their games.
    "CREATE TABLE runs ("
    "  id BIGSERIAL PRIMARY KEY,"
    "  name TEXT NOT NULL,"
    "  status TEXT NOT NULL CHECK (status IN ('queued', 'verifying', 'verified', 'refused')),"
    "  reason TEXT NOT NULL DEFAULT '',"
    "  version TEXT NOT NULL DEFAULT '',"
    "  daily TEXT NOT NULL DEFAULT '',"
    "  submitted BIGINT NOT NULL,"
    "  content_hash BIGINT NOT NULL,"
    "  bytes BIGINT NOT NULL,"
    "  frames INTEGER NOT NULL DEFAULT 0,"
    "  best_score INTEGER NOT NULL DEFAULT 0,"
    "  best_wave INTEGER NOT NULL DEFAULT 0,"
    "  best_boss INTEGER NOT NULL DEFAULT 0,"
    "  best_kills INTEGER NOT NULL DEFAULT 0,"
    "  games INTEGER NOT NULL DEFAULT 0,"
    "  claimed_at BIGINT);"
    "CREATE INDEX runs_by_content ON runs (content_hash, bytes);"
    "CREATE INDEX runs_queue ON runs (status, id);"
    "CREATE INDEX runs_board ON runs (status, best_score DESC, id);"
    "CREATE INDEX runs_daily_board ON runs (daily, status, best_score DESC, id);"
    "CREATE TABLE recordings ("
    "  run_id BIGINT PRIMARY KEY REFERENCES runs (id),"
    "  content BYTEA NOT NULL);"
    "CREATE TABLE games ("
    "  run_id BIGINT NOT NULL REFERENCES runs (id),"
    "  game INTEGER NOT NULL,"
    "  score INTEGER NOT NULL,"
    "  wave INTEGER NOT NULL,"
    "  boss_defeated INTEGER NOT NULL,"
    "  kills INTEGER NOT NULL,"
    "  frames INTEGER NOT NULL,"
    "  PRIMARY KEY (run_id, game));",
    // 2: each claim of a run numbered, and when its lease runs out (see
    // SqliteStore).
    "ALTER TABLE runs ADD COLUMN claim INTEGER NOT NULL DEFAULT 0;"
    "ALTER TABLE runs ADD COLUMN lease_until BIGINT;",
};
// The position in the array is the step's number, so new steps go at the end.
constexpr int kMigrationCount = static_cast<int>(std::size(kMigrations));

// Every server takes this lock while migrating, so that two starting at
// once do not both apply a step.
constexpr const char* kMigrationLock = "SELECT pg_advisory_xact_lock(8023033)";

// The database's clock, so that several servers agree on when a lease ends. Within a transaction
// now() stays at the time the transaction began.
constexpr const char* kNow = "EXTRACT(EPOCH FROM now())::BIGINT";

// Text PostgreSQL takes: valid UTF-8 without NUL. What a damaged recording
// puts in a reason or a version is kept with '?' for each byte it cannot.
std::string validText(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        std::size_t length = lead < 0x80           ? 1
                             : (lead >> 5) == 0x6  ? 2
                             : (lead >> 4) == 0xE  ? 3
                             : (lead >> 3) == 0x1E ? 4
                                                   : 0;
        // Rules out NUL, a sequence cut off by the end of the text, the leads 0xC0 and 0xC1, which
        // only start overlong forms, and leads above 0xF4, which lie beyond Unicode.
        bool whole = length != 0 && lead != 0 && i + length <= text.size() &&
                     !(length == 2 && lead < 0xC2) && !(length == 4 && lead > 0xF4);
        for (std::size_t k = 1; whole && k < length; ++k) {
            whole = (static_cast<unsigned char>(text[i + k]) & 0xC0) == 0x80;
        }
        if (whole && length == 3) {
            const auto second = static_cast<unsigned char>(text[i + 1]);
            // After 0xE0 a second byte below 0xA0 is an overlong form; after 0xED one from 0xA0 up
            // is a surrogate half. PostgreSQL takes neither.
            whole = !(lead == 0xE0 && second < 0xA0) && !(lead == 0xED && second >= 0xA0);
        }
        if (whole && length == 4) {
            const auto second = static_cast<unsigned char>(text[i + 1]);
            // The same for four bytes: 0xF0 with less than 0x90 is overlong, 0xF4 with 0x90 or
            // more passes U+10FFFF.
            whole = !(lead == 0xF0 && second < 0x90) && !(lead == 0xF4 && second >= 0x90);
        }
        if (whole) {
            out.append(text, i, length);
            i += length;
        } else {
            out += '?';
            ++i;
        }
    }
    return out;
}

// One parameter of a statement: text, or bytes sent as they are.
struct Param {
    // Text parameters are read up to their first NUL and their length is ignored, so text from
    // outside goes through validText first. With bytes set, the length counts and NULs are kept.
    std::string value;
    bool bytes = false;
};

Param param(std::int64_t value)
{
    return {std::to_string(value)};
}

Param param(const std::string& text)
{
    return {text};
}

// A result, cleared when it goes.
class Result {
public:
    explicit Result(PGresult* result) : result_(result) {}
    ~Result() { PQclear(result_); }
    Result(const Result&) = delete;
    Result& operator=(const Result&) = delete;
    // The moved-from object holds null, which PQclear accepts, so the result is cleared once.
    Result(Result&& other) noexcept : result_(std::exchange(other.result_, nullptr)) {}

    int rows() const { return PQntuples(result_); }
    std::string text(int row, int column) const
    {
        // The length is passed along because a recording may contain NUL bytes.
        return {PQgetvalue(result_, row, column),
                static_cast<std::size_t>(PQgetlength(result_, row, column))};
    }
    // Reads columns that arrive as text, so it does not suit a binary result. An SQL NULL arrives
    // as an empty value and gives 0.
    std::int64_t integer(int row, int column) const
    {
        std::int64_t value = 0;
        const char* start = PQgetvalue(result_, row, column);
        std::from_chars(start, start + PQgetlength(result_, row, column), value);
        return value;
    }
    // How many rows an UPDATE or DELETE touched.
    std::int64_t changed() const
    {
        std::int64_t value = 0;
        const std::string count = PQcmdTuples(result_);
        std::from_chars(count.data(), count.data() + count.size(), value);
        return value;
    }

private:
    PGresult* result_;
};

// Runs one statement, throwing StoreError when it fails; binaryResult asks
// for the columns' bytes as they are.
Result exec(PGconn* connection, const char* sql, const std::vector<Param>& params = {},
            bool binaryResult = false)
{
    // These arrays point into params rather than copying it, so params has to stay alive until the
    // call below returns.
    std::vector<const char*> values;
    std::vector<int> lengths;
    std::vector<int> formats;
    for (const Param& p : params) {
        values.push_back(p.value.data());
        lengths.push_back(static_cast<int>(p.value.size()));
        formats.push_back(p.bytes ? 1 : 0);
    }
    // No parameter types are given, so the server infers them from the statement. This call
    // accepts a single statement, which is why migration steps go through execScript.
    PGresult* result =
        PQexecParams(connection, sql, static_cast<int>(params.size()), nullptr, values.data(),
                     lengths.data(), formats.data(), binaryResult ? 1 : 0);
    const ExecStatusType status = PQresultStatus(result);
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
        // The message belongs to the result, so it is copied before PQclear. A null result has no
        // message of its own, and the connection's is used instead.
        std::string why = result != nullptr ? PQresultErrorMessage(result) : "";
        if (why.empty()) {
            why = PQerrorMessage(connection);
        }
        PQclear(result);
        while (!why.empty() && (why.back() == '\n' || why.back() == ' ')) {
            why.pop_back();
        }
        throw StoreError("PostgreSQL: " + why);
    }
    return Result(result);
}

// Runs several statements with no parameters (a migration step).
void execScript(PGconn* connection, const char* sql)
{
    PGresult* result = PQexec(connection, sql);
    if (PQresultStatus(result) != PGRES_COMMAND_OK) {
        const std::string why = PQerrorMessage(connection);
        PQclear(result);
        throw StoreError("PostgreSQL: " + why.substr(0, why.find('\n')));
    }
    PQclear(result);
}

// The text "verifying" is also reported as Queued, so callers outside the store do not see claims.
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

// BEGIN ... COMMIT on one connection; left by an exception, the connection
// is rolled back when it is given back.
void begin(PGconn* connection)
{
    exec(connection, "BEGIN");
}

void commit(PGconn* connection)
{
    exec(connection, "COMMIT");
}

}  // namespace

// Ties a borrowed connection to a scope. Its destructor is what ends an abandoned transaction, so
// a method can throw or return between begin and commit.
class PgStore::Lease {
public:
    explicit Lease(PgStore& store) : store_(store), connection_(store.take()) {}
    ~Lease() { store_.giveBack(connection_); }
    Lease(const Lease&) = delete;
    Lease& operator=(const Lease&) = delete;
    PGconn* get() const { return connection_; }

private:
    PgStore& store_;
    PGconn* connection_;
};

PgStore::PgStore(std::string url) : url_(std::move(url))
{
    migrate();
}

// Closes the idle connections only, so no Lease may still be alive at this point.
PgStore::~PgStore()
{
    for (PGconn* connection : idle_) {
        PQfinish(connection);
    }
}

pg_conn* PgStore::take()
{
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        // The lock covers only the list. Connecting happens outside it, so a slow connection does
        // not hold up other threads. When none is idle a new one is opened, without an upper limit
        // here.
        if (!idle_.empty()) {
            PGconn* connection = idle_.back();
            idle_.pop_back();
            return connection;
        }
    }
    // A connection is given up on after five seconds, a statement after
    // thirty: a database that hangs costs a request its time, not a thread.
    const char* keywords[] = {"dbname", "connect_timeout", "options", "application_name", nullptr};
    const char* values[] = {url_.c_str(), "5", "-c statement_timeout=30000", "varkelo-server",
                            nullptr};
    // The 1 lets dbname hold a whole connection address. Keywords listed after it win over the
    // same ones inside that address.
    PGconn* connection = PQconnectdbParams(keywords, values, 1);
    if (PQstatus(connection) != CONNECTION_OK) {
        std::string why = connection != nullptr ? PQerrorMessage(connection) : "out of memory";
        PQfinish(connection);
        while (!why.empty() && (why.back() == '\n' || why.back() == ' ')) {
            why.pop_back();
        }
        throw StoreError("cannot reach the database: " + why);
    }
    // Drops notices, such as the one for a table that already exists, which libpq would otherwise
    // print to stderr.
    PQsetNoticeProcessor(
        connection, [](void*, const char*) {}, nullptr);
    return connection;
}

void PgStore::giveBack(pg_conn* connection)
{
    // A healthy connection still inside a transaction was left early, so its work is undone before
    // the next borrower gets it.
    if (PQstatus(connection) == CONNECTION_OK && PQtransactionStatus(connection) != PQTRANS_IDLE) {
        PQclear(PQexec(connection, "ROLLBACK"));
    }
    // Asked again, because the rollback itself can fail or show that the connection is gone.
    if (PQstatus(connection) != CONNECTION_OK || PQtransactionStatus(connection) != PQTRANS_IDLE) {
        PQfinish(connection);
        // The others were opened before the same break: they go too, so
        // that the requests after it do not each find a dead one.
        std::vector<PGconn*> stale;
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            // Swapped out under the lock and closed after it. Connections in use at this moment
            // are not in the list; they are judged when they come back.
            stale.swap(idle_);
        }
        for (PGconn* old : stale) {
            PQfinish(old);
        }
        return;
    }
    const std::lock_guard<std::mutex> lock(mutex_);
    idle_.push_back(connection);
}

// All steps run in one transaction, and PostgreSQL rolls back schema changes too, so a failing
// step leaves the database as it was.
void PgStore::migrate()
{
    Lease connection(*this);
    PGconn* db = connection.get();
    begin(db);
    // Taken before the applied steps are read: a second server waits here and then sees the first
    // one's steps as done. The lock ends with the transaction.
    exec(db, kMigrationLock);
    exec(db,
         "CREATE TABLE IF NOT EXISTS migrations ("
         "  number INTEGER PRIMARY KEY,"
         "  applied BIGINT NOT NULL)");
    const auto applied =
        static_cast<int>(exec(db, "SELECT COALESCE(MAX(number), 0) FROM migrations").integer(0, 0));
    // An older server stops here rather than work on a schema it does not know.
    if (applied > kMigrationCount) {
        throw StoreError("the database has migration " + std::to_string(applied) +
                         ", newer than this server's " + std::to_string(kMigrationCount));
    }
    // With step 1 applied, only step 2 runs; an empty database gets both.
    for (int number = applied + 1; number <= kMigrationCount; ++number) {
        execScript(db, kMigrations[number - 1]);
        exec(db,
             (std::string("INSERT INTO migrations (number, applied) VALUES ($1, ") + kNow + ")")
                 .c_str(),
             {param(number)});
    }
    commit(db);
}

int PgStore::schemaVersion()
{
    Lease connection(*this);
    return static_cast<int>(
        exec(connection.get(), "SELECT COALESCE(MAX(number), 0) FROM migrations").integer(0, 0));
}

// Stores a recording once. If equal bytes are already there, the old run's id is returned with
// isNew false, and the name given now is dropped.
AddedRun PgStore::addRun(const std::string& name, const std::string& recording,
                         std::int64_t submitted)
{
    const std::int64_t hash = contentHash(recording);
    const auto size = static_cast<std::int64_t>(recording.size());
    Lease connection(*this);
    PGconn* db = connection.get();
    begin(db);
    // Two front ends given the same bytes at once: the second waits for the
    // first's commit and finds its run.
    exec(db, "SELECT pg_advisory_xact_lock($1::BIGINT)", {param(hash)});
    // Hash and size narrow the search through the index, and comparing the content decides.
    // Different recordings that share a hash therefore stay separate runs.
    const Result same = exec(db,
                             "SELECT runs.id FROM runs JOIN recordings ON recordings.run_id = "
                             "runs.id WHERE runs.content_hash = $1 AND runs.bytes = $2 AND "
                             "recordings.content = $3 ORDER BY runs.id LIMIT 1",
                             {param(hash), param(size), Param{recording, true}});
    if (same.rows() > 0) {
        const std::int64_t id = same.integer(0, 0);
        commit(db);
        return {id, false};
    }
    const std::int64_t id =
        exec(db,
             "INSERT INTO runs (name, status, submitted, content_hash, bytes) "
             "VALUES ($1, 'queued', $2, $3, $4) RETURNING id",
             {param(validText(name)), param(submitted), param(hash), param(size)})
            .integer(0, 0);
    // In the same transaction as the row in runs, so a queued run never becomes visible without
    // its recording.
    exec(db, "INSERT INTO recordings (run_id, content) VALUES ($1, $2)",
         {param(id), Param{recording, true}});
    commit(db);
    return {id, true};
}

std::optional<StoredRun> PgStore::run(std::int64_t id)
{
    Lease connection(*this);
    PGconn* db = connection.get();
    const Result query = exec(db,
                              "SELECT id, name, status, reason, version, daily, submitted, bytes, "
                              "frames FROM runs WHERE id = $1",
                              {param(id)});
    if (query.rows() == 0) {
        return std::nullopt;
    }
    StoredRun run;
    run.id = query.integer(0, 0);
    run.name = query.text(0, 1);
    run.status = statusFromText(query.text(0, 2));
    run.reason = query.text(0, 3);
    run.version = query.text(0, 4);
    run.daily = query.text(0, 5);
    run.submitted = query.integer(0, 6);
    run.bytes = query.integer(0, 7);
    run.framesPlayed = static_cast<int>(query.integer(0, 8));
    const Result games = exec(db,
                              "SELECT score, wave, boss_defeated, kills, frames FROM games "
                              "WHERE run_id = $1 ORDER BY game",
                              {param(id)});
    for (int row = 0; row < games.rows(); ++row) {
        PlayedGame game;
        game.score = static_cast<std::int32_t>(games.integer(row, 0));
        game.wave = static_cast<int>(games.integer(row, 1));
        game.bossDefeated = games.integer(row, 2) != 0;
        game.kills = static_cast<int>(games.integer(row, 3));
        game.frames = static_cast<int>(games.integer(row, 4));
        run.games.push_back(game);
    }
    return run;
}

std::optional<std::string> PgStore::recording(std::int64_t id)
{
    Lease connection(*this);
    // Asks for a binary result: as text, the column would come back in an escaped form instead of
    // the recording's own bytes.
    const Result query = exec(connection.get(), "SELECT content FROM recordings WHERE run_id = $1",
                              {param(id)}, true);
    if (query.rows() == 0) {
        return std::nullopt;
    }
    return query.text(0, 0);
}

// Hands out one run with a new claim number and a time limit. If the limit passes, the run can be
// claimed again. For example, a first verifier holds claim 1 and a second takes over with claim 2;
// the first one's finishRun then matches no row.
std::optional<QueuedRun> PgStore::claimQueued(int leaseSeconds)
{
    Lease connection(*this);
    PGconn* db = connection.get();
    begin(db);
    // The oldest run nobody holds: a row another verifier is claiming at
    // this moment is skipped, not waited for.
    const std::string claim =
        std::string("UPDATE runs SET status = 'verifying', claim = claim + 1, claimed_at = ") +
        kNow +
        " WHERE id = (SELECT id FROM runs WHERE status = 'queued' OR (status = 'verifying' AND "
        "COALESCE(lease_until, 0) < " +
        kNow + ") ORDER BY id LIMIT 1 FOR UPDATE SKIP LOCKED) RETURNING id, claim";
    const Result claimed = exec(db, claim.c_str());
    if (claimed.rows() == 0) {
        commit(db);
        return std::nullopt;
    }
    QueuedRun run;
    run.id = claimed.integer(0, 0);
    run.claim = claimed.integer(0, 1);
    const Result content =
        exec(db, "SELECT content FROM recordings WHERE run_id = $1", {param(run.id)}, true);
    if (content.rows() > 0) {
        run.recording = content.text(0, 0);
    }
    // Set in a second statement because the length of the lease depends on the recording, which
    // had to be read first. The row stays locked until the commit, so other claimers skip it
    // meanwhile.
    exec(db, (std::string("UPDATE runs SET lease_until = ") + kNow + " + $2 WHERE id = $1").c_str(),
         {param(run.id), param(leaseFor(run.recording, leaseSeconds))});
    commit(db);
    return run;
}

// Puts a run back for others. If it has been claimed anew or finished since, nothing matches and
// nothing changes. The claim number stays, so the next claim still gets a higher one.
void PgStore::releaseClaim(const QueuedRun& run)
{
    Lease connection(*this);
    exec(connection.get(),
         "UPDATE runs SET status = 'queued', claimed_at = NULL "
         "WHERE id = $1 AND claim = $2 AND status = 'verifying'",
         {param(run.id), param(run.claim)});
}

// Records the verdict and its games together. Returns false, with nothing changed, when the run no
// longer belongs to this claim.
bool PgStore::finishRun(const QueuedRun& run, const RunVerdict& verdict)
{
    const PlayedGame* best = nullptr;
    for (const PlayedGame& game : verdict.games) {
        // Only a higher score replaces the best, so the first of equals stays: with 300, 500, 500
        // it is the second game. Score, wave, boss and kills on the board all come from that one
        // game.
        if (best == nullptr || game.score > best->score) {
            best = &game;
        }
    }
    // With no games the columns take a default game's values; games = 0 then keeps the run off the
    // boards.
    const PlayedGame none;
    const PlayedGame& shown = best != nullptr ? *best : none;
    Lease connection(*this);
    PGconn* db = connection.get();
    begin(db);
    // The lease's end is not tested: a late verifier may still finish as long as nobody else has
    // claimed the run. The update also locks the row until the commit.
    const Result update =
        exec(db,
             "UPDATE runs SET status = $2, reason = $3, version = $4, daily = $5, frames = $6, "
             "best_score = $7, best_wave = $8, best_boss = $9, best_kills = $10, games = $11, "
             "claimed_at = NULL WHERE id = $1 AND claim = $12 AND status = 'verifying'",
             {param(run.id), param(std::string(verdict.verified ? "verified" : "refused")),
              param(validText(verdict.reason)), param(validText(verdict.recording.version)),
              param(validText(verdict.daily)), param(verdict.framesPlayed), param(shown.score),
              param(shown.wave), param(shown.bossDefeated ? 1 : 0), param(shown.kills),
              param(static_cast<std::int64_t>(verdict.games.size())), param(run.claim)});
    if (update.changed() == 0) {
        return false;  // another claim took the run over; rolled back
    }
    // Rows already there for this run would collide with the primary key of run and game number.
    exec(db, "DELETE FROM games WHERE run_id = $1", {param(run.id)});
    for (std::size_t i = 0; i < verdict.games.size(); ++i) {
        const PlayedGame& game = verdict.games[i];
        exec(db,
             "INSERT INTO games (run_id, game, score, wave, boss_defeated, kills, frames) "
             "VALUES ($1, $2, $3, $4, $5, $6, $7)",
             {param(run.id), param(static_cast<std::int64_t>(i)), param(game.score),
              param(game.wave), param(game.bossDefeated ? 1 : 0), param(game.kills),
              param(game.frames)});
    }
    commit(db);
    return true;
}

// Takes every claimed run back, even if its lease is still running. A verifier still at work loses
// its run, since finishRun requires the status to be verifying.
void PgStore::requeueAllClaimed()
{
    Lease connection(*this);
    exec(connection.get(),
         "UPDATE runs SET status = 'queued', claimed_at = NULL WHERE status = 'verifying'");
}

std::vector<RankedRun> PgStore::top(int limit, const std::string& dailyDate)
{
    const char* all =
        "SELECT id, name, best_score, best_wave, best_boss, best_kills, frames, version, daily, "
        "submitted FROM runs WHERE status = 'verified' AND games > 0 "
        "ORDER BY best_score DESC, id LIMIT $1";
    const char* daily =
        "SELECT id, name, best_score, best_wave, best_boss, best_kills, frames, version, daily, "
        "submitted FROM runs WHERE daily = $2 AND status = 'verified' AND games > 0 "
        "ORDER BY best_score DESC, id LIMIT $1";
    std::vector<Param> params{param(limit)};
    // The date is added only for the daily query. The other one has no $2, and PostgreSQL refuses
    // a parameter count that does not match the statement.
    if (!dailyDate.empty()) {
        params.push_back(param(validText(dailyDate)));
    }
    Lease connection(*this);
    const Result query = exec(connection.get(), dailyDate.empty() ? all : daily, params);
    std::vector<RankedRun> runs;
    for (int row = 0; row < query.rows(); ++row) {
        RankedRun run;
        run.rank = row + 1;
        run.id = query.integer(row, 0);
        run.name = query.text(row, 1);
        run.score = static_cast<std::int32_t>(query.integer(row, 2));
        run.wave = static_cast<int>(query.integer(row, 3));
        run.bossDefeated = query.integer(row, 4) != 0;
        run.kills = static_cast<int>(query.integer(row, 5));
        run.frames = static_cast<int>(query.integer(row, 6));
        run.version = query.text(row, 7);
        run.daily = query.text(row, 8);
        run.submitted = query.integer(row, 9);
        runs.push_back(std::move(run));
    }
    return runs;
}

// Counts runs being verified as well as waiting ones. COUNT returns a row even for an empty table,
// so reading row 0 needs no check.
std::int64_t PgStore::queuedCount()
{
    Lease connection(*this);
    return exec(connection.get(),
                "SELECT COUNT(*) FROM runs WHERE status IN ('queued', 'verifying')")
        .integer(0, 0);
}

}  // namespace varkelo::server
