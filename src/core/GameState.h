#pragma once

#include <cstdint>

#include "core/Random.h"
#include "maths/StrictFloat.h"
#include "platform/Platform.h"

// Every piece of state the game has, for every scene, for the whole run.
// One GameState is made at start-up; nothing in it is allocated or freed
// during play. Each module is a set of operations on its own record.

namespace varkelo {

// ---------------------------------------------------------------------------
// Scene machine, fade and keys

enum class SceneId : std::int32_t { Title = 0, Game = 1, Clear = 2, GameOver = 3 };

// Scan codes of the keys the game uses (PC set 1).
constexpr int kKeyEscape = 1;
constexpr int kKey1 = 2;
constexpr int kKey2 = 3;
constexpr int kKey3 = 4;
constexpr int kKeyW = 17;
constexpr int kKeyA = 30;
constexpr int kKeyS = 31;
constexpr int kKeyD = 32;
constexpr int kKeyLeftShift = 42;
constexpr int kKeyRightShift = 54;
constexpr int kKeySpace = 57;

constexpr int kWindowSize = 960;
constexpr int kFadeOutFrames = 120;
constexpr int kFadeHoldFrames = 60;
constexpr int kFadeInFrames = 120;
constexpr int kBlinkPeriod = 60;

constexpr int kFadeWhite = 0xFFFFFF;
constexpr int kFadeBlack = 0x000000;

struct ScreenFade {
    bool active = false;     // a fade or a held ending is in progress
    bool fadingOut = false;  // the overlay is growing
    int outCounter = 0;      // 120 -> 0 while fading out, 0 -> 120 while fading in
    bool covered = false;    // the fade-out has reached full cover
    int holdCounter = 0;     // 60 -> 0 while the screen stays covered
    int colour = 0;          // 0xRRGGBB of the overlay
};

struct KeySnapshot {
    std::uint8_t current[kKeyCount] = {};
    std::uint8_t previous[kKeyCount] = {};
};

// ---------------------------------------------------------------------------
// Asset catalogue: every picture and sound by role

struct AssetCatalogue {
    ImageHandle glyphDigit[10] = {};
    ImageHandle glyphColon = 0;
    ImageHandle glyphLetter[26] = {};
    ImageHandle slotSheet = 0;
    ImageHandle slotStopLamp = 0;
    ImageHandle gameUi = 0;
    ImageHandle titleBackground[4] = {};
    ImageHandle gameBackground[4] = {};
    ImageHandle playerShip = 0;
    ImageHandle levelUpLogo = 0;
    ImageHandle playerBullet[3] = {};
    ImageHandle enemySprite[3] = {};
    ImageHandle enemyBullet[3] = {};
    ImageHandle expPlusLogo = 0;
    ImageHandle moneyPlusLogo = 0;
    ImageHandle rewardDigit[10] = {};
    ImageHandle enemyHpBar = 0;
    ImageHandle bossSprite = 0;
    ImageHandle bossHpBar = 0;
    ImageHandle waveLogo = 0;
    ImageHandle waveDigit[10] = {};
    ImageHandle waveFinal = 0;
    ImageHandle explosionSmall[2] = {};
    ImageHandle explosionBig[6] = {};
    ImageHandle titleLogo = 0;
    ImageHandle bulletSlotCursor = 0;
    ImageHandle clearUi = 0;
    ImageHandle gameOverLogo = 0;

