// The cut of UTF-8 text into console chunks: never inside a character, and
// never at 0, so the writer that takes chunk after chunk always gets on.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "runtime/platform/utf8_cut.h"

namespace {

struct ChunkCase {
    const char* name;
    std::string text;
    std::size_t most;
    std::size_t chunk;
};

void PrintTo(const ChunkCase& c, std::ostream* os) { *os << c.name; }

class Utf8Chunk : public testing::TestWithParam<ChunkCase> {};

TEST_P(Utf8Chunk, EndsBeforeASplitCharacterAndNeverAtZero) {
    const ChunkCase& c = GetParam();
    EXPECT_EQ(rt::platform::utf8_chunk(c.text, c.most), c.chunk);
}

const std::string k511 = std::string(511, 'a');

INSTANTIATE_TEST_SUITE_P(
    Cuts, Utf8Chunk,
    testing::Values(ChunkCase{"Fits", "abc", 512, 3}, ChunkCase{"AsciiCutAtMost", std::string(600, 'a'), 512, 512},
                    // "ó" (C3 B3) across the cut: the cut goes before it.
                    ChunkCase{"TwoByteLetterAcross", k511 + "\xc3\xb3" + "z", 512, 511},
                    ChunkCase{"TwoByteLetterEndsAtTheCut", std::string(510, 'a') + "\xc3\xb3" + "z", 512, 512},
                    // A four-byte character whose last byte would begin the next chunk.
                    ChunkCase{"FourByteAcross", std::string(509, 'a') + "\xf0\x9f\x98\x80" + "z", 512, 509},
                    // Stray continuation bytes only: no character start to go back to.
                    ChunkCase{"ContinuationBytesOnly", std::string(600, '\x80'), 512, 512},
                    ChunkCase{"SmallestChunk", "\xe2\x82\xac\xe2\x82\xac", 4, 3}),
    [](const auto& p) { return std::string(p.param.name); });

}  // namespace
