// The hall of fame's costs: verifying a one-hour run on one core, and the
// top page's requests a second from one server. Run from the folder that
// holds Resources/ (the build's bin/).
#include <benchmark/benchmark.h>
#include <httplib.h>
#include <stdlib.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <random>
#include <string>
#include <thread>

#include "app/Game.h"
#include "app/Scenes.h"
#include "platform/headless/HeadlessPlatform.h"
#include "server/HttpApi.h"
#include "server/SqliteStore.h"
#include "shell/FrameLoop.h"
#include "shell/Recorder.h"
#include "shell/RunVerification.h"
#include "shell/Version.h"
#include "worst_frame.h"

namespace {

constexpr int kOneHour = 60 * 60 * 60;

std::string temporaryFolder()
{
    char folder[] = "/tmp/varkelo-server-bench-XXXXXX";
    return mkdtemp(folder) != nullptr ? folder : "";
}

// A one-hour recording of random play written by the game's own recorder:
// steering changes, fire held and let go, shot kinds and teleports, and a
// new game started whenever one has ended.
std::string oneHourOfPlay()
{
    const std::string folder = temporaryFolder();
    varkelo::HeadlessPlatform platform;
    platform.setCallLog(false);
    const auto g = std::make_unique<varkelo::GameState>();
    varkelo::Recorder recorder;
    recorder.start(folder, 19, varkelo::gameVersion(), 0);
    varkelo::startUp(*g, platform, 19);
    std::mt19937 chance(19);
    const int steering[] = {varkelo::kKeyW, varkelo::kKeyA, varkelo::kKeyS, varkelo::kKeyD};
    const int kinds[] = {varkelo::kKey1, varkelo::kKey2, varkelo::kKey3};
    int nextChange = 10;
    std::uint8_t* keys = platform.keyboard();
    for (int frame = 1; frame <= kOneHour; ++frame) {
        keys[varkelo::kKey1] = keys[varkelo::kKey2] = keys[varkelo::kKey3] = 0;
        keys[varkelo::kKeyLeftShift] = 0;
        if (frame % 300 == 5 && g->scene != varkelo::SceneId::Game) {
            keys[varkelo::kKeySpace] = 1;  // start the next game
        } else if (frame == nextChange) {
            const int key = steering[chance() % 4];
            keys[key] = keys[key] != 0 ? 0 : 1;
            const unsigned roll = chance() % 10;
            if (roll == 0) {
                keys[kinds[chance() % 3]] = 1;
            } else if (roll == 1) {
                keys[varkelo::kKeyLeftShift] = 1;
            } else if (roll < 5) {
                keys[varkelo::kKeySpace] = keys[varkelo::kKeySpace] != 0 ? 0 : 1;
            }
            nextChange += 4 + static_cast<int>(chance() % 40);
        }
        varkelo::runFrame(*g, platform);
        recorder.afterFrame(*g);
    }
    recorder.finish();
    std::string text;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        std::ifstream file(entry.path(), std::ios::binary);
        text.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    }
    std::filesystem::remove_all(folder);
    return text;
}

// Frames a second of one verification on one thread: what one core of the
// server does. Counters: frames/s, and one-hour runs an hour of one core.
void BM_VerifyOneHourRun(benchmark::State& state)
{
    static const std::string recording = oneHourOfPlay();
    std::size_t games = 0;
    double seconds = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        varkelo::HeadlessPlatform platform;
        platform.setCallLog(false);
        const varkelo::RunVerdict verdict =
            varkelo::verifyRecording(recording, platform, platform.keyboard());
        if (!verdict.verified) {
            state.SkipWithError(verdict.reason.c_str());
            break;
        }
        games = verdict.games.size();
        benchmark::DoNotOptimize(verdict.games.data());
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    state.counters["frames/s"] = benchmark::Counter(static_cast<double>(kOneHour),
                                                    benchmark::Counter::kIsIterationInvariantRate);
    // One-hour runs one core verifies in an hour.
    state.counters["runs an hour"] =
        seconds > 0 ? 3600.0 * static_cast<double>(state.iterations()) / seconds : 0.0;
    state.counters["games"] = static_cast<double>(games);
    state.counters["bytes"] = static_cast<double>(recording.size());
}
BENCHMARK(BM_VerifyOneHourRun)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(3);

// The busiest frame the pools allow (bench/worst_frame.h), on the headless
// backend as a verification runs it: frames a second of a run made of
// nothing else, the least a one-hour run can verify at.
void BM_VerifyBusiestFrame(benchmark::State& state)
{
    varkelo::HeadlessPlatform platform;
    platform.setCallLog(false);
    const auto g = std::make_unique<varkelo::GameState>();
    varkelo::startUp(*g, platform, 1);
    int frame = 0;
    for (auto _ : state) {
        state.PauseTiming();
        varkelo::bench::fillPools(*g, frame++);
        state.ResumeTiming();
        varkelo::runGameScene(*g, platform);
        benchmark::ClobberMemory();
    }
    state.counters["frames/s"] =
        benchmark::Counter(1.0, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_VerifyBusiestFrame)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The hall of fame page (two boards of 20 rows out of 2,000 verified runs)
// asked for again and again on one kept-alive connection: requests a second
// of one server, with the page made from the database every time.
void BM_TopPage(benchmark::State& state)
{
    const std::string folder = temporaryFolder();
    varkelo::server::SqliteStore store(folder + "/runs.sqlite");
    std::mt19937 chance(7);
    for (int i = 0; i < 2000; ++i) {
        store.addRun("Player " + std::to_string(i), "# varkelo-recording " + std::to_string(i), i);
        varkelo::RunVerdict verdict;
        verdict.verified = true;
        verdict.recording.version = varkelo::gameVersion();
        verdict.daily = i % 4 == 0 ? "2027-01-03" : "";
        verdict.framesPlayed = 60000;
        verdict.games.push_back(
            {static_cast<std::int32_t>(chance() % 1000000), 7, false, 80, 50000});
        if (const auto claimed = store.claimQueued(60)) {
            store.finishRun(*claimed, verdict);
        }
    }
    varkelo::server::ServerOptions options;
    varkelo::server::SubmitLimit limit(1, 1);
    httplib::Server http;
    varkelo::server::setLimits(http, options);
    varkelo::server::addRoutes(http, store, limit, options, [] {});
    const int port = http.bind_to_any_port("127.0.0.1");
    std::thread serving([&] { http.listen_after_bind(); });
    httplib::Client client("127.0.0.1", port);
    client.set_keep_alive(true);
    client.set_tcp_nodelay(true);
    std::size_t bytes = 0;
    for (auto _ : state) {
        const httplib::Result page = client.Get("/");
        if (!page || page->status != 200) {
            state.SkipWithError("the page was not answered");
            break;
        }
        bytes = page->body.size();
    }
    state.counters["requests/s"] =
        benchmark::Counter(1.0, benchmark::Counter::kIsIterationInvariantRate);
    state.counters["page bytes"] = static_cast<double>(bytes);
    http.stop();
    serving.join();
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_TopPage)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace
