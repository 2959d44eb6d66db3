// The generated pictures as the game's image loader reads them: the see-through
// parts the game draws into, the clear areas its numbers go on, seamless
// backdrops and the pixel-art rules every picture follows.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/picture/PictureFile.h"

namespace {

namespace fs = std::filesystem;

struct Pixel {
    std::uint8_t r, g, b, a;
    int luma() const { return (r * 3 + g * 6 + b) / 10; }
    bool operator==(const Pixel&) const = default;
};

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<Pixel> pixels;

    const Pixel& at(int x, int y) const { return pixels[static_cast<std::size_t>(y * width + x)]; }
};

struct Rect {
    int x0, y0, x1, y1;  // x1, y1 exclusive
    bool contains(int x, int y) const { return x >= x0 && x < x1 && y >= y0 && y < y1; }
};

fs::path images()
{
    return fs::path(VARKELO_BIN_DIR) / "Resources" / "Images";
}

Picture load(const std::string& relative)
{
    Picture p;
    varkelo::DecodedPicture decoded;
    std::string error;
    if (!varkelo::decodePicture((images() / relative).string().c_str(), decoded, error)) {
        ADD_FAILURE() << relative << ": " << error;
        return p;
    }
    p.width = decoded.width;
    p.height = decoded.height;
    for (std::size_t at = 0; at + 3 < decoded.rgba.size(); at += 4) {
        p.pixels.push_back(
            {decoded.rgba[at], decoded.rgba[at + 1], decoded.rgba[at + 2], decoded.rgba[at + 3]});
    }
    return p;
}

std::vector<std::string> allPictures()
{
    std::vector<std::string> list;
    for (const auto& entry : fs::recursive_directory_iterator(images())) {
        if (entry.is_regular_file() && entry.path().extension() == ".png") {
            list.push_back(fs::relative(entry.path(), images()).generic_string());
        }
    }
    std::sort(list.begin(), list.end());
    return list;
}

// How many different colours a rectangle holds.
std::size_t colourCount(const Picture& p, Rect r)
{
    std::set<std::uint32_t> seen;
    for (int y = r.y0; y < r.y1; ++y) {
        for (int x = r.x0; x < r.x1; ++x) {
            const Pixel& c = p.at(x, y);
            seen.insert((std::uint32_t{c.r} << 24) | (c.g << 16) | (c.b << 8) | c.a);
        }
    }
    return seen.size();
}

int brightest(const Picture& p, Rect r)
{
    int most = 0;
    for (int y = r.y0; y < r.y1; ++y) {
        for (int x = r.x0; x < r.x1; ++x) {
            if (p.at(x, y).a != 0) {
                most = std::max(most, p.at(x, y).luma());
            }
        }
    }
    return most;
}

Rect visible(const Picture& p)
{
    Rect b{p.width, p.height, 0, 0};
    for (int y = 0; y < p.height; ++y) {
        for (int x = 0; x < p.width; ++x) {
            if (p.at(x, y).a != 0) {
                b = {std::min(b.x0, x), std::min(b.y0, y), std::max(b.x1, x + 1),
                     std::max(b.y1, y + 1)};
            }
        }
    }
    return b;
}

class GeneratedPictures : public ::testing::Test {};

TEST_F(GeneratedPictures, SidePanelIsOpenExactlyOverThePlayfieldAndTheReels)
{
    const Picture ui = load("Game/gameUI.png");
    ASSERT_EQ(ui.width, 960);
    const Rect playfield{64, 64, 576, 896};
    const Rect reels{672, 96, 864, 192};
    int wrong = 0;
    for (int y = 0; y < ui.height; ++y) {
        for (int x = 0; x < ui.width; ++x) {
            const int alpha = ui.at(x, y).a;
            const bool separator =
                reels.contains(x, y) && (std::abs(x - 736) <= 2 || std::abs(x - 800) <= 2);
            if (playfield.contains(x, y) || (reels.contains(x, y) && !separator)) {
                wrong += alpha != 0;
            } else if (!separator) {
                wrong += alpha != 255;
            }
        }
    }
    EXPECT_EQ(wrong, 0);
}

TEST_F(GeneratedPictures, SidePanelKeepsTheNumberAreasClear)
{
    const Picture ui = load("Game/gameUI.png");
    // Where the game draws its counters, the panel shows one plain colour, so no
    // label or frame runs into the digits.
    const struct {
        const char* what;
        Rect area;
    } areas[] = {
        {"money (6 digits ending at 880)", {784, 288, 880, 320}},
        {"level (3 digits from 704)", {704, 480, 752, 512}},
        {"wave (2 digits ending at 768)", {736, 652, 768, 684}},
        {"final wave (2 digits from 784)", {784, 652, 816, 684}},
        {"kills (6 digits ending at 896)", {800, 768, 896, 800}},
        {"damage (6 digits ending at 896)", {800, 816, 896, 848}},
        {"score (8 digits ending at 896)", {768, 864, 896, 896}},
    };
    for (const auto& a : areas) {
        EXPECT_EQ(colourCount(ui, a.area), 1u) << a.what;
    }
    // The slash between the wave and its total is part of the panel, in light ink.
    EXPECT_GT(brightest(ui, {768, 652, 784, 684}), 180);
    // Labels stand left of the numbers.
    for (int row : {288, 480, 652, 768, 816, 864}) {
        EXPECT_GT(brightest(ui, {592, row, 700, row + 32}), 150) << "label at y " << row;
    }
    // The bar troughs stay dark so the translucent experience bar shows, and the
    // three shot-kind boxes are framed.
    for (int y : {532, 580}) {
        EXPECT_LT(brightest(ui, {692, y, 892, y + 24}), 80) << "bar at y " << y;
        EXPECT_GT(brightest(ui, {688, y - 4, 896, y}), brightest(ui, {692, y, 892, y + 24}));
    }
}

