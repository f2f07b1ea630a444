// log_x80: the natural logarithm of a double, correctly rounded to extended.
//
// x = m 2^e with 2^52 <= m < 2^53 (a subnormal normalised first); with
// S = 2^52, or 2^53 where m > sqrt(2) 2^52, x = (m / S) 2^E and
// 1/sqrt(2) < m / S <= sqrt(2).  With j = round(64 m / S) (45 .. 91) and
// C = j S / 64, an integer,
//   log x = E ln 2 + log(j/64) + 2 atanh(s),  s = (m - C) / (m + C),
//   |s| < 2^-7.5,  2 atanh(s) = 2 s (1 + z T_1),  z = s^2 < 2^-15,
//   T_n = 1/(2n + 1) + z T_(n + 1),
// Horner's form of the series with T_K = 1/(2K + 1), K = 5N, in
// N-word fractions; log(j/64) comes from the table.  s is one division of
// a number of N + 1 words by the 54-bit integer m + C.  The three parts
// are added (or the smaller taken from the larger) in N + 1 words, one of
// them for the integer part: |log(j/64) + 2 atanh s| = |log(m / S)| <=
// 0.35 < ln 2 <= |E ln 2| for E != 0.
//
// The error, in units u = 2^-64N of the result's fixed point: s is low by
// under 1 u, z within 1 u; each T_n within 3 u (the reciprocal and the
// product cut once each, z T a small part of the error before); s z T_1
// within 1 u and the sum 2 (s + s z T_1) within 4 u; the table within
// 1.5 u (rounded to 384 bits, cut to N words); E ln 2 within 2 u (|E| <=
// 1075 times the cut of ln 2 at 64 (N + 1) bits, and the dropped word);
// the terms after K, 2 |s| z^K / (1 - z), below 1 u.  In all under 9 u;
// the rounding test takes 2^10 u.  The smallest results, next to 1
// (x = 1 +- 2^-53; there j = 64, the table gives 0, and nothing cancels),
// are about 2^-53, so the fast path (N = 3) is within 2^-128 of the value
// relative to it and the slow one (N = 6) within 2^-320; elsewhere
// |log(m / S)| >= log(1 + 1/128) - 2^-7 or E != 0, far from any
// cancellation.  Only x = 1 gives an exact logarithm, and it is handled
// apart.  As for exp, the slow path's rounding is taken even where its
// test fails: no logarithm of a double is a middle between two extended
// values, and none is expected within 2^-320 of one.
#include "runtime/numeric/log80.h"

#include "runtime/numeric/ln2.h"

