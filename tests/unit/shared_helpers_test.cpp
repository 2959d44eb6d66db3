/*
 * Pins the arithmetic of the small shared helpers for fades, interpolation and key presses, with
 * expected values worked out by hand.
 */
#include <gtest/gtest.h>

#include "core/Shared.h"

namespace varkelo {
namespace {

TEST(SharedHelpers, FadeColourRunsFromTransparentToOpaque)
{
    EXPECT_EQ(fadeColour(0xFFFFFF, 120, 120), 0xffffff00u);
    EXPECT_EQ(fadeColour(0xFFFFFF, 120, 119), 0xffffff02u);  // trunc(1/120 * 255) = 2
    EXPECT_EQ(fadeColour(0x000000, 120, 0), 0x000000ffu);
    EXPECT_EQ(fadeColour(0xFFFFFF, 60, 30), 0xffffff7fu);  // 127
}

TEST(SharedHelpers, LerpAndScaledFraction)
{
    EXPECT_FLOAT_EQ(lerp(0.0f, 3.0f, 9.0f), 3.0f);
    EXPECT_FLOAT_EQ(lerp(1.0f, 3.0f, 9.0f), 9.0f);
    EXPECT_FLOAT_EQ(lerp(0.5f, 3.0f, 9.0f), 6.0f);
    // The last argument is divided by the middle one: 60 / 120 = 0.5.
    EXPECT_FLOAT_EQ(scaledFraction(1.0f, 120, 60), 0.5f);
    EXPECT_FLOAT_EQ(scaledFraction(1.0f, 120, 0), 0.0f);
}

TEST(SharedHelpers, IsTriggeredOnlyOnAFreshPress)
{
    // A press counts when the key is down in the current snapshot and was up in the previous one,
    // hence the changes made one at a time.
    KeySnapshot keys;
    EXPECT_FALSE(isTriggered(keys, kKeySpace));
    keys.current[kKeySpace] = 1;
    EXPECT_TRUE(isTriggered(keys, kKeySpace));
    keys.previous[kKeySpace] = 1;
    EXPECT_FALSE(isTriggered(keys, kKeySpace));  // held
    keys.current[kKeySpace] = 0;
    EXPECT_FALSE(isTriggered(keys, kKeySpace));  // released
    EXPECT_FALSE(isTriggered(keys, kKeyEscape));
}

}  // namespace
}  // namespace varkelo
