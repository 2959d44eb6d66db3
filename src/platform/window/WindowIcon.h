#pragma once

struct SDL_Window;

namespace varkelo {

// Where the window's icon is looked for, from the folder that holds
// Resources/: beside it in a build, or in the desktop's icon folder of an
// installed game.
inline constexpr const char* kWindowIconPaths[] = {
    "./icons/hicolor/64x64/apps/varkelo.png",
    "../icons/hicolor/64x64/apps/varkelo.png",
};

// Gives the window the game's icon when one of those files is there; the
// window keeps the desktop's default icon otherwise.
void setWindowIcon(SDL_Window* window);

}  // namespace varkelo
