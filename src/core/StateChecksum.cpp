#include "core/StateChecksum.h"

#include <cstring>
#include <initializer_list>
#include <type_traits>

namespace varkelo {

namespace {

// Mixes in the values fed to it one 64-bit word at a time, each value as its
// own fixed-width number, so the struct padding never takes part.
class Hash {
public:
    void add(std::uint64_t value)
    {
        state_ = (state_ ^ value) * 0x9e3779b97f4a7c15ull;
        state_ ^= state_ >> 29;
    }
    void add(std::int64_t value) { add(static_cast<std::uint64_t>(value)); }
    void add(int value) { add(static_cast<std::uint64_t>(static_cast<std::int64_t>(value))); }
    void add(std::uint32_t value) { add(static_cast<std::uint64_t>(value)); }
    void add(bool value) { add(static_cast<std::uint64_t>(value ? 1 : 0)); }
    void add(float value)
    {
        std::uint32_t bits = 0;
        std::memcpy(&bits, &value, sizeof bits);
        add(bits);
    }
    void add(Vec2 value)
    {
        add(value.x);
        add(value.y);
    }
    template <typename Enum>
    requires std::is_enum_v<Enum>
    void add(Enum value) { add(static_cast<std::int64_t>(value)); }
    template <typename... Values>
    void all(const Values&... values)
    {
        (add(values), ...);
    }

    std::uint64_t value() const { return state_; }

private:
    std::uint64_t state_ = 0xcbf29ce484222325ull;  // any fixed start
};

void addNumber(Hash& h, const NumberDisplay& d)
{
    h.all(d.x, d.y, d.value, d.digitCount);
    for (const std::int32_t digit : d.digits) {
        h.add(digit);
    }
}

void addPopup(Hash& h, const RewardPopup& p)
{
    h.all(p.digitX, p.digitY, p.value, p.digitCount);
    for (const int digit : p.digits) {
        h.add(digit);
    }
}

void addSlot(Hash& h, const EnemySlot& s)
{
    h.all(s.x, s.y, s.speed, s.shake, s.shakeStrength, s.width, s.height, s.radius, s.hp, s.maxHp,
          s.expReward, s.multiplier, s.moneyReward, s.alive, s.flashing, s.contactDamage,
          s.fireCooldown, s.flashTimer, s.explosionFrame, s.kind, s.holdsLine, s.firePattern,
          s.extraRings, s.ringIndex, s.ringShotCount);
    addPopup(h, s.expPopup);
    addPopup(h, s.moneyPopup);
    for (const EnemyShot& shot : s.shots) {
        h.all(shot.active, shot.x, shot.y, shot.speed, shot.width, shot.height, shot.angleDegrees,
              shot.angleRadians, shot.radius, shot.wasActive, shot.damage,
              static_cast<int>(shot.firePattern), static_cast<int>(shot.pictureIndex), shot.colour);
    }
}

}  // namespace

std::uint64_t stateChecksum(const GameState& g)
{
    Hash h;
    h.all(g.frameCount, g.scene, g.nextScene, g.blinkCounter);
    const ScreenFade& f = g.fade;
    h.all(f.active, f.fadingOut, f.outCounter, f.covered, f.holdCounter, f.colour);
    for (int code = 0; code < kKeyCount; ++code) {
        h.all(g.keys.current[code] != 0, g.keys.previous[code] != 0);
    }

    const HudDisplays& hud = g.hud;
    for (const NumberDisplay* d :
         {&hud.moneyDisplay, &hud.levelDisplay, &hud.waveDisplay, &hud.finalWaveDisplay,
          &hud.killsDisplay, &hud.damageDisplay, &hud.scoreDisplay}) {
        addNumber(h, *d);
    }
    for (int layer = 0; layer < 4; ++layer) {
        h.all(g.titleBackdrop.layerSpeed[layer], g.titleBackdrop.layerX[layer][0],
              g.titleBackdrop.layerX[layer][1], g.backdrop.layerSpeed[layer],
              g.backdrop.layerY[layer][0], g.backdrop.layerY[layer][1]);
    }

    const PlayerShip& ship = g.ship;
    h.all(ship.position, ship.teleportOrigin, ship.velocity, ship.maxSpeed, ship.acceleration,
          ship.deceleration, ship.teleportDistance, ship.inputX, ship.inputY, ship.width,
          ship.height, ship.radius, ship.teleportCooldown, ship.afterimageVisible,
          ship.afterimageBaseColour, ship.afterimageColour, ship.shake, ship.shakeStrength);

    h.all(g.playerShots.fireCooldown, g.playerShots.selectedKind);
    for (const PlayerShot& shot : g.playerShots.shots) {
        h.all(shot.active, shot.x, shot.y, shot.speed, shot.width, shot.height, shot.radius,
              shot.damage, shot.kind);
    }

    const SlotMachine& slot = g.slotMachine;
    h.all(slot.idle, slot.spinCredits, slot.firstStopTimer, slot.nextStopTimer);
    for (const SlotReel& reel : slot.reels) {
        h.all(reel.stripX, reel.stripY[0], reel.stripY[1], reel.spinSpeed, reel.symbol,
              reel.spinning);
    }

    const PlayerStats& s = g.stats;
    h.all(s.hp, s.maxHp, s.exp, s.expToNext, s.level, s.money, s.alive, s.invulnerable, s.hitFreeze,
          s.hitTimer, s.levelUpTimer, s.hpLowWarned, s.deathFrame, s.kills, s.damageDealt);

    const WaveState& w = g.wave;
    h.all(w.waveNumber, w.waveIndex, w.entryIndex, w.spawnDelay, w.bannerVisible, w.aliveCount,
          w.bossStage, w.randomSpawnTimer);
    for (const EnemySlot& enemy : g.enemySlots) {
        addSlot(h, enemy);
    }

    const BossState& b = g.boss;
    h.all(b.cutscene, b.cutsceneTimer, b.mode, b.phaseTimer, b.restTimer);
    for (const BossExplosion& e : b.explosions) {
        h.all(e.x, e.y, e.timer, e.active);
    }
    return h.value();
}

}  // namespace varkelo
