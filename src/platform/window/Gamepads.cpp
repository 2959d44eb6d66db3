/*
 * Keeps a list of open pads and merges them into one state. Events change the list and note
 * presses of Start, while sticks and buttons are read directly from SDL at each sample. Before
 * start() succeeds, events are ignored and a sample is neutral.
 */
#include "platform/window/Gamepads.h"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>

namespace varkelo {

Gamepads::~Gamepads()
{
    stop();
}

void Gamepads::start()
{
    if (started_) {
        return;
    }
    // On failure started_ stays false, so a later start() tries again.
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
        return;
    }
    started_ = true;
    // Pads plugged in before the start are announced as added too; opening
    // them here as well does no harm, a second open is ignored.
    for (int index = 0; index < SDL_NumJoysticks(); ++index) {
        open(index);
    }
}

void Gamepads::stop()
{
    // The pads are closed while the controller layer is still up; it is quit only if start() had
    // brought it up.
    for (SDL_GameController* pad : pads_) {
        SDL_GameControllerClose(pad);
    }
    pads_.clear();
    backDown_ = false;
    pausePressed_ = false;
    if (started_) {
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
        started_ = false;
    }
}

void Gamepads::open(int deviceIndex)
{
    if (!SDL_IsGameController(deviceIndex)) {
        return;
    }
    // A device index can shift as pads come and go, so an open pad is recognised by its instance
    // id, which stays the same while it is connected.
    const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(deviceIndex);
    for (SDL_GameController* pad : pads_) {
        if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad)) == id) {
            return;
        }
    }
    if (SDL_GameController* pad = SDL_GameControllerOpen(deviceIndex); pad != nullptr) {
        pads_.push_back(pad);
    }
}

void Gamepads::handleEvent(const SDL_Event& event)
{
    if (!started_) {
        return;
    }
    if (event.type == SDL_CONTROLLERDEVICEADDED) {
        open(event.cdevice.which);
    } else if (event.type == SDL_CONTROLLERDEVICEREMOVED) {
        // Here `which` is an instance id, whereas in the added event it is a device index.
        const auto gone = std::find_if(pads_.begin(), pads_.end(), [&](SDL_GameController* pad) {
            return SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad)) ==
                   event.cdevice.which;
        });
        if (gone != pads_.end()) {
            SDL_GameControllerClose(*gone);
            pads_.erase(gone);
        }
    } else if (event.type == SDL_CONTROLLERBUTTONDOWN &&
               event.cbutton.button == SDL_CONTROLLER_BUTTON_START) {
        pausePressed_ = true;
    }
}

PadState Gamepads::sample(std::uint32_t nowMs)
{
    PadState state;
    bool back = false;
    // Of several pads, the stick pushed furthest on each axis steers.
    const auto furthest = [](int held, int other) {
        // Compares by size and keeps the sign: -12000 held against 9000 stays -12000. On a tie the
        // earlier pad wins.
        return std::abs(other) > std::abs(held) ? other : held;
    };
    for (SDL_GameController* pad : pads_) {
        const auto down = [pad](SDL_GameControllerButton button) {
            return SDL_GameControllerGetButton(pad, button) != 0;
        };
        state.stickX =
            furthest(state.stickX, SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_LEFTX));
        state.stickY =
            furthest(state.stickY, SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_LEFTY));
        state.dpadUp |= down(SDL_CONTROLLER_BUTTON_DPAD_UP);
        state.dpadDown |= down(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
        state.dpadLeft |= down(SDL_CONTROLLER_BUTTON_DPAD_LEFT);
        state.dpadRight |= down(SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
        state.a |= down(SDL_CONTROLLER_BUTTON_A);
        state.b |= down(SDL_CONTROLLER_BUTTON_B);
        state.x |= down(SDL_CONTROLLER_BUTTON_X);
        state.y |= down(SDL_CONTROLLER_BUTTON_Y);
        state.leftShoulder |= down(SDL_CONTROLLER_BUTTON_LEFTSHOULDER);
        state.rightShoulder |= down(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER);
        back |= down(SDL_CONTROLLER_BUTTON_BACK);
    }

    // The time is taken only when Back goes from up to down on the pads together. Down first at
    // 1000 ms, it gives 0 then and 500 at 1500 ms. The unsigned difference stays right when the
    // tick counter wraps.
    if (back && !backDown_) {
        backDownSince_ = nowMs;
    }
    backDown_ = back;
    state.backHeldMs = back ? nowMs - backDownSince_ : 0;
    return state;
}

bool Gamepads::takePausePress()
{
    // Reading clears the flag, so several presses between two calls count as one.
    const bool pressed = pausePressed_;
    pausePressed_ = false;
    return pressed;
}

}  // namespace varkelo
