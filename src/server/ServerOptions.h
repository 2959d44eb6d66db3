#pragma once

#include <string>

namespace varkelo::server {

struct ServerOptions {
    std::string host = "127.0.0.1";
    int port = 8023;       // 0: any free port, printed when listening
    std::string dataDir;   // empty: $XDG_DATA_HOME/varkelo-server
    std::string database;  // empty: runs.sqlite in dataDir; else a file, or a
                           // postgresql:// URL when postgres is set
    bool postgres = false;
    bool web = true;         // --role: answer HTTP
    bool verify = true;      // --role: verify queued runs
    int leaseSeconds = 120;  // a claim older than this is taken over
    std::string webDir;      // the web build served at /play/, empty for none
    std::string resources;   // the folder holding Resources/, empty to search
    int verifiers = 0;       // 0: one a core
    int httpThreads = 0;     // 0: at least 8, one a core
    long long maxUpload = 8LL * 1024 * 1024;
    double submitsPerMinute = 6;
    double submitBurst = 20;
    bool behindProxy = false;  // take the client's address from X-Forwarded-For
    bool help = false;
};

// Reads the command line; false with a one-line error.
bool parseServerOptions(int argc, char** argv, ServerOptions& options, std::string& error);

const char* serverUsage();

}  // namespace varkelo::server
