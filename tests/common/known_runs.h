// What the programs print for the sessions that both the pipe tests and the
// terminal tests run, as the console's texts of the numbers.  They were
// worked out apart from the programs, with 60-digit arithmetic on the exact
// double arguments and the console's rounding (18 significant digits, then
// the decimals, ties away from zero).  transcript.h makes the bytes of a
// redirected output from them; the terminal tests make screen lines.
#pragma once

#include <vector>

#include "transcript.h"

namespace known {

// KORVEN1, start 18, spacing 1: the sign changes between 20 and 21.
inline const tx::Rows k1_from_18 = {
    {"18.000000", "1.436018"},  {"19.000000", "1.477537"},  {"20.000000", "0.166531"},  {"21.000000", "-0.199993"},
    {"22.000000", "-0.000078"}, {"23.000000", "-1.216089"}, {"24.000000", "-1.820072"}, {"25.000000", "-1.517517"},
    {"26.000000", "-2.581495"}, {"27.000000", "-3.414655"},
};

// KORVEN, start 3, spacing 1: right of the pole.
inline const tx::Rows k_from_3 = {
    {"3.000000", "1.000000"},  {"4.000000", "0.500000"},  {"5.000000", "0.333333"}, {"6.000000", "0.250000"},
    {"7.000000", "0.200000"},  {"8.000000", "0.166667"},  {"9.000000", "0.142857"}, {"10.000000", "0.125000"},
    {"11.000000", "0.111111"}, {"12.000000", "0.100000"},
};

// KORVEN, start 0, spacing 1: the two rows written before f is evaluated
// at the pole, which ends the run with a division by zero.
inline const tx::Rows k_from_0_to_the_pole = {{"0.000000", "-0.500000"}, {"1.000000", "-1.000000"}};

// KORVEN1 on [20, 21]: with tolerance 0.0001 the ninth row ends the run
// with the root 20.146484.
inline const std::vector<tx::Step> k1_steps_20_21 = {
    {1, "20.00000", "20.50000", "21.00000", "0.16653", "-0.24367", "-0.19999", "-0.03330"},
    {2, "20.00000", "20.25000", "20.50000", "0.16653", "-0.09626", "-0.24367", "-0.04058"},
    {3, "20.00000", "20.12500", "20.25000", "0.16653", "0.02223", "-0.09626", "-0.01603"},
    {4, "20.12500", "20.18750", "20.25000", "0.02223", "-0.04050", "-0.09626", "-0.00214"},
    {5, "20.12500", "20.15625", "20.18750", "0.02223", "-0.00998", "-0.04050", "-0.00090"},
    {6, "20.12500", "20.14063", "20.15625", "0.02223", "0.00592", "-0.00998", "-0.00022"},
    {7, "20.14063", "20.14844", "20.15625", "0.00592", "-0.00209", "-0.00998", "-0.00006"},
    {8, "20.14063", "20.14453", "20.14844", "0.00592", "0.00190", "-0.00209", "-0.00001"},
    {9, "20.14453", "20.14648", "20.14844", "0.00190", "-0.00010", "-0.00209", "-0.00000"},
};

// KORVEN on [1, 4]: the midpoints close in on the pole, and after the fifth
// row the singularity is reported (for any tolerance below 2).
inline const std::vector<tx::Step> k_steps_1_4 = {
    {1, "1.00000", "2.50000", "4.00000", "-1.00000", "2.00000", "0.50000", "-0.50000"},
    {2, "1.00000", "1.75000", "2.50000", "-1.00000", "-4.00000", "2.00000", "-2.00000"},
    {3, "1.75000", "2.12500", "2.50000", "-4.00000", "8.00000", "2.00000", "-8.00000"},
    {4, "1.75000", "1.93750", "2.12500", "-4.00000", "-16.00000", "8.00000", "-32.00000"},
    {5, "1.93750", "2.03125", "2.12500", "-16.00000", "32.00000", "8.00000", "-128.00000"},
};

}  // namespace known
