#pragma once

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <memory>
#include <string>

#include "app/Game.h"
#include "platform/headless/HeadlessPlatform.h"
#include "shell/FrameLoop.h"

namespace varkelo::test {

// The build's output folder, which holds Resources/ and the executables.
inline std::string binDir()
{
    return VARKELO_BIN_DIR;
}

struct CommandResult {
    int exitCode = -1;
    std::string output;  // what the command wrote to its standard output
};

// Runs a shell command and collects its standard output and exit code.
inline CommandResult runCommand(const std::string& command)
{
    CommandResult result;
    std::FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) {
        return result;
    }
    std::array<char, 65536> buffer{};
    std::size_t n = 0;
    while ((n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0) {
        result.output.append(buffer.data(), n);
    }
    const int status = pclose(pipe);
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

// A started game on the headless platform, driven frame by frame.
struct Harness {
    HeadlessPlatform platform;
    std::unique_ptr<GameState> g = std::make_unique<GameState>();
    bool running = true;

    explicit Harness(unsigned int seed = 1) { startUp(*g, platform, seed); }

    // Runs one pass of the frame loop; returns false once the game has left it.
    bool frame()
    {
        running = running && runFrame(*g, platform);
        return running;
    }
    void frames(int count)
    {
        for (int i = 0; i < count; ++i) {
            frame();
        }
    }
    // Down in the next frame, up in the one after.
    void tap(int code)
    {
        platform.setKey(code, true);
        frame();
        platform.setKey(code, false);
    }
};

}  // namespace varkelo::test