TEST_F(GeneratedPictures, BarFramesAreOpenWhereTheGameFillsThem)
{
    const Picture hp = load("Game/Enemy/hpBar.png");
    const Picture boss = load("Game/Enemy/bossHPBar.png");
    const struct {
        const Picture* picture;
        Rect inside;
    } bars[] = {{&hp, {2, 2, 34, 6}}, {&boss, {16, 16, 496, 48}}};
    for (const auto& bar : bars) {
        const Picture& p = *bar.picture;
        int inside = 0;
        int frame = 0;
        int frameTotal = 0;
        for (int y = 0; y < p.height; ++y) {
            for (int x = 0; x < p.width; ++x) {
                if (bar.inside.contains(x, y)) {
                    inside += p.at(x, y).a != 0;
                } else {
                    frame += p.at(x, y).a == 255;
                    ++frameTotal;
                }
            }
        }
        EXPECT_EQ(inside, 0) << p.width << " x " << p.height;
        EXPECT_GT(frame * 10, frameTotal * 8) << p.width << " x " << p.height << " frame";
    }
    const Picture cursor = load("Game/bulletSlotCousor.png");
    EXPECT_EQ(cursor.at(20, 20).a, 0);
    for (int i = 0; i < 40; ++i) {
        EXPECT_EQ(cursor.at(i, 0).a, 255);
        EXPECT_EQ(cursor.at(0, i).a, 255);
        EXPECT_EQ(cursor.at(i, 39).a, 255);
        EXPECT_EQ(cursor.at(39, i).a, 255);
    }
}

TEST_F(GeneratedPictures, ClearScreenLeavesRoomForTheNumbersAndThePrompt)
{
    const Picture clear = load("Clear/ui.png");
    ASSERT_EQ(clear.width, 960);
    for (const Pixel& p : clear.pixels) {
        ASSERT_EQ(p.a, 255);
    }
    for (int row : {464, 512, 560}) {
        // Up to ten digits ending at 592 fall on one plain colour...
        EXPECT_EQ(colourCount(clear, {432, row, 592, row + 32}), 1u) << "row " << row;
        // ...with a label to their left.
        EXPECT_GT(brightest(clear, {200, row, 432, row + 32}), 150) << "row " << row;
    }
    // Nothing bright where the prompt blinks.
    EXPECT_LT(brightest(clear, {240, 656, 720, 688}), 100);
    // A heading above the results.
    EXPECT_GT(brightest(clear, {100, 150, 860, 400}), 200);
}

TEST_F(GeneratedPictures, WaveDigitsAreCentredAndNarrowEnoughToSitSideBySide)
{
    for (int d = 0; d < 10; ++d) {
        const Picture p = load("Game/Wave/" + std::to_string(d) + ".png");
        const Rect ink = visible(p);
        EXPECT_LE(ink.x1 - ink.x0, 104) << d;
        EXPECT_LE(std::abs(ink.x0 - (p.width - ink.x1)), 2) << d << " is off centre";
    }
}

TEST_F(GeneratedPictures, BackdropsRepeatWithoutASeam)
{
    for (const char* folder : {"Title/Background/", "Game/Background/"}) {
        const bool horizontal = std::string(folder) == "Title/Background/";
        for (int layer = 0; layer < 4; ++layer) {
            const std::string name =
                std::string(folder) + "background" + std::to_string(layer) + ".png";
            const Picture p = load(name);
            const int lines = horizontal ? p.width : p.height;
            const int length = horizontal ? p.height : p.width;
            auto at = [&](int line, int i) -> const Pixel& {
                return horizontal ? p.at(line, i) : p.at(i, line);
            };
            // Seen through a blur of 8 lines by 16 pixels (which hides the dither),
            // the change across the repeating edge is no bigger than the biggest
            // change across any other line of the picture.
            auto band = [&](int first, int i0) {
                long sum = 0;
                for (int line = first; line < first + 8; ++line) {
                    for (int i = i0; i < i0 + 16; ++i) {
                        const Pixel& px = at((line + lines) % lines, i);
                        sum += (px.r + px.g + px.b) * px.a / 255;
                    }
                }
                return sum / 128;
            };
            auto step = [&](int edge) {
                long sum = 0;
                for (int i = 0; i + 16 <= length; i += 16) {
                    sum += std::abs(band(edge - 8, i) - band(edge, i));
                }
                return sum;
            };
            long biggest = 0;
            for (int edge = 2; edge < lines; edge += 2) {
                biggest = std::max(biggest, step(edge));
            }
            EXPECT_LE(step(0), biggest) << name;
            int clear = 0;
            for (const Pixel& px : p.pixels) {
                clear += px.a == 0;
            }
            if (layer == 0) {
                EXPECT_EQ(clear, 0) << name << " must be opaque";
            } else {
                EXPECT_GT(clear * 4, static_cast<int>(p.pixels.size()))
                    << name << " covers too much";
            }
        }
    }
}

TEST_F(GeneratedPictures, EveryPictureIsPixelArtFromOnePalette)
{
    std::set<std::uint32_t> colours;
    for (const std::string& name : allPictures()) {
        const Picture p = load(name);
        int broken = 0;
        for (int y = 0; y < p.height; y += 2) {
            for (int x = 0; x < p.width; x += 2) {
                const Pixel& c = p.at(x, y);
                broken += !(p.at(x + 1, y) == c && p.at(x, y + 1) == c && p.at(x + 1, y + 1) == c);
                if (c.a != 0) {
                    colours.insert((std::uint32_t{c.r} << 16) | (c.g << 8) | c.b);
                }
            }
        }
        // The reward digits' outline is one screen pixel wide (their cells
        // leave no room for more); their glyphs are 2 x 2 blocks inside it.
        if (name.rfind("Game/GetLogo/Fonts/", 0) != 0) {
            EXPECT_EQ(broken, 0) << name << " has art pixels that are not 2 x 2 blocks";
        }
    }
    EXPECT_LE(colours.size(), 36u);
}

