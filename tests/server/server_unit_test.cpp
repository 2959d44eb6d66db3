// The hall of fame's rules that need no server: player names, the HTML
// escaping, the submission limit, the daily run's date and seed, a claim's
// lease and the server's roles and databases.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "server/HallPage.h"
#include "server/RunName.h"
#include "server/RunStore.h"
#include "server/ServerOptions.h"
#include "server/SubmitLimit.h"
#include "shell/DailyRun.h"

namespace varkelo::server {

TEST(RunName, TrimsAndTakesOneToTwentyFourPrintableCharacters)
{
    struct Case {
        const char* submitted;
        const char* kept;  // nullptr: refused
    };
    // The third name is 24 two-byte characters, 48 bytes in all, and is kept: the limit counts
    // characters, not bytes. The two alphabets after it have 24 and 25 letters, on either side of
    // the limit.
    const Case cases[] = {
        {"Ann", "Ann"},
        {"  Ann Lee  ", "Ann Lee"},
        {"\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9"
         "\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9"
         "\xc3\xa9\xc3\xa9",
         "\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9"
         "\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9"
         "\xc3\xa9\xc3\xa9"},
        {"abcdefghijklmnopqrstuvwx", "abcdefghijklmnopqrstuvwx"},
        {"abcdefghijklmnopqrstuvwxy", nullptr},
        {"", nullptr},
        {"    ", nullptr},
        {"a\tb", nullptr},
        {"a\nb", nullptr},
        {"a\x7f", nullptr},
        {"a\xc2\x85", nullptr},      // NEL, a C1 control
        {"a\xe2\x80\xae", nullptr},  // a right-to-left override
        {"\xff\xfe", nullptr},
        {"\xc0\xaf", nullptr},              // an overlong slash
        {"\xed\xa0\x80", nullptr},          // a surrogate
        {"\xe6\x97\xa5\xe6\x9c", nullptr},  // cut in the middle of a character
    };
    for (const Case& c : cases) {
        std::string name;
        std::string why;
        const bool taken = checkRunName(c.submitted, name, why);
        EXPECT_EQ(taken, c.kept != nullptr) << c.submitted;
        // The null check keeps a wrongly accepted name from being compared with nullptr. Such a
        // case has already failed above and goes to the else branch.
        if (taken && c.kept != nullptr) {
            EXPECT_EQ(name, c.kept);
        } else {
            // A refusal must come with a reason.
            EXPECT_FALSE(why.empty());
        }
    }
}

TEST(HallPage, EscapesEveryCharacterThatMeansSomethingInHtml)
{
    // The ampersand of an existing "&amp;" is escaped again, to "&amp;amp;". Text must therefore
    // pass through the escaping exactly once.
    EXPECT_EQ(escapeHtml("<a href=\"x\" onclick='y'>&amp;</a>"),
              "&lt;a href=&quot;x&quot; onclick=&#39;y&#39;&gt;&amp;amp;&lt;/a&gt;");
    RankedRun run;
    run.rank = 1;
    run.id = 7;
    run.name = "<script>alert(1)</script>";
    run.version = "1<2";
    // At 60 frames a second this is 3 x 3600 + 61 = 10861 seconds, which the page shows as
    // 3:01:01.
    run.frames = 3 * 3600 * 60 + 61 * 60;
    const std::string page = hallPage({run}, {}, "2027-01-03", true);
    EXPECT_EQ(page.find("<script>"), std::string::npos);
    EXPECT_NE(page.find("&lt;script&gt;alert(1)&lt;/script&gt;"), std::string::npos);
    EXPECT_NE(page.find("1&lt;2"), std::string::npos);
    EXPECT_NE(page.find("3:01:01"), std::string::npos);
    EXPECT_NE(page.find("href=\"/play/?run=/runs/7.rec\""), std::string::npos);
    // The last argument decides whether runs get a link to watch them. With false the word must be
    // absent from the whole page.
    EXPECT_EQ(hallPage({run}, {}, "2027-01-03", false).find("Watch"), std::string::npos);
    // 3599 frames are one short of a minute, and the time is cut down to whole seconds, not
    // rounded up to 1:00.
    EXPECT_EQ(playTime(59 * 60 + 59), "0:59");
}

TEST(SubmitLimit, AllowsABurstThenTheRateAndCountsEachAddressApart)
{
    // The arguments are the rate per minute and the burst. Times are passed in by hand, so the
    // test needs no waiting.
    SubmitLimit limit(6, 3);  // one every 10 s after 3
    const auto start = SubmitLimit::Clock::now();
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(limit.allow("10.0.0.1", start));
    }
    EXPECT_FALSE(limit.allow("10.0.0.1", start));
    EXPECT_TRUE(limit.allow("10.0.0.2", start));
    // After 9 s only 0.9 of a submission has come back. The refusal must not use that up: at 11 s
    // there is 1.1, enough for one, and the 0.1 left has grown only to 0.2 at 12 s.
    EXPECT_FALSE(limit.allow("10.0.0.1", start + std::chrono::seconds(9)));
    EXPECT_TRUE(limit.allow("10.0.0.1", start + std::chrono::seconds(11)));
    EXPECT_FALSE(limit.allow("10.0.0.1", start + std::chrono::seconds(12)));
}

