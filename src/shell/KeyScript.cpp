#include "shell/KeyScript.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <utility>

#include "core/GameState.h"
#include "shell/FileReading.h"
#include "shell/KeyPlayer.h"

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

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

std::vector<std::string> words(const std::string& line)
{
    std::vector<std::string> out;
    std::size_t at = 0;
    while (at < line.size()) {
        while (at < line.size() && isSpace(line[at])) {
            ++at;
        }
        const std::size_t begin = at;
        while (at < line.size() && !isSpace(line[at])) {
            ++at;
        }
        if (at > begin) {
            out.emplace_back(line, begin, at - begin);
        }
    }
    return out;
}

// The first word of a comment line, or empty when the line is no comment.
std::string commentKeyword(const std::string& line)
{
    const auto first = line.find_first_not_of(" \t");
    if (first == std::string::npos || line[first] != '#') {
        return std::string();
    }
    const std::vector<std::string> w = words(line.substr(first + 1));
    return w.empty() ? std::string() : w[0];
}

// A comment only a recording has: its header, a checksum or its end; or
// one that looks like a damaged header (its first word starts with
// "varkelo", or a word is one of the header's fields). A damaged recording
// is then refused as one, not taken for a plain key script.
bool isRecordingLine(const std::string& line)
{
    const std::string keyword = commentKeyword(line);
    if (keyword == "checksum" || keyword == "end") {
        return true;
    }
    std::string lower = keyword.substr(0, 7);
    for (char& c : lower) {
        c = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    }
    if (lower == "varkelo") {
        return true;
    }
    if (keyword.empty()) {
        return false;
    }
    for (const std::string& word : words(line.substr(line.find('#') + 1))) {
        for (const char* field : {"seed=", "version=", "start="}) {
            if (word.rfind(field, 0) == 0) {
                return true;
            }
        }
    }
    return false;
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

// The frame of one event or checksum line, and where it stands.
struct FrameLine {
    int frame = 0;
    int number = 0;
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
    // The text holds a recording line: it is held to a recording's rules.
    bool holdsRecordingLines() const { return holdsRecordingLines_; }

    void line(int number, const std::string& text)
    {
        number_ = number;
        text_ = text;
        if (number == 1) {
            firstLine_ = text;
        }
        const auto first = text.find_first_not_of(" \t");
        if (isRecordingLine(text)) {
            holdsRecordingLines_ = true;
        }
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
            if (holdsRecordingLines_) {
                frameLines_.push_back({event.frame, number_});
            }
            if (event.frame >= lastEvent_.frame) {
                lastEvent_ = {event.frame, number_, text_};
            }
        }
    }

    // After the last line: a recording must have reached its end line, whole.
    void finish(bool endsWithNewline)
    {
        if (!holdsRecordingLines_) {
            return;
        }
        if (!r_.isRecording) {
            // The header is not where it must be: the file is refused at
            // line 1, before any later fault.
            if (badRecording_.line != 1) {
                badRecording_ = {1, firstLine_,
                                 "a file with recording lines must start with the header "
                                 "'# varkelo-recording ...' on this line"};
            }
            return;
        }
        if (badRecording_.line != 0) {
            return;
        }
        if (!endsWithNewline) {
            // Only the header can be left without its newline here.
            fail("the line is cut off: the recording is truncated");
            return;
        }
        if (!ended_) {
            // Cut off: the run reached at least the latest frame its lines
            // name, and plays to there.
            const Seen& last = lastChecksum_.frame > lastEvent_.frame ? lastChecksum_ : lastEvent_;
            r_.cutOff = true;
            r_.lastLine = number_;
            if (last.frame > kMaxFrames) {
                number_ = last.number;
                text_ = last.text;
                fail("the run is longer than 24 hours (" + std::to_string(kMaxFrames) + " frames)");
                return;
            }
            r_.endFrame = std::max(last.frame, 0);
            endLine_ = last.frame >= 0 ? last : Seen{0, number_, text_};
        }
        for (const Seen* seen : {&lastEvent_, &lastChecksum_}) {
            if (seen->frame > r_.endFrame) {
                number_ = seen->number;
                text_ = seen->text;
                fail("its frame is after the end frame " + std::to_string(r_.endFrame));
                return;
            }
        }
        // Checksums rise, each on a multiple of 600: every one before the
        // end frame is there when the i-th is at 600 * (i + 1).
        number_ = endLine_.number;
        text_ = endLine_.text;
        for (std::size_t i = 0;; ++i) {
            const long long due = static_cast<long long>(kChecksumInterval) * (i + 1);
            if (due >= r_.endFrame) {
                break;
            }
            if (i >= r_.checksums.size() || r_.checksums[i].frame != due) {
                fail("there is no checksum for frame " + std::to_string(due));
                return;
            }
        }
    }

    // A last line without its newline is the half that was being written
    // when a recording was cut off: left out, unless the recording has ended.
    bool dropsCutLine() const { return r_.isRecording && !ended_; }

    // The lines' frames in a recording, for what follows the run's end.
    const std::vector<FrameLine>& frameLines() const { return frameLines_; }
    int endLineNumber() const { return endLine_.number; }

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
        const std::string keyword = commentKeyword(line);
        if (keyword == "varkelo-recording") {
            fail(number_ == 1 ? "the header must start the line: nothing may come before its '#'"
                              : "a recording header belongs on the first line only");
            return;
        }
        if (!r_.isRecording || (keyword != "checksum" && keyword != "end")) {
            return;
        }
        const std::vector<std::string> w = words(line.substr(line.find('#') + 1));
        long long frame = 0;
        if (keyword == "end") {
            if (w.size() != 2 || !parseNumber(w[1], 0, 2147483647LL, frame)) {
                fail("the end line is not '# end FRAME'");
                return;
            }
            if (frame > kMaxFrames) {
                fail("the run is longer than 24 hours (" + std::to_string(kMaxFrames) + " frames)");
                return;
            }
            r_.endFrame = static_cast<int>(frame);
            endLine_ = {r_.endFrame, number_, text_};
            ended_ = true;
            return;
        }
        RecordedChecksum checksum;
        if (w.size() != 3 || !parseNumber(w[1], 1, 2147483647LL, frame) ||
            !parseHex64(w[2], checksum.value)) {
            fail("the checksum line is not '# checksum FRAME' and 16 hex digits");
            return;
        }
        if (frame % kChecksumInterval != 0) {
            fail("a checksum's frame is a multiple of " + std::to_string(kChecksumInterval));
            return;
        }
        checksum.frame = static_cast<int>(std::min<long long>(frame, kMaxFrames + 1LL));
        if (!r_.checksums.empty() && checksum.frame == r_.checksums.back().frame) {
            fail("a second checksum for frame " + std::to_string(checksum.frame));
            return;
        }
        if (!r_.checksums.empty() && checksum.frame < r_.checksums.back().frame) {
            fail("the checksum frames do not rise");
            return;
        }
        r_.checksums.push_back(checksum);
        frameLines_.push_back({checksum.frame, number_});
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
    Seen endLine_;
    std::vector<FrameLine> frameLines_;
    std::string firstLine_;
    int number_ = 0;
    std::string text_;
    bool ended_ = false;
    bool holdsRecordingLines_ = false;
};

