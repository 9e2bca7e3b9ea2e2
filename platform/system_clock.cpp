// The millisecond clock, timed waits and the local date and time.
#include <SDL.h>

#include <ctime>

#include "platform/system.h"
#include "platform/system_internal.h"

// A wait pumps events at least this often.
static const double kWaitSliceMs = 4.0;

// While on, GetTimeMs returns FakeClockMs and WaitMilliseconds adds its wait to it instead of
// sleeping.
static int FakeClockOn = 0;
static uint32_t FakeClockMs = 0;

uint32_t GetTimeMs() {
  if (FakeClockOn) return FakeClockMs;
  // Cutting the 64-bit tick count to 32 bits gives the wrapping clock, which wraps after about
  // 49.7 days.
  return (uint32_t)SDL_GetTicks64();
}

double GetPreciseMs() {
  // The counter frequency is read once, on the first call.
  static const uint64_t frequency = SDL_GetPerformanceFrequency();
  return (double)SDL_GetPerformanceCounter() * 1000.0 / (double)frequency;
}

void SleepPreciseMs(double ms) {
  if (ms <= 0.0) return;
  // For example, 2.5 ms becomes 2500000 ns, giving a request of 0 seconds and 2500000 nanoseconds.
  long long nanoseconds = (long long)(ms * 1000000.0);
  struct timespec request = {(time_t)(nanoseconds / 1000000000), (long)(nanoseconds % 1000000000)};
  struct timespec left;
  while (nanosleep(&request, &left) != 0) request = left;  // resumed after a signal
}

int WaitMilliseconds(int ms) {
  // Events are pumped first, so even a zero wait reports a quit.
  if (DispatchPendingEvents()) return -1;
  if (ms <= 0) return 0;
  if (FakeClockOn) {
    FakeClockMs += (uint32_t)ms;
    return 0;
  }
  if (IsPacingDisabled()) return 0;
  // The deadline is fixed before any blocking, so time spent blocked while inactive counts against
  // the wait.
  double deadline = GetPreciseMs() + ms;
  for (;;) {
    BlockWhileInactive();
    if (IsQuitRequested()) return -1;
    double left = deadline - GetPreciseMs();
    if (left <= 0.0) return 0;
    // Sleeping in slices of at most 4 ms keeps events pumped and lets a quit end the wait soon.
    SleepPreciseMs(left < kWaitSliceMs ? left : kWaitSliceMs);
    if (DispatchPendingEvents()) return -1;
  }
}

void GetLocalDateTime(LocalDateTime *out) {
  if (out == nullptr) return;
  time_t now = time(nullptr);
  struct tm local;
  localtime_r(&now, &local);
  out->Year = local.tm_year + 1900;
  out->Month = local.tm_mon + 1;
  out->Day = local.tm_mday;
  out->Hour = local.tm_hour;
  out->Minute = local.tm_min;
  out->Second = local.tm_sec;
}

void SetFakeClockForTests(int enabled, uint32_t startMs) {
  FakeClockOn = enabled != 0;
  FakeClockMs = startMs;
}

void AdvanceFakeClockForTests(uint32_t ms) { FakeClockMs += ms; }