TEST(SubmitLimit, ForgetsIdleAddressesWhenFullAndHoldsNewOnesWhenAllAreBusy)
{
    // With a burst of one, a single submission empties an address's bucket, and it takes 60 s to
    // fill again.
    SubmitLimit limit(1, 1);
    const auto start = SubmitLimit::Clock::now();
    // Every place is taken by an address with an empty bucket, so none can be forgotten yet.
    // ASSERT stops the test here, as the checks below mean nothing unless the table is full.
    for (std::size_t i = 0; i < SubmitLimit::kMaxAddresses; ++i) {
        ASSERT_TRUE(limit.allow("busy " + std::to_string(i), start));
    }
    // The newcomer has to wait. Dropping a busy address to make room would hand that address a
    // full burst on its return.
    EXPECT_FALSE(limit.allow("newcomer", start));
    // A minute on, every bucket is full again and may be forgotten.
    EXPECT_TRUE(limit.allow("newcomer", start + std::chrono::seconds(61)));
}

TEST(DailyRun, TakesOnlyRealDatesAndGivesEachDayItsOwnSeed)
{
    // 2028 is an ordinary leap year, and 2000 is one because it divides by 400. In the refused
    // list, 1900 divides by 100 but not by 400, so it has no 29 February.
    for (const char* good : {"2027-01-03", "2028-02-29", "2000-02-29", "2027-12-31"}) {
        EXPECT_TRUE(isDailyDate(good)) << good;
    }
    for (const char* bad : {"2027-02-29", "1900-02-29", "2027-13-01", "2027-00-10", "2027-01-32",
                            "2027-1-03", "27-01-03", "2027-01-03 ", "2027/01/03", "abcd-ef-gh"}) {
        EXPECT_FALSE(isDailyDate(bad)) << bad;
    }
    EXPECT_EQ(dailySeed("2027-01-03"), dailySeed("2027-01-03"));
    EXPECT_NE(dailySeed("2027-01-03"), dailySeed("2027-01-04"));
    EXPECT_EQ(utcDate(0), "1970-01-01");
    // utcDate takes seconds, not milliseconds. These two values are the last second of one UTC day
    // and the first of the next.
    EXPECT_EQ(utcDate(1798934399), "2027-01-02");
    EXPECT_EQ(utcDate(1798934400), "2027-01-03");

    // The flag tells a recording with no daily line from one whose daily line is bad, since both
    // return no date. The only case expected to set it comes last, so it can't colour the checks
    // before it.
    bool malformed = false;
    const std::string header = "# varkelo-recording 1 seed=1 version=1 start=x\n";
    EXPECT_EQ(dailyDateOf(header + "# daily=2027-01-03\n# end 0\n", malformed), "2027-01-03");
    EXPECT_FALSE(malformed);
    // A carriage return before the line feed is not part of the date.
    EXPECT_EQ(dailyDateOf(header + "# daily=2027-01-03\r\n", malformed), "2027-01-03");
    // After the first event the same line is just a comment: it gives no date, and it is not
    // malformed.
    EXPECT_FALSE(dailyDateOf(header + "5 tap SPACE\n# daily=2027-01-03\n", malformed));
    EXPECT_FALSE(malformed);
    EXPECT_FALSE(dailyDateOf(header + "# daily=tomorrow\n", malformed));
    EXPECT_TRUE(malformed);
}

