// Image lists: images of one size, addressed by index. An image is a name and, when the
// backend draws it, its pixels (Width x Height, 0xAARRGGBB, rows from the top).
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
    std::vector<std::uint32_t> pixels;
  };

  int Count() const { return static_cast<int>(images_.size()); }
  // Appends an image; its index.
  int Add(std::string name, std::vector<std::uint32_t> pixels = {});
  const Image& Get(int index) const { return images_.at(static_cast<std::size_t>(index)); }
  void Clear() { images_.clear(); }

 private:
  std::vector<Image> images_;
};
