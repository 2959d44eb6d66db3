/*
 * Turns the replay tool's command line into Options and holds its help text. The arguments are
 * walked once, each value being checked against its range as it is taken; rules that involve
 * several options are checked after the last argument, so their order on the line does not matter.
 * The first problem ends the parsing with false and a message, and what was stored before it stays
 * in the options. Frame lists are kept as ranges, which the lookup for a single frame searches.
 */
#include "ReplayOptions.h"

#include <charconv>
#include <cstring>
#include <sstream>

#include "PngFrames.h"
#include "core/GameState.h"
#include "player/Progress.h"
#include "shell/KeyScript.h"

namespace varkelo::replay {

namespace {

// Accepts a decimal number only if it fills the whole text: "12x" stops before the x and fails,
// and so do an empty text, a leading space or a plus sign. Numbers too big for long long are
// reported through ec. The value may have been written even when the result is false, as with 17
// for a range of 1 to 16, so callers must use it only on success.
bool parseInt(const std::string& text, long long low, long long high, long long& value)
{
    const char* begin = text.data();
    const char* end = begin + text.size();
    const auto result = std::from_chars(begin, end, value);
    return !text.empty() && result.ec == std::errc() && result.ptr == end && value >= low &&
           value <= high;
}

// The values that --set accepts: those the game can reach in play.
struct SettingRange {
    const char* name;
    long long low;
    long long high;
};

// The boss's hit points when its stage begins.
constexpr long long kBossFullHp = 15000;

// The help text repeats these limits as plain digits, so a change here needs one there too. The
// upper limit of hp is only the widest possible; checkCombination holds it against the maxHp that
// is in force.
constexpr SettingRange kSettingRanges[] = {
    {"money", 0, kCounterMax},          {"exp", 0, kCounterMax},   {"level", 1, kLastLevel},
    {"expToNext", 500, kLastExpToNext}, {"maxHp", 20, kLastMaxHp}, {"hp", 1, kLastMaxHp},
    {"bossHp", 1, kBossFullHp},
};

// The name must match exactly, including case; nullptr means there is no such setting.
const SettingRange* findSetting(const std::string& name)
{
    for (const SettingRange& range : kSettingRanges) {
        if (name == range.name) {
            return &range;
        }
    }
    return nullptr;
}

// The value that the settings leave in `name`, or `fallback` when none sets it.
long long settledValue(const Options& options, const char* name, long long fallback)
{
    // The search runs to the end because a later setting overrides an earlier one: maxHp=50
    // followed by maxHp=80 leaves 80.
    long long value = fallback;
    for (const ValueSetting& setting : options.settings) {
        if (setting.name == name) {
            value = setting.value;
        }
    }
    return value;
}

// Checks what only the whole command line shows.
bool checkCombination(const Options& options, std::string& error)
{
    // A negative end means no upper limit to compare with; --to itself takes only 0 and up.
    if (options.to >= 0 && options.from > options.to) {
        error = "--from " + std::to_string(options.from) + " is after --to " +
                std::to_string(options.to);
        return false;
    }
    // True when exactly one of the two is there, and the message then names the missing one.
    if (options.pngDir.empty() != options.pngFrames.empty()) {
        error = options.pngDir.empty() ? "--png-frames needs --png" : "--png needs --png-frames";
        return false;
    }
    // Against a recording's own length once it is read, when it gives it.
    if ((options.input.empty() || options.framesGiven) && !checkPngFrames(options, error)) {
        return false;
    }
    // Compares the values that finally hold, wherever they stand on the line. With the usual maxHp
    // of 20, hp=50 alone is refused, but it passes together with maxHp=60. Without an hp setting
    // the fallback of 1 cannot exceed any maxHp that the table allows.
    const long long maxHp = settledValue(options, "maxHp", PlayerStats{}.maxHp);
    if (settledValue(options, "hp", 1) > maxHp) {
        error = "--set hp is above maxHp " + std::to_string(maxHp);
        return false;
    }
    return true;
}

// Every option; a build without the renderer adds a line about --png.
const char* fullUsageText()
{
    // The ranges and limits in this text are typed by hand and do not follow the constants the
    // parser uses, so both have to be changed together.
    return "usage: varkelo-replay [options]\n"
           "  --resources DIR     folder that contains Resources/ (default: the current\n"
           "                      directory, else the tool's own folder, else the\n"
           "                      installed data folder)\n"
           "  --seed N            seed of the game's random numbers (default 1)\n"
           "  --frames N          stop after frame N, at most 5184000 (24 hours; default 600)\n"
           "  --input FILE        key script, '-' for standard input (default: no keys)\n"
           "  --trace             print one line per platform call\n"
           "  --state             print one state line at the end of every frame\n"
           "  --checksums         print the state checksum at the end of every frame, after\n"
           "                      its state line: <frame> checksum <16 hex digits>\n"
           "  --from F, --to T    print only frames F to T (start-up is frame 0)\n"
           "  --start-wave N      after the new-game reset, make wave N (1-16) the next wave\n"
           "  --set NAME=VALUE    after every new-game reset set one value; bossHp sets the\n"
           "                      boss's hp when its stage begins. Values the game can reach:\n"
           "                        money      0 to 2147483647\n"
           "                        exp        0 to 2147483647\n"
           "                        level      1 to 38\n"
           "                        expToNext  500 to 1637084928\n"
           "                        maxHp      20 to 71721\n"
           "                        hp         1 to maxHp (20 unless set)\n"
           "                        bossHp     1 to 15000\n"
           "  --png DIR           render the frames of --png-frames to DIR/frame-NNNNNN.png\n"
           "  --png-frames LIST   frame numbers and ranges within 1 to --frames, e.g.\n"
           "                      1,60,300-310; goes together with --png\n"
           "  --wav FILE          mix every sound of the run, as the game mixes it, into FILE:\n"
           "                      a 16-bit stereo 44,100 Hz PCM WAV, one sixtieth of a second\n"
           "                      per frame from frame 1 to the last frame\n"
           "  --wav-stems PREFIX  also write the music and the effects apart, as they enter\n"
           "                      the master stage, to PREFIX-music.wav and PREFIX-effects.wav\n"
           "  --help              this text\n"
           "A recording the game wrote is a key script: as --input it gives its seed (unless\n"
           "--seed is given) and its last frame (unless --frames is given), and every checksum\n"
           "line is compared with the state at that frame. A run from --input that ends well\n"
           "says in one line on standard error what it verified, or that nothing was.\n"
           "exit status: 0 the run ended, 1 an asset cannot be loaded, 2 a bad command line,\n"
           "key script or recording, 3 the state does not match a recording's checksum\n";
}

}  // namespace

// Looking at the end of each range is enough, since parseFrameList lets no range end before it
// starts. It is separate from the parsing because a recording may supply options.frames only
// later; the caller must then set that before calling this again.
bool checkPngFrames(const Options& options, std::string& error)
{
    for (const FrameRange& range : options.pngFrames) {
        if (range.last > options.frames) {
            // The wording follows where the limit came from: the option or its default, or else
            // the recording.
            error = "--png-frames names frame " + std::to_string(range.last) + " beyond " +
                    (options.framesGiven || options.input.empty()
                         ? "--frames " + std::to_string(options.frames)
                         : "the recording's last frame " + std::to_string(options.frames));
            return false;
        }
    }
    return true;
}

const char* usageText()
{
    if (!hasPngRenderer()) {
        // Static because the caller gets a bare pointer into the string, which has to stay valid
        // after the return.
        static const std::string withoutRenderer =
            std::string(fullUsageText()) +
            "This build has no OpenGL renderer: --png is refused (exit status 2).\n";
        return withoutRenderer.c_str();
    }
    return fullUsageText();
}

// Adds to the ranges already there, so a repeated --png-frames extends the list. "1,60,300-310"
// gives 1 to 1, 60 to 60 and 300 to 310. On failure the ranges read before the bad item remain in
// the vector.
bool parseFrameList(const std::string& text, std::vector<FrameRange>& frames)
{
    std::stringstream stream(text);
    std::string item;
    bool any = false;
    // A gap as in "1,,2" yields an empty item, which parseInt refuses, while a single comma at the
    // end yields no further item. An empty text yields none at all, which is why any is tracked.
    while (std::getline(stream, item, ',')) {
        // A leading minus counts as a dash with nothing before it, so "-5" fails on its empty
        // first half.
        const auto dash = item.find('-');
        long long first = 0;
        long long last = 0;
        if (dash == std::string::npos) {
            if (!parseInt(item, 1, kCounterMax, first)) {
                return false;
            }
            last = first;
        } else if (!parseInt(item.substr(0, dash), 1, kCounterMax, first) ||
                   !parseInt(item.substr(dash + 1), 1, kCounterMax, last) || last < first) {
            return false;
        }
        frames.push_back({static_cast<int>(first), static_cast<int>(last)});
        any = true;
    }
    return any;
}

// Both ends of a range count as inside. The ranges may overlap and come in any order, so they are
// tried one by one.
bool containsFrame(const std::vector<FrameRange>& frames, int frame)
{
    for (const FrameRange& range : frames) {
        if (frame >= range.first && frame <= range.last) {
            return true;
        }
    }
    return false;
}

bool parseOptions(int argc, char** argv, Options& options, std::string& error)
{
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        // Moves i on past the value so that the loop does not read it as an option. The next
        // argument is taken whatever it looks like, which lets "--input -" through but also makes
        // "--seed --trace" fail as a bad number.
        auto takeValue = [&](std::string& value) {
            if (i + 1 >= argc) {
                error = "option " + shownLine(option) + " needs a value";
                return false;
            }
            value = argv[++i];
            return true;
        };
        // When the value is missing, the message from takeValue stands; otherwise a number that is
        // malformed or out of range gets its own.
        auto takeInt = [&](long long low, long long high, long long& value) {
            std::string text;
            if (!takeValue(text)) {
                return false;
            }
            if (!parseInt(text, low, high, value)) {
                error = "bad value for " + option + ": " + shownLine(text);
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
            // The full range of a 32-bit unsigned number, which is why the parsing works in long
            // long.
            if (!takeInt(0, 4294967295LL, number)) {
                return false;
            }
            options.seed = static_cast<unsigned int>(number);
            options.seedGiven = true;
        } else if (option == "--frames") {
            if (!takeInt(0, kMaxFrames, number)) {
                return false;
            }
            options.frames = static_cast<int>(number);
            // Remembered apart from the number because the default cannot be told from the same
            // value typed in. It decides whether the PNG frames can be checked at once when there
            // is also an input.
            options.framesGiven = true;
        } else if (option == "--input") {
            if (!takeValue(options.input)) {
                return false;
            }
        } else if (option == "--trace") {
            options.trace = true;
        } else if (option == "--state") {
            options.state = true;
        } else if (option == "--checksums") {
            options.checksums = true;
        } else if (option == "--from") {
            // The limit is the largest 32-bit int, so the cast below keeps the value.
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
            // Without an equals sign this takes the whole text, and the test for npos below
            // refuses it.
            const std::string name = text.substr(0, equals);
            const SettingRange* range = findSetting(name);
            // The order of the tests matters: equals + 1 would wrap round to 0 for npos, and range
            // must be known to exist before its limits are read. For example, "level=39" has a
            // known name but lies above the limit of 38.
            if (equals == std::string::npos || range == nullptr ||
                !parseInt(text.substr(equals + 1), range->low, range->high, number)) {
                error = "bad value for --set: " + shownLine(text);
                return false;
            }
            // Kept in the order given, with repeats, since settledValue lets the last one win.
            options.settings.push_back({name, static_cast<int>(number)});
        } else if (option == "--png") {
            if (!takeValue(options.pngDir)) {
                return false;
            }
            // Refused while parsing, so a build without the renderer fails here before any frame
            // is run.
            if (!hasPngRenderer()) {
                error = "--png: this build has no OpenGL renderer to draw frames with";
                return false;
            }
        } else if (option == "--png-frames") {
            std::string text;
            if (!takeValue(text)) {
                return false;
            }
            if (!parseFrameList(text, options.pngFrames)) {
                error = "bad value for --png-frames: " + shownLine(text);
                return false;
            }
        } else if (option == "--wav") {
            if (!takeValue(options.wavFile)) {
                return false;
            }
        } else if (option == "--wav-stems") {
            if (!takeValue(options.wavStems)) {
                return false;
            }
            // An empty argument still counts as a value for takeValue, and with no prefix the
            // files would be called just -music.wav and -effects.wav.
            if (options.wavStems.empty()) {
                error = "--wav-stems needs a file name prefix";
                return false;
            }
        } else {
            error = "unknown option: " + shownLine(option);
            return false;
        }
    }
    // Runs only once all arguments are stored, as it compares options that may stand in any order.
    return checkCombination(options, error);
}

}  // namespace varkelo::replay