namespace rt {
namespace log80 {

const std::uint64_t kTable[kLast - kFirst + 1][6] = {
    {0x5A2B20FA71A85069, 0x93AB75D005E19CBB, 0xC03E9C7248F3FB24, 0x3C134BA42759B64F, 0xA82029E021444616,
     0x846E277854256A2B},
    {0x548AB81CE28F5F38, 0x40B263ACB4351104, 0x63123557CD015E71, 0xCD7A9F0E68668B29, 0x975B485F23254F6D,
     0x90F9D67FACE578A8},
    {0x4F0949DCCCC60ED5, 0x2D81AF57139D42AF, 0x7AC0C1726D83130E, 0x39EDA3BEC4B5C1FA, 0xB7FC9CB84DC52FD9,
     0x2C11181A5AB7A27E},
    {0x49A58844D36E49E0, 0xEFADD9DB02AA70A8, 0xC3D243732D50DE6A, 0xD6823FCCC60CBECB, 0x24D9696ECF10C0E0,
     0x5AB8AEC39259A74C},
    {0x445E3A089F91EF78, 0xCE2D07F1CB7A078E, 0xED47F61E125BC51B, 0xDF83F6AA60145892, 0xF28FC9FD8525AD10,
     0xDE391B38D89BB500},
    {0x3F3238D96766F2FB, 0x328337CC050C6D83, 0xB2276E3E4F3D32CA, 0xA82AAF70C22B6B9E, 0xA493242574313543,
     0xF38EE6DDA9DE5235},
    {0x3A206FE4CABCF6B0, 0x314921238D10F80F, 0xF08AF63FB79BB8D4, 0x64FD20C22F162681, 0xC3668F02F08AB0D9,
     0xCA318BEA0C9ECA82},
    {0x3527DA7915B3C6DE, 0x57D4EF4B901B99B9, 0xDC622BE3D3D16E7B, 0x9FB035EFEDAD97C3, 0x2738F46D074F6E9E,
     0xB8C1874040EE72A1},
    {0x304782CAA3478376, 0xE698C7A0C3F4C240, 0xF567B6DA3DACFD8E, 0xE7B7858BB4856EDA, 0xDC1211D837E6A918,
     0x72E6492C3E848053},
    {0x2B7E80D6A87B63F7, 0x0525D9F9040C5B4B, 0x0A8387331559E512, 0xF979A80AC67B4235, 0x86D3C62BFF469608,
     0xBA94B94F6C12DAD4},
    {0x26CBF9602B202C5F, 0x504696E512B2A1C2, 0x06C033F255A6BB3F, 0x632D2E097D77364C, 0x9713BFB435661170,
     0x73FFC66E076CBC73},
    {0x222F1D044FC8F7BC, 0x671683F8E5BD03C7, 0x76A3FB0F092DE28D, 0xEFC1FB55300A2C49, 0x7947E4FEC292D688,
     0x6F1C8D9C6C4DDA80},
    {0x1DA727638446A250, 0x07E9C5CCC062FAAB, 0xEE75D01D2F5CF839, 0x15D540F5ECE495AD, 0x371E6B71CCDDAEE6,
     0xC2E461FDDD1880BD},
    {0x19335E5D594988AE, 0x1D5EA3ECCD250897, 0x35832FF2F17EFB9C, 0x49CB0EBF283D05E6, 0x13FBE26886A2ACFD,
     0xCDF5A4A9F88618AC},
    {0x14D3115D207EAC5D, 0xA7D0B1E10B2F674D, 0x29DB793F725783CD, 0x48256F166A3A1769, 0x2BA10715B86BC2BC,
     0xAD1649010D33778B},
    {0x108598B59E3A0688, 0xA3FD9BF503372C12, 0xFC6C58FF1BA31CB9, 0x65910BD7614CF784, 0x8346C07152338536,
     0x29B578B4C1CBC2DF},
    {0x0C4A550A4FD9A19A, 0x8BE97660A23CC540, 0xD181B14DC350CEE9, 0x2E1B70EF06BF3825, 0xC3FB43EA92965890,
     0x236A666D069DFFCD},
    {0x0820AEC4F3A22238, 0x0B9E3AEA6C444EF0, 0x706133BC265F030E, 0xE684612861D60ED8, 0x1DA4E7402FB38FF5,
     0x527722995E0EFBBB},
    {0x0408159624D611D2, 0x7C8E8416E71EEE69, 0xBD553ECEF136E936, 0x12B963933078AFB3, 0xDB4241BBF2C8ABB0,
     0xCEF8982846070E08},
    {0x0000000000000000, 0x0000000000000000, 0x0000000000000000, 0x0000000000000000, 0x0000000000000000,
     0x0000000000000000},
    {0x03F815161F807C79, 0xF3DB4E9A6F57AADB, 0xEB03BE903DDC5335, 0xD140FE0577122F83, 0x7A59B490758DCD0B,
     0x7841AECE8F9F71CD},
    {0x07E0A6C39E0CC013, 0x3E3F04F1EF229FAE, 0xAEFAE14CDDF35AD1, 0xDF6C758FE3673DCD, 0x8A38A3FFEC979E9D,
     0x55D9A7BAE0A5D2E4},
    {0x0BBA2C7B196E7E23, 0x1A7950F7252C163C, 0x9BF701B2A89D8CB0, 0x7D674DEBA3A2B779, 0xE9B91EBF9F71BF4E,
     0xF5C2A87697A6304C},
    {0x0F85186008B15330, 0xBE64B8B775997898, 0xD3474D3375B52596, 0x71851F0A96F69849, 0x6172DA6BDE861006,
     0x908722D985BADCCB},
    {0x1341D7961BD1D092, 0x998376104D137502, 0x1A0ECA5B78467950, 0xE61038805D37B037, 0x2B83C4527BB59C4A,
     0x69E2CDB80BBAFB1C},
    {0x16F0D28AE56B4B9B, 0xE499B9ED19B640CE, 0x50C1EF65087FDF23, 0x812F38A034B59AFD, 0x284AC3FEBA4A6521,
     0xC1E6A872644009EE},
    {0x1A926D3A4AD56365, 0x0BD22A9C3AA4C79A, 0x9F67E22ED398D01D, 0xEAB11FA42911A622, 0xEF3F32CA7818F6B5,
     0xF726F31BAB52FF3B},
    {0x1E27076E2AF2E5E9, 0xEA87FFE1FE9E155D, 0xB94EBC4017F6F957, 0xDD0897C1FF917C95, 0x9E05A342CFCA2AD7,
     0xA023F5742646CC78},
    {0x21AEFCF9A11CB2CD, 0x2EE2F481855D1C48, 0x4CB4FD8D03860EF8, 0x80C716868C17FF3A, 0x17139CD6D8C48B9F,
     0xD424A286289698CB},
    {0x252AA5F03FEA4698, 0x0BB8E203EDF4D109, 0xFBC9070F7E29FBAD, 0x3603F226DE50D341, 0xBDEF2E4CC81786FF,
     0xE399A8F636CD3025},
    {0x289A56D996FA3CCF, 0xA7B2A1F0FC3C1882, 0xCAF99174F60AA4F8, 0x0B60281E0372CFC2, 0x1E4BE88C2AA9B674,
     0x074DBD5A0EC2218F},
    {0x2BFE60E14F27A790, 0xE7C4140E424775FC, 0xD55C7355FDF3E631, 0xC0ACFED6D928291D, 0xEDBAFDFD023311F9,
     0x97D44CC5B541268F},
    {0x2F57120421B21237, 0xC6D65AD40C100C8F, 0xFC2929B1021656AE, 0xC62CBA077969D04F, 0x35CA286FF91588F5,
     0x4175C8E206B19FB0},
    {0x32A4B539E8AD68EC, 0x8260EA71712CEC4C, 0xA0BED3CF71766947, 0x13DAA19ED7F0A39D, 0x9BA61844978B7D19,
     0x421B1CF777B20123},
    {0x35E7929D017FE5B1, 0x9CC0326F99EB9767, 0x69B8B9A5D50CA14A, 0x7622EB26036BF0E3, 0xC52DBAE0ADC20980,
     0xB9509E418124D051},
    {0x391FEF8F35344358, 0x4BB03DE5FF734495, 0xC765EA7411ADC1B1, 0x70F133F564BFC746, 0xA192A8FD7CDD3BAA,
     0x3103360ED08DE46E},
    {0x3C4E0EDC55E5CBD3, 0xD50FFFC3FD3C2ABB, 0x729D78802FEDF2AF, 0xBA112F83FF22F92B, 0x3C0B46859F9455AF,
     0x4047EAE84C8D98F0},
    {0x3F7230DABC7C551A, 0xAA8CD86F29A59412, 0x40584455B22C817B, 0x165F74D56916DDAA, 0xE9C83E0F6589E221,
     0xC716725509140996},
    {0x428C9389CE438D7D, 0xCFDE8061C030E28D, 0xE035AFBE0972DE36, 0xDDE3A1DC7A329BFB, 0x154CA7094166EF5C,
     0xD18EF4D0BC5A554B},
    {0x459D72AEAE98380E, 0x731F55C41B8B823F, 0x067D04A43C19F534, 0xC3C8DC3995940F17, 0x499727B2DC48152F,
     0x8BC0169B4C529945},
    {0x48A507EF3DE59689, 0x0A14F69D750CBD2E, 0x9AAD37A78762E747, 0xE27652FFFBB65F90, 0x030583695B634BB0,
     0xC18A58E85648C139},
    {0x4BA38AEB8474C270, 0xB3246A14206CF37B, 0x77AD6FB226F15213, 0x4CF267553164478E, 0xF5FC616E20CD5936,
     0x3F7D530E8D291024},
    {0x4E993155A517A71C, 0xBCD735D034237D6F, 0x479DCFC053C8DC26, 0x69BFC8CF9D61357A, 0xAEE32A4918383EBA,
     0x2CE6FF8DC01A5B19},
    {0x51862F08717B09F4, 0x2DECDECCF1CD1057, 0x72CD24C00B44393C, 0xB5EEB55CA973FC98, 0xAF120D6EBBA85F7D,
     0xB092567E72FF7A30},
    {0x546AB61CB7E0B427, 0x24F5833EABC623A9, 0xE9E6AF97F5C12BE2, 0x1F9A5C5AEB0A988A, 0x530626D4F28D4EB6,
     0x59DD743353D7E4FB},
    {0x5746F6FD60272942, 0x36383DC7FE1159F3, 0x80B4A6B429A4BB09, 0x4DF9CBB7645143DC, 0x3F984C404CA76681,
     0xD1272B82F6D4B0E6},
    {0x5A1B207A6C52BB11, 0x0AF840538E1A592D, 0xEDED1C3395996523, 0xFA9AE6166DF3361F, 0x47379CB4A4096771,
     0x2DB73E1E9DBDCDF0},
};

}  // namespace log80

namespace {

using wide::Rounded;
using wide::u64;
using wide::Wide;

// The largest m with m / 2^52 <= sqrt(2).
constexpr u64 kSqrt2Mant = 6369051672525772;

template <int N>
constexpr int terms() {
    return 5 * N;
}

template <int N>
wide::Approx<N + 1> approx(double x) {
    static constexpr auto inv = wide::reciprocals<N, terms<N>() + 1>([](u64 n) -> u64 { return 2 * n + 1; });
    const auto [m, e] = parts_of(bits_of(x));  // x = m 2^e
    const bool big = m > kSqrt2Mant;
    const int big_e = e + (big ? 53 : 52);
    const int j = static_cast<int>(((m >> (big ? 46 : 45)) + 1) >> 1);  // round(64 m / S)
    const u64 c = static_cast<u64>(j) << (big ? 47 : 46);
    const bool s_negative = m < c;
    Wide<N + 1> num{};
    num.w[0] = s_negative ? c - m : m - c;
    const Wide<N + 1> q = wide::div_small(num, m + c);
    Wide<N> s{};
    for (int i = 0; i < N; ++i) s.w[i] = q.w[i + 1];
    const Wide<N> z = wide::mul_hi(s, s);
    Wide<N> t = inv[terms<N>()];
    for (int n = terms<N>() - 1; n >= 1; --n) t = wide::add(inv[n], wide::mul_hi(z, t));
    const Wide<N> half = wide::add(s, wide::mul_hi(wide::mul_hi(s, z), t));  // atanh(s)
    // log(m / S) = log(j/64) + 2 atanh(s), each with its sign.
    Wide<N + 1> l = wide::mul_small(half, 2);
    bool below_one = s_negative;
    if (j != 64) {
        const Wide<N> tj = wide::first<N>(log80::kTable[j - log80::kFirst]);
        Wide<N + 1> table{};
        for (int i = 0; i < N; ++i) table.w[i + 1] = tj.w[i];
        const bool t_negative = j < 64;
        if (t_negative == s_negative) {
            l = wide::add(table, l);
        } else if (wide::compare(table, l) >= 0) {
            l = wide::sub(table, l);
            below_one = t_negative;
        } else {
            l = wide::sub(l, table);
        }
        if (t_negative == s_negative) below_one = t_negative;
    }
    Wide<N + 1> v = l;
    bool neg = below_one;
    if (big_e != 0) {
        const bool e_neg = big_e < 0;
        const Wide<N + 2> a2 = wide::mul_small(wide::first<N + 1>(ln2::kLn2), static_cast<u64>(e_neg ? -big_e : big_e));
        Wide<N + 1> a{};
        for (int i = 0; i <= N; ++i) a.w[i] = a2.w[i];
        v = e_neg == below_one ? wide::add(a, l) : wide::sub(a, l);
        neg = e_neg;
    }
    return {v, -64 * N, neg};
}

}  // namespace

namespace log80 {

wide::Approx<4> fast_approx(double x) { return approx<3>(x); }

bool fast(double x, Rounded* out, bool* negative) {
    const wide::Approx<4> a = approx<3>(x);
    *negative = a.negative;
    return wide::round_test(a, out);
}

Rounded slow(double x, bool* negative) {
    const wide::Approx<7> a = approx<6>(x);
    *negative = a.negative;
    return wide::rounded(a);
}

}  // namespace log80

X80 log_x80(double x) {
    if (bits_of(x) == bits_of(1.0)) return X80{0, 0};
    Rounded r;
    bool negative;
    if (!log80::fast(x, &r, &negative)) r = log80::slow(x, &negative);
    return wide::pack(r, negative);
}

}  // namespace rt
