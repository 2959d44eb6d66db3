/*
 * Sends a recording to a server over HTTP, asks for the run until its status is no longer queued,
 * and prints the verdict. submit checks the options, the file and the address before it connects,
 * so those mistakes cost no request. The server's latest JSON answer lives in one object, which
 * the waiting loop replaces and sayVerdict reads at the end. submitRun wraps it all, turning a
 * JSON field of an unexpected type into a message and exit code 1.
 */
#include <httplib.h>

#include <chrono>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>

#include "shell/KeyScript.h"
#include "shell/SubmitRun.h"

namespace varkelo {

namespace {

constexpr const char* kUsage = "usage: varkelo --submit FILE --server URL --name NAME\n";
// How long a verdict is waited for: a 24-hour run takes minutes to verify
// on a busy server.
constexpr auto kVerdictWait = std::chrono::minutes(30);

// Works byte by byte, so a UTF-8 letter of two bytes becomes two escapes: é turns into %C3%A9, and
// a space into %20.
std::string encodeQueryValue(const std::string& text)
{
    static const char* const kHex = "0123456789ABCDEF";
    std::string out;
    for (const char c : text) {
        // char may be signed; without the cast a byte above 127 could give a negative index into
        // kHex.
        const auto byte = static_cast<unsigned char>(c);
        if ((byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') ||
            (byte >= '0' && byte <= '9') || byte == '-' || byte == '_' || byte == '.' ||
            byte == '~') {
            out += c;
        } else {
            out += '%';
            out += kHex[byte >> 4];
            out += kHex[byte & 15];
        }
    }
    return out;
}

// Counts 60 frames to the second and drops the rest: 5400 frames give 1:30, and 219600 frames,
// 3660 seconds, give 1:01:00.
std::string playTime(int frames)
{
    const int seconds = frames / 60;
    char text[32];
    if (seconds >= 3600) {
        std::snprintf(text, sizeof text, "%d:%02d:%02d", seconds / 3600, seconds / 60 % 60,
                      seconds % 60);
    } else {
        std::snprintf(text, sizeof text, "%d:%02d", seconds / 60, seconds % 60);
    }
    return text;
}

// The server's one-line answer, for a failure.
std::string firstLine(const std::string& body)
{
    // Without a line break find gives npos, and substr then takes the whole body.
    const std::string line = body.substr(0, body.find('\n'));
    return shownLine(line);
}

// A field that is absent takes the default given here, but one of another type makes value throw,
// which submitRun catches.
int sayVerdict(const nlohmann::json& run, const std::string& server)
{
    const long long id = run.value("id", 0LL);
    const std::string status = run.value("status", "");
    if (status == "refused") {
        std::printf("varkelo: run %lld refused: %s\n", id, run.value("reason", "").c_str());
        return 3;
    }
    const nlohmann::json games = run.value("games", nlohmann::json::array());
    std::printf("varkelo: run %lld verified, %zu game%s: %s/runs/%lld.rec\n", id, games.size(),
                games.size() == 1 ? "" : "s", server.c_str(), id);
    for (const nlohmann::json& game : games) {
        const std::string reached = game.value("bossDefeated", false)
                                        ? std::string("boss defeated")
                                        : "wave " + std::to_string(game.value("wave", 0));
        std::printf("  score %lld, %s, %d kills, %s\n", game.value("score", 0LL), reached.c_str(),
                    game.value("kills", 0), playTime(game.value("frames", 0)).c_str());
    }
    return 0;
}

int submit(int argc, char** argv)
{
    std::string file;
    std::string server;
    std::string name;
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        // Points at the variable the option fills, or at nothing for an unknown option. Options
        // may come in any order, and a repeated one keeps its last value.
        std::string* value = option == "--submit"   ? &file
                             : option == "--server" ? &server
                             : option == "--name"   ? &name
                                                    : nullptr;
        // The next argument is taken as the value whatever it looks like, so only the end of the
        // line counts as a missing one.
        if (value == nullptr || i + 1 >= argc) {
            std::fprintf(stderr, "varkelo: %s: %s\n%s",
                         value == nullptr ? "unknown option with --submit" : "no value for",
                         option.c_str(), kUsage);
            return 2;
        }
        *value = argv[++i];
    }
    // An option given with an empty value is treated as left out.
    if (file.empty() || server.empty() || name.empty()) {
        std::fprintf(stderr, "varkelo: --submit needs FILE, --server URL and --name NAME\n%s",
                     kUsage);
        return 2;
    }
    // The paths added later bring their own slash, which would otherwise be doubled.
    while (!server.empty() && server.back() == '/') {
        server.pop_back();
    }
    std::string recording;
    std::string why;
    // A lone - is by custom standard input; as ./- it can only name a file in the current folder.
    if (!readScriptFile(file == "-" ? "./-" : file, recording, why)) {
        std::fprintf(stderr, "varkelo: cannot read the recording %s: %s\n", shownLine(file).c_str(),
                     why.c_str());
        return 2;
    }
    httplib::Client client(server);
    if (!client.is_valid()) {
        std::fprintf(stderr, "varkelo: %s is not a server's address (http://HOST:PORT)\n",
                     shownLine(server).c_str());
        return 2;
    }
    client.set_connection_timeout(10);
    client.set_read_timeout(60);
    client.set_write_timeout(60);
    const httplib::Result sent =
        client.Post("/api/runs?name=" + encodeQueryValue(name), recording, "text/plain");
    // Empty only when no HTTP answer came at all; an error status is an answer and is handled
    // next.
    if (!sent) {
        std::fprintf(stderr, "varkelo: cannot reach %s: %s\n", shownLine(server).c_str(),
                     httplib::to_string(sent.error()).c_str());
        return 1;
    }
    if (sent->status != 200 && sent->status != 202) {
        std::fprintf(stderr, "varkelo: %s refused the recording (%d): %s\n",
                     shownLine(server).c_str(), sent->status, firstLine(sent->body).c_str());
        return 1;
    }
    // With exceptions turned off, text that is not JSON gives a discarded value, which the
    // is_object test below turns away.
    nlohmann::json run = nlohmann::json::parse(sent->body, nullptr, false);
    if (!run.is_object() || !run.contains("url") || !run["url"].is_string()) {
        std::fprintf(stderr, "varkelo: %s answered with no run\n", shownLine(server).c_str());
        return 1;
    }
    const std::string url = run["url"];
    if (run.value("status", "") == "queued") {
        std::printf("varkelo: run %lld queued at %s; waiting for the server's replay\n",
                    run.value("id", 0LL), shownLine(server).c_str());
        // Output to a pipe is buffered, and without this the line could stay unseen for the whole
        // wait.
        std::fflush(stdout);
    }
    // The steady clock keeps the wait at its length when the system time is changed.
    const auto deadline = std::chrono::steady_clock::now() + kVerdictWait;
    while (run.value("status", "") == "queued") {
        // Looked at between requests, so one already under way may run past the deadline.
        if (std::chrono::steady_clock::now() > deadline) {
            std::fprintf(stderr, "varkelo: no verdict yet; see %s%s\n", server.c_str(),
                         url.c_str());
            return 1;
        }
        // Comes before every request, so failed ones are spaced out too: they go back to the top
        // with the old queued answer still in run.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        const httplib::Result asked = client.Get(url);
        if (!asked || asked->status != 200) {
            continue;  // asked again until the deadline
        }
        run = nlohmann::json::parse(asked->body, nullptr, false);
        // The loop condition calls value, which throws on anything but an object.
        if (!run.is_object()) {
            std::fprintf(stderr, "varkelo: %s answered with no run\n", shownLine(server).c_str());
            return 1;
        }
    }
    return sayVerdict(run, server);
}

}  // namespace

int submitRun(int argc, char** argv)
{
    try {
        return submit(argc, argv);
    } catch (const nlohmann::json::exception&) {
        std::fputs("varkelo: the server's answer is not the run the game expects\n", stderr);
        return 1;
    }
}

}  // namespace varkelo
