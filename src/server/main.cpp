// varkelo-server: the hall of fame. Takes recordings of runs over HTTP,
// verifies each by replaying it with the game's own code, and ranks what
// the replays proved.

#include <httplib.h>
#include <pthread.h>
#include <signal.h>

#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "platform/ExecutableFolder.h"
#include "platform/ResourceSearch.h"
#include "server/HttpApi.h"
#include "server/PgStore.h"
#include "server/ServerOptions.h"
#include "server/SqliteStore.h"
#include "server/SubmitLimit.h"
#include "server/VerifierPool.h"

namespace varkelo::server {

namespace {

std::filesystem::path defaultDataDir()
{
    if (const char* data = std::getenv("XDG_DATA_HOME"); data != nullptr && data[0] == '/') {
        return std::filesystem::path(data) / "varkelo-server";
    }
    const char* home = std::getenv("HOME");
    return std::filesystem::path(home != nullptr ? home : ".") / ".local/share/varkelo-server";
}

int run(int argc, char** argv)
{
    ServerOptions options;
    std::string error;
    if (!parseServerOptions(argc, argv, options, error)) {
        std::fprintf(stderr, "varkelo-server: %s\n%s", error.c_str(), serverUsage());
        return 2;
    }
    if (options.help) {
        std::fputs(serverUsage(), stdout);
        return 0;
    }
    // Every path from the command line is taken from where the server was
    // started, before it changes into the folder of the game's Resources/.
    std::error_code failure;
    const std::filesystem::path dataDir = std::filesystem::absolute(
        options.dataDir.empty() ? defaultDataDir() : std::filesystem::path(options.dataDir));
    std::filesystem::create_directories(dataDir, failure);
    if (failure) {
        std::fprintf(stderr, "varkelo-server: cannot make the data folder %s: %s\n",
                     dataDir.c_str(), failure.message().c_str());
        return 1;
    }
    const std::string database = options.postgres ? options.database
                                 : options.database.empty()
                                     ? (dataDir / "runs.sqlite").string()
                                     : std::filesystem::absolute(options.database).string();
    if (!options.webDir.empty()) {
        options.webDir = std::filesystem::absolute(options.webDir).string();
    }
    if (options.resources.empty()) {
        enterResourceFolderOf(executableFolder());
    } else if (std::filesystem::current_path(options.resources, failure), failure) {
        std::fprintf(stderr, "varkelo-server: cannot change into --resources %s\n",
                     options.resources.c_str());
        return 2;
    }

    // SIGTERM and SIGINT are taken by one thread, which stops the server;
    // every other thread has them blocked.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGINT);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    signal(SIGPIPE, SIG_IGN);

    CheckedAssets assets;
    assets.checkOnce();
    std::unique_ptr<RunStore> store;
    try {
        if (options.postgres) {
            // Shared with other servers: what this one had claimed when it
            // stopped is queued again when its lease ends.
            store = std::make_unique<PgStore>(database);
        } else {
            auto sqlite = std::make_unique<SqliteStore>(database);
            // Only this server uses the file: what it had claimed when it
            // stopped is queued again.
            sqlite->requeueAllClaimed();
            store = std::move(sqlite);
        }
    } catch (const StoreError& e) {
        std::fprintf(stderr, "varkelo-server: %s\n", e.what());
        return 1;
    }

    const int verifiers = !options.verify ? 0
                          : options.verifiers > 0
                              ? options.verifiers
                              : static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    VerifierPool pool(*store, assets, verifiers, options.leaseSeconds);
    // The shown address of the database: its host, port and name, never a
    // user's password.
    std::string shownDatabase = database;
    if (options.postgres) {
        const std::size_t at = shownDatabase.find('@');
        if (at != std::string::npos) {
            shownDatabase = shownDatabase.substr(0, shownDatabase.find("://") + 3) +
                            shownDatabase.substr(at + 1);
        }
        shownDatabase = shownDatabase.substr(0, shownDatabase.find('?'));
    }
    std::atomic<bool> signalled{false};
    if (!options.web) {
        std::printf("varkelo-server: verifying with %d verifiers, runs in %s\n", verifiers,
                    shownDatabase.c_str());
        std::fflush(stdout);
        int signal = 0;
        sigwait(&stopSignals, &signal);
        pool.stop();
        std::printf("varkelo-server: stopped\n");
        return 0;
    }
    SubmitLimit limit(options.submitsPerMinute, options.submitBurst);
    httplib::Server http;
    setLimits(http, options);
    try {
        addRoutes(http, *store, limit, options, [&pool] { pool.wake(); });
    } catch (const StoreError& e) {
        std::fprintf(stderr, "varkelo-server: %s\n", e.what());
        return 2;
    }
    int port = options.port;
    const bool bound = port == 0 ? (port = http.bind_to_any_port(options.host)) > 0
                                 : http.bind_to_port(options.host, port);
    if (!bound) {
        std::fprintf(stderr, "varkelo-server: cannot listen on %s:%d\n", options.host.c_str(),
                     options.port);
        return 1;
    }
    std::printf("varkelo-server: serving http://%s:%d/ with %d verifiers, runs in %s\n",
                options.host.c_str(), port, verifiers, shownDatabase.c_str());
    std::fflush(stdout);

    std::thread stopper([&] {
        int signal = 0;
        sigwait(&stopSignals, &signal);
        signalled = true;
        // Answers in flight are finished; no new connection is taken.
        http.stop();
    });
    const bool listened = http.listen_after_bind();
    if (!signalled) {
        // Left for another reason: the stopper's wait ends too.
        kill(getpid(), SIGTERM);
    }
    stopper.join();
    // Runs being verified go back to the queue for the next start.
    pool.stop();
    long long left = -1;
    try {
        left = static_cast<long long>(store->queuedCount());
    } catch (const StoreError&) {
    }
    std::printf("varkelo-server: stopped; %lld runs queued\n", left);
    return listened || signalled ? 0 : 1;
}

}  // namespace

}  // namespace varkelo::server

int main(int argc, char** argv)
{
    return varkelo::server::run(argc, argv);
}
