/*
 * Places the square picture, first as a window on the desktop and then inside a drawable, by
 * taking the shortest side available and halving the room left over.
 */
#include "platform/WindowFit.h"

#include <algorithm>

namespace varkelo {

PixelRect chooseWindowRect(const PixelRect& usable, const FrameBorders& borders, int pictureSize)
{
    const int roomWidth = usable.width - borders.left - borders.right;
    const int roomHeight = usable.height - borders.top - borders.bottom;
    const int size = std::max(1, std::min({pictureSize, roomWidth, roomHeight}));
    const int outerWidth = size + borders.left + borders.right;
    const int outerHeight = size + borders.top + borders.bottom;
    PixelRect rect;
    // The framed window is centred, then the left border is added to reach the client area: usable
    // width 1000, size 960 and side borders of 4 give 16 + 4 = 20.
    rect.x = usable.x + (usable.width - outerWidth) / 2 + borders.left;
    rect.y = usable.y + (usable.height - outerHeight) / 2 + borders.top;
    rect.width = size;
    rect.height = size;
    return rect;
}

PictureFit fitPicture(int drawableWidth, int drawableHeight, int pictureSize)
{
    PictureFit fit;
    const int size = std::min(drawableWidth, drawableHeight);
    if (size <= 0 || pictureSize <= 0) {
        return fit;
    }
    fit.rect = {(drawableWidth - size) / 2, (drawableHeight - size) / 2, size, size};
    // For a 960 picture, 1920 is whole and 1440 is not; a size below pictureSize is its own
    // remainder, so never whole.
    fit.wholeScale = size % pictureSize == 0;
    return fit;
}

}  // namespace varkelo