TEST_F(GeneratedPictures, FontGlyphsAreDistinctAndZeroIsNotEight)
{
    std::vector<std::string> names;
    for (int d = 0; d < 10; ++d) {
        names.push_back("Common/Fonts/8x16/Number/" + std::to_string(d) + ".png");
    }
    names.push_back("Common/Fonts/8x16/Symbol/colon.png");
    for (char l = 'A'; l <= 'Z'; ++l) {
        names.push_back(std::string("Common/Fonts/8x16/Uppercase/") + l + ".png");
    }
    std::vector<Picture> glyphs;
    for (const std::string& n : names) {
        glyphs.push_back(load(n));
        EXPECT_GT(brightest(glyphs.back(), {0, 0, 16, 32}), 200) << n << " has no light ink";
    }
    auto inkDifference = [](const Picture& a, const Picture& b) {
        int differing = 0;
        for (std::size_t i = 0; i < a.pixels.size(); ++i) {
            differing += (a.pixels[i].luma() > 128) != (b.pixels[i].luma() > 128);
        }
        return differing / 4;  // in art pixels
    };
    for (std::size_t i = 0; i < glyphs.size(); ++i) {
        for (std::size_t j = i + 1; j < glyphs.size(); ++j) {
            EXPECT_GE(inkDifference(glyphs[i], glyphs[j]), 2) << names[i] << " and " << names[j];
        }
    }
    const Picture& zero = glyphs[0];
    const Picture& eight = glyphs[8];
    const Picture& letterO = glyphs[11 + ('O' - 'A')];
    EXPECT_GE(inkDifference(zero, eight), 8);
    EXPECT_GE(inkDifference(zero, letterO), 4);
}

TEST_F(GeneratedPictures, EnemyBulletsAreLightWithABrightCore)
{
    for (const char* name : {"Game/Enemy/bulletNormal.png", "Game/Enemy/bulletBig.png",
                             "Game/Enemy/bulletSmall.png"}) {
        const Picture p = load(name);
        const Pixel& centre = p.at(p.width / 2, p.height / 2);
        EXPECT_EQ(centre.luma(), 255) << name;
        int rimLuma = 255;
        for (const Pixel& px : p.pixels) {
            if (px.a != 0) {
                // Greys with no colour of their own, so the tint is all that shows.
                EXPECT_TRUE(px.r <= px.g && px.g <= px.b && px.b - px.r <= 40)
                    << name << " is not grey";
                rimLuma = std::min(rimLuma, px.luma());
            }
        }
        EXPECT_LT(rimLuma, 240) << name << " has no softer rim";
    }
}

TEST_F(GeneratedPictures, FinalBannerHoldsTheOneWordFinal)
{
    // It stands under the "WAVE" logo, so a second "WAVE" in it would read
    // WAVE FINAL WAVE: five letters, each a run of inked columns.
    const Picture p = load("Game/Wave/final.png");
    int letters = 0;
    bool inLetter = false;
    for (int x = 0; x < p.width; ++x) {
        bool ink = false;
        for (int y = 0; y < p.height && !ink; ++y) {
            ink = p.at(x, y).a != 0;
        }
        letters += ink && !inLetter;
        inLetter = ink;
    }
    EXPECT_EQ(letters, 5);
    // Large enough to carry the banner where a wave's number would stand.
    EXPECT_GE(visible(p).y1 - visible(p).y0, 96);
}

TEST_F(GeneratedPictures, BarSymbolKeepsItsLettersInsideItsPlate)
{
    // Symbol 8's cell of the reel strip: the gold rim round the plate runs
    // unbroken, and the light letters sit inside it.
    const Picture strip = load("Game/Slot/slot.png");
    const Pixel gold{214, 150, 36, 255};
    const int top = 8 * 96;
    Rect rim{strip.width, strip.height, 0, 0};
    for (int y = top; y < top + 96; ++y) {
        for (int x = 0; x < strip.width; ++x) {
            if (strip.at(x, y) == gold) {
                rim = {std::min(rim.x0, x), std::min(rim.y0, y), std::max(rim.x1, x + 1),
                       std::max(rim.y1, y + 1)};
            }
        }
    }
    ASSERT_LT(rim.x0, rim.x1) << "no gold rim";
    int broken = 0;
    for (int x = rim.x0; x < rim.x1; ++x) {
        broken += !(strip.at(x, rim.y0) == gold) + !(strip.at(x, rim.y1 - 1) == gold);
    }
    for (int y = rim.y0; y < rim.y1; ++y) {
        broken += !(strip.at(rim.x0, y) == gold) + !(strip.at(rim.x1 - 1, y) == gold);
    }
    EXPECT_EQ(broken, 0) << "the letters run over the rim";
    EXPECT_GT(brightest(strip, {rim.x0 + 2, rim.y0 + 2, rim.x1 - 2, rim.y1 - 2}), 200);
}

