#include "shell/KeyScript.h"

#include <charconv>
#include <cstdio>
#include <initializer_list>
#include <sstream>

#include "core/GameState.h"

namespace varkelo {

namespace {

constexpr const char* kHeaderStart = "# varkelo-recording";

struct KeyName {
    const char* name;
    int code;
};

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

// A line that is not blank and not a comment, without its comment: false
// when it is not one key event.
bool parseEvent(const std::string& text, KeyEvent& event)
{
    const std::vector<std::string> w = words(text);
    long long frame = 0;
    if (w.size() != 3 || !parseNumber(w[0], 0, 2147483647LL, frame) ||
        !parseKey(w[2], event.code)) {
        return false;
    }
    if (w[1] == "down") {
        event.action = KeyEvent::Action::Down;
    } else if (w[1] == "up") {
        event.action = KeyEvent::Action::Up;
    } else if (w[1] == "tap") {
        event.action = KeyEvent::Action::Tap;
    } else {
        return false;
    }
    event.frame = static_cast<int>(frame);
    return true;
}

// The first bad line of one kind.
struct Fault {
    int line = 0;  // 0: none
    std::string text;
    std::string why;
};

// Reads the text line by line, once. It notes two faults: the first line
// that is meant as a key event and is none, and the first line that keeps
// the text from being a recording that can be played (or, for a plain key
// script, from being a key script). Past the second, it only looks for the
// first.
class Parser {
public:
    explicit Parser(Recording& recording) : r_(recording) {}

    const Fault& badEvent() const { return badEvent_; }
    const Fault& badRecording() const { return badRecording_; }

    void line(int number, const std::string& text)
    {
        number_ = number;
        text_ = text;
        const auto first = text.find_first_not_of(" \t");
        if (number == 1 && text.rfind(kHeaderStart, 0) == 0) {
            header(text);
            return;
        }
        if (first == std::string::npos) {
            return;
        }
        const bool isComment = text[first] == '#';
        KeyEvent event;
        const bool isEvent = !isComment && parseEvent(text.substr(0, text.find('#')), event);
        if (!isComment && !isEvent && badEvent_.line == 0) {
            badEvent_ = {number, text.substr(0, text.find('#')), ""};
        }
        if (badRecording_.line != 0) {
            return;
        }
        if (ended_) {
            fail("the recording goes on after its end line");
        } else if (isComment) {
            comment(text);
        } else if (!isEvent) {
            fail("not '<frame> down|up|tap <KEY>'");
        } else {
            r_.events.push_back(event);
            if (event.frame >= lastEvent_.frame) {
                lastEvent_ = {event.frame, number_, text_};
            }
        }
    }

    // After the last line: a recording must have reached its end line, whole.
    void finish(bool endsWithNewline)
    {
        if (!r_.isRecording || badRecording_.line != 0) {
            return;
        }
        if (!endsWithNewline) {
            fail("the line is cut off: the recording is truncated");
            return;
        }
        if (!ended_) {
            fail("the recording stops before its end line: it is truncated");
            return;
        }
        for (const Seen* seen : {&lastEvent_, &lastChecksum_}) {
            if (seen->frame > r_.endFrame) {
                number_ = seen->number;
                text_ = seen->text;
                fail("its frame is after the end frame " + std::to_string(r_.endFrame));
                return;
            }
        }
    }

private:
    void header(const std::string& line)
    {
        const std::vector<std::string> w = words(line);
        long long seed = 0;
        std::string seedText;
        if (w.size() != 6 || w[0] != "#" || w[1] != "varkelo-recording") {
            fail("the header is not '# varkelo-recording FORMAT seed=... version=... start=...'");
        } else if (w[2] != std::to_string(kRecordingFormat)) {
            fail("recording format " + w[2] + " is not one this game reads");
        } else if (!field(w[3], "seed", seedText) ||
                   !parseNumber(seedText, 0, 4294967295LL, seed)) {
            fail("the header's seed is not a number from 0 to 4294967295");
        } else if (!field(w[4], "version", r_.version)) {
            fail("the header has no version");
        } else if (!field(w[5], "start", r_.start) || !isStartTime(r_.start)) {
            fail("the header's start is not YYYY-MM-DDTHH:MM:SS.mmmZ");
        } else {
            r_.isRecording = true;
            r_.seed = static_cast<unsigned int>(seed);
        }
    }

