/*
 * Turns the command line into a ServerOptions and holds the help text. The parser walks the
 * arguments once, left to right, and writes each value into the options as it goes, so a repeated
 * option ends with its last value and fields not named keep what they had. It stops at the first
 * bad argument with a one-line error; options set before that stay changed.
 */
#include "server/ServerOptions.h"

#include <charconv>

namespace varkelo::server {

namespace {

// The whole text must be one number from low to high: from_chars stops at the first odd character,
// so "80x" leaves ptr short of the end and is refused. Leading spaces and a plus sign are refused
// too.
bool number(const std::string& text, long long low, long long high, long long& value)
{
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    return !text.empty() && result.ec == std::errc() && result.ptr == text.data() + text.size() &&
           value >= low && value <= high;
}

// The same rules for fractions. "nan" parses but fails both comparisons, so it is refused. The
// result goes straight into the caller's field, which is why the two branches that call this have
// empty bodies.
bool decimal(const std::string& text, double low, double high, double& value)
{
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    return !text.empty() && result.ec == std::errc() && result.ptr == text.data() + text.size() &&
           value >= low && value <= high;
}

}  // namespace

const char* serverUsage()
{
    // The defaults named here are typed by hand and must follow the initializers in ServerOptions:
    // 8388608 is its 8 * 1024 * 1024.
    return "usage: varkelo-server [options]\n"
           "  --listen ADDR:PORT    where to answer HTTP (default 127.0.0.1:8023; port 0: any\n"
           "                        free one, printed when listening)\n"
           "  --data DIR            the data folder (default $XDG_DATA_HOME/varkelo-server,\n"
           "                        or ~/.local/share/varkelo-server)\n"
           "  --database URL        sqlite:FILE (default DIR/runs.sqlite), or\n"
           "                        postgresql://USER@HOST:PORT/DB shared by many servers\n"
           "  --role web|verify|both  answer HTTP only, verify queued runs only, or both\n"
           "                        (default)\n"
           "  --lease SECONDS       a run claimed longer ago than this by a verifier that\n"
           "                        died or is stuck is verified by another (default 120)\n"
           "  --web DIR             the web build, served at /play/\n"
           "  --resources DIR       the folder holding the game's Resources/ (default: the\n"
           "                        working folder, the server's own, the installed one)\n"
           "  --verifiers N         threads verifying runs (default: one a core)\n"
           "  --http-threads N      threads answering requests (default: 8 or one a core)\n"
           "  --max-upload BYTES    the largest recording taken (default 8388608)\n"
           "  --submits-per-minute N  submissions one address may make a minute, after a\n"
           "                        first --submit-burst (defaults 6 and 20)\n"
           "  --submit-burst N\n"
           "  --behind-proxy        the client's address is the last of X-Forwarded-For (only\n"
           "                        behind a reverse proxy that sets it)\n"
           "  --help                this text\n";
}

bool parseServerOptions(int argc, char** argv, ServerOptions& options, std::string& error)
{
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        // Two switches stand alone; any other word is taken to need a value, and that value may
        // itself begin with dashes.
        const bool takesValue = option != "--help" && option != "--behind-proxy";
        if (takesValue && i + 1 >= argc) {
            error = option.rfind("--", 0) == 0 ? "option " + option + " needs a value"
                                               : "unknown option " + option;
            return false;
        }
        const std::string value = takesValue ? argv[++i] : "";
        long long n = 0;
        if (option == "--help") {
            // Parsing goes on after --help, so a bad option behind it still makes the call fail.
            options.help = true;
        } else if (option == "--behind-proxy") {
            options.behindProxy = true;
        } else if (option == "--listen") {
            // Split at the last colon, so that an address with colons of its own stays whole:
            // [::1]:8023 gives the host [::1] and port 8023. An empty address, as in :8023, is
            // refused.
            const std::size_t colon = value.rfind(':');
            if (colon == std::string::npos || colon == 0 ||
                !number(value.substr(colon + 1), 0, 65535, n)) {
                error = "--listen takes ADDR:PORT, e.g. 127.0.0.1:8023";
                return false;
            }
            options.host = value.substr(0, colon);
            options.port = static_cast<int>(n);
        } else if (option == "--data") {
            options.dataDir = value;
        } else if (option == "--database") {
            if (value.rfind("postgresql://", 0) == 0 || value.rfind("postgres://", 0) == 0) {
                options.database = value;
                options.postgres = true;
                continue;
            }
            // 7 is the length of "sqlite:", so the bare prefix without a file is refused.
            if (value.rfind("sqlite:", 0) != 0 || value.size() == 7) {
                error = "--database takes sqlite:FILE or postgresql://USER@HOST:PORT/DB";
                return false;
            }
            options.database = value.substr(7);
            options.postgres = false;
        } else if (option == "--role") {
            if (value != "web" && value != "verify" && value != "both") {
                error = "--role takes web, verify or both";
                return false;
            }
            // web gives true and false, verify false and true, both true and true.
            options.web = value != "verify";
            options.verify = value != "web";
        } else if (option == "--lease" && number(value, 1, 86400, n)) {
            options.leaseSeconds = static_cast<int>(n);
        } else if (option == "--web") {
            options.webDir = value;
        } else if (option == "--resources") {
            options.resources = value;
        } else if (option == "--verifiers" && number(value, 1, 1024, n)) {
            options.verifiers = static_cast<int>(n);
        } else if (option == "--http-threads" && number(value, 1, 1024, n)) {
            options.httpThreads = static_cast<int>(n);
        } else if (option == "--max-upload" && number(value, 1024, 1LL << 30, n)) {
            options.maxUpload = n;
        } else if (option == "--submits-per-minute" &&
                   decimal(value, 0.01, 1e6, options.submitsPerMinute)) {
        } else if (option == "--submit-burst" && decimal(value, 1, 1e6, options.submitBurst)) {
        } else {
            // A numeric option lands here when its range check failed, since that check is part of
            // its branch's condition. A new numeric option must join this list, or a bad value for
            // it is reported as an unknown option.
            const bool known = option == "--verifiers" || option == "--lease" ||
                               option == "--http-threads" || option == "--max-upload" ||
                               option == "--submits-per-minute" || option == "--submit-burst";
            error = known ? "bad value for " + option + ": " + value : "unknown option " + option;
            return false;
        }
    }
    return true;
}

}  // namespace varkelo::server
