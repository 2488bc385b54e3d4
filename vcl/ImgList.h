// Image lists: images of one size, addressed by index. An image is a name and, when the
// backend draws it, its pixels: Width x Height values 0xAARRGGBB with straight (not
// premultiplied) alpha, rows from the top, each row from the left. A native backend builds
// its own image list from these pixels.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "vcl/Classes.h"

class TImageList : public TComponent {
  VCL_CLASS(TImageList, TComponent)
 public:
  explicit TImageList(TComponent* AOwner) : TComponent(AOwner) {}

  int Width = 16;
  int Height = 16;

  struct Image {
    std::string name;
    std::vector<std::uint32_t> pixels;  // empty: a name only
  };

  int Count() const { return static_cast<int>(images_.size()); }
  // Appends an image; its index. Pixels are none or exactly Width x Height; any other
  // number raises EInvalidOperation and adds nothing.
  int Add(std::string name, std::vector<std::uint32_t> pixels = {});
  const Image& Get(int index) const { return images_.at(static_cast<std::size_t>(index)); }
  void Clear() { images_.clear(); }

 private:
  std::vector<Image> images_;
};
