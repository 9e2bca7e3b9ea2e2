// The millisecond clock, timed waits and the local date.
#include <SDL.h>

#include <ctime>

#include "platform/system.h"
#include "system_test_env.h"

class SystemClockTest : public SystemTest {};

// The 29 ms floor allows for millisecond rounding of the clock; zero and negative waits return 0
// without sleeping.
TEST_F(SystemClockTest, WaitSleepsAtLeastTheTimeAsked) {
  ASSERT_EQ(StartPlatform(), 0);
  uint32_t start = GetTimeMs();
  EXPECT_EQ(WaitMilliseconds(30), 0);
  uint32_t took = GetTimeMs() - start;
  EXPECT_GE(took, 29u);
  EXPECT_LT(took, 500u);
  EXPECT_EQ(WaitMilliseconds(0), 0);
  EXPECT_EQ(WaitMilliseconds(-5), 0);
}

// No StartPlatform call here, so timed waits must work before the platform is started.
TEST_F(SystemClockTest, WaitWorksBeforeTheWindowOpens) {
  uint32_t start = GetTimeMs();
  EXPECT_EQ(WaitMilliseconds(10), 0);
  EXPECT_GE(GetTimeMs() - start, 9u);
}

// A queued quit makes the wait return -1 well before its 2000 ms.
TEST_F(SystemClockTest, WaitEndsWhenAQuitArrives) {
  ASSERT_EQ(StartPlatform(), 0);
  SDL_Event event = {};
  event.type = SDL_QUIT;
  SDL_PushEvent(&event);
  uint32_t start = GetTimeMs();
  EXPECT_EQ(WaitMilliseconds(2000), -1);
  EXPECT_LT(GetTimeMs() - start, 1000u);
}

TEST_F(SystemClockTest, PacingOffMakesWaitsReturnAtOnce) {
  ASSERT_EQ(StartPlatform(), 0);
  SetPacingDisabledForTests(1);
  uint32_t start = GetTimeMs();
  EXPECT_EQ(WaitMilliseconds(2000), 0);
  EXPECT_LT(GetTimeMs() - start, 1000u);
}

// 0xFFFFFFF0 + 16 is 2^32, which wraps to 0; 20 more read as 20, and unsigned subtraction still
// yields the 36 ms elapsed. Turning the fake clock off returns to real time.
TEST_F(SystemClockTest, FakeClockMovesOnlyByWaitsAndByHand) {
  SetFakeClockForTests(1, 0xFFFFFFF0u);
  EXPECT_EQ(GetTimeMs(), 0xFFFFFFF0u);
  EXPECT_EQ(WaitMilliseconds(16), 0);
  EXPECT_EQ(GetTimeMs(), 0u);  // wraps like the real clock
  AdvanceFakeClockForTests(20);
  EXPECT_EQ(GetTimeMs(), 20u);
  EXPECT_EQ(GetTimeMs() - 0xFFFFFFF0u, 36u);
  SetFakeClockForTests(0, 0);
  uint32_t a = GetTimeMs();
  SDL_Delay(5);
  EXPECT_GE(GetTimeMs() - a, 4u);
}

// struct tm counts years from 1900 and months from 0; seconds may reach 60 for a leap second. The
// null call must simply return.
TEST_F(SystemClockTest, LocalDateTimeIsNow) {
  time_t now = time(nullptr);
  struct tm local;
  localtime_r(&now, &local);
  LocalDateTime date;
  GetLocalDateTime(&date);
  EXPECT_EQ(date.Year, local.tm_year + 1900);
  EXPECT_EQ(date.Month, local.tm_mon + 1);
  EXPECT_EQ(date.Day, local.tm_mday);
  EXPECT_GE(date.Hour, 0);
  EXPECT_LE(date.Hour, 23);
  EXPECT_GE(date.Minute, 0);
  EXPECT_LE(date.Minute, 59);
  EXPECT_GE(date.Second, 0);
  EXPECT_LE(date.Second, 60);
  GetLocalDateTime(nullptr);
}