TEST(Lease, GrowsWithTheFramesOfTheLastEventAndStopsAtTheLongestRecording)
{
    const std::string header = "# varkelo-recording 1 seed=1 version=1 start=x\n";
    // The expected lease is the base of 120 plus the last event's frame divided by 5,000 in whole
    // numbers. Frame 63 adds 0. The case without a final newline shows that an unfinished last
    // line counts too. The frame number too large for 64 bits is held at 5,184,000, which adds
    // 1036 and gives 1156.
    const struct {
        std::string recording;
        int lease;
    } cases[] = {
        {"", 120},
        {header, 120},
        {header + "63 down SPACE\n", 120},
        // 600,000 frames at 5,000 a second: 120 more; comments after the
        // last event do not count.
        {header + "60 down SPACE\n600000 up SPACE\n# checksum 600000 ab\n# end 600001\n", 240},
        {header + "600000 up SPACE", 240},
        {header + "99999999999999999999999 up SPACE\n", 120 + 5184000 / 5000},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(leaseFor(c.recording, 120), c.lease) << c.recording;
    }
}

TEST(ServerOptions, TakesRolesLeasesAndBothDatabases)
{
    // The words are taken by value because argv needs writable characters. The program name goes
    // in before any pointer is taken, as inserting may move the strings.
    const auto parse = [](std::vector<std::string> words, ServerOptions& options) {
        words.insert(words.begin(), "varkelo-server");
        std::vector<char*> argv;
        for (std::string& word : words) {
            argv.push_back(word.data());
        }
        std::string error;
        return parseServerOptions(static_cast<int>(argv.size()), argv.data(), options, error);
    };
    ServerOptions both;
    // With no options, one process takes both roles and does not use PostgreSQL.
    ASSERT_TRUE(parse({}, both));
    EXPECT_TRUE(both.web && both.verify && !both.postgres);
    ServerOptions web;
    ASSERT_TRUE(parse({"--role", "web", "--database", "postgresql://hall@db:5432/runs"}, web));
    EXPECT_TRUE(web.web && !web.verify && web.postgres);
    // A PostgreSQL address is kept whole, while "sqlite:" below is only a prefix and is cut off,
    // leaving the file name.
    EXPECT_EQ(web.database, "postgresql://hall@db:5432/runs");
    ServerOptions verify;
    ASSERT_TRUE(parse({"--role", "verify", "--lease", "30", "--database", "sqlite:r.db"}, verify));
    EXPECT_TRUE(!verify.web && verify.verify && !verify.postgres);
    EXPECT_EQ(verify.database, "r.db");
    EXPECT_EQ(verify.leaseSeconds, 30);
    // The first list spells out its type so that the loop can deduce the type of the others. Each
    // entry needs two words, since the failure message prints bad[0] and bad[1].
    for (const std::vector<std::string>& bad : {std::vector<std::string>{"--role", "all"},
                                                {"--lease", "0"},
                                                {"--lease", "x"},
                                                {"--database", "mysql://x"},
                                                {"--database", "sqlite:"}}) {
        // Each case starts from new options, so nothing set by a refused parse reaches the next.
        ServerOptions options;
        EXPECT_FALSE(parse(bad, options)) << bad[0] << " " << bad[1];
    }
}

}  // namespace varkelo::server
