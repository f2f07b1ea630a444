// The command line shared by the programs that write the numeric tables'
// headers: with no argument the header goes to standard output; with
// --check FILE the status says whether FILE holds exactly that header.
#pragma once

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

namespace table_gen {

// Writes or checks `made` as the arguments ask; returns the status for main:
// 0 written or the same, 1 FILE differs, 2 a wrong command line.
inline int write_or_check(int argc, char** argv, const std::string& made) {
    if (argc == 3 && std::string(argv[1]) == "--check") {
        std::ifstream in(argv[2], std::ios::binary);
        const std::string committed{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        if (committed == made) return 0;
        std::fprintf(stderr, "%s is not what this program writes: run it again and commit its output\n", argv[2]);
        return 1;
    }
    if (argc != 1) {
        std::fprintf(stderr, "usage: %s [--check FILE]\n", argv[0]);
        return 2;
    }
    std::fwrite(made.data(), 1, made.size(), stdout);
    return 0;
}

}  // namespace table_gen
