/*
 * Checks the text form of key recordings: which texts are refused and with what message, which are
 * read, and how a faulty line is quoted back. The tests build their texts in memory, mostly from
 * kHeader and checksum(), and hand them to parseRecording and parseKeyScript, which must agree
 * about a text that holds a recording line. Such a text has to keep the full rules for header,
 * checksums and end line, while a text without one is a plain key script and is bound by none of
 * them.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/GameState.h"
#include "shell/KeyScript.h"

namespace varkelo {
namespace {

const std::string kHeader =
    "# varkelo-recording 1 seed=3 version=1.0.0 start=2026-12-18T19:20:00.123Z\n";
// The leading space parts the sum from the frame number and the newline closes the line. The
// sixteen hex digits are read back as one 64-bit value.
const std::string kSum = " 0123456789abcdef\n";

// Gives one complete line: checksum(600) is "# checksum 600 0123456789abcdef" with its newline.
// The same sum serves for all frames, since the parser is given no game state to compare it with.
std::string checksum(int frame)
{
    return "# checksum " + std::to_string(frame) + kSum;
}

// Every way a file that holds a recording line can fail to be a recording
// that may be trusted. The game and the tool refuse each alike.
TEST(RecordingFormat, AFileWithAnyRecordingLineIsHeldToTheRules)
{
    const struct {
        const char* what;
        std::string text;
        int line;
        const char* why;
    } kCases[] = {
        {"a space before the header", " " + kHeader + "# end 9\n", 1,
         "the header must start the line"},
        {"a tab before the header", "\t" + kHeader + "# end 9\n", 1,
         "the header must start the line"},
        {"a blank line above the header", "\n" + kHeader + "# end 9\n", 1,
         "must start with the header"},
        {"a comment above the header", "# hello\n" + kHeader + "# end 9\n", 1,
         "must start with the header"},
        {"checksums without a header", "5 down W\n" + checksum(600) + "# end 700\n", 1,
         "must start with the header"},
        {"an end line without a header", "5 down W\n# end 9\n", 1, "must start with the header"},
        {"an empty seed",
         "# varkelo-recording 1 seed= version=1 start=2026-12-18T19:20:00.123Z\n# end 9\n", 1,
         "seed"},
        {"an empty version",
         "# varkelo-recording 1 seed=3 version= start=2026-12-18T19:20:00.123Z\n# end 9\n", 1,
         "no version"},
        {"an empty start", "# varkelo-recording 1 seed=3 version=1 start=\n# end 9\n", 1, "start"},
        {"two checksums for one frame",
         kHeader + checksum(600) + "# checksum 600 fedcba9876543210\n# end 700\n", 3,
         "a second checksum for frame 600"},
        {"a checksum off the 600-frame beat", kHeader + checksum(601) + "# end 700\n", 2,
         "multiple of 600"},
        {"all checksums deleted", kHeader + "5 down W\n# end 1300\n", 3,
         "no checksum for frame 600"},
        {"one frame past a checksum frame", kHeader + "# end 601\n", 2,
         "no checksum for frame 600"},
        {"a checksum in the middle deleted",
         kHeader + checksum(600) + checksum(1800) + "# end 1900\n", 4,
         "no checksum for frame 1200"},
        {"the first checksum deleted", kHeader + checksum(1200) + "# end 1300\n", 3,
         "no checksum for frame 600"},
        {"an end past 24 hours", kHeader + "# end 5184001\n", 2, "longer than 24 hours"},
        {"the 80-byte file that ran for ever", kHeader + "# end 2147483647\n", 2,
         "longer than 24 hours"},
        {"an event after Escape", kHeader + "5 down ESCAPE\n6 up ESCAPE\n# end 9\n", 3,
         "the run ended with Escape at frame 5"},
        {"an end after Escape", kHeader + "5 down ESCAPE\n# end 9\n", 3,
         "the run ended with Escape at frame 5"},
        {"a checksum after Escape", kHeader + "599 down ESCAPE\n" + checksum(600) + "# end 600\n",
         3, "the run ended with Escape at frame 599"},
        {"an end after a tap of Escape", kHeader + "5 tap ESCAPE\n# end 6\n", 3,
         "the run ended with Escape at frame 5"},
        {"Escape down from frame 0", kHeader + "0 down ESCAPE\n# end 2\n", 3,
         "the run ended with Escape at frame 1"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.what);
        Recording recording;
        std::string error;
        EXPECT_FALSE(parseRecording(c.text, recording, error));
        EXPECT_EQ(error.rfind("bad recording line " + std::to_string(c.line) + " (", 0), 0u)
            << error;
        // Looks for a part of the reason only, so the wording around it may change without
        // breaking the table.
        EXPECT_NE(error.find(c.why), std::string::npos) << error;
        // A separate result and error text, so the comparison cannot pass on what parseRecording
        // left behind.
        Recording tool;
        std::string toolError;
        EXPECT_FALSE(parseKeyScript(c.text, tool, toolError));
        EXPECT_EQ(toolError, error);
    }
}

// Real recordings, as the recorder writes them, play.
TEST(RecordingFormat, RecordingsAsTheGameWritesThemAreRead)
{
    std::string fullDay = kHeader;
    // The last frame is included because 5184000 is itself a multiple of 600. That gives 5184000 /
    // 600 = 8640 lines, the count expected in the last case below.
    for (int frame = 600; frame <= kMaxFrames; frame += 600) {
        fullDay += checksum(frame);
    }
    // Must equal kMaxFrames, which the table compares with endFrame; change the two together.
    fullDay += "# end 5184000\n";
    // The end frame may itself be a multiple of 600: the Escape at 1200 comes with its checksum,
    // the crash at 600 comes without. In the table of refused texts, "# end 601" without that
    // checksum fails. Keys are first read in frame 1, so a tap at frame 0 is over by then, while a
    // key held from frame 0 still counts.
    const struct {
        const char* what;
        std::string text;
        int endFrame;
        std::size_t checksums;
    } kCases[] = {
        {"Escape ends the run",
         kHeader + checksum(600) + checksum(1200) + "1300 down ESCAPE\n# end 1300\n", 1300, 2},
        // The Escape frame's keys go in before its checksum line.
        {"Escape on a checksum frame",
         kHeader + checksum(600) + "1200 down ESCAPE\n" + checksum(1200) + "# end 1200\n", 1200, 2},
        // A crash inside frame 600 leaves no checksum for it.
        {"a crash inside a checksum frame",
         kHeader + "5 down W\n# the game ended on signal 11\n# end 600\n", 600, 0},
        {"a tap of Escape before the first key read is never seen",
         kHeader + "0 tap ESCAPE\n5 down W\n# end 9\n", 9, 0},
        {"Escape held from the start ends it at frame 1", kHeader + "0 down ESCAPE\n# end 1\n", 1,
         0},
        {"no frame ran past start-up", kHeader + "# end 0\n", 0, 0},
        {"24 hours to the frame", fullDay, kMaxFrames, 8640},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.what);
        // Declared inside the loop so that checksums or an end frame from an earlier case cannot
        // make this one pass.
        Recording recording;
        std::string error;
        EXPECT_TRUE(parseRecording(c.text, recording, error)) << error;
        EXPECT_TRUE(recording.isRecording);
        EXPECT_EQ(recording.endFrame, c.endFrame);
        EXPECT_EQ(recording.checksums.size(), c.checksums);
        EXPECT_TRUE(parseKeyScript(c.text, recording, error)) << error;
    }
}

// A recording saved with CRLF line ends is the same recording.
TEST(RecordingFormat, CrlfTextReadsAsTheSameRecording)
{
    // Holds an empty line, a note and a line of two spaces as well as events, because with CRLF
    // ends those become lines with a lone carriage return or one after spaces, and they must still
    // be skipped.
    const std::string unix = kHeader + "5 down W\n7 tap SPACE\n" + checksum(600) +
                             "650 up W\n\n# a note\n  \n700 down ESCAPE\n# end 700\n";
    std::string crlf;
    for (const char c : unix) {
        // Both branches have to be strings for the conditional to compile, hence the one-character
        // string for ordinary characters.
        crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    }
    Recording a;
    Recording b;
    std::string error;
    ASSERT_TRUE(parseRecording(unix, a, error)) << error;
    ASSERT_TRUE(parseRecording(crlf, b, error)) << error;
    EXPECT_EQ(b.seed, 3u);
    EXPECT_EQ(b.version, "1.0.0");
    // The start is the last field of its line, so a carriage return that was not stripped would
    // turn up here.
    EXPECT_EQ(b.start, "2026-12-18T19:20:00.123Z");
    EXPECT_EQ(b.endFrame, 700);
    ASSERT_EQ(b.checksums.size(), 1u);
    EXPECT_EQ(b.checksums[0].frame, 600);
    EXPECT_EQ(b.checksums[0].value, 0x0123456789abcdefu);
    // Has to stop the test on a mismatch, because the loop below indexes b.events by the length of
    // a.events.
    ASSERT_EQ(b.events.size(), a.events.size());
    for (std::size_t i = 0; i < a.events.size(); ++i) {
        EXPECT_EQ(b.events[i].frame, a.events[i].frame);
        EXPECT_EQ(b.events[i].code, a.events[i].code);
        EXPECT_EQ(b.events[i].action, a.events[i].action);
    }
    EXPECT_TRUE(parseKeyScript(crlf, b, error)) << error;
}

// Without any recording line a key script plays as it always did: events
// after an Escape, comments that mention checksums, no checksums at all.
TEST(RecordingFormat, PlainKeyScriptsPlayAsBefore)
{
    // The words "checksum 600" follow an event on the same line, and "#checksums" has no space
    // after the sign; neither makes the text a recording.
    const std::string script =
        "# steering test\n5 down W # checksum 600 here\n7 tap ESCAPE\n9 up W\n\n"
        "#checksums are not kept here\n";
    Recording recording;
    std::string error;
    ASSERT_TRUE(parseKeyScript(script, recording, error)) << error;
    EXPECT_FALSE(recording.isRecording);
    // A tap counts as one event, not as a down and an up, so the three key lines give three
    // events. The one after Escape is kept.
    EXPECT_EQ(recording.events.size(), 3u);
    ASSERT_TRUE(parseRecording(script, recording, error)) << error;
    EXPECT_FALSE(recording.isRecording);
    EXPECT_FALSE(isRecordingText(script));
    // Indentation does not hide a recording line. The text is recognised as a recording and then
    // held to its rules, which is why an indented header is refused above instead of being taken
    // for a plain comment.
    EXPECT_TRUE(isRecordingText("5 down W\n  # end 9\n"));
}

// Messages that repeat a line show it safely: no byte reaches the terminal
// as a control, and a long line is cut.
TEST(RecordingFormat, MessagesShowBadLinesEscapedAndCut)
{
    // The limit of 80 counts bytes of the source line, not characters shown: 79 letters and an
    // escape byte fill it, though they print as 83 characters before the dots. A backslash is
    // doubled, so a typed "\x1b" cannot be mistaken for an escaped byte.
    const struct {
        std::string line;
        std::string shown;
    } kCases[] = {
        {"5 down W", "5 down W"},
        {"\x1b]0;pwned\x07", "\\x1b]0;pwned\\x07"},
        {"\x1b[2J\x1b[H", "\\x1b[2J\\x1b[H"},
        {"tab\there\r", "tab\\x09here\\x0d"},
        {"del\x7f high\xff\xc3\xa9", "del\\x7f high\\xff\\xc3\\xa9"},
        {"back\\x1b", "back\\\\x1b"},
        {std::string(80, 'a'), std::string(80, 'a')},
        {std::string(81, 'a'), std::string(80, 'a') + "..."},
        {std::string(79, 'a') + "\x1b" + "bbbb", std::string(79, 'a') + "\\x1b..."},
    };
    for (const auto& c : kCases) {
        EXPECT_EQ(shownLine(c.line), c.shown);
    }

    Recording recording;
    std::string error;
    EXPECT_FALSE(parseRecording(kHeader + "5 down W\x1b[2J\n# end 9\n", recording, error));
    // A recording's message gives the reason in brackets before the quoted line; the plain
    // script's message below has no reason.
    EXPECT_EQ(error, "bad recording line 2 (not '<frame> down|up|tap <KEY>'): 5 down W\\x1b[2J");
    EXPECT_FALSE(parseKeyScript("5 down " + std::string(200, 'W') + "\n", recording, error));
    // "5 down " takes 7 of the 80 bytes, which leaves room for 73 of the 200 letters.
    EXPECT_EQ(error, "bad key script line 1: 5 down " + std::string(73, 'W') + "...");
}

}  // namespace
}  // namespace varkelo
