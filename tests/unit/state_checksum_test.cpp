#include <gtest/gtest.h>

#include <memory>

#include "core/GameState.h"
#include "core/StateChecksum.h"
#include "state_support.h"

namespace varkelo {
namespace {

// Values that test the widths the checksum takes: negative numbers (sign
// extended), a wave index beyond 32 bits, the top bit of a colour, a shot's
// byte-wide fire pattern below zero, key bytes other than 1.
std::unique_ptr<GameState> edgeState()
{
    auto g = test::midGameState();
    g->wave.waveIndex = (std::int64_t{1} << 40) + 3;
    g->wave.entryIndex = -2;
    g->stats.money = kCounterMax;
    g->stats.hp = -7;
    g->ship.afterimageColour = 0xffffffffu;
    g->ship.velocity.x = -0.0f;
    g->enemySlots[63].shots[127].firePattern = -3;
    g->enemySlots[63].shots[127].pictureIndex = 127;
    g->enemySlots[63].shots[127].colour = 0x80000001u;
    g->keys.current[200] = 0x80;
    g->keys.previous[255] = 0xff;
    g->boss.mode = static_cast<BossMode>(-1);
    return g;
}

// Recordings already made hold checksums of this function: these values were
// taken from it and must never change, whatever the code behind it becomes.
TEST(StateChecksum, KeepsTheValuesThatRecordingsHold)
{
    const struct {
        const char* state;
        std::unique_ptr<GameState> g;
        std::uint64_t checksum;
    } cases[] = {
        {"fresh", std::make_unique<GameState>(), 0x2118d3bbf9b24da7ull},
        {"mid-game", test::midGameState(), 0xbfd5c195875e28f3ull},
        {"edge values", edgeState(), 0x45733da5c5a3b478ull},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(stateChecksum(*c.g), c.checksum) << c.state;
    }
}

}  // namespace
}  // namespace varkelo