    // A comment line: in a recording, checksum and end lines are checked.
    void comment(const std::string& line)
    {
        const std::vector<std::string> w = words(line.substr(line.find('#') + 1));
        const std::string keyword = w.empty() ? std::string() : w[0];
        if (keyword == "varkelo-recording") {
            fail("a recording header belongs on the first line only");
            return;
        }
        if (!r_.isRecording || (keyword != "checksum" && keyword != "end")) {
            return;
        }
        long long frame = 0;
        if (keyword == "end") {
            if (w.size() != 2 || !parseNumber(w[1], 0, 2147483647LL, frame)) {
                fail("the end line is not '# end FRAME'");
                return;
            }
            r_.endFrame = static_cast<int>(frame);
            ended_ = true;
            return;
        }
        RecordedChecksum checksum;
        if (w.size() != 3 || !parseNumber(w[1], 1, 2147483647LL, frame) ||
            !parseHex64(w[2], checksum.value)) {
            fail("the checksum line is not '# checksum FRAME' and 16 hex digits");
            return;
        }
        checksum.frame = static_cast<int>(frame);
        if (!r_.checksums.empty() && checksum.frame <= r_.checksums.back().frame) {
            fail("the checksum frames do not rise");
            return;
        }
        r_.checksums.push_back(checksum);
        lastChecksum_ = {checksum.frame, number_, text_};
    }

    void fail(const std::string& why)
    {
        if (badRecording_.line == 0) {
            badRecording_ = {number_, text_, why};
        }
    }

    // The line of the latest frame seen, for a frame past the end line.
    struct Seen {
        int frame = -1;
        int number = 0;
        std::string text;
    };

    Recording& r_;
    Fault badEvent_;
    Fault badRecording_;
    Seen lastEvent_;
    Seen lastChecksum_;
    int number_ = 0;
    std::string text_;
    bool ended_ = false;
};

// Reads every line of the text, a '\r' before its '\n' taken off.
void readLines(const std::string& text, Parser& parser)
{
    std::size_t begin = 0;
    int number = 0;
    while (begin < text.size()) {
        std::size_t end = text.find('\n', begin);
        if (end == std::string::npos) {
            end = text.size();
        }
        std::string line = text.substr(begin, end - begin);
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        parser.line(++number, line);
        begin = end + 1;
    }
    parser.finish(text.empty() || text.back() == '\n');
}

std::string recordingMessage(const Fault& fault)
{
    return "bad recording line " + std::to_string(fault.line) + " (" + fault.why +
           "): " + fault.text;
}

}  // namespace

bool isRecordingText(const std::string& text)
{
    return text.rfind(kHeaderStart, 0) == 0;
}

bool parseRecording(const std::string& text, Recording& recording, std::string& error)
{
    recording = Recording{};
    Parser parser(recording);
    readLines(text, parser);
    if (parser.badRecording().line != 0) {
        error = recordingMessage(parser.badRecording());
        return false;
    }
    return true;
}

bool parseKeyScript(const std::string& text, Recording& recording, std::string& error)
{
    recording = Recording{};
    Parser parser(recording);
    readLines(text, parser);
    if (parser.badEvent().line != 0) {
        error = "bad key script line " + std::to_string(parser.badEvent().line) + ": " +
                parser.badEvent().text;
        return false;
    }
    // A plain key script is held to its events alone.
    if (isRecordingText(text) && parser.badRecording().line != 0) {
        error = recordingMessage(parser.badRecording());
        return false;
    }
    return true;
}

const char* scriptKeyName(int code, char* buffer)
{
    for (const KeyName& entry : kKeyNames) {
        if (entry.code == code) {
            return entry.name;
        }
    }
    std::snprintf(buffer, 4, "%d", code & 0xff);
    return buffer;
}

}  // namespace varkelo
