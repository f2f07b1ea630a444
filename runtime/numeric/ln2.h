// The two constants the exponential and the logarithm share: ln 2 and
// 1/ln 2, made once with MPFR (mpfr_const_log2 at 3000 bits, times a power
// of two, truncated to an integer with mpfr_get_z and cut into 64-bit
// words, most significant first); the tests recompute them the same way.
#pragma once

#include <cstdint>

namespace rt::ln2 {

// floor(ln 2 * 2^448): ln 2 as a fraction of seven words.
inline constexpr std::uint64_t kLn2[7] = {0xB17217F7D1CF79AB, 0xC9E3B39803F2F6AF, 0x40F343267298B62D,
                                          0x8A0D175B8BAAFA2B, 0xE7B876206DEBAC98, 0x559552FB4AFA1B10,
                                          0xED2EAE35C1382144};

// floor(2^511 / ln 2): 1/ln 2 = 1.44... with one integer bit, eight words.
inline constexpr std::uint64_t kLog2e[8] = {0xB8AA3B295C17F0BB, 0xBE87FED0691D3E88, 0xEB577AA8DD695A58,
                                            0x8B25166CD1A13247, 0xDE1C43F755176CD6, 0x24D92F75C16BE0B3,
                                            0xEA90B9E60C4A909F, 0xC4BFAF0353DF39B3};

}  // namespace rt::ln2