// Calls visit(number, line) for every line of the text's first size bytes,
// a '\r' before its '\n' taken off. Returns the number of lines.
template <typename Visit>
int forEachLine(const std::string& text, Visit visit, std::size_t size = std::string::npos)
{
    size = std::min(size, text.size());
    std::size_t begin = 0;
    int number = 0;
    std::string line;
    while (begin < size) {
        std::size_t end = text.find('\n', begin);
        if (end == std::string::npos || end > size) {
            end = size;
        }
        line.assign(text, begin, end - begin);
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        visit(++number, line);
        begin = end + 1;
    }
    return number;
}

std::string lineAt(const std::string& text, int wanted)
{
    std::string found;
    forEachLine(text, [&](int number, const std::string& line) {
        if (number == wanted) {
            found = line;
        }
    });
    return found;
}

// The frame in which Escape, going down, ends the run (the game leaves its
// loop at the end of it), or -1 when it never does. The keys are played as
// the game is given them, at every frame where they can change.
int escapeFrame(const std::vector<KeyEvent>& events)
{
    std::vector<KeyEvent> escapes;
    for (const KeyEvent& event : events) {
        if (event.code == kKeyEscape) {
            escapes.push_back(event);
        }
    }
    std::vector<int> frames;
    for (const KeyEvent& event : escapes) {
        const int frame = std::max(event.frame, 1);  // frame 1 reads the keys first
        frames.push_back(frame);
        frames.push_back(frame + 1);  // a tap is let go
    }
    std::sort(frames.begin(), frames.end());
    frames.erase(std::unique(frames.begin(), frames.end()), frames.end());
    KeyPlayer player(std::move(escapes));
    std::uint8_t keys[kKeyCount] = {};
    for (const int frame : frames) {
        const bool wasDown = keys[kKeyEscape] != 0;
        player.apply(frame, keys);
        if (keys[kKeyEscape] != 0 && !wasDown) {
            return frame;
        }
    }
    return -1;
}

