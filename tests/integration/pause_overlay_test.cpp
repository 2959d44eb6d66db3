// The paused message as it is drawn: every glyph inside the playfield (the
// side panel stays readable beside it), each line centred on the playfield,
// and a shade of its own under the text.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>

#include "app/Game.h"
#include "platform/headless/HeadlessPlatform.h"
#include "shell/Pause.h"

namespace varkelo {
namespace {

using Op = LoggedCall::Op;

TEST(PauseOverlay, TheMessageStandsCentredInsideThePlayfieldOnItsOwnShade)
{
    HeadlessPlatform platform;
    auto g = std::make_unique<GameState>();
    startUp(*g, platform, 7);
    const std::size_t before = platform.calls().size();
    drawPausedMessage(*g, platform);
    const std::vector<LoggedCall>& calls = platform.calls();

    // Each line of text by its top: its left and right ends.
    std::map<int, std::pair<int, int>> lines;
    int glyphs = 0;
    int darkest = 0;  // alpha of the densest shade over the text, stacked
    for (std::size_t i = before; i < calls.size(); ++i) {
        const LoggedCall& call = calls[i];
        if (call.op == Op::DrawImage) {
            ++glyphs;
            const int right = call.x + static_cast<int>(16 * call.scaleX);
            EXPECT_GE(call.x, 64) << "a glyph left of the playfield";
            EXPECT_LE(right, 576) << "a glyph over the side panel";
            auto [it, fresh] = lines.try_emplace(call.y, call.x, right);
            it->second.first = std::min(it->second.first, call.x);
            it->second.second = std::max(it->second.second, right);
        }
    }
    ASSERT_GE(glyphs, 20);
    ASSERT_GE(lines.size(), 3u);
    for (const auto& [top, ends] : lines) {
        EXPECT_NEAR((ends.first + ends.second) / 2.0, 320.0, 8.0) << "line at y " << top;
    }
    // The shade under the text: the boxes that cover the whole message, laid
    // over each other, let at most about a third of the picture through.
    const int textTop = lines.begin()->first;
    const int textBottom = lines.rbegin()->first + 32;
    double through = 1.0;
    for (std::size_t i = before; i < calls.size(); ++i) {
        const LoggedCall& call = calls[i];
        if (call.op == Op::FillBox && call.x <= 64 && call.x + call.w >= 576 && call.y <= textTop &&
            call.y + call.h >= textBottom) {
            EXPECT_EQ(call.colour >> 8, 0u) << "the shade is not black";
            through *= 1.0 - static_cast<double>(call.colour & 0xff) / 255.0;
            darkest = std::max(darkest, static_cast<int>(call.colour & 0xff));
        }
    }
    EXPECT_GT(darkest, 0) << "no shade under the message";
    EXPECT_LE(through, 0.25);
}

}  // namespace
}  // namespace varkelo
