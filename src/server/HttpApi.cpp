/*
 * Connects HTTP requests to the run store. setLimits sets time-outs, body size and threads;
 * addRoutes installs the shared handlers and the routes. A submission passes its checks from
 * cheapest to dearest, is stored as queued and is answered before anything has verified it. The
 * read routes turn store results into JSON, plain text or the HTML page. Failures of the store
 * travel as exceptions to one handler, so the routes themselves do not catch them.
 */
#include "server/HttpApi.h"

#include <httplib.h>

#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <thread>

#include "server/HallPage.h"
#include "server/RunJson.h"
#include "server/RunName.h"
#include "shell/DailyRun.h"

namespace varkelo::server {

namespace {

constexpr const char* kTextType = "text/plain; charset=utf-8";
constexpr const char* kJsonType = "application/json";
// A whole upload must arrive in this time, however it trickles in.
constexpr auto kUploadTime = std::chrono::seconds(60);
constexpr int kTopDefault = 10;
constexpr int kTopMost = 100;
constexpr int kPageRows = 20;

void answerLine(httplib::Response& response, int status, const std::string& line)
{
    response.status = status;
    response.set_content(line + "\n", kTextType);
}

void answerJson(httplib::Response& response, int status, const nlohmann::json& json)
{
    response.status = status;
    // The replace handler matters: by default dump throws on invalid UTF-8, while here such bytes
    // become the replacement character. The -1 keeps the JSON on one line.
    response.set_content(json.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace),
                         kJsonType);
}

std::int64_t nowSeconds()
{
    return static_cast<std::int64_t>(std::time(nullptr));
}

// True only if the whole text is one positive number. A false return can still have changed id:
// "12x" leaves 12 in it.
bool parseId(const std::string& text, std::int64_t& id)
{
    const auto result = std::from_chars(text.data(), text.data() + text.size(), id);
    return result.ec == std::errc() && result.ptr == text.data() + text.size() && id > 0;
}

// The client as the rate limit counts it.
std::string clientAddress(const httplib::Request& request, const ServerOptions& options)
{
    // The header counts only when the options say a proxy stands in front, because otherwise any
    // client could write it. The last entry is used, being the one the nearest proxy appended: "a,
    // b" gives "b". If nothing follows the last comma, the connection's own address is used.
    if (options.behindProxy && request.has_header("X-Forwarded-For")) {
        const std::string forwarded = request.get_header_value("X-Forwarded-For");
        const std::size_t comma = forwarded.rfind(',');
        std::string last = comma == std::string::npos ? forwarded : forwarded.substr(comma + 1);
        const std::size_t first = last.find_first_not_of(' ');
        return first == std::string::npos ? request.remote_addr : last.substr(first);
    }
    return request.remote_addr;
}

// A POST from a page of another site is refused: only the server's own
// pages (or a program that sends no Origin) may submit.
bool sameOrigin(const httplib::Request& request)
{
    if (!request.has_header("Origin")) {
        return true;
    }
    const std::string origin = request.get_header_value("Origin");
    const std::string host = request.get_header_value("Host");
    // An Origin is scheme, host and port, while Host has no scheme, so either scheme is accepted.
    // An Origin of "null" matches neither and is refused.
    return !host.empty() && (origin == "http://" + host || origin == "https://" + host);
}

// Takes in one recording. The name and the declared length are checked before the body is read,
// the body's opening after that, then the rate limit, and the store comes last. Each failed check
// answers and returns.
void submit(const httplib::Request& request, httplib::Response& response,
            const httplib::ContentReader& reader, RunStore& store, SubmitLimit& limit,
            const ServerOptions& options, const std::function<void()>& queued)
{
    if (!sameOrigin(request)) {
        answerLine(response, 403, "submissions come from this server's own pages only");
        return;
    }
    std::string name;
    std::string why;
    if (!request.has_param("name")) {
        answerLine(response, 400, "the submission has no name: POST /api/runs?name=NAME");
        return;
    }
    if (!checkRunName(request.get_param_value("name"), name, why)) {
        answerLine(response, 400, why);
        return;
    }
    // Refuses early when the client declares its size. The header can be missing, as with a
    // chunked body, so the bytes are counted again while they arrive.
    if (request.has_header("Content-Length") &&
        std::strtoull(request.get_header_value("Content-Length").c_str(), nullptr, 10) >
            static_cast<unsigned long long>(options.maxUpload)) {
        answerLine(response, 413,
                   "the recording is larger than " + std::to_string(options.maxUpload) + " bytes");
        return;
    }
    std::string body;
    bool tooLarge = false;
    bool tooSlow = false;
    // A steady clock, so that setting the system time neither ends an upload early nor prolongs
    // it.
    const auto deadline = std::chrono::steady_clock::now() + kUploadTime;
    const bool whole = reader([&](const char* data, std::size_t length) {
        // Checked before appending, so body never grows past maxUpload. A body of exactly that
        // size is accepted.
        if (body.size() + length > static_cast<std::size_t>(options.maxUpload)) {
            tooLarge = true;
            return false;
        }
        // This runs only when a piece arrives. Silence between pieces is ended by the read
        // time-out in setLimits.
        if (std::chrono::steady_clock::now() > deadline) {
            tooSlow = true;
            return false;
        }
        body.append(data, length);
        return true;
    });
    // Both flags are looked at before whole, because stopping the reader on purpose also makes it
    // return false and would otherwise be reported as a broken body.
    if (tooLarge) {
        answerLine(response, 413,
                   "the recording is larger than " + std::to_string(options.maxUpload) + " bytes");
        return;
    }
    if (tooSlow) {
        answerLine(response, 408, "the upload took too long");
        return;
    }
    if (!whole) {
        answerLine(response, 400, "the body could not be read whole");
        return;
    }
    if (body.empty()) {
        answerLine(response, 400, "the body is empty: send the recording's bytes");
        return;
    }
    // Searching backwards from position 0 compares the start of the body only. The rest of the
    // recording is not examined here.
    if (body.rfind("# varkelo-recording ", 0) != 0) {
        answerLine(response, 400,
                   "the body is not a recording: it does not start with "
                   "'# varkelo-recording'");
        return;
    }
    // Counted only for what would be stored, so that a mistyped request
    // costs nothing.
    if (!limit.allow(clientAddress(request, options))) {
        response.set_header("Retry-After", "60");
        answerLine(response, 429, "too many submissions from this address: try again later");
        return;
    }
    const AddedRun added = store.addRun(name, body, nowSeconds());
    // The same bytes were stored before, so the client gets that run with status 200, whatever
    // state it is in, instead of the 202 for a new one.
    if (!added.isNew) {
        const std::optional<StoredRun> run = store.run(added.id);
        if (run) {
            answerJson(response, 200, runJson(*run));
            return;
        }
    }
    // Called after addRun has returned, so whoever is told can already find the run in the store.
    queued();
    const std::string url = "/api/runs/" + std::to_string(added.id);
    response.set_header("Location", url);
    answerJson(response, 202, {{"id", added.id}, {"status", "queued"}, {"url", url}});
}

void top(const httplib::Request& request, httplib::Response& response, RunStore& store)
{
    long long limit = kTopDefault;
    if (request.has_param("limit")) {
        const std::string text = request.get_param_value("limit");
        const auto result = std::from_chars(text.data(), text.data() + text.size(), limit);
        // The whole text must be a number: "10x", an empty value and an overflowing number all
        // fail. The range check also makes the later cast to int lossless.
        if (result.ec != std::errc() || result.ptr != text.data() + text.size() || limit < 1 ||
            limit > kTopMost) {
            answerLine(response, 400, "limit is a number from 1 to 100");
            return;
        }
    }
    const std::string board = request.has_param("board") ? request.get_param_value("board") : "all";
    if (board != "all" && board != "daily") {
        answerLine(response, 400, "board is all or daily");
        return;
    }
    std::string date;
    // An empty date is how store.top is asked for the all-time board, so date is filled only for
    // the daily one. Without a date in the request, today in UTC is taken.
    if (board == "daily") {
        date = request.has_param("date") ? request.get_param_value("date") : utcDate(nowSeconds());
        if (!isDailyDate(date)) {
            answerLine(response, 400, "date is YYYY-MM-DD");
            return;
        }
    } else if (request.has_param("date")) {
        // Refused rather than ignored, so that a forgotten board=daily does not return the
        // all-time board as if it were that day's.
        answerLine(response, 400, "date goes with board=daily");
        return;
    }
    answerJson(response, 200, boardJson(store.top(static_cast<int>(limit), date), board, date));
}

}  // namespace

