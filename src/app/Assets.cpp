/*
 * Loads each file of the manifest through the platform, stores the handles in g.assets, and builds
 * the glyph table from the digit, colon and letter handles.
 */
#include "app/Assets.h"

#include <string>

#include "core/AssetManifest.h"

namespace varkelo {

namespace {

void fillGlyphTable(GameState& g)
{
    // Clears the whole table first, so characters without a picture read as kNoGlyph.
    for (ImageHandle& glyph : g.glyphTable.glyphs) {
        glyph = kNoGlyph;
    }
    for (int digit = 0; digit < 10; ++digit) {
        g.glyphTable.glyphs['0' + digit] = g.assets.glyphDigit[digit];
    }
    g.glyphTable.glyphs[static_cast<unsigned char>(':')] = g.assets.glyphColon;
    for (int letter = 0; letter < 26; ++letter) {
        g.glyphTable.glyphs['A' + letter] = g.assets.glyphLetter[letter];
    }
}

}  // namespace

void loadAssets(GameState& g, Platform& platform)
{
    const std::string resources = kResourcesFolder;
    for (const PictureFiles& files : kPictureFiles) {
        ImageHandle* handles = files.handles(g.assets);
        for (int i = 0; i < files.count; ++i) {
            handles[i] =
                platform.loadImage((resources + "Images/" + picturePath(files, i)).c_str());
        }
    }
    // Copies handles out of g.assets, so it has to wait until the pictures are loaded.
    fillGlyphTable(g);
    for (const SoundFile& file : kSoundFiles) {
        g.assets.*file.handle = platform.loadSound((resources + file.path).c_str());
    }
}

}  // namespace varkelo
