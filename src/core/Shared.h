#pragma once

#include <cstdint>
#include <cstring>

#include "core/GameState.h"

namespace varkelo {

// The bits of a float, to tell two floats apart exactly (0 from -0, and a
// NaN from itself).
inline std::uint32_t bitsOf(float value)
{
    std::uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// Colour 0xRRGGBBAA that draws a picture as it is.
constexpr std::uint32_t kWhite = 0xffffffff;

// The side panel's bars (hit points, experience) are this long when full.
constexpr int kSidePanelBarLength = 200;

// The length in pixels of a bar `full` pixels long when it shows `part` of
// `whole`, cut to whole pixels.
inline int barLength(int part, int whole, int full)
{
    return static_cast<int>(static_cast<float>(part) / static_cast<float>(whole) *
                            static_cast<float>(full));
}

// A hit-point bar is red at a quarter of its full length or less.
inline bool isHpBarRed(int length, int full)
{
    return length <= full / 4;
}

// Every hit-point bar (the ship's, an enemy's, the boss's) is green above
// half its full length, yellow above a quarter, red below.
inline std::uint32_t hpBarColour(int length, int full)
{
    if (length > full / 2) {
        return 0x40ff40ff;
    }
    return isHpBarRed(length, full) ? 0xff4040ff : 0xffff40ff;
}

// (1 - t) * a + t * b, single precision.
inline float lerp(float t, float a, float b)
{
    return (1.0f - t) * a + t * b;
}

// part / whole * scale, single precision; used for volumes.
inline float scaledFraction(float scale, int whole, int part)
{
    return static_cast<float>(part) / static_cast<float>(whole) * scale;
}

// The overlay colour 0xRRGGBBAA for a fade with `remaining` of `total` frames
// left: fully transparent at remaining == total, opaque at 0.
inline std::uint32_t fadeColour(int rgb, int total, int remaining)
{
    const float fraction = static_cast<float>(total - remaining) / static_cast<float>(total);
    const auto alpha = static_cast<std::int32_t>(fraction * 255.0f);
    return static_cast<std::uint32_t>((rgb << 8) + alpha);
}

// A key is triggered when it is down now and was up in the previous frame.
inline bool isTriggered(const KeySnapshot& keys, int code)
{
    return keys.current[code] != 0 && keys.previous[code] == 0;
}

inline bool isDown(const KeySnapshot& keys, int code)
{
    return keys.current[code] != 0;
}

// Plays a one-shot effect; its voice becomes the effect voice that the fade
// turns down.
inline void playEffect(GameState& g, Platform& platform, SoundHandle sound, float volume = 1.0f)
{
    g.effectVoice = platform.playSound(sound, false, volume);
}

// Starts looping music at full volume as the current music voice.
inline void playMusic(GameState& g, Platform& platform, SoundHandle music)
{
    g.musicVoice = platform.playSound(music, true, 1.0f);
}

}  // namespace varkelo
