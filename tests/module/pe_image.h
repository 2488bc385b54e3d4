// Reads the export and import directories of a 32-bit PE image from its file bytes.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

struct PeImage {
  std::map<std::string, std::uint32_t> exports_by_name;  // name -> ordinal
  std::uint32_t export_count = 0;                        // entries of the export address table
  std::string export_dll_name;
  std::vector<std::string> imported_dlls;
};

// Throws std::runtime_error for a file that is no readable PE image.
PeImage read_pe_image(const std::string& path);
