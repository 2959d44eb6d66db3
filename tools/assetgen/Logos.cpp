// Words and numbers drawn as pictures: pop-ups, banners and titles.
#include "Art.h"
#include "Font.h"
#include "Output.h"
#include "Palette.h"

namespace assetgen {

namespace {

// Small ink in colour ink, right-aligned or centred in a canvas, framed by a
// dark outline (outlined) or by a shadow one pixel right and down.
Canvas smallCaption(const std::string& text, int width, int height, char ink, char edge,
                    bool rightAligned, bool outline)
{
    const Canvas mask = smallTextMask(text);
    Canvas inked(mask.width(), mask.height());
    stamp(inked, mask, 0, 0, pal(ink));
    // A lighter top row for a little shine.
    for (int x = 0; x < inked.width(); ++x) {
        if (mask.get(x, 0).a != 0) {
            inked.set(x, 0, pal('w'));
        }
    }
    Canvas framed;
    if (outline) {
        framed = outlined(inked.padded(1, 1, 1, 1), pal(edge));
    } else {
        framed = Canvas(inked.width() + 1, inked.height() + 1);
        stamp(framed, mask, 1, 1, pal(edge));
        framed.paste(inked, 0, 0);
    }
    Canvas out(width, height);
    const int x = rightAligned ? width - framed.width() : (width - framed.width()) / 2;
    out.paste(framed, x, (height - framed.height()) / 2);
    return out;
}

// Centres a picture in a canvas of the given size.
Canvas centred(const Canvas& picture, int width, int height)
{
    const Canvas visible = cropped(picture);
    Canvas out(width, height);
    out.paste(visible, (width - visible.width()) / 2, (height - visible.height()) / 2);
    return out;
}

}  // namespace

Canvas levelUpLogo()
{
    // Light letters (the game tints them red every other few frames).
    return smallCaption("LEVEL UP", 52, 8, 'w', 'n', false, true);
}

Canvas expPlusLogo()
{
    // The right edge meets the digits drawn 2 art pixels further right.
    return smallCaption("EXP+", 22, 7, 'c', 'k', true, false);
}

Canvas moneyPlusLogo()
{
    return smallCaption("MONEY+", 33, 7, 'A', 'u', true, false);
}

Canvas rewardDigit(int digit)
{
    // In screen pixels: the glyph at 2x with a one-pixel dark outline all
    // round, so a reward stays readable over bullets, explosions and other
    // rewards; its cell (10 px, the digits 11 apart) leaves no room for an
    // outline an art pixel wide.
    const Canvas mask = smallGlyphMask(static_cast<char>('0' + digit)).scaled(kArtScale);
    Canvas out(10, 14);
    for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
            stamp(out, mask, 1 + dx, 1 + dy, pal('k'));
        }
    }
    stamp(out, mask, 1, 1, pal('w'));
    for (int x = 0; x < mask.width(); ++x) {
        for (int y = mask.height() - 2; y < mask.height(); ++y) {
            if (mask.get(x, y).a != 0) {
                out.set(1 + x, 1 + y, pal('l'));
            }
        }
    }
    return out;
}

Canvas waveLogo()
{
    TitleStyle s;
    s.sx = 5;
    s.sy = 3;
    s.gap = 4;
    s.bands = "wCCcB";
    s.highlight = 'w';
    s.outline = 'n';
    s.shadow = 'd';
    s.shadowDepth = 2;
    return centred(titleText("WAVE", s), 212, 48);
}

Canvas waveDigit(int digit)
{
    TitleStyle s;
    s.sx = 6;
    s.sy = 5;
    s.bands = "wCCcB";
    s.outline = 'n';
    s.shadow = 'd';
    s.shadowDepth = 2;
    return centred(titleText(std::string(1, static_cast<char>('0' + digit)), s), 72, 80);
}

Canvas waveFinal()
{
    // Stands under the "WAVE" logo in place of the wave number, so the banner
    // reads WAVE FINAL: letters as large as the number's digits would be.
    TitleStyle s;
    s.sx = 6;
    s.sy = 4;
    s.gap = 4;
    s.bands = "YyooRr";
    s.highlight = 'w';
    s.outline = 'k';
    s.shadow = 'm';
    s.shadowDepth = 3;
    return centred(titleText("FINAL", s), 248, 64);
}

Canvas titleLogo()
{
    TitleStyle s;
    s.sx = 6;
    s.sy = 7;
    s.gap = 6;
    s.bands = "wCCccBb";
    s.highlight = 'w';
    s.outline = 'k';
    s.outlineWidth = 2;
    s.shadow = 'b';
    s.shadowDepth = 4;
    const Canvas word = titleText("VARKELO", s);
    Canvas out(384, 128);
    const int x = (out.width() - word.width()) / 2;
    out.paste(word, x, 8);
    // A streak under the name, bright in the middle and fading to the sides.
    const int y = 8 + word.height() + 6;
    const char streak[] = "dbBcCwCcBbd";
    const int segments = static_cast<int>(sizeof(streak)) - 1;
    for (int i = 0; i < segments; ++i) {
        const int x0 = x + word.width() * i / segments;
        const int x1 = x + word.width() * (i + 1) / segments;
        out.fill(x0, y, x1 - x0, 2, pal(streak[i]));
    }
    const Canvas tag = smallCaption("SLOT SHOOTER", 80, 10, 'A', 'k', false, true);
    out.paste(tag, (out.width() - tag.width()) / 2, y + 5);
    return out;
}

Canvas gameOverLogo()
{
    TitleStyle s;
    s.sx = 5;
    s.sy = 5;
    s.gap = 5;
    s.bands = "RRRrrm";
    s.highlight = 'P';
    s.outline = 'k';
    s.outlineWidth = 1;
    s.shadow = 'm';
    s.shadowDepth = 3;
    return centred(titleText("GAME OVER", s), 392, 80);
}

}  // namespace assetgen
