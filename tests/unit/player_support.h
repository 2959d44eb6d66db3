/*
 * Gives the player tests a freshly reset game whose pictures and sounds are plain numbers and
 * whose platform writes its calls to a log. A test sets the keys for one frame with press(), runs
 * game code on the shared state and then reads the log through the query helpers. The log grows
 * until clearCalls() is used, so counts and last voices cover everything since then and not just
 * the latest frame.
 */
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <vector>

#include "app/NewGame.h"
#include "core/GameState.h"
#include "platform/headless/HeadlessPlatform.h"

namespace varkelo::test {

// Picture and sound handles that tell the assets apart without loading any
// files.
namespace fake {
// A handle ending in 0 is the first of a run that takes up the numbers in its comment. A new
// handle must stay clear of all runs, or a test could take one picture for another.
constexpr ImageHandle gameBackground0 = 1;  // 1..4
constexpr ImageHandle playerShip = 10;
constexpr ImageHandle levelUpLogo = 11;
constexpr ImageHandle playerBullet0 = 12;    // 12..14
constexpr ImageHandle explosionSmall0 = 15;  // 15, 16
constexpr ImageHandle gameUi = 17;
constexpr ImageHandle waveLogo = 18;
constexpr ImageHandle waveFinal = 19;
constexpr ImageHandle waveDigit0 = 20;   // 20..29
constexpr ImageHandle glyphDigit0 = 30;  // 30..39
constexpr ImageHandle bulletSlotCursor = 40;
constexpr ImageHandle enemySprite0 = 41;  // 41..43
constexpr ImageHandle enemyHpBar = 44;
constexpr ImageHandle enemyBullet0 = 45;  // 45..47
constexpr ImageHandle slotSheet = 48;
constexpr ImageHandle slotStopLamp = 49;

// Sounds start above the highest picture number, so a mixed-up picture and sound handle cannot
// compare equal.
constexpr SoundHandle gameMusic = 101;
constexpr SoundHandle teleportSound = 102;
constexpr SoundHandle hitSound = 103;
constexpr SoundHandle killSound = 104;
constexpr SoundHandle playerShotSound = 105;
constexpr SoundHandle bulletChangeSound = 106;
constexpr SoundHandle levelUpSound = 107;
constexpr SoundHandle hpLowSound = 108;
constexpr SoundHandle slotRotateSound = 109;
constexpr SoundHandle gameOverMusic = 110;
constexpr SoundHandle slotStopSound = 111;
constexpr SoundHandle slotWinSound = 112;
}  // namespace fake

// Runs are filled by adding the index to the first handle, so the digit 7 of the wave display gets
// 20 + 7 = 27. Tests can then work out the expected handle in the same way.
inline void giveFakeAssets(AssetCatalogue& a)
{
    for (int i = 0; i < 4; ++i) {
        a.gameBackground[i] = fake::gameBackground0 + i;
    }
    a.playerShip = fake::playerShip;
    a.levelUpLogo = fake::levelUpLogo;
    for (int i = 0; i < 3; ++i) {
        a.playerBullet[i] = fake::playerBullet0 + i;
    }
    a.explosionSmall[0] = fake::explosionSmall0;
    a.explosionSmall[1] = fake::explosionSmall0 + 1;
    a.gameUi = fake::gameUi;
    a.waveLogo = fake::waveLogo;
    a.waveFinal = fake::waveFinal;
    for (int i = 0; i < 10; ++i) {
        a.waveDigit[i] = fake::waveDigit0 + i;
        a.glyphDigit[i] = fake::glyphDigit0 + i;
    }
    a.bulletSlotCursor = fake::bulletSlotCursor;
    for (int i = 0; i < 3; ++i) {
        a.enemySprite[i] = fake::enemySprite0 + i;
        a.enemyBullet[i] = fake::enemyBullet0 + i;
    }
    a.enemyHpBar = fake::enemyHpBar;
    a.slotSheet = fake::slotSheet;
    a.slotStopLamp = fake::slotStopLamp;

    a.gameMusic = fake::gameMusic;
    a.teleportSound = fake::teleportSound;
    a.hitSound = fake::hitSound;
    a.killSound = fake::killSound;
    a.playerShotSound = fake::playerShotSound;
    a.bulletChangeSound = fake::bulletChangeSound;
    a.levelUpSound = fake::levelUpSound;
    a.hpLowSound = fake::hpLowSound;
    a.slotRotateSound = fake::slotRotateSound;
    a.gameOverMusic = fake::gameOverMusic;
    a.slotStopSound = fake::slotStopSound;
    a.slotWinSound = fake::slotWinSound;
}

// A game just after the new-game reset, on a headless platform that needs no
// files. Keys are set frame by frame with press().
class GameFixture : public ::testing::Test {
protected:
    // The handles go in after the state is initialised and before the reset, so the reset already
    // finds them in place. Clearing the log comes last, so that a test counts from zero whatever
    // the setup has logged.
    GameFixture()
    {
        initialiseGameState(g);
        giveFakeAssets(g.assets);
        resetGame(g, platform);
        platform.clearCalls();
    }

    // The next frame's key state: the given keys down, every other key up.
    void press(std::initializer_list<int> down = {})
    {
        // The copy has to come before the clearing. The other way round the previous state would
        // be empty, and a key held over several frames would look freshly pressed in each of them.
        std::memcpy(g.keys.previous, g.keys.current, sizeof g.keys.current);
        std::memset(g.keys.current, 0, sizeof g.keys.current);
        for (const int code : down) {
            // The code is used directly as an index, so it must lie within the key array.
            g.keys.current[code] = 1;
        }
    }

    // How often a sound was started since the last clearCalls().
    int timesPlayed(SoundHandle sound) const
    {
        const auto& calls = platform.calls();
        return static_cast<int>(std::count_if(calls.begin(), calls.end(), [&](const auto& call) {
            return call.op == LoggedCall::Op::PlaySound && call.handle == sound;
        }));
    }

    // Returns copies in the order of the calls, so a result stays usable after the log has been
    // cleared.
    std::vector<LoggedCall> callsOf(LoggedCall::Op op) const
    {
        std::vector<LoggedCall> found;
        for (const LoggedCall& call : platform.calls()) {
            if (call.op == op) {
                found.push_back(call);
            }
        }
        return found;
    }

    std::vector<LoggedCall> imagesDrawn() const { return callsOf(LoggedCall::Op::DrawImage); }

    // The voice of the last start of a sound, or -1.
    VoiceHandle lastVoiceOf(SoundHandle sound) const
    {
        // Each later match overwrites the voice, which leaves that of the latest start.
        VoiceHandle voice = -1;
        for (const LoggedCall& call : platform.calls()) {
            if (call.op == LoggedCall::Op::PlaySound && call.handle == sound) {
                voice = call.voice;
            }
        }
        return voice;
    }

    HeadlessPlatform platform;
    // Must be declared before g: members are initialised in the order of declaration, and g is
    // bound to the object this pointer owns. Fixtures built on this one bind their own references
    // to parts of g after that.
    std::unique_ptr<GameState> state = std::make_unique<GameState>();
    GameState& g = *state;
};

}  // namespace varkelo::test
