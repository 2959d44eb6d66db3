#include "platform/atlas/Atlas.h"

#include <algorithm>
#include <numeric>

namespace varkelo {

namespace {

// Sheet sizes are rounded up to a multiple of four texels when that still fits.
int sheetExtent(int used, int maxSheetSize)
{
    return std::min((used + 3) / 4 * 4, maxSheetSize);
}

}  // namespace

namespace {

// The top edge of what a sheet holds so far, as steps from left to right.
struct SkylineStep {
    int x;
    int y;
    int width;
};

class Skyline {
public:
    explicit Skyline(int sheetSize) : sheetSize_(sheetSize)
    {
        // The white block sits in the top-left corner.
        steps_ = {{0, kAtlasWhiteBlock, kAtlasWhiteBlock},
                  {kAtlasWhiteBlock, 0, sheetSize - kAtlasWhiteBlock}};
    }

    // Finds the place where a width x height rectangle ends highest up
    // (leftmost among equals), and takes it; false when it fits nowhere.
    bool place(int width, int height, int& outX, int& outY)
    {
        int bestTop = sheetSize_ + 1;
        std::size_t bestStep = 0;
        int bestY = 0;
        for (std::size_t first = 0; first < steps_.size(); ++first) {
            const int x = steps_[first].x;
            if (x + width > sheetSize_) {
                break;
            }
            int y = 0;
            for (std::size_t step = first; step < steps_.size() && steps_[step].x < x + width;
                 ++step) {
                y = std::max(y, steps_[step].y);
            }
            if (y + height <= sheetSize_ && y + height < bestTop) {
                bestTop = y + height;
                bestStep = first;
                bestY = y;
            }
        }
        if (bestTop > sheetSize_) {
            return false;
        }
        outX = steps_[bestStep].x;
        outY = bestY;
        raise(outX, width, bestTop);
        return true;
    }

private:
    // The steps under [x, x + width) become one at height top.
    void raise(int x, int width, int top)
    {
        const int end = x + width;
        std::vector<SkylineStep> next;
        next.reserve(steps_.size() + 2);
        bool added = false;
        for (const SkylineStep& step : steps_) {
            const int stepEnd = step.x + step.width;
            if (stepEnd <= x || step.x >= end) {
                if (step.x >= end && !added) {
                    next.push_back({x, top, width});
                    added = true;
                }
                next.push_back(step);
                continue;
            }
            if (step.x < x) {
                next.push_back({step.x, step.y, x - step.x});
            }
            if (!added) {
                next.push_back({x, top, width});
                added = true;
            }
            if (stepEnd > end) {
                next.push_back({end, step.y, stepEnd - end});
            }
        }
        if (!added) {
            next.push_back({x, top, width});
        }
        // Neighbours at the same height are one step.
        steps_.clear();
        for (const SkylineStep& step : next) {
            if (!steps_.empty() && steps_.back().y == step.y) {
                steps_.back().width += step.width;
            } else {
                steps_.push_back(step);
            }
        }
    }

    int sheetSize_;
    std::vector<SkylineStep> steps_;
};

}  // namespace

AtlasLayout packAtlas(const std::vector<AtlasSize>& pictures, int maxSheetSize)
{
    AtlasLayout layout;
    layout.placements.resize(pictures.size());

    std::vector<std::size_t> order(pictures.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        if (pictures[a].height != pictures[b].height) {
            return pictures[a].height > pictures[b].height;
        }
        return pictures[a].width > pictures[b].width;
    });

    // Tallest first, each where its top edge ends highest up on the sheet.
    int sheet = 0;
    Skyline skyline(maxSheetSize);
    AtlasSize used{kAtlasWhiteBlock, kAtlasWhiteBlock};
    for (std::size_t index : order) {
        const AtlasSize size = pictures[index];
        const int paddedWidth = size.width + 2 * kAtlasPadding;
        const int paddedHeight = size.height + 2 * kAtlasPadding;
        // On an empty sheet a picture goes beside the white block or below it.
        const bool fitsEmptySheet = paddedWidth <= maxSheetSize && paddedHeight <= maxSheetSize &&
                                    (paddedWidth <= maxSheetSize - kAtlasWhiteBlock ||
                                     paddedHeight <= maxSheetSize - kAtlasWhiteBlock);
        if (size.width <= 0 || size.height <= 0 || !fitsEmptySheet) {
            continue;
        }
        int x = 0;
        int y = 0;
        if (!skyline.place(paddedWidth, paddedHeight, x, y)) {
            layout.sheets.push_back(
                {sheetExtent(used.width, maxSheetSize), sheetExtent(used.height, maxSheetSize)});
            ++sheet;
            skyline = Skyline(maxSheetSize);
            used = {kAtlasWhiteBlock, kAtlasWhiteBlock};
            skyline.place(paddedWidth, paddedHeight, x, y);
        }
        layout.placements[index] = {sheet, x + kAtlasPadding, y + kAtlasPadding};
        used.width = std::max(used.width, x + paddedWidth);
        used.height = std::max(used.height, y + paddedHeight);
    }
    layout.sheets.push_back(
        {sheetExtent(used.width, maxSheetSize), sheetExtent(used.height, maxSheetSize)});
    return layout;
}

}  // namespace varkelo
