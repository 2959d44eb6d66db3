#include "shell/RecordingFormat.h"

#include <charconv>
#include <cstdio>
#include <initializer_list>
#include <sstream>

#include "core/StateChecksum.h"

namespace varkelo {

namespace {

constexpr const char* kHeaderStart = "# varkelo-recording";

struct KeyName {
    const char* name;
    int code;
};

// parseKey looks here before it tries a number, so "1" in a script means kKey1, not a decimal
// code.
constexpr KeyName kKeyNames[] = {
    {"ESCAPE", kKeyEscape},
    {"1", kKey1},
    {"2", kKey2},
    {"3", kKey3},
    {"W", kKeyW},
    {"A", kKeyA},
    {"S", kKeyS},
    {"D", kKeyD},
    {"LSHIFT", kKeyLeftShift},
    {"RSHIFT", kKeyRightShift},
    {"SPACE", kKeySpace},
};

// The whole text must be one decimal number: from_chars takes no leading space or plus sign, and
// the end check turns down "12x". On false, value may still have been overwritten: "12x" leaves 12
// in it.
bool parseNumber(const std::string& text, long long low, long long high, long long& value)
{
    const char* begin = text.data();
    const char* end = begin + text.size();
    const auto result = std::from_chars(begin, end, value);
    return !text.empty() && result.ec == std::errc() && result.ptr == end && value >= low &&
           value <= high;
}

bool parseKey(const std::string& name, int& code)
{
    for (const KeyName& entry : kKeyNames) {
        if (name == entry.name) {
            code = entry.code;
            return true;
        }
    }
    long long value = 0;
    if (parseNumber(name, 0, kKeyCount - 1, value)) {
        code = static_cast<int>(value);
        return true;
    }
    return false;
}

std::vector<std::string> words(const std::string& line)
{
    std::vector<std::string> out;
    std::stringstream stream(line);
    std::string word;
    while (stream >> word) {
        out.push_back(word);
    }
    return out;
}

// "name=value" -> value, or false when the word is not that key.
bool field(const std::string& word, const char* name, std::string& value)
{
    const std::string prefix = std::string(name) + "=";
    if (word.compare(0, prefix.size(), prefix) != 0 || word.size() == prefix.size()) {
        return false;
    }
    value = word.substr(prefix.size());
    return true;
}

// YYYY-MM-DDTHH:MM:SS.mmmZ
bool isStartTime(const std::string& text)
{
    // A 'd' stands for a digit, any other character for itself. Only the shape is tested, so a
    // month of 13 passes.
    const std::string shape = "dddd-dd-ddTdd:dd:dd.dddZ";
    if (text.size() != shape.size()) {
        return false;
    }
    for (std::size_t i = 0; i < shape.size(); ++i) {
        const bool digit = text[i] >= '0' && text[i] <= '9';
        if (shape[i] == 'd' ? !digit : text[i] != shape[i]) {
            return false;
        }
    }
    return true;
}

// The length and digit tests are needed because from_chars alone would take shorter text and
// capitals. Sixteen hex digits are exactly 64 bits, so the value cannot overflow.
bool parseHex64(const std::string& text, std::uint64_t& value)
{
    if (text.size() != 16) {
        return false;
    }
    for (const char c : text) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) {
            return false;
        }
    }
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value, 16);
    return result.ec == std::errc();
}

// Holds the state that runs from line to line. Call line for each line, numbered from 1, then
// finish. Results go straight into the recording, so a failure can leave it partly filled.
class Parser {
public:
    Parser(Recording& recording, std::string& error) : r_(recording), error_(error) {}

