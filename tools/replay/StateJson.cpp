#include "StateJson.h"

#include <cstdio>

namespace varkelo::replay {

namespace {

// Builds one JSON object key by key, commas included.
class JsonWriter {
public:
    explicit JsonWriter(std::string& out) : out_(out) {}

    void open(const char* key = nullptr)
    {
        name(key);
        out_ += '{';
        first_ = true;
    }
    void close()
    {
        out_ += '}';
        first_ = false;
    }
    void openArray(const char* key)
    {
        name(key);
        out_ += '[';
        first_ = true;
    }
    void closeArray()
    {
        out_ += ']';
        first_ = false;
    }
    void integer(const char* key, long long value)
    {
        name(key);
        out_ += std::to_string(value);
    }
    void real(const char* key, float value)
    {
        name(key);
        char buffer[32];
        std::snprintf(buffer, sizeof buffer, "%.9g", static_cast<double>(value));
        out_ += buffer;
    }

private:
    void name(const char* key)
    {
        if (!first_) {
            out_ += ',';
        }
        first_ = false;
        if (key != nullptr) {
            out_ += '"';
            out_ += key;
            out_ += "\":";
        }
    }

    std::string& out_;
    bool first_ = true;
};

int countActive(const EnemySlot& slot)
{
    int count = 0;
    for (const EnemyShot& shot : slot.shots) {
        count += shot.active ? 1 : 0;
    }
    return count;
}

}  // namespace

std::string stateJson(const GameState& g)
{
    std::string out;
    out.reserve(1024);
    JsonWriter json(out);
    json.open();
    json.integer("scene", static_cast<int>(g.scene));
    json.integer("nextScene", static_cast<int>(g.nextScene));
    json.integer("blinkCounter", g.blinkCounter);

    json.open("fade");
    json.integer("active", g.fade.active);
    json.integer("fadingOut", g.fade.fadingOut);
    json.integer("outCounter", g.fade.outCounter);
    json.integer("covered", g.fade.covered);
    json.integer("holdCounter", g.fade.holdCounter);
    json.integer("colour", g.fade.colour);
    json.close();

    json.integer("musicVoice", g.musicVoice);
    json.integer("effectVoice", g.effectVoice);

    json.open("ship");
    json.real("x", g.ship.position.x);
    json.real("y", g.ship.position.y);
    json.real("vx", g.ship.velocity.x);
    json.real("vy", g.ship.velocity.y);
    json.integer("teleportCooldown", g.ship.teleportCooldown);
    json.integer("afterimageVisible", g.ship.afterimageVisible);
    json.close();

    const PlayerStats& s = g.stats;
    json.open("stats");
    json.integer("hp", s.hp);
    json.integer("maxHp", s.maxHp);
    json.integer("exp", s.exp);
    json.integer("expToNext", s.expToNext);
    json.integer("level", s.level);
    json.integer("money", s.money);
    json.integer("alive", s.alive);
    json.integer("invulnerable", s.invulnerable);
    json.integer("hitFreeze", s.hitFreeze);
    json.integer("hitTimer", s.hitTimer);
    json.integer("levelUpTimer", s.levelUpTimer);
    json.integer("kills", s.kills);
    json.integer("damageDealt", s.damageDealt);
    // In 64 bits: --set may put in values far beyond what play reaches.
    json.integer("score", score(s));
    json.close();

    int flying = 0;
    for (const PlayerShot& shot : g.playerShots.shots) {
        flying += shot.active ? 1 : 0;
    }
    json.open("shots");
    json.integer("active", flying);
    json.integer("fireCooldown", g.playerShots.fireCooldown);
    json.integer("selectedKind", g.playerShots.selectedKind);
    json.close();

    const WaveState& w = g.wave;
    json.open("wave");
    json.integer("waveNumber", w.waveNumber);
    json.integer("entryIndex", w.entryIndex);
    json.integer("spawnDelay", w.spawnDelay);
    json.integer("bannerVisible", w.bannerVisible);
    json.integer("aliveCount", w.aliveCount);
    json.integer("bossStage", w.bossStage);
    json.integer("randomSpawnTimer", w.randomSpawnTimer);
    json.close();

    json.open("boss");
    json.integer("cutscene", g.boss.cutscene);
    json.integer("cutsceneTimer", g.boss.cutsceneTimer);
    json.integer("mode", static_cast<int>(g.boss.mode));
    json.integer("phaseTimer", g.boss.phaseTimer);
    json.integer("restTimer", g.boss.restTimer);
    json.close();

    json.open("slot");
    json.integer("idle", g.slotMachine.idle);
    json.integer("spinCredits", g.slotMachine.spinCredits);
    json.openArray("symbols");
    for (const SlotReel& reel : g.slotMachine.reels) {
        json.integer(nullptr, reel.symbol);
    }
    json.closeArray();
    json.openArray("spinning");
    for (const SlotReel& reel : g.slotMachine.reels) {
        json.integer(nullptr, reel.spinning);
    }
    json.closeArray();
    json.close();

    json.openArray("slots");
    for (int i = 0; i < kEnemySlotCount; ++i) {
        const EnemySlot& slot = g.enemySlots[i];
        const int shots = countActive(slot);
        if (!slot.alive && !slot.flashing && shots == 0) {
            continue;
        }
        json.open();
        json.integer("i", i);
        json.integer("kind", static_cast<int>(slot.kind));
        json.real("x", slot.x);
        json.real("y", slot.y);
        json.integer("hp", slot.hp);
        json.integer("maxHp", slot.maxHp);
        json.integer("alive", slot.alive);
        json.integer("flashing", slot.flashing);
        json.integer("firePattern", static_cast<int>(slot.firePattern));
        json.integer("holdsLine", slot.holdsLine);
        json.integer("moneyReward", slot.moneyReward);
        json.integer("expReward", slot.expReward);
        json.integer("shots", shots);
        json.close();
    }
    json.closeArray();
    json.close();
    return out;
}

}  // namespace varkelo::replay
