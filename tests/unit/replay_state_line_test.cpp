/*
 * Checks the JSON text that replay::stateJson makes of a game state. tellingState() fills a state
 * with values that are easy to tell apart, and the test searches the single resulting line for the
 * exact text of six groups. Names, order and number format are all part of what is pinned, so a
 * change to the printed form has to be made in the expected strings too.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "StateJson.h"
#include "core/GameState.h"

namespace varkelo {
namespace {

// A state in which no two neighbouring fields share a value, so a field
// printed under the wrong name or in the wrong place shows.
std::unique_ptr<GameState> tellingState()
{
    auto g = std::make_unique<GameState>();
    // Quarters and halves have an exact binary form, so they print in full without rounding
    // digits.
    g->ship.position = {12.25f, -3.5f};
    g->ship.velocity = {1.5f, -2.75f};
    g->ship.teleportCooldown = 17;
    g->ship.afterimageVisible = true;

    // Scattered indices, because the line prints how many shots are active, here 3, and not which
    // ones.
    for (int i : {0, 5, 127}) {
        g->playerShots.shots[i].active = true;
    }
    g->playerShots.fireCooldown = 2;
    g->playerShots.selectedKind = 1;

    g->wave.waveNumber = 7;
    g->wave.entryIndex = 11;
    g->wave.spawnDelay = 23;
    g->wave.bannerVisible = false;
    g->wave.aliveCount = 5;
    g->wave.bossStage = true;
    g->wave.randomSpawnTimer = 41;

    g->boss.cutscene = true;
    g->boss.cutsceneTimer = 123;
    g->boss.mode = BossMode::Stream;
    g->boss.phaseTimer = 45;
    g->boss.restTimer = -6;

    g->slotMachine.idle = false;
    g->slotMachine.spinCredits = 4;
    const int symbols[] = {3, 5, 0};
    const bool spinning[] = {true, false, true};
    for (int i = 0; i < 3; ++i) {
        g->slotMachine.reels[i].symbol = symbols[i];
        g->slotMachine.reels[i].spinning = spinning[i];
    }

    // Slot 9 dying with two shots out; slot 20 gone, one shot still flying;
    // slot 21 with nothing that shows.
    EnemySlot& dying = g->enemySlots[9];
    // Enums are printed as their numbers, Big as 1 and SpinningRing as 3 in the expected text.
    // Reordering the enumerators would therefore change the line.
    dying.kind = EnemyKind::Big;
    dying.x = 100.5f;
    dying.y = 7.25f;
    dying.hp = -13;
    dying.maxHp = 40;
    dying.alive = false;
    dying.flashing = true;
    dying.firePattern = FirePattern::SpinningRing;
    dying.holdsLine = true;
    dying.moneyReward = 330;
    dying.expReward = 120;
    dying.shots[3].active = true;
    dying.shots[77].active = true;
    EnemySlot& gone = g->enemySlots[20];
    gone.kind = EnemyKind::Small;
    gone.x = 64.0f;
    gone.y = 900.0f;
    gone.hp = 0;
    gone.maxHp = 6;
    gone.firePattern = FirePattern::Aimed;
    gone.moneyReward = 70;
    gone.expReward = 90;
    // This one shot is what keeps the dead slot in the list, as it is neither alive nor flashing.
    gone.shots[0].active = true;
    // Hit points alone do not get a slot printed. The expected list closes straight after slot 20,
    // so an entry for 21 would fail the test.
    g->enemySlots[21].hp = 99;
    return g;
}

TEST(ReplayStateLine, EachGroupPrintsItsFieldsByNameInOrder)
{
    const std::string line = replay::stateJson(*tellingState());
    // Each text but the last runs on into the name of the next group, so an added, missing or
    // moved field at either end breaks the match. Flags print as 0 or 1, whole floats such as 64
    // without a decimal point.
    const struct {
        const char* group;
        const char* text;
    } cases[] = {
        {"ship", R"(,"ship":{"x":12.25,"y":-3.5,"vx":1.5,"vy":-2.75,"teleportCooldown":17,)"
                 R"("afterimageVisible":1},"stats":)"},
        {"shots", R"(,"shots":{"active":3,"fireCooldown":2,"selectedKind":1},"wave":)"},
        {"wave", R"(,"wave":{"waveNumber":7,"entryIndex":11,"spawnDelay":23,"bannerVisible":0,)"
                 R"("aliveCount":5,"bossStage":1,"randomSpawnTimer":41},"boss":)"},
        {"boss",
         R"(,"boss":{"cutscene":1,"cutsceneTimer":123,"mode":1,"phaseTimer":45,"restTimer":-6},)"
         R"("slot":)"},
        {"slot",
         R"(,"slot":{"idle":0,"spinCredits":4,"symbols":[3,5,0],"spinning":[1,0,1]},"slots":)"},
        {"slots", R"(,"slots":[{"i":9,"kind":1,"x":100.5,"y":7.25,"hp":-13,"maxHp":40,"alive":0,)"
                  R"("flashing":1,"firePattern":3,"holdsLine":1,"moneyReward":330,"expReward":120,)"
                  R"("shots":2},{"i":20,"kind":2,"x":64,"y":900,"hp":0,"maxHp":6,"alive":0,)"
                  R"("flashing":0,"firePattern":1,"holdsLine":0,"moneyReward":70,"expReward":90,)"
                  R"("shots":1}])"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.group);
        EXPECT_NE(line.find(c.text), std::string::npos) << c.text << "\nin " << line;
    }
}

}  // namespace
}  // namespace varkelo
