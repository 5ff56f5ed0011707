// The clock: a fixed time for tests and the civil-time breakdown both ways.
#include "base/clock.h"

#include <gtest/gtest.h>

TEST(Clock, FixedTimeAndCivilRoundTrip) {
  auto t = clock_::fromCivil(2024, 2, 29, 23, 59, 58);
  clock_::setFixed(t);
  EXPECT_EQ(clock_::now(), t);
  clock_::Civil c = clock_::toCivil(clock_::now());
  EXPECT_EQ(c.year, 2024);
  EXPECT_EQ(c.month, 2);
  EXPECT_EQ(c.day, 29);
  EXPECT_EQ(c.hour, 23);
  EXPECT_EQ(c.minute, 59);
  EXPECT_EQ(c.second, 58);
  EXPECT_EQ(c.weekday, 4);  // a Thursday
  clock_::setFixed(std::nullopt);
  EXPECT_NE(clock_::now(), t);
  // Out-of-range parts roll over as calendar arithmetic does.
  clock_::Civil next = clock_::toCivil(clock_::fromCivil(2023, 12, 32));
  EXPECT_EQ(next.year, 2024);
  EXPECT_EQ(next.month, 1);
  EXPECT_EQ(next.day, 1);
}