void parseText(const std::string& text, Parser& parser)
{
    // The whole lines first; then what follows the last newline, if anything.
    const std::size_t lastNewline = text.rfind('\n');
    const std::size_t whole = lastNewline == std::string::npos ? 0 : lastNewline + 1;
    const int lines = forEachLine(
        text, [&](int number, const std::string& line) { parser.line(number, line); }, whole);
    if (whole == text.size() || parser.dropsCutLine()) {
        parser.finish(true);
        return;
    }
    forEachLine(text.substr(whole),
                [&](int, const std::string& line) { parser.line(lines + 1, line); });
    parser.finish(false);
}

std::string recordingMessage(const Fault& fault)
{
    return "bad recording line " + std::to_string(fault.line) + " (" + fault.why +
           "): " + shownLine(fault.text);
}

// A well-formed recording has nothing after the frame in which Escape ended
// its run: no event, no checksum, no later end.
bool checkEscape(const std::string& text, const Parser& parser, const Recording& recording,
                 std::string& error)
{
    const int escape = escapeFrame(recording.events);
    if (escape < 0 || escape > recording.endFrame) {
        return true;
    }
    int number = recording.endFrame > escape ? parser.endLineNumber() : 0;
    for (const FrameLine& line : parser.frameLines()) {
        if (line.frame > escape && (number == 0 || line.number < number)) {
            number = line.number;
        }
    }
    if (number == 0) {
        return true;
    }
    error = recordingMessage({number, lineAt(text, number),
                              "the run ended with Escape at frame " + std::to_string(escape) +
                                  ": nothing may follow it"});
    return false;
}

}  // namespace

bool isRecordingText(const std::string& text)
{
    bool found = false;
    forEachLine(text,
                [&](int, const std::string& line) { found = found || isRecordingLine(line); });
    return found;
}

bool parseRecording(const std::string& text, Recording& recording, std::string& error)
{
    recording = Recording{};
    Parser parser(recording);
    parseText(text, parser);
    if (parser.badRecording().line != 0) {
        error = recordingMessage(parser.badRecording());
        return false;
    }
    return !recording.isRecording || checkEscape(text, parser, recording, error);
}

bool parseKeyScript(const std::string& text, Recording& recording, std::string& error)
{
    recording = Recording{};
    Parser parser(recording);
    parseText(text, parser);
    // A plain key script is held to its events alone; a recording to all of
    // a recording's rules, its first bad line named as the game names it.
    if (!parser.holdsRecordingLines()) {
        if (parser.badEvent().line != 0) {
            error = "bad key script line " + std::to_string(parser.badEvent().line) + ": " +
                    shownLine(parser.badEvent().text);
            return false;
        }
        return true;
    }
    if (parser.badRecording().line != 0) {
        error = recordingMessage(parser.badRecording());
        return false;
    }
    return checkEscape(text, parser, recording, error);
}

