#pragma once

#include <cstdint>

namespace varkelo {

using ImageHandle = int;
using SoundHandle = int;
using VoiceHandle = int;

// Number of bytes in the keyboard state, indexed by PC set-1 scan code.
constexpr int kKeyCount = 256;

// What the player did to the window since the last pumpMessages, besides
// asking to quit. The frame loop pauses and resumes the game by these.
struct WindowRequests {
    bool togglePause = false;  // a pause key was pressed (P, Pause, a pad's Start)
    bool background = false;   // the window lost the focus or was minimised
};

// Everything the game asks of the machine: the window, the frame, drawing,
// sound voices and the keyboard. The game logic knows nothing else.
//
// Positions are pixels of the 960 x 960 client area, origin top left, y down.
// Positions and sizes are passed as floats and truncated toward zero by the
// backend. Colours are 0xRRGGBBAA; the RGB part is sRGB and multiplies the
// picture, A is its alpha. Angles are radians, clockwise about the top-left
// corner.
class Platform {
public:
    virtual ~Platform() = default;

    // The game's window for a picture width x height; the window backend's
    // picture is square, the width on a side (the trace names both).
    virtual void openWindow(const char* title, int width, int height) = 0;
    // Handles pending window messages; true when one of them asks to quit.
    virtual bool pumpMessages() = 0;
    // Samples the keyboard and clears the picture to the start colour.
    virtual void startFrame() = 0;
    // Copies the keyboard state sampled by the last startFrame.
    virtual void readKeys(std::uint8_t keys[kKeyCount]) = 0;
    // Presents the picture and holds the frame rate at 60 per second.
    virtual void finishFrame() = 0;

    // Reports, once, what pumpMessages has seen since the last call.
    virtual WindowRequests takeWindowRequests() = 0;
    // Starts a frame of the paused game in place of startFrame: the picture
    // begins as the last game frame's, dimmed, and what is drawn up to
    // finishFrame goes on top. The keys are sampled as they are; keys still
    // down when the next game frame starts read as up in game frames until
    // they have been released.
    virtual void startPausedFrame() = 0;
    // Halts every voice where it is, or lets them all go on again; a voice
    // paused on its own stays paused. Handles and isVoicePlaying are as if
    // nothing had happened.
    virtual void holdSound(bool held) = 0;
    virtual void closeWindow() = 0;

    // Loading a missing or unreadable file reports it and ends the program
    // with exit code 1; these never return a failure.
    virtual ImageHandle loadImage(const char* path) = 0;
    virtual SoundHandle loadSound(const char* path) = 0;

    virtual void drawImage(float x, float y, ImageHandle image, float scaleX, float scaleY,
                           float angle, std::uint32_t colour) = 0;
    virtual void fillBox(float x, float y, float w, float h, float angle, std::uint32_t colour,
                         int fillMode) = 0;

    // A new voice, started at once. Handles rise and are never reused; a
    // handle that names no voice is ignored by the voice operations below.
    virtual VoiceHandle playSound(SoundHandle sound, bool loop, float volume) = 0;
    virtual void stopVoice(VoiceHandle voice) = 0;
    virtual void pauseVoice(VoiceHandle voice) = 0;
    virtual void resumeVoice(VoiceHandle voice) = 0;
    // Linear amplitude factor; negative counts as 0.
    virtual void setVoiceVolume(VoiceHandle voice, float volume) = 0;
    // True from playSound until the voice ends or is stopped, paused or not.
    virtual bool isVoicePlaying(VoiceHandle voice) = 0;
};

}  // namespace varkelo
