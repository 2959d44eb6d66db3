/*
 * Checks the headless platform's sound voices, its handle cache and its text trace, plus the
 * function that measures MP3 lengths. The voice tests take the platform from a test harness that
 * has already loaded the game's sounds and started its music, then step whole frames, so a sound's
 * end can be pinned to an exact frame. The trace test builds a bare platform instead, so that its
 * handles and frame numbers start from known values and each line can be compared as text.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestSupport.h"
#include "platform/Mp3Length.h"

namespace varkelo {
namespace {

TEST(HeadlessVoices, HandlesRiseAndOneShotsEndAfterTheirLength)
{
    test::Harness h;
    HeadlessPlatform& p = h.platform;
    const SoundHandle hit = h.g->assets.hitSound;
    const int length = p.soundLengthFrames(hit);
    ASSERT_GT(length, 0);

    const VoiceHandle a = p.playSound(hit, false, 1.0f);
    const VoiceHandle b = p.playSound(hit, false, 1.0f);
    EXPECT_GT(a, h.g->musicVoice);
    EXPECT_EQ(b, a + 1);
    // A one-shot plays for exactly its length in frames: with a length of 5 it is still playing
    // after 4 frames and has ended after the fifth.
    for (int i = 0; i < length - 1; ++i) {
        h.frame();
        ASSERT_TRUE(p.isVoicePlaying(a)) << "frame " << i;
    }
    h.frame();
    EXPECT_FALSE(p.isVoicePlaying(a));
    EXPECT_FALSE(p.isVoicePlaying(b));
    EXPECT_TRUE(p.isVoicePlaying(h.g->musicVoice)) << "a looping voice plays on";

    // An ended voice stays ended, and its handle is not given out again.
    p.resumeVoice(a);
    EXPECT_FALSE(p.isVoicePlaying(a));
    // b was the newest handle, so anything above it cannot be a reused one.
    EXPECT_GT(p.playSound(hit, false, 1.0f), b);
}

TEST(HeadlessVoices, PausedVoicesCountAsPlayingAndResumeWhereTheyWere)
{
    test::Harness h;
    HeadlessPlatform& p = h.platform;
    const SoundHandle sound = h.g->assets.levelUpSound;
    const int length = p.soundLengthFrames(sound);
    // The 5 frames before the pause must not reach the end, and length - 6 below must stay
    // positive.
    ASSERT_GT(length, 10);
    const VoiceHandle voice = p.playSound(sound, false, 1.0f);
    h.frames(5);
    p.pauseVoice(voice);
    // Twice the length would finish the sound if a pause did not stop its countdown.
    h.frames(length * 2);
    EXPECT_TRUE(p.isVoicePlaying(voice));
    EXPECT_TRUE(p.isVoicePaused(voice));
    p.resumeVoice(voice);
    // With the 5 frames before the pause this makes length - 1 played frames, so one more ends it:
    // for 20, 5 + 14 = 19.
    h.frames(length - 6);
    EXPECT_TRUE(p.isVoicePlaying(voice));
    h.frame();
    EXPECT_FALSE(p.isVoicePlaying(voice));
}

TEST(HeadlessVoices, UnknownHandlesAreIgnoredAndVolumesClampAtZero)
{
    test::Harness h;
    HeadlessPlatform& p = h.platform;
    for (VoiceHandle bad : {-1, 0, 9999}) {
        p.stopVoice(bad);
        p.pauseVoice(bad);
        p.resumeVoice(bad);
        p.setVoiceVolume(bad, 0.5f);
        EXPECT_FALSE(p.isVoicePlaying(bad));
    }
    const VoiceHandle music = h.g->musicVoice;
    p.setVoiceVolume(music, -3.0f);
    EXPECT_FLOAT_EQ(p.voiceVolume(music), 0.0f);
    // Only the lower end is clamped; a volume above 1 is kept as given.
    p.setVoiceVolume(music, 1.5f);
    EXPECT_FLOAT_EQ(p.voiceVolume(music), 1.5f);
    p.stopVoice(music);
    EXPECT_FALSE(p.isVoicePlaying(music));
}

TEST(HeadlessVoices, SoundLengthsComeFromTheFiles)
{
    // The generated shot sound is at most 0.08 s, the title music at least 30 s.
    const double shot = mp3DurationSeconds("./Resources/Sounds/Game/playerBulletShot.mp3");
    EXPECT_GT(shot, 0.0);
    EXPECT_LE(shot, 0.09);
    const double title = mp3DurationSeconds("./Resources/Musics/titleBGM.mp3");
    EXPECT_GE(title, 29.9);
    EXPECT_LE(title, 90.1);
    // A file that is no MP3 gives exactly zero.
    EXPECT_EQ(mp3DurationSeconds("./Resources/Images/Game/gameUI.png"), 0.0);
}

TEST(HeadlessPlatform, ALoadedPathGivesTheSameHandleAgain)
{
    test::Harness h;
    HeadlessPlatform& p = h.platform;
    EXPECT_EQ(p.loadImage("./Resources/Images/Game/gameUI.png"), h.g->assets.gameUi);
    EXPECT_EQ(p.loadSound("./Resources/Sounds/Game/hit.mp3"), h.g->assets.hitSound);
}

// Every argument of every traced call in its place, with values that tell a
// wrong format apart: negative and fractional positions, a colour with leading
// zeros, volumes with decimals, a fill mode and an angle other than 0.
TEST(HeadlessPlatform, TraceLinesCarryEveryArgumentInPlace)
{
    HeadlessPlatform p;
    std::vector<std::string> traced;
    // Set before the window opens, or the first expected line would be lost.
    p.setTraceSink([&](const std::string& line) { traced.push_back(line); });
    p.openWindow("Varkelo", 640, 480);
    const ImageHandle ui = p.loadImage("./Resources/Images/Game/gameUI.png");
    const SoundHandle hit = p.loadSound("./Resources/Sounds/Game/hit.mp3");
    // Pumping moves the frame number that starts each line but leaves no line itself.
    p.pumpMessages();  // frame 1
    // Positions are cut toward zero, not floored: -12.75 becomes -12, and 33.5 becomes 33.
    p.drawImage(-12.75f, 33.5f, ui, 1.5f, 0.25f, 90.0f, 0x0000ff80);
    p.fillBox(-3.9f, 7.99f, 100.0f, 4.5f, 0.5f, 0x00000077, 1);
    const VoiceHandle voice = p.playSound(hit, true, 0.75f);
    p.setVoiceVolume(voice, 0.125f);
    p.pauseVoice(voice);
    p.resumeVoice(voice);
    p.stopVoice(voice);
    // A call on an unknown voice is traced all the same.
    p.stopVoice(-1);
    p.pumpMessages();  // frame 2
    p.closeWindow();

    const std::vector<std::string> expected = {
        "0 openWindow Varkelo 640 480",
        "0 loadImage ./Resources/Images/Game/gameUI.png 1",
        "0 loadSound ./Resources/Sounds/Game/hit.mp3 1",
        "1 drawImage -12 33 ./Resources/Images/Game/gameUI.png 1.5 0.25 90 0000ff80",
        "1 fillBox -3 7 100 4 0.5 00000077 1",
        "1 playSound ./Resources/Sounds/Game/hit.mp3 1 0.75 1",
        "1 setVoiceVolume 1 0.125",
        "1 pauseVoice 1",
        "1 resumeVoice 1",
        "1 stopVoice 1",
        "1 stopVoice -1",
        "2 closeWindow",
    };
    // Stops here on a mismatch, since the loop indexes both lists by the expected size.
    ASSERT_EQ(traced.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(traced[i], expected[i]);
    }
}

}  // namespace
}  // namespace varkelo
