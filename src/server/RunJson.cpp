/*
 * Builds the JSON objects for a single run and for a board from the store's structs. What a run's
 * object holds grows with its status: both finished states add to the queued fields, and only a
 * verified run lists its games. Times pass through one UTC formatter, and links are built from the
 * run's id.
 */
#include "server/RunJson.h"

#include <ctime>

namespace varkelo::server {

namespace {

// An empty string means the value is absent, so it goes out as null and not as "".
nlohmann::json textOrNull(const std::string& text)
{
    return text.empty() ? nlohmann::json(nullptr) : nlohmann::json(text);
}

}  // namespace

std::string utcTimeText(std::int64_t seconds)
{
    const std::time_t time = static_cast<std::time_t>(seconds);
    std::tm utc{};
    // gmtime_r fills the caller's own struct, where gmtime would share one buffer between threads.
    gmtime_r(&time, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
    return text;
}

nlohmann::json runJson(const StoredRun& run)
{
    const std::string id = std::to_string(run.id);
    nlohmann::json json = {
        {"id", run.id},
        {"name", run.name},
        {"status", statusName(run.status)},
        {"url", "/api/runs/" + id},
        {"recording", "/runs/" + id + ".rec"},
        {"submitted", utcTimeText(run.submitted)},
        {"bytes", run.bytes},
    };
    // The fields below are known only once a verdict exists, so a queued run leaves them out
    // instead of sending empty defaults.
    if (run.status == RunStatus::Queued) {
        return json;
    }
    json["version"] = run.version;
    json["daily"] = textOrNull(run.daily);
    json["frames"] = run.framesPlayed;
    if (run.status == RunStatus::Refused) {
        json["reason"] = run.reason;
        return json;
    }
    nlohmann::json games = nlohmann::json::array();
    for (const PlayedGame& game : run.games) {
        games.push_back({{"score", game.score},
                         {"wave", game.wave},
                         {"bossDefeated", game.bossDefeated},
                         {"kills", game.kills},
                         {"frames", game.frames}});
    }
    json["games"] = std::move(games);
    return json;
}

nlohmann::json boardJson(const std::vector<RankedRun>& runs, const std::string& board,
                         const std::string& date)
{
    nlohmann::json rows = nlohmann::json::array();
    for (const RankedRun& run : runs) {
        rows.push_back({{"rank", run.rank},
                        {"id", run.id},
                        {"name", run.name},
                        {"score", run.score},
                        {"wave", run.wave},
                        {"bossDefeated", run.bossDefeated},
                        {"kills", run.kills},
                        {"frames", run.frames},
                        {"version", run.version},
                        {"daily", textOrNull(run.daily)},
                        {"submitted", utcTimeText(run.submitted)},
                        {"recording", "/runs/" + std::to_string(run.id) + ".rec"}});
    }
    nlohmann::json json = {{"board", board}, {"runs", std::move(rows)}};
    // Without a date the key is missing altogether, unlike a row's "daily", which is null.
    if (!date.empty()) {
        json["date"] = date;
    }
    return json;
}

}  // namespace varkelo::server
