// Test fixture for the system half of the platform: headless SDL drivers, a
// fresh temporary working folder per test, the platform shut down afterwards.
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/present.h"
#include "platform/system.h"

class SystemTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    char pattern[] = "/tmp/hvt_system_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    tempDir_ = pattern;
    previousDir_ = std::filesystem::current_path();
    std::filesystem::current_path(tempDir_);
    ChangeWindowMode(1);
    SetWindowScale(1.0);
    SetKeepRunningInBackground(0);
    EnableScreenModeToggle(0, nullptr, nullptr);
    SetFlipWaitsForVSync(1);
    SetPacingDisabledForTests(0);
    SetFakeClockForTests(0, 0);
    SetDisplayMode(640, 480, 32, 60);
    KeepPresentedFramesForTests(1);
  }
  void TearDown() override {
    ShutdownPlatform();
    SetPacingDisabledForTests(0);
    SetFakeClockForTests(0, 0);
    std::filesystem::current_path(previousDir_);
    std::filesystem::remove_all(tempDir_);
  }
  std::string tempDir_;
  std::filesystem::path previousDir_;
};

// A UTF-8 literal as the narrow text the platform takes and gives back.
inline std::string AsText(const char8_t *utf8) { return std::string(reinterpret_cast<const char *>(utf8)); }
