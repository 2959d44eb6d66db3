/*
 * Lays pictures out on pages of limited size in shelves: they are taken tallest first and set from
 * left to right, and a full shelf opens the next one, a full page the next page. Each page begins
 * with a white block in its top-left corner, and each picture gets padding on all four sides.
 * Placements come back in the caller's order and point at the picture itself, inside its padding;
 * an empty or oversized picture keeps the default placement.
 */
#include "platform/sdl/Atlas.h"

#include <algorithm>
#include <numeric>

namespace varkelo {

namespace {

// Page sizes are rounded up to a multiple of four texels when that still fits.
int pageExtent(int used, int maxPageSize)
{
    // With a limit of 2048, 13 used texels give 16; with a limit of 14 they give 14.
    return std::min((used + 3) / 4 * 4, maxPageSize);
}

}  // namespace

AtlasLayout packAtlas(const std::vector<AtlasSize>& pictures, int maxPageSize)
{
    AtlasLayout layout;
    layout.placements.resize(pictures.size());

    // Indices are sorted, not pictures, so placements[i] still belongs to pictures[i].
    std::vector<std::size_t> order(pictures.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        if (pictures[a].height != pictures[b].height) {
            return pictures[a].height > pictures[b].height;
        }
        return pictures[a].width > pictures[b].width;
    });

    // Shelves fill a page from the top; a shelf is as tall as its first
    // (tallest) picture.
    int page = -1;
    int cursorX = 0;
    int shelfY = 0;
    int shelfHeight = 0;
    AtlasSize used;
    auto openPage = [&]() {
        if (page >= 0) {
            layout.pages.push_back(
                {pageExtent(used.width, maxPageSize), pageExtent(used.height, maxPageSize)});
        }
        ++page;
        cursorX = kAtlasWhiteBlock;
        shelfY = 0;
        shelfHeight = kAtlasWhiteBlock;
        used = {kAtlasWhiteBlock, kAtlasWhiteBlock};
    };
    openPage();

    for (std::size_t index : order) {
        const AtlasSize size = pictures[index];
        const int paddedWidth = size.width + 2 * kAtlasPadding;
        const int paddedHeight = size.height + 2 * kAtlasPadding;
        // On an empty page a picture goes beside the white block or below it.
        const bool fitsEmptyPage = paddedWidth <= maxPageSize && paddedHeight <= maxPageSize &&
                                   (paddedWidth <= maxPageSize - kAtlasWhiteBlock ||
                                    paddedHeight <= maxPageSize - kAtlasWhiteBlock);
        if (size.width <= 0 || size.height <= 0 || !fitsEmptyPage) {
            continue;
        }
        if (cursorX + paddedWidth > maxPageSize) {
            shelfY += shelfHeight;
            cursorX = 0;
            shelfHeight = 0;
        }
        if (shelfY + paddedHeight > maxPageSize) {
            openPage();
            // If the place beside the white block is too narrow, fitsEmptyPage has shown that
            // there is room below it.
            if (cursorX + paddedWidth > maxPageSize) {
                shelfY += shelfHeight;
                cursorX = 0;
                shelfHeight = 0;
            }
        }
        layout.placements[index] = {page, cursorX + kAtlasPadding, shelfY + kAtlasPadding};
        cursorX += paddedWidth;
        shelfHeight = std::max(shelfHeight, paddedHeight);
        // Tracks the occupied corner, so a page is made no larger than its shelves need.
        used.width = std::max(used.width, cursorX);
        used.height = std::max(used.height, shelfY + paddedHeight);
    }
    layout.pages.push_back(
        {pageExtent(used.width, maxPageSize), pageExtent(used.height, maxPageSize)});
    return layout;
}

}  // namespace varkelo
