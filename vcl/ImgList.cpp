#include "vcl/ImgList.h"

int TImageList::Add(std::string name, std::vector<std::uint32_t> pixels) {
  const std::size_t size =
      static_cast<std::size_t>(Width > 0 ? Width : 0) * static_cast<std::size_t>(Height > 0 ? Height : 0);
  if (!pixels.empty() && pixels.size() != size) {
    throw EInvalidOperation("image \"" + name + "\" has " + std::to_string(pixels.size()) + " pixels, not " +
                            std::to_string(Width) + " x " + std::to_string(Height));
  }
  images_.push_back({std::move(name), std::move(pixels)});
  return Count() - 1;
}
