/*
 * Admits pictures by their declared size: takePictureFromBudget reads it from the file's header,
 * and take adds it to a running total that nothing here lowers.
 */
#include "platform/picture/PictureBudget.h"

#include "platform/picture/PictureHeader.h"

namespace varkelo {

bool PictureBudget::take(int width, int height)
{
    if (width < 0 || height < 0) {
        return false;
    }
    // Sides below 2^31 make fewer than 2^62 pixels: the count cannot wrap.
    const std::uint64_t pixels =
        static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height);
    // used_ never passes limit_, so the subtraction cannot wrap.
    if (pixels > (limit_ - used_) / 4) {
        return false;
    }
    const std::uint64_t bytes = pixels * 4;
    if (bytes > limit_ - used_) {
        return false;
    }
    used_ += bytes;
    return true;
}

bool takePictureFromBudget(PictureBudget& budget, const char* path)
{
    int width = 0;
    int height = 0;
    return readPngSize(path, width, height) && budget.take(width, height);
}

}  // namespace varkelo
