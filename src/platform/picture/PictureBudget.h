#pragma once

#include <cstdint>

namespace varkelo {

// The most memory all decoded pictures may take together, at 4 bytes a pixel.
// The game's own pictures take about 32 MiB; 256 MiB leaves room for pictures
// of twice their resolution and more, and still keeps a set of huge but
// well-compressed files from taking the memory of the machine.
constexpr std::uint64_t kPictureBudgetBytes = std::uint64_t{256} << 20;

// Counts what the pictures loaded so far take once decoded.
class PictureBudget {
public:
    explicit PictureBudget(std::uint64_t limit = kPictureBudgetBytes) : limit_(limit) {}

    // True, and the picture counted in, when a decoded picture of this size
    // still fits beside those taken before; false, and nothing counted, when
    // it would go over the budget.
    bool take(int width, int height);
    std::uint64_t used() const { return used_; }

private:
    std::uint64_t limit_;
    std::uint64_t used_ = 0;
};

// Checks a picture file against the budget by the size its header declares,
// before anything is decoded; false when the file is no PNG or the picture
// would go over the budget.
bool takePictureFromBudget(PictureBudget& budget, const char* path);

}  // namespace varkelo
