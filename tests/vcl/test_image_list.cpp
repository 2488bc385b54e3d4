// Contract of the image list: it holds each image's pixels as given, so that every backend
// builds its images from the same data, and refuses pixels that do not fill the size.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "vcl/ImgList.h"

namespace {

TEST(ImageList, HoldsThePixelsOfEachImageInOrder) {
  TImageList images(nullptr);
  std::vector<std::uint32_t> red(16 * 16, 0xFFFF0000u), clear(16 * 16, 0);
  red[17] = 0x80FFFF00u;
  EXPECT_EQ(images.Add("red", red), 0);
  EXPECT_EQ(images.Add("named only"), 1);
  EXPECT_EQ(images.Add("clear", clear), 2);
  ASSERT_EQ(images.Count(), 3);
  EXPECT_EQ(images.Get(0).name, "red");
  EXPECT_EQ(images.Get(0).pixels, red);
  EXPECT_TRUE(images.Get(1).pixels.empty());
  EXPECT_EQ(images.Get(2).pixels, clear);
}

TEST(ImageList, PixelsMustFillTheImageSize) {
  TImageList images(nullptr);
  images.Width = 8;
  images.Height = 4;
  EXPECT_THROW(images.Add("short", std::vector<std::uint32_t>(16 * 16)), EInvalidOperation);
  EXPECT_THROW(images.Add("long", std::vector<std::uint32_t>(33)), EInvalidOperation);
  EXPECT_EQ(images.Count(), 0);
  EXPECT_EQ(images.Add("fits", std::vector<std::uint32_t>(32)), 0);
}

}  // namespace
