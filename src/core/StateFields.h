#pragma once

#include <concepts>
#include <cstddef>
#include <type_traits>

#include "core/GameState.h"

// The one list of the state's fields. For each record, describe(visitor,
// record) names every member once, in the order the state checksum takes
// them (which recordings already made depend on: a new field goes at the end
// of its record's list), and says whether and where it shows in the replay
// tool's state line. The checksum, the state line and the tests walk it.
//
// A visitor has four calls:
//   v.field(name, value, line)         a stored number, flag or enum; hashed
//   v.record(name, record, line)       a record described by its own describe
//   v.records(name, array, line)       an array of such records
//   v.unhashed(name, member, why, line)  a member left out of the checksum
// `line` says whether the member shows in the state line and under which
// key; the line writer adds the entries that are worked out rather than
// stored (the score, shot counts) and picks which enemy slots show.
//
// Adding a piece of state: put the member in its record in GameState.h and
// name it here, at the end of that record's list (or as unhashed, with the
// reason). The field test then requires the checksum to see it, and the
// layout test fails on a member that is named nowhere.

namespace varkelo {

// A member's name, with the index of an array element when it is one.
struct FieldName {
    FieldName(const char* text) : text(text) {}  // NOLINT: names are written as literals
    FieldName(const char* text, int i) : text(text), index{i, -1} {}
    FieldName(const char* text, int i, int j) : text(text), index{i, j} {}