    bool header(const std::string& line)
    {
        const std::vector<std::string> w = words(line);
        long long seed = 0;
        std::string seedText;
        if (w.size() != 6 || w[0] != "#" || w[1] != "varkelo-recording") {
            return fail(
                "the header is not '# varkelo-recording FORMAT seed=... version=... "
                "start=...'");
        }
        if (w[2] != std::to_string(kRecordingFormat)) {
            return fail("recording format " + w[2] + " is not one this game reads");
        }
        if (!field(w[3], "seed", seedText) || !parseNumber(seedText, 0, 4294967295LL, seed)) {
            return fail("the header's seed is not a number from 0 to 4294967295");
        }
        if (!field(w[4], "version", r_.version)) {
            return fail("the header has no version");
        }
        if (!field(w[5], "start", r_.start) || !isStartTime(r_.start)) {
            return fail("the header's start is not YYYY-MM-DDTHH:MM:SS.mmmZ");
        }
        r_.isRecording = true;
        r_.seed = static_cast<unsigned int>(seed);
        return true;
    }

    // A comment line: in a recording, checksum and end lines are checked.
    bool comment(const std::string& line)
    {
        const std::vector<std::string> w = words(line.substr(line.find('#') + 1));
        const std::string keyword = w.empty() ? std::string() : w[0];
        // This also catches a first line that was not taken for a header, such as one with a space
        // before the '#'.
        if (keyword == "varkelo-recording") {
            return fail("a recording header belongs on the first line only");
        }
        if (!r_.isRecording || (keyword != "checksum" && keyword != "end")) {
            return true;
        }
        long long frame = 0;
        if (keyword == "end") {
            if (w.size() != 2 || !parseNumber(w[1], 0, 2147483647LL, frame)) {
                return fail("the end line is not '# end FRAME'");
            }
            r_.endFrame = static_cast<int>(frame);
            ended_ = true;
            return true;
        }
        RecordedChecksum checksum;
        if (w.size() != 3 || !parseNumber(w[1], 1, 2147483647LL, frame) ||
            !parseHex64(w[2], checksum.value)) {
            return fail("the checksum line is not '# checksum FRAME' and 16 hex digits");
        }
        checksum.frame = static_cast<int>(frame);
        // Equal frames fail too: ChecksumCheck walks the list once, forward, and takes one
        // checksum per frame.
        if (!r_.checksums.empty() && checksum.frame <= r_.checksums.back().frame) {
            return fail("the checksum frames do not rise");
        }
        r_.checksums.push_back(checksum);
        lastChecksum_ = {checksum.frame, number_, text_};
        return true;
    }

    bool event(const std::string& text)
    {
        // Text after a '#' is dropped, so "10 down W # turn" still gives three words.
        const std::vector<std::string> w = words(text.substr(0, text.find('#')));
        long long frame = 0;
        ScriptedKey key;
        if (w.size() != 3 || !parseNumber(w[0], 0, 2147483647LL, frame) ||
            !parseKey(w[2], key.code)) {
            return fail("not '<frame> down|up|tap <KEY>'");
        }
        if (w[1] == "down") {
            key.action = ScriptedKey::Action::Down;
        } else if (w[1] == "up") {
            key.action = ScriptedKey::Action::Up;
        } else if (w[1] == "tap") {
            key.action = ScriptedKey::Action::Tap;
        } else {
            return fail("not '<frame> down|up|tap <KEY>'");
        }
        key.frame = static_cast<int>(frame);
        r_.events.push_back(key);
        // Events may come in any frame order, so the highest frame is kept, not the last: 5, 9, 7
        // leaves 9.
        if (key.frame >= lastEvent_.frame) {
            lastEvent_ = {key.frame, number_, text_};
        }
        return true;
    }

    bool line(int number, const std::string& text)
    {
        number_ = number;
        text_ = text;
        const auto first = text.find_first_not_of(" \t");
        if (number == 1 && text.rfind(kHeaderStart, 0) == 0) {
            return header(text);
        }
        // Blank lines are passed over before the ended_ test, so they may follow the end line.
        if (first == std::string::npos) {
            return true;
        }
        if (ended_) {
            return fail("the recording goes on after its end line");
        }
        return text[first] == '#' ? comment(text) : event(text);
    }

