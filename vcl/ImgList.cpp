#include "vcl/ImgList.h"

int TImageList::Add(std::string name, std::vector<std::uint32_t> pixels) {
  images_.push_back({std::move(name), std::move(pixels)});
  return Count() - 1;
}
