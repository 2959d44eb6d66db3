#include "ReplayOptions.h"

#include <charconv>
#include <cstring>
#include <sstream>

namespace varkelo::replay {

namespace {

bool parseInt(const std::string& text, long long low, long long high, long long& value)
{
    const char* begin = text.data();
    const char* end = begin + text.size();
    const auto result = std::from_chars(begin, end, value);
    return !text.empty() && result.ec == std::errc() && result.ptr == end && value >= low &&
           value <= high;
}

bool parseKeyName(const std::string& name, int& code)
{
    static const struct {
        const char* name;
        int code;
    } kNames[] = {
        {"ESCAPE", 1}, {"1", 2},  {"2", 3},       {"3", 4},       {"W", 17},     {"A", 30},
        {"S", 31},     {"D", 32}, {"LSHIFT", 42}, {"RSHIFT", 54}, {"SPACE", 57},
    };
    for (const auto& entry : kNames) {
        if (name == entry.name) {
            code = entry.code;
            return true;
        }
    }
    long long value = 0;
    if (parseInt(name, 0, 255, value)) {
        code = static_cast<int>(value);
        return true;
    }
    return false;
}

}  // namespace

const char* usageText()
{
    return "usage: varkelo-replay [options]\n"
           "  --resources DIR     folder that contains Resources/ (default: current directory)\n"
           "  --seed N            value given to srand (default 1)\n"
           "  --frames N          stop after frame N (default 600)\n"
           "  --input FILE        key script, '-' for standard input (default: no keys)\n"
           "  --trace             print one line per platform call\n"
           "  --state             print one state line at the end of every frame\n"
           "  --from F, --to T    print only frames F to T (start-up is frame 0)\n"
           "  --start-wave N      after the new-game reset, make wave N (1-16) the next wave\n"
           "  --set NAME=VALUE    after every new-game reset set money, level, exp, expToNext,\n"
           "                      hp or maxHp; bossHp sets the boss's hp when its stage begins\n"
           "  --png DIR           render the frames of --png-frames to DIR/frame-NNNNNN.png\n"
           "  --png-frames LIST   frame numbers and ranges, e.g. 1,60,300-310\n"
           "  --wav FILE          mix every sound of the run, as the game mixes it, into FILE:\n"
           "                      a 16-bit stereo 44,100 Hz PCM WAV, one sixtieth of a second\n"
           "                      per frame from frame 1 to the last frame\n"
           "  --help              this text\n";
}

bool parseFrameList(const std::string& text, std::set<int>& frames)
{
    std::stringstream stream(text);
    std::string item;
    bool any = false;
    while (std::getline(stream, item, ',')) {
        const auto dash = item.find('-');
        long long first = 0;
        long long last = 0;
        if (dash == std::string::npos) {
            if (!parseInt(item, 0, 100000000, first)) {
                return false;
            }
            last = first;
        } else if (!parseInt(item.substr(0, dash), 0, 100000000, first) ||
                   !parseInt(item.substr(dash + 1), 0, 100000000, last) || last < first ||
                   last - first > 1000000) {
            return false;
        }
        for (long long frame = first; frame <= last; ++frame) {
            frames.insert(static_cast<int>(frame));
        }
        any = true;
    }
    return any;
}

bool parseOptions(int argc, char** argv, Options& options, std::string& error)
{
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        auto takeValue = [&](std::string& value) {
            if (i + 1 >= argc) {
                error = "option " + option + " needs a value";
                return false;
            }
            value = argv[++i];
            return true;
        };
        auto takeInt = [&](long long low, long long high, long long& value) {
            std::string text;
            if (!takeValue(text)) {
                return false;
            }
            if (!parseInt(text, low, high, value)) {
                error = "bad value for " + option + ": " + text;
                return false;
            }
            return true;
        };
        long long number = 0;
        if (option == "--help") {
            options.help = true;
        } else if (option == "--resources") {
            if (!takeValue(options.resources)) {
                return false;
            }
        } else if (option == "--seed") {
            if (!takeInt(0, 4294967295LL, number)) {
                return false;
            }
            options.seed = static_cast<unsigned int>(number);
        } else if (option == "--frames") {
            if (!takeInt(0, 2147483647LL, number)) {
                return false;
            }
            options.frames = static_cast<int>(number);
        } else if (option == "--input") {
            if (!takeValue(options.input)) {
                return false;
            }
        } else if (option == "--trace") {
            options.trace = true;
        } else if (option == "--state") {
            options.state = true;
        } else if (option == "--from") {
            if (!takeInt(0, 2147483647LL, number)) {
                return false;
            }
            options.from = static_cast<int>(number);
        } else if (option == "--to") {
            if (!takeInt(0, 2147483647LL, number)) {
                return false;
            }
            options.to = static_cast<int>(number);
        } else if (option == "--start-wave") {
            if (!takeInt(1, 16, number)) {
                return false;
            }
            options.startWave = static_cast<int>(number);
        } else if (option == "--set") {
            std::string text;
            if (!takeValue(text)) {
                return false;
            }
            const auto equals = text.find('=');
            const std::string name = text.substr(0, equals);
            static const char* kNames[] = {"money", "level", "exp",   "expToNext",
                                           "hp",    "maxHp", "bossHp"};
            bool known = false;
            for (const char* candidate : kNames) {
                known = known || name == candidate;
            }
            if (equals == std::string::npos || !known ||
                !parseInt(text.substr(equals + 1), -2147483648LL, 2147483647LL, number)) {
                error = "bad value for --set: " + text;
                return false;
            }
            options.settings.push_back({name, static_cast<int>(number)});
        } else if (option == "--png") {
            if (!takeValue(options.pngDir)) {
                return false;
            }
        } else if (option == "--png-frames") {
            std::string text;
            if (!takeValue(text)) {
                return false;
            }
            if (!parseFrameList(text, options.pngFrames)) {
                error = "bad value for --png-frames: " + text;
                return false;
            }
        } else if (option == "--wav") {
            if (!takeValue(options.wavFile)) {
                return false;
            }
        } else {
            error = "unknown option: " + option;
            return false;
        }
    }
    return true;
}

bool parseKeyScript(const std::string& text, std::vector<KeyEvent>& events, std::string& error)
{
    std::stringstream stream(text);
    std::string line;
    int number = 0;
    while (std::getline(stream, line)) {
        ++number;
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        const auto first = line.find_first_not_of(" \t");
        if (first == std::string::npos || line[first] == '#') {
            continue;
        }
        std::stringstream words(line);
        std::string frameText;
        std::string action;
        std::string key;
        std::string extra;
        words >> frameText >> action >> key;
        long long frame = 0;
        KeyEvent event;
        bool good = parseInt(frameText, 0, 2147483647LL, frame) && !key.empty() &&
                    !(words >> extra) && parseKeyName(key, event.code);
        if (action == "down") {
            event.action = KeyEvent::Action::Down;
        } else if (action == "up") {
            event.action = KeyEvent::Action::Up;
        } else if (action == "tap") {
            event.action = KeyEvent::Action::Tap;
        } else {
            good = false;
        }
        if (!good) {
            error = "bad key script line " + std::to_string(number) + ": " + line;
            return false;
        }
        event.frame = static_cast<int>(frame);
        events.push_back(event);
    }
    return true;
}

}  // namespace varkelo::replay