    // After the last line: a recording must have reached its end line, whole.
    bool finish(bool endsWithNewline)
    {
        if (!r_.isRecording) {
            return true;
        }
        // A cut can leave a line that still parses: "# end 1200" cut to "# end 12" would pass for
        // a whole one. The missing newline gives it away.
        if (!endsWithNewline) {
            return fail("the line is cut off: the recording is truncated");
        }
        if (!ended_) {
            return fail("the recording stops before its end line: it is truncated");
        }
        // Checking the highest frame of each kind covers the others. Number and text are set back
        // to that line so that the message names it and not the last line read.
        for (const Seen* seen : {&lastEvent_, &lastChecksum_}) {
            if (seen->frame > r_.endFrame) {
                number_ = seen->number;
                text_ = seen->text;
                return fail("its frame is after the end frame " + std::to_string(r_.endFrame));
            }
        }
        return true;
    }

private:
    bool fail(const std::string& why)
    {
        error_ = "bad recording line " + std::to_string(number_) + " (" + why + "): " + text_;
        return false;
    }

    // The line of the latest frame seen, for a frame past the end line.
    struct Seen {
        // Below any frame a line can give, so a recording without events or checksums passes the
        // test in finish.
        int frame = -1;
        int number = 0;
        std::string text;
    };

    Recording& r_;
    std::string& error_;
    Seen lastEvent_;
    Seen lastChecksum_;
    int number_ = 0;
    std::string text_;
    bool ended_ = false;
};

}  // namespace

bool isRecordingText(const std::string& text)
{
    return text.rfind(kHeaderStart, 0) == 0;
}

bool parseRecording(const std::string& text, Recording& recording, std::string& error)
{
    recording = Recording{};
    Parser parser(recording, error);
    std::size_t begin = 0;
    int number = 0;
    while (begin < text.size()) {
        std::size_t end = text.find('\n', begin);
        if (end == std::string::npos) {
            end = text.size();
        }
        std::string line = text.substr(begin, end - begin);
        // Without this a blank line in a CRLF file would hold a lone '\r' and be read as a bad
        // event.
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        if (!parser.line(++number, line)) {
            return false;
        }
        begin = end + 1;
    }
    return parser.finish(text.empty() || text.back() == '\n');
}

const char* scriptKeyName(int code, char* buffer)
{
    for (const KeyName& entry : kKeyNames) {
        if (entry.code == code) {
            return entry.name;
        }
    }
    // The mask keeps the number in 0 to 255, so three digits and the closing zero fit in 4 bytes;
    // 300 would give "44". A named key leaves buffer untouched, so callers must use the returned
    // pointer.
    std::snprintf(buffer, 4, "%d", code & 0xff);
    return buffer;
}

bool ChecksumCheck::check(int frame, const GameState& g, std::string& message)
{
    // Passes over checksums of frames that were not asked about. next_ only moves forward, so
    // frames must be given in rising order: with checksums at 600 and 1200, a call for 700 leaves
    // 1200 next.
    while (next_ < checksums_.size() && checksums_[next_].frame < frame) {
        ++next_;
    }
    if (next_ == checksums_.size() || checksums_[next_].frame != frame) {
        return true;
    }
    // Moved on before the comparison, so a mismatch is reported once and later checksums can still
    // be checked.
    const std::uint64_t recorded = checksums_[next_++].value;
    const std::uint64_t actual = stateChecksum(g);
    if (actual == recorded) {
        return true;
    }
    char text[160];
    std::snprintf(text, sizeof text,
                  "the recording does not match at frame %d: state checksum %016llx, recorded "
                  "%016llx",
                  frame, static_cast<unsigned long long>(actual),
                  static_cast<unsigned long long>(recorded));
    message = text;
    return false;
}

}  // namespace varkelo
