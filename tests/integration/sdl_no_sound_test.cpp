#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "platform/audio/VoiceMixer.h"

namespace varkelo {
namespace {

// A machine without a sound card: the audio driver is pointed at a
// configuration that does not exist, so it fails as it would there and
// prints its own error lines on the way.
void openWithoutASoundCard()
{
    setenv("SDL_AUDIODRIVER", "alsa", 1);
    setenv("ALSA_CONFIG_PATH", "/nonexistent/varkelo-no-sound-card", 1);
    VoiceMixer mixer;
    const bool firstOpen = mixer.open();
    mixer.close();
    // The dummy driver the mixer falls back to is an open device too.
    const bool secondOpen = mixer.open();
    mixer.close();
    std::fprintf(stderr, "opened: %d %d\n", firstOpen, secondOpen);
    std::exit(0);
}

TEST(SdlNoSound, SaysOnceThatTheGameRunsSilentInsteadOfTheDriversLines)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(openWithoutASoundCard(), ::testing::ExitedWithCode(0),
                "^No usable audio device: Varkelo runs without sound\\.\n"
                "opened: 1 1\n$");
}

}  // namespace
}  // namespace varkelo