    const char* text;
    int index[2] = {-1, -1};
};

// How a member shows in the state line.
struct Line {
    // The key; nullptr: not in the line; "": under the member's own name.
    const char* key = nullptr;
    // The entry's place among its record's entries in the line, where that
    // differs from the order here; -1: in the order here. A record gives a
    // place either to all of its entries or to none.
    int place = -1;
    // For an array of records: each shown member becomes one array (a value
    // per record) in the enclosing object, rather than an array of objects.
    bool byColumn = false;
};

inline constexpr Line kHidden{};
inline constexpr Line kShown{""};

constexpr Line shownAs(const char* key, int place = -1)
{
    return Line{key, place, false};
}

constexpr Line shownAt(int place)
{
    return Line{"", place, false};
}

constexpr Line shownByColumn()
{
    return Line{"", -1, true};
}

// The record type behind R, which may be const.
template <typename R, typename T>
concept RecordOf = std::same_as<std::remove_const_t<R>, T>;

// Every element of an array of numbers, in order.
template <typename V, typename T, std::size_t N>
void fieldArray(V& v, const char* name, T (&values)[N], Line line = kHidden)
{
    for (int i = 0; i < static_cast<int>(N); ++i) {
        v.field(FieldName{name, i}, values[i], line);
    }
}

// ---------------------------------------------------------------------------
// Scene machine, fade and keys

template <typename V, RecordOf<ScreenFade> R>
void describe(V& v, R& f)
{
    v.field("active", f.active, kShown);
    v.field("fadingOut", f.fadingOut, kShown);
    v.field("outCounter", f.outCounter, kShown);
    v.field("covered", f.covered, kShown);
    v.field("holdCounter", f.holdCounter, kShown);
    v.field("colour", f.colour, kShown);
}

// Key by key, this frame's and the last; a key byte counts as down or up.
template <typename V, RecordOf<KeySnapshot> R>
void describe(V& v, R& k)
{
    for (int code = 0; code < kKeyCount; ++code) {
        v.field(FieldName{"current", code}, k.current[code]);
        v.field(FieldName{"previous", code}, k.previous[code]);
    }
}

// ---------------------------------------------------------------------------
// Number displays

template <typename V, RecordOf<NumberDisplay> R>
void describe(V& v, R& d)
{
    v.field("x", d.x);
    v.field("y", d.y);
    v.field("value", d.value);
    v.field("digitCount", d.digitCount);
    fieldArray(v, "digits", d.digits);
}

template <typename V, RecordOf<HudDisplays> R>
void describe(V& v, R& h)
{
    v.record("moneyDisplay", h.moneyDisplay);
    v.record("levelDisplay", h.levelDisplay);
    v.record("waveDisplay", h.waveDisplay);
    v.record("finalWaveDisplay", h.finalWaveDisplay);
    v.record("killsDisplay", h.killsDisplay);
    v.record("damageDisplay", h.damageDisplay);
    v.record("scoreDisplay", h.scoreDisplay);
}

// ---------------------------------------------------------------------------
// Player

template <typename V, RecordOf<PlayerShip> R>
void describe(V& v, R& s)
{
    v.field("position.x", s.position.x, shownAs("x"));
    v.field("position.y", s.position.y, shownAs("y"));
    v.field("teleportOrigin.x", s.teleportOrigin.x);
    v.field("teleportOrigin.y", s.teleportOrigin.y);
    v.field("velocity.x", s.velocity.x, shownAs("vx"));
    v.field("velocity.y", s.velocity.y, shownAs("vy"));
    v.field("maxSpeed", s.maxSpeed);
    v.field("acceleration", s.acceleration);
    v.field("deceleration", s.deceleration);
    v.field("teleportDistance", s.teleportDistance);
    v.field("inputX", s.inputX);
    v.field("inputY", s.inputY);
    v.field("width", s.width);
    v.field("height", s.height);
    v.field("radius", s.radius);
    v.field("teleportCooldown", s.teleportCooldown, kShown);
    v.field("afterimageVisible", s.afterimageVisible, kShown);
    v.field("afterimageBaseColour", s.afterimageBaseColour);
    v.field("afterimageColour", s.afterimageColour);
    v.field("shake.x", s.shake.x);
    v.field("shake.y", s.shake.y);
    v.field("shakeStrength", s.shakeStrength);
}

template <typename V, RecordOf<PlayerShot> R>
void describe(V& v, R& s)
{
    v.field("active", s.active);
    v.field("x", s.x);
    v.field("y", s.y);
    v.field("speed", s.speed);
    v.field("width", s.width);
    v.field("height", s.height);
    v.field("radius", s.radius);
    v.field("damage", s.damage);
    v.field("kind", s.kind);
}

template <typename V, RecordOf<PlayerShots> R>
void describe(V& v, R& s)
{
    v.field("fireCooldown", s.fireCooldown, kShown);
    v.field("selectedKind", s.selectedKind, kShown);
    v.records("shots", s.shots);
}

template <typename V, RecordOf<SlotReel> R>
void describe(V& v, R& r)
{
    v.field("stripX", r.stripX);
    fieldArray(v, "stripY", r.stripY);
    v.field("spinSpeed", r.spinSpeed);
    v.field("symbol", r.symbol, shownAs("symbols"));
    v.field("spinning", r.spinning, kShown);
}

template <typename V, RecordOf<SlotMachine> R>
void describe(V& v, R& m)
{
    v.field("idle", m.idle, kShown);
    v.field("spinCredits", m.spinCredits, kShown);
    v.field("firstStopTimer", m.firstStopTimer);
    v.field("nextStopTimer", m.nextStopTimer);
    v.records("reels", m.reels, shownByColumn());
    v.unhashed("slotRotateVoice", m.slotRotateVoice, "a voice of the platform, not of the game");
}

template <typename V, RecordOf<PlayerStats> R>
void describe(V& v, R& s)
{
    v.field("hp", s.hp, kShown);
    v.field("maxHp", s.maxHp, kShown);
    v.field("exp", s.exp, kShown);
    v.field("expToNext", s.expToNext, kShown);
    v.field("level", s.level, kShown);
    v.field("money", s.money, kShown);
    v.field("alive", s.alive, kShown);
    v.field("invulnerable", s.invulnerable, kShown);
    v.field("hitFreeze", s.hitFreeze, kShown);
    v.field("hitTimer", s.hitTimer, kShown);
    v.field("levelUpTimer", s.levelUpTimer, kShown);
    v.field("hpLowWarned", s.hpLowWarned);
    v.field("deathFrame", s.deathFrame);
    v.field("kills", s.kills, kShown);
    v.field("damageDealt", s.damageDealt, kShown);
}

// ---------------------------------------------------------------------------
// Enemies, their shots and the wave script

template <typename V, RecordOf<WaveState> R>
void describe(V& v, R& w)
{
    v.field("waveNumber", w.waveNumber, kShown);
    v.field("waveIndex", w.waveIndex);
    v.field("entryIndex", w.entryIndex, kShown);
    v.field("spawnDelay", w.spawnDelay, kShown);
    v.field("bannerVisible", w.bannerVisible, kShown);
    v.field("aliveCount", w.aliveCount, kShown);
    v.field("bossStage", w.bossStage, kShown);
    v.field("randomSpawnTimer", w.randomSpawnTimer, kShown);
}

template <typename V, RecordOf<EnemyShot> R>
void describe(V& v, R& s)
{
    v.field("active", s.active);
    v.field("x", s.x);
    v.field("y", s.y);
    v.field("speed", s.speed);
    v.field("width", s.width);
    v.field("height", s.height);
    v.field("angleDegrees", s.angleDegrees);
    v.field("angleRadians", s.angleRadians);
    v.field("radius", s.radius);
    v.field("wasActive", s.wasActive);
    v.field("damage", s.damage);
    v.field("firePattern", s.firePattern);
    v.field("pictureIndex", s.pictureIndex);
    v.field("colour", s.colour);
}

template <typename V, RecordOf<RewardPopup> R>
void describe(V& v, R& p)
{
    v.field("digitX", p.digitX);
    v.field("digitY", p.digitY);
    v.field("value", p.value);
    v.field("digitCount", p.digitCount);
    fieldArray(v, "digits", p.digits);
}

// In the state line an enemy slot leads with its kind and gives the fire
// pattern before the line it holds, the money before the experience.
template <typename V, RecordOf<EnemySlot> R>
void describe(V& v, R& s)
{
    v.field("x", s.x, shownAt(1));
    v.field("y", s.y, shownAt(2));
    v.field("speed", s.speed);
    v.field("shake.x", s.shake.x);
    v.field("shake.y", s.shake.y);
    v.field("shakeStrength", s.shakeStrength);
    v.field("width", s.width);
    v.field("height", s.height);
    v.field("radius", s.radius);
    v.field("hp", s.hp, shownAt(3));
    v.field("maxHp", s.maxHp, shownAt(4));
    v.field("expReward", s.expReward, shownAt(10));
    v.field("multiplier", s.multiplier);
    v.field("moneyReward", s.moneyReward, shownAt(9));
    v.field("alive", s.alive, shownAt(5));
    v.field("flashing", s.flashing, shownAt(6));
    v.field("contactDamage", s.contactDamage);
    v.field("fireCooldown", s.fireCooldown);
    v.field("flashTimer", s.flashTimer);
    v.field("explosionFrame", s.explosionFrame);
    v.field("kind", s.kind, shownAt(0));
    v.field("holdsLine", s.holdsLine, shownAt(8));
    v.field("firePattern", s.firePattern, shownAt(7));
    v.field("extraRings", s.extraRings);
    v.field("ringIndex", s.ringIndex);
    v.field("ringShotCount", s.ringShotCount);
    v.record("expPopup", s.expPopup);
    v.record("moneyPopup", s.moneyPopup);
    v.records("shots", s.shots);
    v.unhashed("shotTurns", s.shotTurns, "kept turns of the shots' angles, worked out from them");
}

// ---------------------------------------------------------------------------
// Boss

template <typename V, RecordOf<BossExplosion> R>
void describe(V& v, R& e)
{
    v.field("x", e.x);
    v.field("y", e.y);
    v.field("timer", e.timer);
    v.field("active", e.active);
}

template <typename V, RecordOf<BossState> R>
void describe(V& v, R& b)
{
    v.field("cutscene", b.cutscene, kShown);
    v.field("cutsceneTimer", b.cutsceneTimer, kShown);
    v.field("mode", b.mode, kShown);
    v.field("phaseTimer", b.phaseTimer, kShown);
    v.field("restTimer", b.restTimer, kShown);
    v.records("explosions", b.explosions);
}

// ---------------------------------------------------------------------------
// The whole state. The state line orders its sections by the places below.

template <typename V, RecordOf<GameState> R>
void describe(V& v, R& g)
{
    v.field("frameCount", g.frameCount);
    v.field("scene", g.scene, shownAt(0));
    v.field("nextScene", g.nextScene, shownAt(1));
    v.field("blinkCounter", g.blinkCounter, shownAt(2));
    v.record("fade", g.fade, shownAt(3));
    v.record("keys", g.keys);
    v.record("hud", g.hud);
    // The two backdrops layer by layer, the title's and then the game's.
    for (int layer = 0; layer < 4; ++layer) {
        v.field(FieldName{"titleBackdrop.layerSpeed", layer}, g.titleBackdrop.layerSpeed[layer]);
        v.field(FieldName{"titleBackdrop.layerX", layer, 0}, g.titleBackdrop.layerX[layer][0]);
        v.field(FieldName{"titleBackdrop.layerX", layer, 1}, g.titleBackdrop.layerX[layer][1]);
        v.field(FieldName{"backdrop.layerSpeed", layer}, g.backdrop.layerSpeed[layer]);
        v.field(FieldName{"backdrop.layerY", layer, 0}, g.backdrop.layerY[layer][0]);
        v.field(FieldName{"backdrop.layerY", layer, 1}, g.backdrop.layerY[layer][1]);
    }
    v.record("ship", g.ship, shownAt(6));
    v.record("playerShots", g.playerShots, shownAs("shots", 8));
    v.record("slotMachine", g.slotMachine, shownAs("slot", 11));
    v.record("stats", g.stats, shownAt(7));
    v.record("wave", g.wave, shownAt(9));
    v.records("enemySlots", g.enemySlots, shownAs("slots", 12));
    v.record("boss", g.boss, shownAt(10));

    // The platform's handles belong to the backend: the game and the replay
    // tool must agree on the checksum of the same play whatever they are.
    v.unhashed("musicVoice", g.musicVoice, "a voice of the platform", shownAt(4));
    v.unhashed("effectVoice", g.effectVoice, "a voice of the platform", shownAt(5));
    v.unhashed("assets", g.assets, "pictures and sounds of the platform");
    v.unhashed("glyphTable", g.glyphTable, "pictures of the platform");
    v.unhashed("waveScript", g.waveScript, "the fixed wave tables, the same in every run");
    v.unhashed("pi", g.pi, "a constant worked out at start-up");
    v.unhashed("random", g.random,
               "the generator's table; every value drawn from it shows in the hashed fields");
    v.unhashed("hooks", g.hooks, "the driver's, not the game's");
}

}  // namespace varkelo
