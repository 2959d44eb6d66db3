#include "Icon.h"

#include <algorithm>
#include <cmath>

#include "Art.h"

namespace assetgen {

namespace {

// A square tile with rounded corners, dark blue at the top to a deeper blue
// at the bottom, with a thin lighter rim.
Canvas tile(int size)
{
    Canvas c(size, size);
    const double radius = size / 6.0;
    const auto inside = [&](double x, double y, double inset) {
        const double lo = radius + inset;
        const double hi = size - radius - inset;
        const double dx = x < lo ? lo - x : (x > hi ? x - hi : 0.0);
        const double dy = y < lo ? lo - y : (y > hi ? y - hi : 0.0);
        return x >= inset && y >= inset && x <= size - inset && y <= size - inset &&
               dx * dx + dy * dy <= radius * radius;
    };
    const double rim = std::max(1.0, size / 32.0);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const double px = x + 0.5;
            const double py = y + 0.5;
            if (!inside(px, py, 0.0)) {
                continue;
            }
            const double t = py / size;
            Colour colour{static_cast<std::uint8_t>(std::lround(22 - 12 * t)),
                          static_cast<std::uint8_t>(std::lround(34 - 16 * t)),
                          static_cast<std::uint8_t>(std::lround(78 - 30 * t)), 255};
            if (!inside(px, py, rim)) {
                colour = Colour{70, 96, 168, 255};
            }
            c.set(x, y, colour);
        }
    }
    return c;
}

Canvas icon(int size)
{
    const Canvas ship = playerShip();
    // Small icons are all ship; larger ones leave some of the tile around it.
    const int fit = size <= 2 * ship.width() ? size : size * 4 / 5;
    const int factor = std::max(1, fit / std::max(ship.width(), ship.height()));
    const Canvas big = ship.scaled(factor);
    Canvas c = tile(size);
    c.paste(big, (size - big.width()) / 2, (size - big.height()) / 2);
    return c;
}

}  // namespace

void generateIcons(const std::string& iconFolder)
{
    for (const int size : kIconSizes) {
        const std::string name = std::to_string(size) + "x" + std::to_string(size);
        writePng(iconFolder + "/hicolor/" + name + "/apps/varkelo.png", icon(size));
    }
}

}  // namespace assetgen
