#include <gtest/gtest.h>

#include <memory>

#include "app/Game.h"
#include "core/GameState.h"
#include "counting_allocator.h"
#include "platform/headless/HeadlessPlatform.h"
#include "shell/FrameLoop.h"

namespace varkelo {
namespace {

// Sends the second game straight to the boss and makes the boss weak, so
// that one run visits every scene.
class ShortcutHooks final : public GameHooks {
public:
    void afterNewGame(GameState& g) override
    {
        ++games;
        g.stats.money = 100000;
        if (games == 2) {
            const int table = kBossWave - 1;
            g.wave.waveNumber = table;
            g.wave.waveIndex = table;
            for (int entry = 0; entry < kWaveTableLength; ++entry) {
                if (g.waveScript.tables[table][entry].endOfWave != 0) {
                    g.wave.entryIndex = entry;
                    break;
                }
            }
        }
    }
    void afterBossStageStart(GameState& g) override
    {
        g.enemySlots[kBossSlot].hp = 300;
        g.enemySlots[kBossSlot].maxHp = 300;
    }
    int games = 0;
};

// The game as the replay tool runs it (no recording, no trace), driven by a
// fixed pattern of keys: steering back and forth, firing, switching shots,
// teleporting, and Space to leave the title and result screens.
struct Driver {
    HeadlessPlatform platform;
    std::unique_ptr<GameState> state = std::make_unique<GameState>();
    GameState& g = *state;
    ShortcutHooks hooks;
    int frame = 0;
    bool seen[4] = {};  // by scene; a set would allocate

    Driver()
    {
        platform.setCallLog(false);
        g.hooks = &hooks;
        startUp(g, platform, 11);
    }

    void step(bool play)
    {
        const int phase = frame % 240;
        platform.setKey(kKeySpace, play || phase < 4);
        platform.setKey(kKeyA, play && phase < 60);
        platform.setKey(kKeyD, play && phase >= 120 && phase < 180);
        platform.setKey(kKeyW, play && phase >= 60 && phase < 80);
        platform.setKey(kKeyS, play && phase >= 180 && phase < 200);
        platform.setKey(kKeyLeftShift, play && phase % 97 == 0);
        platform.setKey(kKey1 + (frame / 400) % 3, play && phase % 50 == 0);
        ASSERT_TRUE(runFrame(g, platform));
        seen[static_cast<int>(g.scene)] = true;
        ++frame;
    }

    // Runs until the scene is reached, at most the given number of frames.
    void runUntil(SceneId scene, int limit, bool play)
    {
        for (int i = 0; i < limit && g.scene != scene; ++i) {
            step(play);
        }
        ASSERT_EQ(g.scene, scene) << "not reached by frame " << frame;
    }
    void run(int frames, bool play)
    {
        for (int i = 0; i < frames; ++i) {
            step(play);
        }
    }
};

// After start-up no frame of any scene asks the heap for memory: not the
// game logic, and not the headless platform it runs on.
TEST(Allocations, NoFrameOfAnySceneAllocates)
{
    Driver d;
    const test::AllocationCount count;
    d.run(300, false);
    d.runUntil(SceneId::Game, 600, false);
    d.run(2000, true);
    // Lose the first game: no more hit points.
    d.g.stats.hp = 1;
    d.g.stats.maxHp = 1;
    d.runUntil(SceneId::GameOver, 6000, true);
    d.run(300, false);
    d.runUntil(SceneId::Title, 600, false);
    // The second game goes to the boss, which is beaten.
    d.runUntil(SceneId::Game, 600, false);
    d.g.stats.maxHp = d.g.stats.hp = 100000;
    d.runUntil(SceneId::Clear, 8000, true);
    d.run(300, false);
    d.runUntil(SceneId::Title, 600, false);
    d.run(300, false);

    for (bool scene : d.seen) {
        EXPECT_TRUE(scene);
    }
    EXPECT_GT(d.frame, 3000);
    EXPECT_EQ(count.sinceStart(), 0) << "over " << d.frame << " frames";
}

// The counter itself must see what it is meant to catch.
TEST(Allocations, TheCounterSeesNewAndMalloc)
{
    // Kept where the compiler cannot see them go unused.
    static int* volatile number = nullptr;
    static void* volatile block = nullptr;
    const test::AllocationCount count;
    number = new int(3);
    block = std::malloc(16);
    EXPECT_EQ(count.sinceStart(), 2);
    std::free(block);
    delete number;
}

}  // namespace
}  // namespace varkelo
