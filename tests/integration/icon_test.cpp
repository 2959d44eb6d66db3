/*
 * Compares the built icon files with what the game shows: clear corners and a solid middle at each
 * size, and the player's sprite pixel for pixel at two of them. Both tests decode through load()
 * and read colours through pixel().
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "platform/picture/PictureFile.h"

namespace varkelo {
namespace {

// A failed decode marks the test as failed but does not stop it, so check the size before reading
// pixels.
DecodedPicture load(const std::string& path)
{
    DecodedPicture picture;
    std::string error;
    EXPECT_TRUE(decodePicture(path.c_str(), picture, error)) << path << ": " << error;
    return picture;
}

std::string iconPath(int size)
{
    const std::string name = std::to_string(size) + "x" + std::to_string(size);
    return std::string(VARKELO_BIN_DIR) + "/icons/hicolor/" + name + "/apps/varkelo.png";
}

// Packs a pixel as 0xRRGGBBAA, so & 0xFF gives its alpha. Nothing checks x and y; they must lie
// inside the picture. At width 32, pixel (1, 2) starts at byte (2 * 32 + 1) * 4 = 260.
std::uint32_t pixel(const DecodedPicture& p, int x, int y)
{
    const std::size_t at = (static_cast<std::size_t>(y) * p.width + x) * 4;
    return (std::uint32_t{p.rgba[at]} << 24) | (std::uint32_t{p.rgba[at + 1]} << 16) |
           (std::uint32_t{p.rgba[at + 2]} << 8) | p.rgba[at + 3];
}

TEST(GameIcon, EverySizeIsARoundedTileWithSomethingInTheMiddle)
{
    for (const int size : {16, 32, 48, 64, 128, 256}) {
        const DecodedPicture icon = load(iconPath(size));
        ASSERT_EQ(icon.width, size);
        ASSERT_EQ(icon.height, size);
        for (const auto& [x, y] :
             {std::pair{0, 0}, {size - 1, 0}, {0, size - 1}, {size - 1, size - 1}}) {
            EXPECT_EQ(pixel(icon, x, y) & 0xFF, 0u) << size << ": corner " << x << "," << y;
        }
        EXPECT_EQ(pixel(icon, size / 2, size / 2) & 0xFF, 0xFFu) << size;
    }
}

// The ship in the icon is the player's sprite of the game: the same at 32 x 32,
// six times as large in the middle of the 256 x 256 one.
TEST(GameIcon, ShowsThePlayersShip)
{
    const DecodedPicture ship =
        load(std::string(VARKELO_BIN_DIR) + "/Resources/Images/Game/Player/player.png");
    ASSERT_EQ(ship.width, 32);
    struct Placement {
        int size;
        int scale;
        int offset;
    };
    // Six times 32 is 192, which leaves 64 of the 256 pixels, so 32 on each side.
    for (const Placement& p : {Placement{32, 1, 0}, Placement{256, 6, 32}}) {
        const DecodedPicture icon = load(iconPath(p.size));
        int shipPixels = 0;
        for (int y = 0; y < ship.height; ++y) {
            for (int x = 0; x < ship.width; ++x) {
                const std::uint32_t want = pixel(ship, x, y);
                // Only fully opaque sprite pixels can match exactly; through the others the tile
                // may show.
                if ((want & 0xFF) != 0xFF) {
                    continue;
                }
                ++shipPixels;
                for (int dy = 0; dy < p.scale; ++dy) {
                    for (int dx = 0; dx < p.scale; ++dx) {
                        // At scale 6 and offset 32, sprite column 3 covers icon columns 50 to 55.
                        const int ix = p.offset + x * p.scale + dx;
                        const int iy = p.offset + y * p.scale + dy;
                        ASSERT_EQ(pixel(icon, ix, iy), want) << p.size << " at " << ix << "," << iy;
                    }
                }
            }
        }
        // Without this, a sprite with no opaque pixels would pass with nothing compared.
        EXPECT_GT(shipPixels, 100);
    }
}

}  // namespace
}  // namespace varkelo
