#pragma once

#include <cstdint>
#include <vector>

#include "platform/PadKeys.h"

typedef struct _SDL_GameController SDL_GameController;
union SDL_Event;

namespace varkelo {

// Every connected gamepad, through SDL's game controller layer and its
// mapping database, so that common pads have their buttons in the usual
// places. Pads may be plugged in and pulled out while the game runs.
class Gamepads {
public:
    Gamepads() = default;
    ~Gamepads();
    Gamepads(const Gamepads&) = delete;
    Gamepads& operator=(const Gamepads&) = delete;

    // Starts SDL's game controller layer and opens the pads already there.
    // Without it the game still runs on the keyboard alone.
    void start();
    void stop();
    // Opens a pad that was plugged in and closes one that was pulled out, and
    // notes a press of Start.
    void handleEvent(const SDL_Event& event);
    // All open pads together, as they are now; nowMs (SDL ticks) times how
    // long Back has been held.
    PadState sample(std::uint32_t nowMs);
    // True once after Start was pressed on any pad: the pad's pause button.
    // Taken from the messages, so it is seen in a paused frame as well.
    bool takePausePress();

    int count() const { return static_cast<int>(pads_.size()); }

private:
    void open(int deviceIndex);

    std::vector<SDL_GameController*> pads_;
    bool started_ = false;
    bool backDown_ = false;
    std::uint32_t backDownSince_ = 0;
    bool pausePressed_ = false;
};

}  // namespace varkelo
