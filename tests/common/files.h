// A whole file read or written as bytes, for the tests that check the
// files the programs write and the inputs they are given.
#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace korven_test {

// The file's bytes; "" when it cannot be read.
inline std::string read_file(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void write_file(const std::filesystem::path& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary) << bytes;
}

}  // namespace korven_test