std::string cutOffNote(const Recording& recording)
{
    return "the recording is cut off after line " + std::to_string(recording.lastLine) +
           ", frame " + std::to_string(recording.endFrame) +
           " (it has no end line: the game was stopped outright); it plays, and its checksums "
           "are checked, up to there";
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

std::string shownLine(const std::string& line)
{
    constexpr std::size_t kShownLength = 80;
    std::string shown;
    for (std::size_t i = 0; i < line.size() && i < kShownLength; ++i) {
        const auto byte = static_cast<unsigned char>(line[i]);
        if (byte == '\\') {
            shown += "\\\\";
        } else if (byte >= 0x20 && byte < 0x7f) {
            shown += static_cast<char>(byte);
        } else {
            char escaped[5];
            std::snprintf(escaped, sizeof escaped, "\\x%02x", byte);
            shown += escaped;
        }
    }
    if (line.size() > kShownLength) {
        shown += "...";
    }
    return shown;
}

std::string shownName(const std::string& name)
{
    std::string shown;
    auto escape = [&](unsigned char byte) {
        char escaped[5];
        std::snprintf(escaped, sizeof escaped, "\\x%02x", byte);
        shown += escaped;
    };
    for (std::size_t i = 0; i < name.size();) {
        const auto byte = static_cast<unsigned char>(name[i]);
        if (byte == '\\') {
            shown += "\\\\";
            ++i;
            continue;
        }
        if (byte >= 0x20 && byte < 0x7f) {
            shown += static_cast<char>(byte);
            ++i;
            continue;
        }
        // A whole UTF-8 letter passes; the C1 controls (U+0080 to U+009F)
        // and anything malformed are escaped byte by byte.
        const int length = byte >= 0xc2 && byte <= 0xdf   ? 2
                           : byte >= 0xe0 && byte <= 0xef ? 3
                           : byte >= 0xf0 && byte <= 0xf4 ? 4
                                                          : 0;
        std::uint32_t code = length == 2 ? byte & 0x1fu : length == 3 ? byte & 0x0fu : byte & 0x07u;
        bool whole = length > 0 && i + static_cast<std::size_t>(length) <= name.size();
        for (int k = 1; whole && k < length; ++k) {
            const auto next = static_cast<unsigned char>(name[i + static_cast<std::size_t>(k)]);
            whole = (next & 0xc0) == 0x80;
            code = (code << 6) | (next & 0x3fu);
        }
        const std::uint32_t lowest = length == 2 ? 0xa0 : length == 3 ? 0x800 : 0x10000;
        if (whole && code >= lowest && code <= 0x10ffff && (code < 0xd800 || code > 0xdfff)) {
            shown.append(name, i, static_cast<std::size_t>(length));
            i += static_cast<std::size_t>(length);
        } else {
            escape(byte);
            ++i;
        }
    }
    return shown;
}

bool readScriptFile(const std::string& path, std::string& text, std::string& why)
{
    text.clear();
    const bool fromInput = path == "-";
    // Not blocking on open: a FIFO with no writer would hold the program
    // before it could say a word.
    const int file = fromInput ? standardInputForReading() : openForReading(path.c_str());
    if (file < 0) {
        why = errno == EISDIR ? "not a regular file: a folder" : std::strerror(errno);
        return false;
    }
    struct Closer {
        int file;
        bool owned;
        ~Closer()
        {
            if (owned) {
                closeReading(file);
            }
        }
    } closer{file, !fromInput};
    FileKind kind = FileKind::Other;
    std::int64_t size = 0;
    if (!describeFile(file, kind, size)) {
        why = std::strerror(errno);
        return false;
    }
    if (!fromInput && kind != FileKind::Regular) {
        why = kind == FileKind::Folder ? "not a regular file: a folder" : "not a regular file";
        return false;
    }
    const std::string tooLarge =
        "larger than " + std::to_string(kMaxScriptBytes / (1024 * 1024)) + " MiB";
    if (kind == FileKind::Regular && size > kMaxScriptBytes) {
        why = tooLarge;
        return false;
    }
    if (!fromInput) {
        readWaiting(file);
    }
    char chunk[64 * 1024];
    for (;;) {
        const long long n = readSome(file, chunk, sizeof chunk);
        if (n < 0) {
            why = std::strerror(errno);
            return false;
        }
        if (n == 0) {
            return true;
        }
        if (static_cast<long long>(text.size()) + n > kMaxScriptBytes) {
            why = tooLarge;
            text.clear();
            return false;
        }
        text.append(chunk, static_cast<std::size_t>(n));
    }
}

}  // namespace varkelo