TEST_F(GeneratedPictures, BossBarCaptionShowsAboveTheFillAndUnderNoFrame)
{
    // The bar is drawn at (64, 64), the game fills it from y 16 down, and the
    // side panel is drawn over everything afterwards.
    const Picture bar = load("Game/Enemy/bossHPBar.png");
    const Picture ui = load("Game/gameUI.png");
    Rect caption{bar.width, bar.height, 0, 0};
    int ink = 0;
    int covered = 0;
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < bar.width; ++x) {
            if (bar.at(x, y).a != 0 && bar.at(x, y).luma() > 200) {
                ++ink;
                covered += ui.at(64 + x, 64 + y).a != 0;
                caption = {std::min(caption.x0, x), std::min(caption.y0, y),
                           std::max(caption.x1, x + 1), std::max(caption.y1, y + 1)};
            }
        }
    }
    EXPECT_GT(ink, 100) << "no light caption in the band above the fill";
    EXPECT_EQ(covered, 0);
    // Light letters on a dark plate.
    int paleGround = 0;
    for (int y = caption.y0; y < caption.y1; ++y) {
        for (int x = caption.x0; x < caption.x1; ++x) {
            const int luma = bar.at(x, y).luma();
            paleGround += luma <= 200 && luma > 80;
        }
    }
    EXPECT_EQ(paleGround, 0);
}

TEST_F(GeneratedPictures, PlayerShotsAreWarmAndUnlikeEveryTintedEnemyShot)
{
    auto average = [](const Picture& p) {
        double sum[3] = {0, 0, 0};
        int n = 0;
        for (const Pixel& px : p.pixels) {
            if (px.a != 0) {
                sum[0] += px.r;
                sum[1] += px.g;
                sum[2] += px.b;
                ++n;
            }
        }
        return std::vector<double>{sum[0] / n, sum[1] / n, sum[2] / n};
    };
    // The colours the game multiplies the enemies' shots by, one per pattern.
    const std::uint32_t tints[] = {0xff8080, 0xff80ff, 0x80ff80, 0x80ffff};
    for (const char* name : {"Game/Player/bullet_8x8.png", "Game/Player/bullet_12x12.png",
                             "Game/Player/bullet_16x16.png"}) {
        const Picture shot = load(name);
        for (const Pixel& px : shot.pixels) {
            if (px.a != 0) {
                ASSERT_TRUE(px.r >= px.g && px.g >= px.b) << name << " has a cool pixel";
            }
        }
        const std::vector<double> own = average(shot);
        for (const char* enemy : {"Game/Enemy/bulletNormal.png", "Game/Enemy/bulletBig.png",
                                  "Game/Enemy/bulletSmall.png"}) {
            const std::vector<double> grey = average(load(enemy));
            for (std::uint32_t tint : tints) {
                double d2 = 0.0;
                for (int c = 0; c < 3; ++c) {
                    const double t = static_cast<double>((tint >> (16 - 8 * c)) & 0xff) / 255.0;
                    d2 += (own[c] - grey[c] * t) * (own[c] - grey[c] * t);
                }
                EXPECT_GT(std::sqrt(d2), 80.0)
                    << name << " looks like " << enemy << " tinted " << std::hex << tint;
            }
        }
    }
}

TEST_F(GeneratedPictures, ShipsKeepTheirLightAndShadeUnderTheRedHitFlash)
{
    // The hit flash (and the player's own hit) multiplies a ship by pure red, so only its red
    // channel shows: the edges between its parts must still differ there, and no large share of it
    // may sit at the top of the red range, where it all looks the same.
    for (const char* name :
         {"Game/Enemy/enemyNormal.png", "Game/Enemy/enemyBig.png", "Game/Enemy/enemySmall.png",
          "Game/Enemy/boss.png", "Game/Player/player.png"}) {
        const Picture p = load(name);
        int edges = 0;
        int kept = 0;
        int body = 0;
        int saturated = 0;
        for (int y = 0; y < p.height; y += 2) {
            for (int x = 0; x < p.width; x += 2) {
                const Pixel& c = p.at(x, y);
                if (c.a == 0) {
                    continue;
                }
                if (c.r + c.g + c.b > 60) {
                    ++body;
                    saturated += c.r >= 235;
                }
                for (const auto& [nx, ny] : {std::pair{x + 2, y}, std::pair{x, y + 2}}) {
                    if (nx >= p.width || ny >= p.height || p.at(nx, ny).a == 0) {
                        continue;
                    }
                    const Pixel& o = p.at(nx, ny);
                    const int colourStep =
                        std::abs(c.r - o.r) + std::abs(c.g - o.g) + std::abs(c.b - o.b);
                    if (std::abs(c.luma() - o.luma()) > 24 || colourStep > 60) {
                        ++edges;
                        kept += std::abs(c.r - o.r) >= 24;
                    }
                }
            }
        }
        ASSERT_GT(edges, 0) << name;
        EXPECT_GE(kept * 10, edges * 9)
            << name << ": " << kept << " of " << edges << " edges survive in red";
        EXPECT_LE(saturated * 10, body * 4)
            << name << ": " << saturated << " of " << body << " pixels at full red";
    }
}

TEST_F(GeneratedPictures, EnemiesAreLightEnoughThatTheHitFlashReadsAsAFlash)
{
    // The flash keeps only an enemy's red. On a dark red body that changes
    // little and leaves a dark red shape; a light, warm body turns clearly
    // and brightly red. Over the body (the outline aside): the red that is
    // left, and how far each pixel moves, on average.
    for (const char* name : {"Game/Enemy/enemyNormal.png", "Game/Enemy/enemyBig.png",
                             "Game/Enemy/enemySmall.png", "Game/Enemy/boss.png"}) {
        const Picture p = load(name);
        double red = 0.0;
        double moved = 0.0;
        int body = 0;
        for (const Pixel& c : p.pixels) {
            if (c.a == 0 || c.r + c.g + c.b <= 60) {
                continue;
            }
            ++body;
            red += c.r;
            moved += std::hypot(c.g, c.b);
        }
        ASSERT_GT(body, 0) << name;
        EXPECT_GE(red / body, 160.0) << name << ": a dark red flash";
        EXPECT_GE(moved / body, 120.0) << name << ": the flash hardly changes it";
    }
}

