/*
 * Reduces a decoded RGBA picture to the rectangles of tiles that show something and packs their
 * texels into one buffer. tileRowsOf sorts the tiles by their alpha and merges neighbours;
 * keepPicture then gives each rectangle its byte offset and copies its rows. texelsOf and
 * packedBytes rely on those offsets rising in the order of the tiles. A picture that isTiled turns
 * down keeps its whole buffer.
 */
#include "platform/picture/PictureTiles.h"

#include <algorithm>
#include <utility>

namespace varkelo {

namespace {

// The picture's tiles as rectangles of neighbours that are all opaque or all
// partly transparent: runs along each row of tiles, joined with the same run
// of the rows above. Fully transparent tiles are left out. Opaque rectangles
// come first.
std::vector<TileRow> tileRowsOf(const std::uint8_t* rgba, int width, int height, int tileSize)
{
    enum class Kind { Empty, Opaque, Mixed };
    std::vector<TileRow> rects;
    // Indexes, not pointers, because rects may move its elements as it grows.
    std::vector<std::size_t> open;  // rectangles that reach down to the current row
    std::vector<std::size_t> stillOpen;
    const std::size_t stride = static_cast<std::size_t>(width) * 4;
    // Rounded up so that a partial tile at the right edge counts: at a tile size of 32, a width of
    // 100 makes 4 tiles, the last 4 texels wide.
    const int tilesAcross = (width + tileSize - 1) / tileSize;
    std::vector<std::uint8_t> anyAlpha(static_cast<std::size_t>(tilesAcross));
    std::vector<std::uint8_t> allAlpha(static_cast<std::size_t>(tilesAcross));
    for (int top = 0; top < height; top += tileSize) {
        const int rows = std::min(tileSize, height - top);
        stillOpen.clear();
        Kind runKind = Kind::Empty;
        TileRow run{};
        // Closes the current run: it either makes a rectangle from the row above taller or starts
        // a new one. With no run begun it does nothing, so it can be called at every change of
        // kind.
        auto endRun = [&]() {
            if (runKind == Kind::Empty) {
                return;
            }
            runKind = Kind::Empty;
            for (std::size_t index : open) {
                TileRow& above = rects[index];
                // Only an exact match in position, width and opacity joins, which keeps the result
                // a rectangle. A run 64 wide under one 96 wide starts its own.
                if (above.x == run.x && above.width == run.width && above.opaque == run.opaque &&
                    above.y + above.height == run.y) {
                    above.height += run.height;
                    stillOpen.push_back(index);
                    return;
                }
            }
            stillOpen.push_back(rects.size());
            rects.push_back(run);
        };
        // Every tile's alpha values ORed and ANDed together, a texel row at a time.
        std::fill(anyAlpha.begin(), anyAlpha.end(), std::uint8_t{0});
        std::fill(allAlpha.begin(), allAlpha.end(), std::uint8_t{0xFF});
        for (int y = top; y < top + rows; ++y) {
            const std::uint8_t* alpha = rgba + stride * static_cast<std::size_t>(y) + 3;
            for (int tile = 0; tile < tilesAcross; ++tile) {
                const int first = tile * tileSize;
                const int last = std::min(first + tileSize, width);
                std::uint8_t any = anyAlpha[static_cast<std::size_t>(tile)];
                std::uint8_t all = allAlpha[static_cast<std::size_t>(tile)];
                for (int x = first; x < last; ++x) {
                    any |= alpha[static_cast<std::size_t>(x) * 4];
                    all &= alpha[static_cast<std::size_t>(x) * 4];
                }
                anyAlpha[static_cast<std::size_t>(tile)] = any;
                allAlpha[static_cast<std::size_t>(tile)] = all;
            }
        }
        for (int left = 0; left < width; left += tileSize) {
            const int columns = std::min(tileSize, width - left);
            const auto tile = static_cast<std::size_t>(left / tileSize);
            // An OR of 0 means that no texel shows, an AND of 0xFF that all are opaque. Alphas
            // 0xFF and 0x80 give 0xFF and 0x80, so that tile is Mixed.
            const bool anyVisible = anyAlpha[tile] != 0;
            const bool allOpaque = allAlpha[tile] == 0xFF;
            const Kind kind = !anyVisible ? Kind::Empty : allOpaque ? Kind::Opaque : Kind::Mixed;
            if (kind != runKind) {
                endRun();
                if (kind != Kind::Empty) {
                    runKind = kind;
                    run = {left, top, 0, rows, kind == Kind::Opaque};
                }
            }
            if (kind != Kind::Empty) {
                run.width += columns;
            }
        }
        // A run that reaches the right edge meets no change of kind, so it is closed here.
        endRun();
        // Rectangles that this row did not extend drop out, and no later row can join them.
        open.swap(stillOpen);
    }
    // This has to wait until all rows are done, since open refers to rectangles by index. Within
    // each group the order found is kept.
    std::stable_partition(rects.begin(), rects.end(), [](const TileRow& r) { return r.opaque; });
    return rects;
}

}  // namespace

KeptPicture keepPicture(std::vector<std::uint8_t>&& rgba, int width, int height)
{
    KeptPicture picture;
    picture.rgba = std::move(rgba);
    picture.width = width;
    picture.height = height;
    if (!isTiled(picture)) {
        return picture;
    }
    picture.tiles = tileRowsOf(picture.rgba.data(), width, height, kPictureTileSize);
    // Only the tiles' texels are kept, one rectangle after the other.
    std::size_t offset = 0;
    // Offsets are in bytes and follow the final order: after a first rectangle of 64 x 32 texels,
    // the second starts at 8192.
    for (TileRow& row : picture.tiles) {
        row.offset = offset;
        offset += static_cast<std::size_t>(row.width) * static_cast<std::size_t>(row.height) * 4;
    }
    // Appended in the order of the offsets, rectangle by rectangle and row
    // by row, so that no byte is written twice (the buffer is not cleared
    // first).
    std::vector<std::uint8_t> packed;
    packed.reserve(offset);
    const std::size_t stride = static_cast<std::size_t>(width) * 4;
    for (const TileRow& row : picture.tiles) {
        const std::size_t rowBytes = static_cast<std::size_t>(row.width) * 4;
        for (int y = 0; y < row.height; ++y) {
            const std::uint8_t* from = picture.rgba.data() +
                                       stride * static_cast<std::size_t>(row.y + y) +
                                       static_cast<std::size_t>(row.x) * 4;
            packed.insert(packed.end(), from, from + rowBytes);
        }
    }
    // Replaces the full picture, so from here on texels are reached through the offsets, not by
    // picture position.
    picture.rgba = std::move(packed);
    return picture;
}

KeptTexels texelsOf(const KeptPicture& picture, int tile)
{
    // A negative tile asks for the whole picture from offset 0, which fits a buffer that was not
    // packed. Other values must be valid indexes into tiles.
    if (tile < 0) {
        return {picture.width, picture.height, 0, picture.width};
    }
    const TileRow& row = picture.tiles[static_cast<std::size_t>(tile)];
    return {row.width, row.height, row.offset, row.width};
}

std::size_t packedBytes(const KeptPicture& picture)
{
    if (!isTiled(picture)) {
        return static_cast<std::size_t>(picture.width) * static_cast<std::size_t>(picture.height) *
               4;
    }
    // A tiled picture without rectangles is fully transparent and holds no texels; back() below
    // needs at least one.
    if (picture.tiles.empty()) {
        return 0;
    }
    // The last rectangle has the highest offset, so its end is the size of the whole buffer.
    const TileRow& last = picture.tiles.back();
    return last.offset +
           static_cast<std::size_t>(last.width) * static_cast<std::size_t>(last.height) * 4;
}

}  // namespace varkelo
