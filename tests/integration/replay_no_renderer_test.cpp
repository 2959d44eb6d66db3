// The replay tool of a build without SDL and OpenGL.

#include <gtest/gtest.h>

#include <string>

#include "TestSupport.h"

namespace varkelo {
namespace {

test::CommandResult replay(const std::string& arguments)
{
    // Folding standard error in lets the tests compare the whole text, whichever stream the tool
    // writes it to.
    return test::runCommand("cd " + test::binDir() + " && ./varkelo-replay " + arguments + " 2>&1");
}

TEST(ReplayWithoutRenderer, RefusesPngWithOneLineAndExit2AndSaysSoInItsHelp)
{
    // The second set has no --png-frames and puts --png last; both must still end in the same
    // single message.
    for (const char* arguments : {"--png out --png-frames 1", "--frames 5 --png out"}) {
        SCOPED_TRACE(arguments);
        const auto run = replay(arguments);
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_EQ(run.output,
                  "varkelo-replay: --png: this build has no OpenGL renderer to draw "
                  "frames with\n");
    }
    const auto help = replay("--help");
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_NE(help.output.find("This build has no OpenGL renderer: --png is refused"),
              std::string::npos)
        << help.output;
    // Everything else runs as in any build.
    const auto run = replay("--frames 3 --state");
    EXPECT_EQ(run.exitCode, 0);
    // With position 0, rfind matches only at the very start, so the first line printed has to be
    // the state of frame 0.
    EXPECT_EQ(run.output.rfind("0 state {\"scene\":0,", 0), 0u) << run.output;
}

}  // namespace
}  // namespace varkelo
