/*
 * Builds the hall of fame page as one string. hallPage writes the head, the introduction and the
 * daily run's instructions, then calls board once for each of the two tables. The watch flag runs
 * through all of it and decides whether links into the web build appear.
 */
#include "server/HallPage.h"

#include <cstdio>

#include "server/RunJson.h"
#include "server/RunName.h"

namespace varkelo::server {

namespace {

constexpr const char* kStyle =
    "body{font-family:sans-serif;background:#0b0d1a;color:#e8e8f0;margin:2em}"
    "h1{margin:0 0 .3em}p{color:#aab}a{color:#8cf}"
    ".boards{display:flex;flex-wrap:wrap;gap:3em}"
    "table{border-collapse:collapse}th,td{padding:.25em .7em;text-align:left}"
    "th{border-bottom:1px solid #445}td.n{text-align:right;font-variant-numeric:tabular-nums}"
    "tr:nth-child(even) td{background:#151930}";

// Appends one table to html. The title and id go into the markup as they are, so callers must pass
// text that is already valid there; a run's name and version are escaped.
void board(std::string& html, const char* title, const char* id, const std::vector<RankedRun>& runs,
           bool watch)
{
    html += "<section><h2>";
    html += title;
    html += "</h2><table id=\"";
    html += id;
    html +=
        "\"><thead><tr><th>#</th><th>Name</th><th>Score</th><th>Reached</th><th>Kills</th>"
        "<th>Time</th><th>Version</th><th>Date</th>";
    html += watch ? "<th></th>" : "";
    html += "</tr></thead><tbody>";
    if (runs.empty()) {
        html += "<tr><td colspan=\"9\">No verified runs yet.</td></tr>";
    }
    for (const RankedRun& run : runs) {
        // This path has to match the recording route in HttpApi.cpp, since the Watch link hands it
        // to the player page.
        const std::string recording = "/runs/" + std::to_string(run.id) + ".rec";
        html +=
            "<tr><td class=\"n\">" + std::to_string(run.rank) + "</td><td>" + escapeHtml(run.name) +
            "</td><td class=\"n\">" + std::to_string(run.score) + "</td><td>" +
            (run.bossDefeated ? std::string("boss defeated") : "wave " + std::to_string(run.wave)) +
            "</td><td class=\"n\">" + std::to_string(run.kills) + "</td><td class=\"n\">" +
            playTime(run.frames) + "</td><td>" + escapeHtml(run.version) + "</td><td>" +
            utcTimeText(run.submitted).substr(0, 10) + "</td>";
        if (watch) {
            html += "<td><a href=\"/play/?run=" + recording + "\">Watch</a></td>";
        }
        html += "</tr>";
    }
    html += "</tbody></table></section>";
}

}  // namespace

std::string playTime(int frames)
{
    // Whole seconds only, the rest is dropped: 5430 frames give 90 seconds and the text 1:30.
    const int seconds = frames / 60;
    char text[32];
    // Hours appear from 3600 seconds on: 3599 gives 59:59, 3660 gives 1:01:00.
    if (seconds >= 3600) {
        std::snprintf(text, sizeof text, "%d:%02d:%02d", seconds / 3600, seconds / 60 % 60,
                      seconds % 60);
    } else {
        std::snprintf(text, sizeof text, "%d:%02d", seconds / 60, seconds % 60);
    }
    return text;
}

std::string hallPage(const std::vector<RankedRun>& allTime, const std::vector<RankedRun>& daily,
                     const std::string& date, bool watch)
{
    std::string html;
    // Only spares repeated growing; a longer page still fits.
    html.reserve(8192);
    html +=
        "<!DOCTYPE html><html lang=\"en\"><head><meta charset=\"utf-8\">"
        "<meta name=\"viewport\" content=\"width=device-width,initial-scale=1\">"
        "<title>Varkelo hall of fame</title><style>";
    html += kStyle;
    html +=
        "</style></head><body><h1>Varkelo hall of fame</h1>"
        "<p>Every score here was proven by the server playing the run again, frame by "
        "frame, with the game's own code.";
    if (watch) {
        html += " <a href=\"/play/\">Play in the browser</a>.";
    }
    html += "</p><p>Today's daily run (" + date + ", the same for every player): ";
    if (watch) {
        html += "<a id=\"daily-link\" href=\"/play/?daily\">play it in the browser</a>, or ";
    }
    html +=
        "start the game with <code>varkelo --daily</code>, then <code>varkelo --submit FILE "
        "--server URL --name NAME</code>.</p><div class=\"boards\">";
    board(html, "All time", "all-time", allTime, watch);
    // The joined title is a temporary that lives until the call returns, which is long enough
    // because board copies it into html.
    board(html, ("Daily run " + date).c_str(), "daily", daily, watch);
    html += "</div></body></html>\n";
    return html;
}

}  // namespace varkelo::server