TEST_F(GeneratedPictures, RewardDigitsHaveADarkOutlineAllRound)
{
    // A reward pops up over bullets and explosions: every light pixel of a
    // digit is ringed by more digit or by dark outline, never by nothing.
    for (int d = 0; d <= 9; ++d) {
        const std::string name = "Game/GetLogo/Fonts/" + std::to_string(d) + ".png";
        const Picture p = load(name);
        int light = 0;
        int open = 0;
        for (int y = 0; y < p.height; ++y) {
            for (int x = 0; x < p.width; ++x) {
                if (p.at(x, y).a == 0 || p.at(x, y).luma() < 128) {
                    continue;
                }
                ++light;
                for (int dy = -1; dy <= 1; ++dy) {
                    for (int dx = -1; dx <= 1; ++dx) {
                        const int nx = x + dx;
                        const int ny = y + dy;
                        open += nx < 0 || ny < 0 || nx >= p.width || ny >= p.height ||
                                p.at(nx, ny).a == 0;
                    }
                }
            }
        }
        EXPECT_GT(light, 12) << name;
        EXPECT_EQ(open, 0) << name << ": light pixels next to nothing";
    }
}

// How far from the middle a picture's fully opaque part (fire and pieces,
// not the see-through smoke) reaches, and in how many separate pieces
// (touching sideways or on a corner) it lies.
struct Spread {
    double reach = 0.0;
    int pieces = 0;
};

Spread spreadOf(const Picture& p)
{
    Spread s;
    std::vector<int> seen(p.pixels.size(), 0);
    const auto solid = [&](int x, int y) {
        return x >= 0 && y >= 0 && x < p.width && y < p.height && p.at(x, y).a == 255;
    };
    for (int y = 0; y < p.height; ++y) {
        for (int x = 0; x < p.width; ++x) {
            if (!solid(x, y)) {
                continue;
            }
            s.reach =
                std::max(s.reach, std::hypot(x + 0.5 - p.width / 2.0, y + 0.5 - p.height / 2.0));
            if (seen[static_cast<std::size_t>(y * p.width + x)] != 0) {
                continue;
            }
            ++s.pieces;
            std::vector<std::pair<int, int>> todo{{x, y}};
            seen[static_cast<std::size_t>(y * p.width + x)] = 1;
            while (!todo.empty()) {
                const auto [cx, cy] = todo.back();
                todo.pop_back();
                for (int dy = -1; dy <= 1; ++dy) {
                    for (int dx = -1; dx <= 1; ++dx) {
                        const int nx = cx + dx;
                        const int ny = cy + dy;
                        if (solid(nx, ny) &&
                            seen[static_cast<std::size_t>(ny * p.width + nx)] == 0) {
                            seen[static_cast<std::size_t>(ny * p.width + nx)] = 1;
                            todo.emplace_back(nx, ny);
                        }
                    }
                }
            }
        }
    }
    return s;
}

double meanLuma(const Picture& p)
{
    double sum = 0.0;
    int count = 0;
    for (const Pixel& c : p.pixels) {
        if (c.a >= 128) {
            sum += c.luma();
            ++count;
        }
    }
    return count > 0 ? sum / count : 0.0;
}

TEST_F(GeneratedPictures, TheFastestBackdropLayerHoldsNoLandmarkToSeeComeRoundAgain)
{
    // The nearest layer scrolls past its whole height every two seconds: a
    // shape big enough to be recognised, or a stretch busier than the rest,
    // would show the loop. Only small specks, spread evenly down it.
    const Picture p = load("Game/Background/background3.png");
    int largest = 0;
    std::vector<int> seen(p.pixels.size(), 0);
    for (int y = 0; y < p.height; ++y) {
        for (int x = 0; x < p.width; ++x) {
            if (p.at(x, y).a == 0 || seen[static_cast<std::size_t>(y * p.width + x)] != 0) {
                continue;
            }
            int size = 0;
            std::vector<std::pair<int, int>> todo{{x, y}};
            seen[static_cast<std::size_t>(y * p.width + x)] = 1;
            while (!todo.empty()) {
                const auto [cx, cy] = todo.back();
                todo.pop_back();
                ++size;
                for (int dy = -1; dy <= 1; ++dy) {
                    for (int dx = -1; dx <= 1; ++dx) {
                        const int nx = cx + dx;
                        const int ny = (cy + dy + p.height) % p.height;
                        if (nx >= 0 && nx < p.width && p.at(nx, ny).a != 0 &&
                            seen[static_cast<std::size_t>(ny * p.width + nx)] == 0) {
                            seen[static_cast<std::size_t>(ny * p.width + nx)] = 1;
                            todo.emplace_back(nx, ny);
                        }
                    }
                }
            }
            largest = std::max(largest, size);
        }
    }
    EXPECT_LE(largest, 40) << "a shape of " << largest << " pixels";
    constexpr int kBands = 8;
    std::vector<double> ink(kBands, 0.0);
    for (int y = 0; y < p.height; ++y) {
        for (int x = 0; x < p.width; ++x) {
            ink[static_cast<std::size_t>(y * kBands / p.height)] += p.at(x, y).a;
        }
    }
    const auto [least, most] = std::minmax_element(ink.begin(), ink.end());
    EXPECT_GT(*least, 0.0);
    EXPECT_LE(*most, 1.5 * *least) << "one stretch of the layer stands out";
}

