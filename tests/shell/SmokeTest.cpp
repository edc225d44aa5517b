/*
 * Seeded with 1, Random must yield 41, 18467, 6334 in order.
 */
#include <gtest/gtest.h>

#include "platform/Random.h"

TEST(RandomTest, ClassicSequence) {
    plat::SeedRandom(1);
    EXPECT_EQ(plat::Random(), 41);
    EXPECT_EQ(plat::Random(), 18467);
    EXPECT_EQ(plat::Random(), 6334);
}
