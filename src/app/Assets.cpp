/*
 * Turns the tables of picture and sound files into handles stored in the game state. Loading and
 * listing pictures walk the same table and build their paths through one helper, so the two orders
 * cannot drift apart. Pictures must load before the glyph table is filled, because it copies their
 * handles.
 */
#include "app/Assets.h"

#include <string>
#include <vector>

#include "core/AssetManifest.h"

namespace varkelo {

namespace {

void fillGlyphTable(GameState& g)
{
    // Every entry starts as kNoGlyph, so characters without a picture, such as a space, are marked
    // as having none.
    for (ImageHandle& glyph : g.glyphTable.glyphs) {
        glyph = kNoGlyph;
    }
    for (int digit = 0; digit < 10; ++digit) {
        g.glyphTable.glyphs['0' + digit] = g.assets.glyphDigit[digit];
    }
    g.glyphTable.glyphs[static_cast<unsigned char>(':')] = g.assets.glyphColon;
    for (int letter = 0; letter < 26; ++letter) {
        // Letter 25 lands on 'Z', which is 90, the last index of the 91 entries.
        g.glyphTable.glyphs['A' + letter] = g.assets.glyphLetter[letter];
    }
}

std::string fullPicturePath(const PictureFiles& files, int i)
{
    return std::string(kResourcesFolder) + "Images/" + picturePath(files, i);
}

}  // namespace

void loadAssets(GameState& g, Platform& platform)
{
    const std::string resources = kResourcesFolder;
    for (const PictureFiles& files : kPictureFiles) {
        ImageHandle* handles = files.handles(g.assets);
        for (int i = 0; i < files.count; ++i) {
            handles[i] = platform.loadImage(fullPicturePath(files, i).c_str());
        }
    }
    fillGlyphTable(g);
    for (const SoundFile& file : kSoundFiles) {
        g.assets.*file.handle = platform.loadSound((resources + file.path).c_str());
    }
}

std::vector<std::string> picturePaths()
{
    std::vector<std::string> paths;
    for (const PictureFiles& files : kPictureFiles) {
        for (int i = 0; i < files.count; ++i) {
            paths.push_back(fullPicturePath(files, i));
        }
    }
    return paths;
}

}  // namespace varkelo