TEST_F(GeneratedPictures, SmallExplosionBurstsFromAFlashToAWideRingWithDebris)
{
    // A kill (and the player's death) swaps the two frames while it lasts:
    // each swap must read as a burst, a tight hot flash that grows to a
    // much wider, cooler cloud with pieces flung clear of it.
    const Picture flash = load("Game/Effect/explosion0.png");
    const Picture cloud = load("Game/Effect/explosion1.png");
    const Spread first = spreadOf(flash);
    const Spread second = spreadOf(cloud);
    EXPECT_LE(first.reach, 0.7 * second.reach) << first.reach << " then " << second.reach;
    EXPECT_GE(second.reach, 14.0);
    EXPECT_GE(second.pieces, 6) << "debris flung clear of the cloud";
    EXPECT_GT(meanLuma(flash), meanLuma(cloud) + 20.0);
}

// The outermost visible pixels of a picture: those next to a transparent
// pixel or the canvas edge.
std::vector<std::pair<int, int>> rim(const Picture& p)
{
    std::vector<std::pair<int, int>> edge;
    for (int y = 0; y < p.height; ++y) {
        for (int x = 0; x < p.width; ++x) {
            if (p.at(x, y).a == 0) {
                continue;
            }
            bool outer = false;
            for (const auto& [dx, dy] : {std::pair{-1, 0}, {1, 0}, {0, -1}, {0, 1}}) {
                const int nx = x + dx;
                const int ny = y + dy;
                outer = outer || nx < 0 || ny < 0 || nx >= p.width || ny >= p.height ||
                        p.at(nx, ny).a == 0;
            }
            if (outer) {
                edge.emplace_back(x, y);
            }
        }
    }
    return edge;
}

