#pragma once

#include <cstdint>

#include "core/GameState.h"

namespace varkelo {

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
