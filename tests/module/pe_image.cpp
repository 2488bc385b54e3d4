/*
 * Loads a whole image into memory and follows its headers to the export and import directories.
 * Directory entries hold addresses relative to the loaded image, so `file_offset` converts each
 * through the section table before `Bytes` reads it. Any read beyond the data throws, which turns
 * a damaged file into an exception.
 */
#include "pe_image.h"

#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace {

class Bytes {
 public:
  explicit Bytes(std::vector<unsigned char> data) : data_(std::move(data)) {}
  // The comma operator makes the range check run before the bytes are touched.
  std::uint32_t u16(std::size_t off) const { return need(off, 2), data_[off] | (data_[off + 1] << 8); }
  std::uint32_t u32(std::size_t off) const {
    need(off, 4);
    return data_[off] | (data_[off + 1] << 8) | (data_[off + 2] << 16) |
           (static_cast<std::uint32_t>(data_[off + 3]) << 24);
  }
  std::string text(std::size_t off) const {
    need(off, 1);
    const unsigned char* p = data_.data() + off;
    // Bounded by the remaining bytes, so a text without a closing zero ends with the file.
    std::size_t n = strnlen(reinterpret_cast<const char*>(p), data_.size() - off);
    return std::string(reinterpret_cast<const char*>(p), n);
  }

 private:
  void need(std::size_t off, std::size_t n) const {
    // The second test catches a sum that wrapped around.
    if (off + n > data_.size() || off + n < off) throw std::runtime_error("PE image: read past the end");
  }
  std::vector<unsigned char> data_;
};

struct Section {
  std::uint32_t va, size, raw;
};

}  // namespace

PeImage read_pe_image(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot open " + path);
  Bytes b(std::vector<unsigned char>(std::istreambuf_iterator<char>(in), {}));

  std::uint32_t pe = b.u32(0x3C);
  if (b.u32(pe) != 0x00004550) throw std::runtime_error("no PE signature");
  std::uint32_t sections = b.u16(pe + 6);
  std::uint32_t opt_size = b.u16(pe + 20);
  std::uint32_t opt = pe + 24;
  if (b.u16(opt) != 0x10B) throw std::runtime_error("not a 32-bit image");
  // The data directories start at offset 96 in a 32-bit optional header, 8 bytes each: exports
  // first, imports second.
  std::uint32_t export_rva = b.u32(opt + 96);
  std::uint32_t import_rva = b.u32(opt + 104);

  std::vector<Section> table;
  for (std::uint32_t i = 0; i < sections; ++i) {
    std::uint32_t s = opt + opt_size + i * 40;
    // The larger of the virtual and raw sizes, so addresses in either extent are found.
    table.push_back({b.u32(s + 12), std::max(b.u32(s + 8), b.u32(s + 16)), b.u32(s + 20)});
  }
  auto file_offset = [&](std::uint32_t rva) -> std::size_t {
    for (const Section& s : table) {
      // With va 0x1000 and raw 0x400, address 0x1010 becomes offset 0x410.
      if (rva >= s.va && rva < s.va + s.size) return rva - s.va + s.raw;
    }
    throw std::runtime_error("address outside every section");
  };

  PeImage image;
  if (export_rva) {
    std::size_t e = file_offset(export_rva);
    image.export_dll_name = b.text(file_offset(b.u32(e + 12)));
    std::uint32_t base = b.u32(e + 16);
    image.export_count = b.u32(e + 20);
    std::uint32_t names = b.u32(e + 24);
    std::size_t name_table = file_offset(b.u32(e + 32));
    std::size_t ordinal_table = file_offset(b.u32(e + 36));
    for (std::uint32_t i = 0; i < names; ++i) {
      std::string name = b.text(file_offset(b.u32(name_table + 4 * i)));
      // The ordinal table stores indexes counted from `base`, so the base is added back.
      image.exports_by_name[name] = base + b.u16(ordinal_table + 2 * i);
    }
  }
  if (import_rva) {
    for (std::size_t d = file_offset(import_rva);; d += 20) {
      std::uint32_t name_rva = b.u32(d + 12);
      // A descriptor without a name ends the list, which has no count.
      if (name_rva == 0) break;
      image.imported_dlls.push_back(b.text(file_offset(name_rva)));
    }
  }
  return image;
}
