#pragma once

namespace varkelo {

// A rectangle in pixels, origin top left, y down.
struct PixelRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    bool operator==(const PixelRect&) const = default;
};

// How much the window manager's frame adds around the client area.
struct FrameBorders {
    int top = 0;
    int left = 0;
    int bottom = 0;
    int right = 0;
};

// Where the square window's client area opens: at its full size when that
// fits the usable area of the desktop (the display less its panels and task
// bars) with the frame around it, otherwise at the largest square that
// fits; centred in the usable area with its frame. Never smaller than 1.
PixelRect chooseWindowRect(const PixelRect& usable, const FrameBorders& borders, int pictureSize);

// Where the square picture goes in a drawable of the given size: the
// largest square that fits, centred, the rest left as black bars. Empty
// when the drawable is.
struct PictureFit {
    PixelRect rect;
    // The picture's pixels map onto whole blocks of drawable pixels (no
    // filtering needed): the scale is a whole number.
    bool wholeScale = false;
};
PictureFit fitPicture(int drawableWidth, int drawableHeight, int pictureSize);

}  // namespace varkelo