// Has to run before the server starts to listen, since the thread pool is made then.
void setLimits(httplib::Server& http, const ServerOptions& options)
{
    // Limits a single wait for data, not the whole request; kUploadTime bounds an upload as a
    // whole.
    http.set_read_timeout(10);
    http.set_write_timeout(10);
    http.set_keep_alive_timeout(5);
    http.set_keep_alive_max_count(100);
    // Answers go out at once, not after the client's delayed ACK.
    http.set_tcp_nodelay(true);
    // A Content-Length over the limit is answered 413 before the body is read.
    http.set_payload_max_length(static_cast<std::size_t>(options.maxUpload));
    // hardware_concurrency may return 0 when it is unknown; the minimum of 8 covers that too.
    const int threads = options.httpThreads > 0
                            ? options.httpThreads
                            : static_cast<int>(std::max(8u, std::thread::hardware_concurrency()));
    // The server takes ownership of the pool that this returns.
    http.new_task_queue = [threads] { return new httplib::ThreadPool(threads); };
}

// The routes keep references to store, limit and options, so all three must outlive the server.
// Only queued is copied.
void addRoutes(httplib::Server& http, RunStore& store, SubmitLimit& limit,
               const ServerOptions& options, std::function<void()> queued)
{
    http.set_default_headers({{"X-Content-Type-Options", "nosniff"},
                              {"Referrer-Policy", "same-origin"},
                              {"X-Frame-Options", "SAMEORIGIN"}});
    // Runs before any route is matched, so HEAD and OPTIONS are refused as well.
    http.set_pre_routing_handler([](const httplib::Request& request, httplib::Response& response) {
        if (request.method != "GET" && request.method != "POST") {
            response.set_header("Allow", "GET, POST");
            answerLine(response, 405, "only GET and POST");
            return httplib::Server::HandlerResponse::Handled;
        }
        return httplib::Server::HandlerResponse::Unhandled;
    });
    // The library calls this for every error status. An answer that already has a body was written
    // by a route and is kept; the rest get a plain line here.
    http.set_error_handler([](const httplib::Request&, httplib::Response& response) {
        if (!response.body.empty()) {
            return;
        }
        switch (response.status) {
            case 404:
                answerLine(response, 404, "not found");
                break;
            case 413:
                answerLine(response, 413, "the body is larger than the server takes");
                break;
            case 400:
                answerLine(response, 400, "malformed request");
                break;
            default:
                answerLine(response, response.status, "the request cannot be answered");
        }
    });
    // The exception is thrown again only to sort it by type. Its text goes to the log, while the
    // client gets a fixed line.
    http.set_exception_handler(
        [](const httplib::Request&, httplib::Response& response, std::exception_ptr failure) {
            std::string what = "unknown failure";
            try {
                std::rethrow_exception(failure);
            } catch (const StoreError& error) {
                // The database cannot be reached or is busy: nothing was
                // stored, and the client may send the same request again.
                std::fprintf(stderr, "varkelo-server: the store failed: %s\n", error.what());
                response.set_header("Retry-After", "5");
                answerLine(response, 503, "the database is not answering: try again shortly");
                return;
            } catch (const std::exception& error) {
                what = error.what();
            } catch (...) {
            }
            std::fprintf(stderr, "varkelo-server: a request failed: %s\n", what.c_str());
            answerLine(response, 500, "the server failed to answer: try again later");
        });

    http.Post("/api/runs", [&store, &limit, &options, queued](
                               const httplib::Request& request, httplib::Response& response,
                               const httplib::ContentReader& reader) {
        submit(request, response, reader, store, limit, options, queued);
    });
    // Eighteen digits at most always fit into 64 bits; nineteen might not. The id 0 matches the
    // pattern, but parseId refuses it and the answer is 404.
    http.Get(R"(/api/runs/(\d{1,18}))",
             [&store](const httplib::Request& request, httplib::Response& response) {
                 std::int64_t id = 0;
                 std::optional<StoredRun> run;
                 if (parseId(request.matches[1], id)) {
                     run = store.run(id);
                 }
                 if (!run) {
                     answerLine(response, 404, "no run " + std::string(request.matches[1]));
                     return;
                 }
                 // A run's status changes while it is being verified, so a client that asks
                 // repeatedly must not see a kept copy.
                 response.set_header("Cache-Control", "no-store");
                 answerJson(response, 200, runJson(*run));
             });
    http.Get("/api/top", [&store](const httplib::Request& request, httplib::Response& response) {
        top(request, response, store);
    });
    http.Get(R"(/runs/(\d{1,18})\.rec)",
             [&store](const httplib::Request& request, httplib::Response& response) {
                 std::int64_t id = 0;
                 std::optional<std::string> recording;
                 if (parseId(request.matches[1], id)) {
                     recording = store.recording(id);
                 }
                 if (!recording) {
                     answerLine(response, 404, "no run " + std::string(request.matches[1]));
                     return;
                 }
                 response.set_header("Content-Disposition",
                                     "inline; filename=\"run-" + std::to_string(id) + ".rec\"");
                 response.set_content(*recording, kTextType);
             });
    const bool watch = !options.webDir.empty();
    http.Get("/", [&store, watch](const httplib::Request&, httplib::Response& response) {
        // Taken once, so that the heading and the daily board agree even when midnight passes in
        // between.
        const std::string date = utcDate(nowSeconds());
        const std::string page =
            hallPage(store.top(kPageRows, ""), store.top(kPageRows, date), date, watch);
        // The page has one inline style block and no scripts, and the policy allows just that.
        // Adding an image or a script to hallPage means widening it here.
        response.set_header("Content-Security-Policy",
                            "default-src 'none'; style-src 'unsafe-inline'; base-uri 'none'; "
                            "form-action 'none'; frame-ancestors 'none'");
        response.set_header("Cache-Control", "no-cache");
        response.set_content(page, "text/html; charset=utf-8");
    });
    if (watch) {
        // Without the final slash, relative addresses in the web build's page would resolve
        // against the root instead of /play/.
        http.Get("/play", [](const httplib::Request&, httplib::Response& response) {
            response.set_redirect("/play/");
        });
        // A wrong folder ends the set-up with an exception instead of leaving Watch links that
        // lead nowhere.
        if (!http.set_mount_point("/play", options.webDir)) {
            throw StoreError("the web build folder " + options.webDir + " is not a folder");
        }
        // Browsers compile WebAssembly while it downloads only if it arrives with this type.
        http.set_file_extension_and_mimetype_mapping("wasm", "application/wasm");
        http.set_file_extension_and_mimetype_mapping("data", "application/octet-stream");
    }
}

}  // namespace varkelo::server
