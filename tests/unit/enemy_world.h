#pragma once

#include <memory>
#include <vector>

#include "app/NewGame.h"
#include "core/GameState.h"
#include "enemy/Enemies.h"
#include "enemy/WaveScript.h"
#include "platform/headless/HeadlessPlatform.h"

namespace varkelo::test {

// Picture and sound handles of the enemy side, each one different so that
// the logged calls tell them apart.
constexpr ImageHandle kSprite[3] = {11, 12, 13};
constexpr ImageHandle kBullet[3] = {21, 22, 23};
constexpr ImageHandle kHpBar = 30;
constexpr ImageHandle kExplosion[2] = {41, 42};
constexpr ImageHandle kExpPlus = 50;
constexpr ImageHandle kMoneyPlus = 51;
constexpr ImageHandle kFirstRewardDigit = 60;  // 60..69
constexpr SoundHandle kEnemyShotSound = 70;
constexpr SoundHandle kWaveChangeSound = 71;

// A game just after the new-game reset, driven through the enemy side's
// operations in the order the game scene calls them. No files needed.
struct EnemyWorld {
    HeadlessPlatform platform;
    std::unique_ptr<GameState> state = std::make_unique<GameState>();
    GameState& g = *state;

    EnemyWorld()
    {
        initialiseGameState(g);
        for (int i = 0; i < 3; ++i) {
            g.assets.enemySprite[i] = kSprite[i];
            g.assets.enemyBullet[i] = kBullet[i];
        }
        g.assets.enemyHpBar = kHpBar;
        g.assets.explosionSmall[0] = kExplosion[0];
        g.assets.explosionSmall[1] = kExplosion[1];
        g.assets.expPlusLogo = kExpPlus;
        g.assets.moneyPlusLogo = kMoneyPlus;
        for (int d = 0; d < 10; ++d) {
            g.assets.rewardDigit[d] = kFirstRewardDigit + d;
        }
        g.assets.enemyShotSound = kEnemyShotSound;
        g.assets.waveChangeSound = kWaveChangeSound;
        resetWaveState(g.wave);
        resetEnemySlots(g);
    }

    // One world frame: wave script, enemy movement, firing and shot motion.
    void frame()
    {
        platform.pumpMessages();
        updateWaveScript(g, platform);
        updateEnemies(g);
        fireEnemyShots(g, platform);
    }
    // The same without the wave script, for enemies placed by the test.
    void enemyFrame()
    {
        platform.pumpMessages();
        updateEnemies(g);
        fireEnemyShots(g, platform);
    }
    int frameNumber() const { return platform.frame(); }

    // Frames in which the sound was started, in order.
    std::vector<int> framesWithSound(SoundHandle sound) const
    {
        std::vector<int> frames;
        for (const LoggedCall& call : platform.calls()) {
            if (call.op == LoggedCall::Op::PlaySound && call.handle == sound) {
                frames.push_back(call.frame);
            }
        }
        return frames;
    }

    int flyingShots(int slot) const
    {
        int count = 0;
        for (const EnemyShot& shot : g.enemySlots[slot].shots) {
            count += shot.active ? 1 : 0;
        }
        return count;
    }
};

}  // namespace varkelo::test
