// Test fixture for the graphics half of the platform: the draw state put
// back to its start (copy mode, no tint, nearest filtering, the back buffer
// as target, black), helpers to make small pictures from pixel lists, and a
// fresh temporary working folder for tests that write files.
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

#include "platform/graphics.h"

class GraphicsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SelectRenderTarget(BACK_BUFFER);
    EraseRenderTarget();
    SetBlendState(0, 255);
    SetTintColor(255, 255, 255);
    SetImageFiltering(0);
  }
  void TearDown() override {
    for (int image : made_) DeleteImage(image, 0);
    SelectRenderTarget(BACK_BUFFER);
    SetBlendState(0, 255);
    SetTintColor(255, 255, 255);
    SetImageFiltering(0);
    if (!tempDir_.empty()) {
      std::filesystem::current_path(previousDir_);
      std::filesystem::remove_all(tempDir_);
    }
  }
  // A fresh temporary folder as the working folder until the test ends.
  void EnterTempDir() {
    char pattern[] = "/tmp/hvt_graphics_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    tempDir_ = pattern;
    previousDir_ = std::filesystem::current_path();
    std::filesystem::current_path(tempDir_);
  }
  // A w x h picture holding the given pixels (rows top to bottom).
  int MakeImage(int w, int h, std::initializer_list<uint32_t> pixels) {
    return MakeImage(w, h, std::vector<uint32_t>(pixels));
  }
  int MakeImage(int w, int h, const std::vector<uint32_t> &pixels) {
    int image = CreateOffscreenImage(w, h, 0);
    EXPECT_NE(image, -1);
    uint32_t *p = GetImagePixels(image, nullptr, nullptr);
    for (size_t i = 0; i < pixels.size() && i < (size_t)w * h; ++i) p[i] = pixels[i];
    made_.push_back(image);
    return image;
  }
  int MakeFilled(int w, int h, uint32_t color) { return MakeImage(w, h, std::vector<uint32_t>((size_t)w * h, color)); }
  static uint32_t Pixel(int x, int y) { return GetBackBufferPixels()[y * SCREEN_WIDTH + x]; }
  static void SetPixel(int x, int y, uint32_t c) { GetBackBufferPixels()[y * SCREEN_WIDTH + x] = c; }
  // Non-black back-buffer pixels inside [x1, x2) x [y1, y2).
  static int CountLit(int x1, int y1, int x2, int y2) {
    int n = 0;
    for (int y = y1; y < y2; ++y)
      for (int x = x1; x < x2; ++x) n += Pixel(x, y) != 0;
    return n;
  }
  static uint32_t Rgb(int r, int g, int b) { return (uint32_t)r << 16 | (uint32_t)g << 8 | (uint32_t)b; }

  std::vector<int> made_;
  std::string tempDir_;
  std::filesystem::path previousDir_;
};