    SoundHandle buttonSound = 0;
    SoundHandle hitSound = 0;
    SoundHandle killSound = 0;
    SoundHandle playerShotSound = 0;
    SoundHandle bulletChangeSound = 0;
    SoundHandle levelUpSound = 0;
    SoundHandle hpLowSound = 0;
    SoundHandle waveChangeSound = 0;
    SoundHandle enemyShotSound = 0;
    SoundHandle teleportSound = 0;
    SoundHandle slotRotateSound = 0;
    SoundHandle slotStopSound = 0;
    SoundHandle slotWinSound = 0;
    SoundHandle titleMusic = 0;
    SoundHandle gameMusic = 0;
    SoundHandle clearMusic = 0;
    SoundHandle gameOverMusic = 0;
};

// ---------------------------------------------------------------------------
// Bitmap text and number displays

constexpr int kGlyphTableSize = 91;
constexpr ImageHandle kNoGlyph = -1;

struct GlyphTable {
    ImageHandle glyphs[kGlyphTableSize] = {};
};

constexpr const char* kStartPrompt = "PRESS SPACE TO START";
constexpr const char* kBackToTitlePrompt = "PRESS SPACE TO BACK TO TITLE";

struct NumberDisplay {
    std::int32_t x = 0;  // anchor
    std::int32_t y = 0;
    std::int32_t value = 0;  // scratch of the digit split
    std::int32_t digitCount = 1;
    std::int32_t digits[10] = {};  // most significant first
};

enum class Alignment { Left, Right };

struct HudDisplays {
    NumberDisplay moneyDisplay;
    NumberDisplay levelDisplay;
    NumberDisplay waveDisplay;
    NumberDisplay finalWaveDisplay;
    NumberDisplay killsDisplay;
    NumberDisplay damageDisplay;
    NumberDisplay scoreDisplay;
};

// ---------------------------------------------------------------------------
// Title backdrop: four layers scrolling left, two copies each

struct TitleBackdrop {
    int layerSpeed[4] = {1, 2, 3, 4};
    int layerX[4][2] = {{0, -960}, {0, -960}, {0, -960}, {0, -960}};
};

// ---------------------------------------------------------------------------
// Player ship

struct Vec2 {
    float x = 0.0f;
    float y = 0.0f;
};

constexpr float kPlayfieldLeft = 64.0f;
constexpr float kPlayfieldRight = 576.0f;
constexpr float kPlayfieldTop = 64.0f;
constexpr float kPlayfieldBottom = 896.0f;

struct PlayerShip {
    Vec2 position{320.0f, 640.0f};
    Vec2 teleportOrigin{320.0f, 640.0f};
    Vec2 velocity{};
    float maxSpeed = 8.0f;
    float acceleration = 1.0f;
    float deceleration = 0.5f;
    float teleportDistance = 64.0f;
    int inputX = 0;
    int inputY = 0;
    float width = 32.0f;
    float height = 32.0f;
    float radius = 16.0f;
    int teleportCooldown = 0;
    bool afterimageVisible = false;
    std::uint32_t afterimageBaseColour = 0x7fffff00;
    std::uint32_t afterimageColour = 0x7fffff00;
    Vec2 shake{};
    float shakeStrength = 32.0f;
};

// ---------------------------------------------------------------------------
// Player shots

enum class ShotKind : std::int32_t { Small = 0, Medium = 1, Large = 2 };

constexpr int kPlayerShotCount = 128;

struct PlayerShot {
    float x = 0.0f;
    float y = 0.0f;
    float speed = 12.0f;
    float width = 16.0f;
    float height = 16.0f;
    float radius = 8.0f;
    bool active = false;
    int damage = 1;
    int kind = 0;  // ShotKind it was fired as
};

struct PlayerShots {
    PlayerShot shots[kPlayerShotCount];
    int fireCooldown = 0;
    int selectedKind = 0;
};

// ---------------------------------------------------------------------------
// Bullet slot machine

constexpr int kReelCount = 3;
constexpr int kMaxSpinCredits = 15;

struct SlotReel {
    float stripX = 0.0f;
    float stripY[2] = {96.0f, -864.0f};
    float spinSpeed = 32.0f;
    int symbol = 0;
    bool spinning = false;
};

struct SlotMachine {
    SlotReel reels[kReelCount];
    bool idle = true;
    int spinCredits = 0;
    int firstStopTimer = 0;
    int nextStopTimer = 0;
    VoiceHandle slotRotateVoice = -1;
};

// ---------------------------------------------------------------------------
// Experience, level, money and hit points

struct PlayerStats {
    int hp = 20;
    int maxHp = 20;
    int exp = 0;
    int expToNext = 500;
    int level = 1;
    int money = 500;
    bool alive = true;
    bool invulnerable = false;
    bool hitFreeze = false;
    int hitTimer = 60;
    int levelUpTimer = 0;
    bool hpLowWarned = false;
    int deathFrame = 0;
    int kills = 0;
    int damageDealt = 0;
};

// The player's counters stop at the largest 32-bit value instead of wrapping.
constexpr std::int32_t kCounterMax = 2147483647;

inline std::int32_t saturated(std::int64_t value)
{
    return value > kCounterMax ? kCounterMax : static_cast<std::int32_t>(value);
}

// Adds a non-negative amount to a counter.
inline void addSaturating(std::int32_t& counter, std::int32_t amount)
{
    counter = saturated(static_cast<std::int64_t>(counter) + amount);
}

// 300 per kill, 100 per point of damage dealt, 10 per unit of money held,
// worked out in 64 bits, where it cannot overflow.
inline std::int64_t fullScore(const PlayerStats& stats)
{
    return 10LL * stats.money + 100LL * stats.damageDealt + 300LL * stats.kills;
}

// The score as the game shows it: stops at the largest 32-bit value, as the
// counters do.
inline std::int32_t score(const PlayerStats& stats)
{
    return saturated(fullScore(stats));
}

// ---------------------------------------------------------------------------
// Enemies, their shots and the wave script

enum class EnemyKind : std::int32_t { Normal = 0, Big = 1, Small = 2, Boss = 4 };
enum class FirePattern : std::int32_t { Straight = 0, Aimed = 1, Ring = 2, SpinningRing = 3 };

constexpr int kEnemySlotCount = 64;
constexpr int kEnemyShotCount = 128;
constexpr int kBossSlot = 4;
constexpr int kWaveTableCount = 17;
constexpr int kWaveTableLength = 64;
constexpr int kBossWave = 16;

struct WaveEntry {
    std::int32_t endOfWave = 0;
    EnemyKind kind = EnemyKind::Normal;
    FirePattern firePattern = FirePattern::Straight;
    std::int32_t multiplier = 0;
    std::int32_t holdsLine = 0;
    std::int32_t delayAfter = 0;
};

struct WaveScript {
    WaveEntry tables[kWaveTableCount][kWaveTableLength];
};

struct WaveState {
    int waveNumber = 0;
    std::int64_t waveIndex = 0;
    std::int64_t entryIndex = 0;
    int spawnDelay = 0;
    bool bannerVisible = false;
    int aliveCount = 0;
    bool bossStage = false;
    int randomSpawnTimer = 0;
};

// Kept small: every frame walks all 8,192 of them several times (moving,
// hitting the ship, drawing), so the bytes of a shot are what a frame costs.
// Fire pattern and picture are held in a byte each; the flags share a word.
struct EnemyShot {
    float x = 0.0f;
    float y = 0.0f;
    float speed = 8.0f;
    float width = 16.0f;
    float height = 16.0f;
    float angleDegrees = -90.0f;
    float angleRadians = 0.0f;  // -pi/2 at start-up
    float radius = 8.0f;
    int damage = 1;
    std::uint32_t colour = 0;
    std::int8_t firePattern = 0;   // the FirePattern it was fired with
    std::int8_t pictureIndex = 0;  // into enemyBullet
    bool active = false;
    bool wasActive = false;
};
static_assert(sizeof(EnemyShot) == 44, "a new field in EnemyShot makes every frame slower");

// The cosine and sine of a shot's angleRadians, kept while the angle stays
// the same; not part of the game's state. Always the angleCos and angleSin
// (maths/AngleMath.h) of radians, bit for bit, from the start (those of 0 are
// exact), so a kept turn
// is found by comparing the bits of the angle alone. Held beside the shots
// rather than in them, so that the walks that do not turn a shot do not carry
// them.
struct ShotTurn {
    float radians = 0.0f;
    float cos = 1.0f;
    float sin = 0.0f;
};

struct RewardPopup {
    int digitX = 0;
    int digitY = 0;
    int value = 0;
    int digitCount = 1;
    int digits[9] = {};
};

struct EnemySlot {
    float x = 0.0f;
    float y = 0.0f;
    float speed = 4.0f;
    EnemyShot shots[kEnemyShotCount];
    ShotTurn shotTurns[kEnemyShotCount];  // one for each of shots
    Vec2 shake{};
    float shakeStrength = 32.0f;
    RewardPopup expPopup{4, -34};
    RewardPopup moneyPopup{4, -50};
    float width = 32.0f;
    float height = 32.0f;
    float radius = 16.0f;
    int hp = 3;
    int maxHp = 3;
    int expReward = 0;
    int multiplier = 0;
    int moneyReward = 0;
    bool alive = false;
    bool flashing = false;
    int contactDamage = 0;
    int fireCooldown = 10;
    int flashTimer = 15;
    int explosionFrame = 0;
    EnemyKind kind = EnemyKind::Normal;
    bool holdsLine = false;
    FirePattern firePattern = FirePattern::Straight;
    int extraRings = 3;
    int ringIndex = 0;
    int ringShotCount = 0;
};

// ---------------------------------------------------------------------------
// Boss

enum class BossMode : std::int32_t { Volley = 0, Stream = 1 };

constexpr int kBossExplosionCount = 16;

struct BossExplosion {
    int x = 0;
    int y = 0;
    int timer = 0;
    bool active = false;
};

struct BossState {
    bool cutscene = false;
    int cutsceneTimer = 0;
    BossMode mode = BossMode::Volley;
    int phaseTimer = 0;
    int restTimer = 0;
    BossExplosion explosions[kBossExplosionCount];
};

// ---------------------------------------------------------------------------
// Game-scene backdrop: four layers scrolling down the playfield

struct GameBackdrop {
    int layerSpeed[4] = {2, 4, 6, 8};
    int layerY[4][2] = {{0, -960}, {0, -960}, {0, -960}, {0, -960}};
};

// ---------------------------------------------------------------------------

// Points at which a driver (the replay tool) may look at or adjust the
// state. The game itself runs with no hooks.
struct GameState;

struct GameHooks {
    virtual ~GameHooks() = default;
    virtual void afterNewGame(GameState&) {}
    virtual void afterBossStageStart(GameState&) {}
};

// 24 hours at 60 frames a second: the longest run a recording, a playback or
// the replay tool's --frames may ask for. The frame counter stops there and
// the game plays on.
constexpr int kLongestRunFrames = 5'184'000;

struct GameState {
    // Passes of the frame loop that ran (a pass that quits before reading the
    // keys does not count): the frame number of recordings and replays, at
    // most kLongestRunFrames.
    int frameCount = 0;
    SceneId scene = SceneId::Title;
    SceneId nextScene = SceneId::Title;
    ScreenFade fade;
    int blinkCounter = 0;
    VoiceHandle musicVoice = -1;
    VoiceHandle effectVoice = -1;
    KeySnapshot keys;

    AssetCatalogue assets;
    GlyphTable glyphTable;
    HudDisplays hud;
    TitleBackdrop titleBackdrop;

    PlayerShip ship;
    PlayerShots playerShots;
    SlotMachine slotMachine;
    PlayerStats stats;

    WaveState wave;
    WaveScript waveScript;
    EnemySlot enemySlots[kEnemySlotCount];
    BossState boss;

    GameBackdrop backdrop;

    float pi = 0.0f;  // kPi: 4 * atan(1), single precision
    Random random;    // seeded once at start-up; every random choice draws from it

    GameHooks* hooks = nullptr;
};

}  // namespace varkelo
