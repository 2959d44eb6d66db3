#pragma once

namespace varkelo {

// The keyboard state byte that an SDL scancode sets: the PC set-1 scan code
// of the key, with the extended keys (right Ctrl, arrows, Home ...) at 0x80
// and above. 0 for a key the keyboard state has no byte for.
int setOneScanCode(int sdlScancode);

}  // namespace varkelo