// Light as the eye weighs it (0 black, 1 white), of an sRGB colour.
double relativeLuminance(double r, double g, double b)
{
    const auto linear = [](double c) {
        c /= 255.0;
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(r) + 0.7152 * linear(g) + 0.0722 * linear(b);
}

double tintedLuminance(const Pixel& px, std::uint32_t tint)
{
    return relativeLuminance(px.r * ((tint >> 16) & 0xff) / 255.0,
                             px.g * ((tint >> 8) & 0xff) / 255.0, px.b * (tint & 0xff) / 255.0);
}

double contrast(double a, double b)
{
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

TEST_F(GeneratedPictures, EnemyBulletsStandOutToTheirWholeHitCircleUnderEveryTint)
{
    // A shot hits as far out as half its picture's width; everything from
    // its middle out to there must stand out from the backdrop at 3 : 1 or
    // more under each of the game's tints, against the backdrop's lighter
    // parts (nine in ten of its pixels darker), so that no shot hits from an
    // edge nobody sees. The middle stays the brightest part, and a ring
    // darker than the backdrop lies just outside the circle, so crowded
    // shots stay apart.
    const Picture space = load("Game/Background/background0.png");
    std::vector<double> lights;
    for (const Pixel& px : space.pixels) {
        lights.push_back(relativeLuminance(px.r, px.g, px.b));
    }
    std::sort(lights.begin(), lights.end());
    const double backdrop = lights[lights.size() * 9 / 10];
    const double darkest = lights[lights.size() / 10];
    const std::uint32_t tints[] = {0xff8080, 0xff80ff, 0x80ff80, 0x80ffff};
    for (const char* name : {"Game/Enemy/bulletNormal.png", "Game/Enemy/bulletBig.png",
                             "Game/Enemy/bulletSmall.png"}) {
        const Picture p = load(name);
        const int half = p.width / 2;
        for (std::uint32_t tint : tints) {
            SCOPED_TRACE(std::string(name) + " tinted " + std::to_string(tint));
            // Out from the middle along the four directions.
            int reach = half;
            for (const auto& [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
                int n = 0;
                for (; n < half; ++n) {
                    const int x = dx >= 0 ? half + dx * n : half - 1 - n;
                    const int y = dy >= 0 ? half + dy * n : half - 1 - n;
                    const Pixel& px = p.at(dx == 0 ? half : x, dy == 0 ? half : y);
                    if (px.a == 0 || contrast(tintedLuminance(px, tint), backdrop) < 3.0) {
                        break;
                    }
                }
                reach = std::min(reach, n);
            }
            EXPECT_EQ(reach, half) << "stands out only " << reach << " of " << half << " px";
            const double middle = tintedLuminance(p.at(half, half), tint);
            for (const auto& [x, y] : rim(p)) {
                if (std::hypot(x + 0.5 - half, y + 0.5 - half) < half - 2.0) {
                    continue;
                }
                EXPECT_GE(middle, tintedLuminance(p.at(x, y), tint)) << x << "," << y;
            }
            // The ring just outside the circle, on the diagonal in from a
            // corner.
            int in = 0;
            while (in < half && p.at(in, in).a == 0) {
                ++in;
            }
            ASSERT_LT(in, half);
            EXPECT_GT(std::hypot(in + 0.5 - half, in + 0.5 - half), half - 0.5);
            EXPECT_LT(tintedLuminance(p.at(in, in), tint), darkest);
        }
    }
}

// Ink that reaches from the left to the right edge of a row of a mask.
int rowWidth(const Picture& p, int y)
{
    int x0 = p.width;
    int x1 = -1;
    for (int x = 0; x < p.width; ++x) {
        if (p.at(x, y).a != 0) {
            x0 = std::min(x0, x);
            x1 = std::max(x1, x);
        }
    }
    return x1 < x0 ? 0 : x1 - x0 + 1;
}

TEST_F(GeneratedPictures, SmallEnemyIsAShipNotARoundShot)
{
    // Every shot is round, the same upside down; the small enemy has a ship's
    // outline: mirrored left to right, wings wide behind, a narrow nose in
    // front (nose down), so it is told from a shot at a glance.
    const Picture ship = load("Game/Enemy/enemySmall.png");
    int visible = 0;
    int unlikeFlipped = 0;
    int unlikeMirrored = 0;
    for (int y = 0; y < ship.height; ++y) {
        for (int x = 0; x < ship.width; ++x) {
            const bool here = ship.at(x, y).a != 0;
            visible += here;
            unlikeFlipped += here != (ship.at(x, ship.height - 1 - y).a != 0);
            unlikeMirrored += here != (ship.at(ship.width - 1 - x, y).a != 0);
        }
    }
    ASSERT_GT(visible, 0);
    EXPECT_EQ(unlikeMirrored, 0) << "not mirrored left to right";
    EXPECT_GE(unlikeFlipped * 10, visible * 3) << "as round as a shot";
    const Rect ink = visible == 0 ? Rect{0, 0, 0, 0} : ::visible(ship);
    int widest = 0;
    int widestRow = 0;
    for (int y = ink.y0; y < ink.y1; ++y) {
        if (rowWidth(ship, y) > widest) {
            widest = rowWidth(ship, y);
            widestRow = y;
        }
    }
    EXPECT_LT(widestRow, (ink.y0 + ink.y1) / 2) << "the wings are not behind";
    EXPECT_GE(widest, 2 * rowWidth(ship, ink.y1 - 1)) << "no narrow nose in front";
    EXPECT_GE(widest, 14) << "no wings";
}

TEST_F(GeneratedPictures, SidePanelBoxesLineUp)
{
    // The dark boxes of money, level, wave and the kills, damage and score
    // block share their left and right edges: found from the middle of each
    // box's number area outwards, where the dark inside meets the frame.
    const Picture ui = load("Game/gameUI.png");
    const Pixel inside = ui.at(860, 300);
    const struct {
        const char* what;
        int y;
    } boxes[] = {{"money", 300}, {"level", 492}, {"wave", 664}, {"kills", 784}};
    int left = -1;
    int right = -1;
    for (const auto& box : boxes) {
        ASSERT_TRUE(ui.at(860, box.y) == inside) << box.what;
        int x1 = 860;
        while (x1 + 1 < ui.width && ui.at(x1 + 1, box.y) == inside) {
            ++x1;
        }
        int x0 = 860;
        // Leftwards over the digits' ground and the label (both on the box).
        for (int x = 860; x >= 584; --x) {
            const Pixel& px = ui.at(x, box.y);
            if (px == inside) {
                x0 = x;
            }
        }
        if (left < 0) {
            left = x0;
            right = x1;
        }
        EXPECT_EQ(x0, left) << box.what << " box starts elsewhere";
        EXPECT_EQ(x1, right) << box.what << " box ends elsewhere";
    }
}

TEST_F(GeneratedPictures, SidePanelRightEdgesStandOnOneLine)
{
    // The slot cabinet, the counters' boxes, the grooves between sections
    // and the bars' frames all end at the same x on the panel's plate.
    const Picture ui = load("Game/gameUI.png");
    const Pixel plate = ui.at(940, 300);
    const struct {
        const char* what;
        int y;
    } rows[] = {{"slot cabinet", 150}, {"money box", 300}, {"groove", 444}, {"exp bar", 544},
                {"hp bar", 592},       {"wave box", 664},  {"groove", 720}, {"results box", 784}};
    int edge = -1;
    for (const auto& row : rows) {
        int x = 940;
        while (x > 880 && ui.at(x, row.y) == plate) {
            --x;
        }
        if (edge < 0) {
            edge = x;
        }
        EXPECT_EQ(x, edge) << row.what << " ends elsewhere";
    }
}

TEST_F(GeneratedPictures, ClearScreenCentresItsCaptionsAndPanelOnTheResults)
{
    // The results' rows (labels and the numbers the game places) are centred
    // near x 408: the heading, the caption under it and the framed panel
    // stand centred on the same line.
    const Picture clear = load("Clear/ui.png");
    auto inkCentre = [&](Rect r, int minLuma) {
        int x0 = r.x1;
        int x1 = r.x0;
        for (int y = r.y0; y < r.y1; ++y) {
            for (int x = r.x0; x < r.x1; ++x) {
                if (clear.at(x, y).luma() >= minLuma) {
                    x0 = std::min(x0, x);
                    x1 = std::max(x1, x + 1);
                }
            }
        }
        return (x0 + x1) / 2;
    };
    // The rows themselves: the line under the first row's strip.
    const Pixel underline = clear.at(560, 498);
    int u0 = 560;
    int u1 = 560;
    while (u0 > 0 && clear.at(u0 - 1, 498) == underline) {
        --u0;
    }
    while (u1 + 1 < clear.width && clear.at(u1 + 1, 498) == underline) {
        ++u1;
    }
    EXPECT_NEAR((u0 + u1 + 1) / 2, 408, 4) << "the rows moved";
    EXPECT_NEAR(inkCentre({0, 190, 960, 330}, 200), 408, 8) << "heading";
    EXPECT_NEAR(inkCentre({0, 380, 960, 410}, 150), 408, 8) << "caption";
    // The panel's bright gold frame, along the middle row of the results.
    const Pixel gold{255, 226, 110, 255};
    int x0 = clear.width;
    int x1 = 0;
    for (int x = 0; x < clear.width; ++x) {
        if (clear.at(x, 512) == gold) {
            x0 = std::min(x0, x);
            x1 = std::max(x1, x + 1);
        }
    }
    ASSERT_LT(x0, x1) << "no gold frame";
    EXPECT_NEAR((x0 + x1) / 2, 408, 4) << "panel";
}

TEST_F(GeneratedPictures, TitlePromptSitsOnAClearBandOverALivelyLowerPart)
{
    // The prompt blinks at y 640-672 across the middle; the nearer layers
    // scroll, so no silhouette may stand anywhere in that band.
    const Picture near = load("Title/Background/background3.png");
    int inBand = 0;
    for (int y = 632; y < 680; ++y) {
        for (int x = 0; x < near.width; ++x) {
            inBand += near.at(x, y).a != 0;
        }
    }
    EXPECT_EQ(inBand, 0) << "the silhouettes reach into the prompt's band";
    // Under the band, the backdrop as the layers lie over each other at the
    // start is not an empty dark ground: lit pixels and many colours.
    std::vector<Picture> layers;
    for (int i = 0; i < 4; ++i) {
        layers.push_back(load("Title/Background/background" + std::to_string(i) + ".png"));
    }
    int lit = 0;
    int total = 0;
    std::set<std::uint32_t> colours;
    for (int y = 720; y < 960; y += 2) {
        for (int x = 0; x < 960; x += 2) {
            double c[3] = {0, 0, 0};
            for (const Picture& layer : layers) {
                const Pixel& px = layer.at(x, y);
                const double a = px.a / 255.0;
                c[0] = c[0] * (1 - a) + px.r * a;
                c[1] = c[1] * (1 - a) + px.g * a;
                c[2] = c[2] * (1 - a) + px.b * a;
            }
            const int luma = static_cast<int>((c[0] * 3 + c[1] * 6 + c[2]) / 10);
            lit += luma > 40;
            ++total;
            colours.insert((static_cast<std::uint32_t>(c[0]) << 16) |
                           (static_cast<std::uint32_t>(c[1]) << 8) |
                           static_cast<std::uint32_t>(c[2]));
        }
    }
    EXPECT_GE(lit * 4, total) << "the lower part is mostly dark ground";
    EXPECT_GE(colours.size(), 12u);
}

// The columns of each letter of a title picture (runs of columns with ink
// above its shadow's streak), and the rows the letters stand on.
struct Letters {
    std::vector<std::pair<int, int>> columns;
    int top = 0;
    int bottom = 0;
};

Letters lettersOf(const Picture& title)
{
    Letters letters;
    const Rect ink = visible(title);
    letters.top = ink.y0;
    letters.bottom = ink.y0;
    while (letters.bottom < title.height &&
           brightest(title, {0, letters.bottom, title.width, letters.bottom + 1}) > 0) {
        ++letters.bottom;
    }
    bool inLetter = false;
    for (int x = 0; x < title.width; ++x) {
        bool inked = false;
        for (int y = letters.top; y < letters.bottom && !inked; ++y) {
            inked = title.at(x, y).a != 0;
        }
        if (inked && !inLetter) {
            letters.columns.emplace_back(x, x);
        }
        if (inked) {
            letters.columns.back().second = x + 1;
        }
        inLetter = inked;
    }
    return letters;
}

// Down a letter's rows from `from` to `to`, art row by art row: where the
// second run of light fill (the part right of the stem: a K's arms, an R's
// leg) starts, and the biggest move of that edge from one art row to the
// next while the run stays apart from the stem.
int longestDiagonalStep(const Picture& title, std::pair<int, int> letter, int from, int to,
                        int minLuma = 120)
{
    std::vector<int> edge;
    int longestStep = 0;
    for (int y = from; y < to; y += 2) {
        int runs = 0;
        bool inRun = false;
        int start = -1;
        for (int x = letter.first; x < letter.second; ++x) {
            const bool fill = title.at(x, y).a != 0 && title.at(x, y).luma() > minLuma;
            if (fill && !inRun) {
                ++runs;
                if (runs == 2) {
                    start = x;
                }
            }
            inRun = fill;
        }
        if (start >= 0) {
            if (!edge.empty()) {
                longestStep = std::max(longestStep, std::abs(start - edge.back()));
            }
            edge.push_back(start);
        } else {
            edge.clear();  // the run meets the stem: a new stretch starts
        }
    }
    return longestStep;
}

TEST_F(GeneratedPictures, TitleLogoKHasCleanDiagonals)
{
    // The K is the fourth letter of the logo; its two arms run from the
    // stem to the right, each edge moving at most one art pixel (2 screen
    // pixels) from one art row to the next, not in big loose steps.
    const Picture logo = load("Title/titleLogo.png");
    const Letters letters = lettersOf(logo);
    ASSERT_EQ(letters.columns.size(), 7u) << "VARKELO";
    EXPECT_LE(longestDiagonalStep(logo, letters.columns[3], letters.top, letters.bottom), 4)
        << "the K's diagonals break into steps";
}

TEST_F(GeneratedPictures, TheRsOfTheTitlesHaveACleanLeg)
{
    // The R's leg, below its bowl, runs to the bottom right corner with its
    // edge moving at most an art pixel (2 screen pixels) a row, in the logo
    // and the game-over title (the clear screen's heading is drawn by the
    // same code, on its starry panel).
    const struct {
        const char* name;
        int letters;
        int r;  // which letter is the R
    } titles[] = {{"Title/titleLogo.png", 7, 2}, {"Gameover/gameoverLogo.png", 8, 7}};
    for (const auto& t : titles) {
        const Picture title = load(t.name);
        const Letters letters = lettersOf(title);
        ASSERT_EQ(letters.columns.size(), static_cast<std::size_t>(t.letters)) << t.name;
        const int bowl = letters.top + (letters.bottom - letters.top) * 2 / 3;
        // The lower bands are darker: fill is anything lighter than the
        // outline and the shadow.
        EXPECT_LE(longestDiagonalStep(title, letters.columns[static_cast<std::size_t>(t.r)], bowl,
                                      letters.bottom, 50),
                  4)
            << t.name << ": the R's leg breaks into steps";
    }
}

}  // namespace
