#pragma once

#include <string>

namespace assetgen {

// The sizes of the game's icon, in pixels, as desktops look them up and as
// the web page's manifest offers them to phones (192 and 512).
constexpr int kIconSizes[] = {16, 32, 48, 64, 128, 192, 256, 512};

// Writes the game's icon, the player's ship on a night-sky tile, at every size
// to ICONDIR/hicolor/NxN/apps/varkelo.png.
void generateIcons(const std::string& iconFolder);

}  // namespace assetgen
