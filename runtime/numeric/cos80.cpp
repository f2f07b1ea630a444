// cos_x80: the cosine of a double, correctly rounded to the extended format.
//
// The argument x = m * 2^e (m < 2^53, e <= 0 below 2^53) is reduced with
// the bits of 2/pi: y = x * 2/pi = k + f, |f| <= 1/2, r = f * pi/2, so that
// cos x is cos r, -sin r, -cos r or sin r by k mod 4.  Because e <= 0, the
// bits of 2/pi that would only add multiples of 4 to y lie above the binary
// point of 2/pi, and a fixed window of its first bits serves every x.
//
// The fast path uses a table of sin and cos at j/256, r = j/256 + rl with
// |rl| <= 1/512, and short series in z = rl^2.  Where the table serves
// (|r| >= 1/512) it first tries a quick approximation, with the terms
// below 2^-29 of the series in 64-bit fixed point, good to about 2^-88;
// where that is too near the middle between two extended values (about one
// argument in 700,000) and where |r| < 1/512, it works in 128-bit fixed
// point throughout.  Each approximation knows a bound on its error, and
// rounds only when it lies farther than that bound from the middle between
// two extended values; otherwise the slow path, the same reduction with
// 512 bits of 2/pi and plain Taylor series in 384-bit fixed point,
// decides.
//
// The 128-bit bound, 4096 units of 2^-128 (2^-116) before the value is
// normalised, covers: the reduction (some 10 units; how precise it stays
// nearest to a multiple of pi/2 follows below), the pi/2 and table
// constants (half a unit each), the truncations of the products (under 3
// units each, some twenty of them) and the partial product the series
// drop (2^10 units after scaling by z^2).  From the table the value is at
// least sin(1/512) > 2^-9, so the bound is below 2^-107 of it; for
// |r| < 1/512 the same 4096 units are relative to the value.  The middles
// between extended values lie 2^-64 apart relative to the value, so about
// one argument in 2^42 takes the slow path.  The quick bound, 2^41 units,
// is four times the sum of its errors, which the 64-bit truncations of G
// (below) dominate.  The tests measure the errors against MPFR: at most a
// quarter of either bound.
//
// How close can x come to a multiple of pi/2?  For the doubles of one
// binade, x = m * 2^e with 2^52 <= m < 2^53, the distance is
// |m * a - k| * pi/2 with a = 2^(e+1)/pi, and no m below the next
// continued-fraction denominator of a gets closer to an integer than the
// last convergent q (best approximation).  Taking, for each e from -53 to 0,
// the largest convergent q < 2^53 gives the bound |f| >= 2^-61.14 for
// every double below 2^53, reached at x = 6411027962775774 * 2^-47
// (45.553..., near 29 pi/2); the tests recompute it.  The reductions keep
// the absolute error of y below 2^-190 (fast) and 2^-450 (slow), so r
// keeps at least 2^-128 and 2^-388 relative accuracy even there.
#include "runtime/numeric/cos80.h"

#include <bit>
#include <cstring>

namespace rt {
namespace cos80 {

// Made once with MPFR (mpfr_sin_cos of j/256 at 300 bits, times 2^128,
// rounded to nearest with mpfr_get_z and cut into 64-bit words); the tests
// recompute it the same way.
const SinCos kTable[kTableSize] = {
    {{0x00FFFFD555577777, 0x6A76A798B26E498B}, {0xFFFF80000AAAAA4F, 0xA4FBEFBEF7502B17}},
    {{0x01FFFEAAAAEEEEE8, 0x6E8744E61221010D}, {0xFFFE0000AAAA93E9, 0x4034032DB5B41832}},
    {{0x02FFFB80020665F7, 0x5082EA0D7E126AF2}, {0xFFFB80035FFEFCCC, 0xF6750326090FA8BF}},
    {{0x03FFF5555DDDDA9D, 0xAA938CAC1F113DCA}, {0xFFF8000AAAA4FA51, 0x4514074BDE6ACE45}},
    {{0x04FFEB2AC4B545D5, 0x19B3218ACCCEA63E}, {0xFFF3801A0A94F726, 0x21ED0E0D9A68AE63}},
    {{0x05FFDC0040CC9541, 0xEFE2B51527336738}, {0xFFEE0035FFBF335C, 0xDB5D0D2EF79E495C}},
    {{0x06FFC6D5E163A0DD, 0xF20C232A4F02B7C5}, {0xFFE780640A074478, 0x382F503A5A0FBDB7}},
    {{0x07FFAAABBBBA1BA3, 0x2BF904DDB51E4656}, {0xFFE000AAA93E9589, 0x576DA4EC94946FB9}},
    {{0x08FF8681EC0F7E36, 0xE9C9543E98FEAF9F}, {0xFFD781115D1DE75E, 0xCFF600780A46279E}},
    {{0x09FF595896A2EA94, 0xEC54203D1C114647}, {0xFFCE01A0A53DD0CC, 0x8FA5F362CDF8FB50}},
    {{0x0AFF222FE8B307BA, 0xF4DC6F446F26EF10}, {0xFFC38262010E3F13, 0xF9D36CDA4E76A53B}},
    {{0x0BFEE008197DD454, 0xCC841722CD0CC475}, {0xFFB8035FEFCCF674, 0xC4A9F9B72A141836}},
    {{0x0CFE91E16B406F68, 0xF4E5D45A0A6FA210}, {0xFFAB84A5F07B12F0, 0x14DAD73559264717}},
    {{0x0DFE36BC2C36D606, 0x393F40F6FC8D840B}, {0xFF9E064081D18948, 0x56DBDDC0E6638E55}},
    {{0x0EFDCD98B79B94F2, 0x6292699380C49F44}, {0xFF8F883D2234A849, 0x54B475584F571256}},
    {{0x0FFD557776A76D5A, 0x5D259B2F692D4ACB}, {0xFF800AAA4FA69A65, 0x070F73284DE215B9}},
    {{0x10FCCD58E190EB84, 0x2AC692192310B0A2}, {0xFF6F8D9787B8E7B2, 0x9FF3EF719D896F23}},
    {{0x11FC343D808BEE83, 0x0B34643106C367F4}, {0xFF5E1115477CF85E, 0x4D24D3D531DC4F1D}},
    {{0x12FB8925ECC91FEE, 0x5311496BB448FF78}, {0xFF4B95350B739799, 0x2FB61530AADEB56C}},
    {{0x13FACB12D1755A9B, 0x79BAB59AE5D278C9}, {0xFF381A094F7B771A, 0x05E641B4834BE063}},
    {{0x14F9F904ECB8FF5B, 0xF762FE3369D7DAA8}, {0xFF239FA58EBEB340, 0x03BA444FDA869D0D}},
    {{0x15F911FD10B736BF, 0x9EC3F505BBF76E6D}, {0xFF0E261E439F57EA, 0x5636FA83B5FD8A7E}},
    {{0x16F814FC248D1EDC, 0x30BD63B0C92CDCCE}, {0xFEF7AD88E7A2E617, 0xCC5F79CB7CF9F238}},
    {{0x17F701032550E41A, 0xFC2D1800501A1008}, {0xFEE035FBF35CDA63, 0x2056A6BF1B6B28E0}},
    {{0x18F5D5132710C40D, 0x7148236F3E43DC1F}, {0xFEC7BF8EDE583471, 0x5A260AACF49478BD}},
    {{0x19F4902D55D1F949, 0xA5B5FAB077057FEE}, {0xFEAE4A5A1EFFFF68, 0xC4B9A583683996B7}},
    {{0x1AF33152F68F8F4F, 0xDDA62F748FC2D005}, {0xFE93D6772A86DB87, 0xEC97D26D68251EEF}},
    {{0x1BF1B78568391D7A, 0x461077A9331F2958}, {0xFE78640074CD88F5, 0x1EBC368C35611B2B}},
    {{0x1CF021C624B167F8, 0x2544823013B03E4D}, {0xFE5BF311704873DF, 0xDCC41BDA0869DB87}},
    {{0x1DEE6F16C1CCE5D5, 0xE0E3A091D31AB21A}, {0xFE3E83C68DE4420E, 0xBA488FB6D0A10DB3}},
    {{0x1EEC9E78F2502B13, 0x535175887F667DB7}, {0xFE20163D3CE961F5, 0x15D61E3B7D15C02F}},
    {{0x1FEAAEEE86EE35CA, 0x069A86721F89F85A}, {0xFE00AA93EADE9B6D, 0x1E6A129DF6F18CE5}},
    {{0x20E89F796F469D65, 0x07BFA5DC8DCB5FAA}, {0xFDE040EA036AA233, 0x94B8C338228A7598}},
    {{0x21E66F1BBAE3A2EC, 0x234392787CF273AE}, {0xFDBED95FF034AA43, 0xB5BE9ECB56262D4C}},
    {{0x22E41CD79A382164, 0x7AC4B9EB99B81199}, {0xFD9C741718C3FE32, 0xBA3D7221A30F5A1A}},
    {{0x23E1A7AF5F9D5D48, 0x8357B344B2DA517A}, {0xFD791131E25E97AB, 0x54C7B317625D2CC1}},
    {{0x24DF0EA58050B219, 0x9D3F99560E166FD4}, {0xFD54B0D3AFE6BA2A, 0x95DB8A6171FB1B52}},
    {{0x25DC50BC95711D0D, 0x9787D108FD438CF6}, {0xFD2F5320E1B79020, 0x9B4DDA2F98F79CAB}},
    {{0x26D96CF75CFCA3DA, 0x94E6D8F403E64F6B}, {0xFD08F83ED580CA98, 0x6DE19F58343F9DFC}},
    {{0x27D66258BACD96A3, 0xEB335B365C87D594}, {0xFCE1A053E621438B, 0x6D60C76E8C45BF0B}},
    {{0x28D32FE3B997AC0A, 0xBB93BCF6D52615ED}, {0xFCB94B876B80A305, 0xA8DFF287611352CB}},
    {{0x29CFD49B8BE4F665, 0x276CAB01CBF04269}, {0xFC8FFA01BA680741, 0x7E05962B0D9FDF20}},
    {{0x2ACC4F838D12B11F, 0x2CEC83065038D871}, {0xFC65ABEC2459AFE1, 0xD7359ADB3367CC21}},
    {{0x2BC89F9F424DE548, 0x5DE7CE03B2514953}, {0xFC3A6170F767AC73, 0x5D63D99A9D439E1E}},
    {{0x2CC4C3F25B8FE451, 0xCC8E22C0CE212C19}, {0xFC0E1ABB7E098E5D, 0xEF08D62FBD807D01}},
    {{0x2DC0BB80B49A97FF, 0xB34E8DD1F8DB9DF8}, {0xFBE0D7F7FEF11E70, 0xAA43B8ABF4F6A458}},
    {{0x2EBC854E55F4A692, 0x880EDDF1EF093831}, {0xFBB29953BCDE1633, 0xD499E08C1E8CCECB}},
    {{0x2FB8205F75E56A2B, 0x56A1C4792F856258}, {0xFB835EFCF670DD2C, 0xE6FE7924697EEA14}},
    {{0x30B38BB87970BA6F, 0x6B2C6EC54CA9C253}, {0xFB532922E5FC4A42, 0x00DA3DC06481A439}},
    {{0x31AEC65DF552876F, 0x82ECE9A235671324}, {0xFB21F7F5C156696B, 0x00AC1FE28AC5FD76}},
    {{0x32A9CF54AEFA44D6, 0xE88F1581A40755CF}, {0xFAEFCBA6B9A845DF, 0x7C8DC77C3AEAEC85}},
    {{0x33A4A5A19D862467, 0x10F602C44DF4FA51}, {0xFABCA467FB3CB8F1, 0xD069F01D8EA33ADE}},
    {{0x349F4849EABE1EC4, 0x7E1308D512A7DD92}, {0xFA88826CAD4E3DC8, 0x73057B791A0A1322}},
    {{0x3599B652F40EC999, 0xDF12A0A4C8561DE1}, {0xFA5365E8F1D3CA27, 0xBE1DB5D76AE64D98}},
    {{0x3693EEC24B83FA16, 0x97D0C986B1915675}, {0xFA1D4F11E54CAC7F, 0x50CDC117A320FC88}},
    {{0x378DF09DB8C332CE, 0x0D2B53D865582E45}, {0xF9E63E1D9E8B6F6F, 0x2E296BAE5B5ED9C1}},
    {{0x3887BAEB3A05DBFD, 0x4867A39F733B4832}, {0xF9AE33432E7FC2F9, 0xB483E7FDDF0F350D}},
    {{0x39814CB10513453C, 0xB97B21BC1CA6A338}, {0xF9752EBA9FFF6B98, 0x842BEADAB054A933}},
    {{0x3A7AA4F5883A6FA4, 0x16996EE17B2FC27A}, {0xF93B30BCF78E376B, 0x6683B3C21A508F3E}},
    {{0x3B73C2BF6B4B9F66, 0x8EF9499C81F0D965}, {0xF90039843324F9B9, 0x40416C1984B6CBED}},
    {{0x3C6CA5159091B3ED, 0xBF48C0C69C01C98F}, {0xF8C4494B49F78CFC, 0x13522AD66626660E}},
    {{0x3D654AFF15CB457A, 0x0FCA854698ABA330}, {0xF887604E2C39DBB2, 0x0E4EC5825059A78A}},
    {{0x3E5DB3835523874F, 0x5E90BF79EA47637D}, {0xF8497EC9C2E3F02E, 0xA0AC7537DB0C7D4A}},
    {{0x3F55DDA9E62AED75, 0x13BD7B8E6A3D1636}, {0xF80AA4FBEF750BA7, 0x83D33CB95F94F8A4}},
    {{0x404DC87A9ECF9510, 0xFA1D510631536996}, {0xF7CAD3238BB5C4BA, 0xA207F321B5D41039}},
    {{0x414572FD94556E64, 0x73D620271388DD48}, {0xF78A098069792DAA, 0xBC9EE42591B7C5A7}},
    {{0x423CDC3B1C4E2773, 0xE1415ED0C09CC1CB}, {0xF7484853525D0291, 0xAB3522E2C64325BA}},
    {{0x4334033BCD90D660, 0x4F5F36C1D4B84452}, {0xF7058FDE0788DFC8, 0x05B8FE88789E4F42}},
    {{0x442AE7088131627B, 0xC39D6A5F84089E60}, {0xF6C1E063416C80C3, 0x02D488ADF56E89D3}},
    {{0x452186AA5377AB20, 0xBBF2524F52E3A06B}, {0xF67D3A26AF7D07AA, 0x4BD6D42AF8C00680}},
    {{0x4617E12AA4D66B55, 0xBC890C592273DE57}, {0xF6379D6CF7F14DE8, 0x7E80892A2AC3D9B3}},
    {{0x470DF5931AE1D946, 0x076FE0DCFF47FE32}, {0xF5F10A7BB77D3DFA, 0x0C1DA8B578427833}},
    {{0x4803C2EDA1460098, 0xDEE4B477AC3D905C}, {0xF5A98199810C36BF, 0x1C17E81E9BF4625A}},
    {{0x48F948446ABCD6B0, 0xF7FCCB100E7A1B27}, {0xF561030DDD7A7896, 0x0EA9F4A32C652155}},
    {{0x49EE84A1F20407DE, 0x097CEB54FCA041B4}, {0xF5178F214B4D9C85, 0x32933B05FD25B4C2}},
    {{0x4AE37710FAD27C8A, 0xA9C4CF96C03519BA}, {0xF4CD261D3E6C15BB, 0x369C8758630D2AC0}},
    {{0x4BD81E9C92CD9570, 0xF6B47BD3FC42E332}, {0xF481C84C1FD3BDAE, 0xD56700E44E16522A}},
    {{0x4CCC7A50127E1DE0, 0xCB6B40C302C651F8}, {0xF43575F94D4F6B27, 0x2F5FB76B14D2A64B}},
    {{0x4DC089371E44F322, 0x91AE9F9DC17DE107}, {0xF3E82F71192B9477, 0x3BC9345BA09C8CDE}},
    {{0x4EB44A5DA74F6002, 0x07AAA090F0734E29}, {0xF399F500C9E9FD37, 0xAE9957263DAB8877}},
    {{0x4FA7BCCFEC8B2B8C, 0x9E953303B9317E30}, {0xF34AC6F699F46FCB, 0xA56B3A9FE6CEED94}},
    {{0x509ADF9A7B9A5A0F, 0x638A8FA3A60A1994}, {0xF2FAA5A1B74E82FD, 0x61FA05F9177380E9}},
    {{0x518DB1CA31C69F60, 0xB1B9036CF2C5F376}, {0xF2A9915243466C01, 0x4C8169EFEF7DBA00}},
    {{0x5280326C3CF48182, 0x3BA6BB08EAC82C21}, {0xF2578A595224DD2E, 0x6BFA2EB2F99CC675}},
    {{0x5372608E1C962AA8, 0x4903C81EB27B6CBD}, {0xF2049108EADBF1BC, 0x7573ACC79E892030}},
    {{0x54643B3DA29DE9B3, 0x57155EEF0F332FB4}, {0xF1B0A5B406B526D8, 0x86C55FEADC8D0DCD}},
    {{0x5555C188F4706029, 0x9B54E12EBB7C2332}, {0xF15BC8AE90FE6262, 0x937D0351FA59B165}},
    {{0x5646F27E8BD65CBE, 0x3A5D61FF06572291}, {0xF105FA4D66B607A6, 0x7D44E04272520443}},
    {{0x5737CD2D37EE6174, 0x58B493A1D1FDD9A6}, {0xF0AF3AE656361A64, 0xC30238551ABEAE3D}},
    {{0x582850A41E1DD46C, 0x7F602EA244CDBBC0}, {0xF0578AD01EDE707F, 0xA39C09DC6B984AFF}},
    {{0x59187BF2BB01DA6B, 0x238E87428CB9A990}, {0xEFFEEA6270BDF2A2, 0x82B5E52072C1909F}},
    {{0x5A084E28E35FDA27, 0x76DFDBBB5531D74D}, {0xEFA559F5EC3AEC3A, 0x4EB03319278A2D42}},
    {{0x5AF7C656C515A771, 0xFD1595F432409199}, {0xEF4AD9E421BA6B16, 0x97EE38FBC845C2CF}},
    {{0x5BE6E38CE8095542, 0xBC14EE9DA0D36484}, {0xEEEF6A879146AF0B, 0xF9B95EA2EA0AC0D4}},
    {{0x5CD5A4DC2F18ADBF, 0x3442BDD527E23655}, {0xEE930C3BAA34A9F1, 0x6517D83BBC9F4476}},
    {{0x5DC40955D9084F48, 0xA94675A2498DE5D8}, {0xEE35BF5CCAC89052, 0xCD91DDB734D3A47E}},
    {{0x5EB2100B81726DA3, 0x9E39EA9F25C074E3}, {0xEDD784483FD97B34, 0xA72B249E5FEF1E82}},
    {{0x5F9FB80F21B53649, 0xC432540A50E22C53}, {0xED785B5C44741B44, 0x93C56BCB9D338A15}},
    {{0x608D007311E0D6F7, 0xF6E47269B39765E2}, {0xED1844F8017C7DD4, 0x8CB3A53FD7DFCE83}},
    {{0x6179E84A09A5258A, 0x40E9B5FACE03E526}, {0xECB7417B8D4EE3FE, 0xC37ABA4073AA48F2}},
    {{0x62666EA7213EE838, 0x3FDE2EA78F7EB1A8}, {0xEC555147EB5FAC51, 0x62941AEB13508CC4}},
    {{0x6352929DD264BD44, 0xA02EA766325D8AA9}, {0xEBF274BF0BDA4F62, 0x447E56A093626799}},
    {{0x643E5341F933A132, 0xC8FB2F2EA2520A8E}, {0xEB8EAC43CB3F6FAB, 0xA47FF0988A70A2FD}},
    {{0x6529AFA7D51B1296, 0x31EC197C0A840A12}, {0xEB29F839F201FD13, 0xB93796827916A78F}},
    {{0x6614A6E409C8D28F, 0x3F3DCE2B7F782EA3}, {0xEAC4590634236C82, 0x1569E19AB116F73B}},
    {{0x66FF380BA0144109, 0xE39A320B0A3FA5FD}, {0xEA5DCF0E30CF03E6, 0x976EF0B1EC265160}},
    {{0x67E9623406E953D2, 0xAB94A3443D2B6FB8}, {0xE9F65AB871F43B16, 0x9B3087657E98CD2D}},
    {{0x68D3247314332797, 0x3BC712BCC4CCDDC4}, {0xE98DFC6C6BE031E6, 0x0DD3089CBDD18A76}},
    {{0x69BC7DDF05C629E7, 0xB0A3486494ECFCC4}, {0xE924B4927CD63BE2, 0xECE7AD24FFDAE99D}},
    {{0x6AA56D8E8249DB4E, 0xB60A761FE3F9E55A}, {0xE8BA8393ECA7821A, 0xA563D83491B61012}},
    {{0x6B8DF2989A222896, 0x94A67C8C13123EC3}, {0xE84F69DAEC49BB51, 0xB08F7858B755A9DB}},
    {{0x6C760C14C8585A51, 0xDBD34660AE6C52AC}, {0xE7E367D2956CFB16, 0xB6AA11E5419CD005}},
    {{0x6D5DB91AF38399BE, 0xB8A2F9CDE8912C40}, {0xE7767DE6EA10981B, 0x682A76D7E903BE01}},
    {{0x6E44F8C36EB10A1C, 0x752D093C00F4D47C}, {0xE708AC84D4172A3E, 0x2737662213429E14}},
    {{0x6F2BCA26FA4B758B, 0x06E5FB8DAABBE0A5}, {0xE699F41A24D9A0B0, 0x834668B6D4FB8FBA}},
    {{0x70122C5EC5028C8C, 0xFF33ABF4FD340CCC}, {0xE62A551594B970A7, 0x70B15D41D4C0E484}},
    {{0x70F81E846CB1B744, 0x9ECF5610DDC5E216}, {0xE5B9CFE6C2B1DD03, 0x0D89542B2BCF803E}},
    {{0x71DD9FB1FF467785, 0x3ACB970A9F6729C7}, {0xE54864FE33E8575C, 0xABF5BD0E5CF1B1A9}},
    {{0x72C2AF01FBA65AD2, 0x91403183FB07C5C3}, {0xE4D614CD533BFAEA, 0xC1088E06AEFB6FF6}},
    {{0x73A74B8F52947B68, 0x1BAF6928EB3FB021}, {0xE462DFC670D421AB, 0x3D1A15901228F147}},
    {{0x748B747567968F62, 0xDE30C3955E00CCF9}, {0xE3EEC65CC1AE1445, 0xB878AB0F412D5870}},
    {{0x756F28D011D98528, 0xA44A75FC29C779BD}, {0xE379C9045F29D517, 0xC4808AA497C2057B}},
    {{0x765267BB9D15AC28, 0x0F254FBDD0790138}, {0xE303E832469606DE, 0x9605F1731B9271CA}},
    {{0x77353054CA72690D, 0x4C6E171FD99E6B3A}, {0xE28D245C58BAEF72, 0x225E232ABC003C43}},
    {{0x781781B8D1697487, 0xC1C29AF1D49586CE}, {0xE2157DF959649706, 0xAC427C0758D1D15A}},
    {{0x78F95B0560A9A3BD, 0x6DF7BD981DC38C61}, {0xE19CF580EEEC046A, 0xA1422FA74807ECF0}},
    {{0x79DABB589EF93989, 0x37D7FE3F57EA8020}, {0xE1238B6BA1BF96B7, 0x8B7AF1A26D96B1DD}},
    {{0x7ABBA1D12C17BFA1, 0xD92F0D93F60DED9A}, {0xE0A94032DBEA7CED, 0xBDDD9DA2FAFAD985}},
    {{0x7B9C0D8E219F66C7, 0x8D0E550A342B56AC}, {0xE02E1450E89B4BF3, 0x4359275DD2A39B09}},
    {{0x7C7BFDAF13E5ED17, 0x212F8A7525BFB114}, {0xDFB20840F3A9B36F, 0x7AE2C515342890B6}},
    {{0x7D5B715412DD09A1, 0x8434FC65E8080AA6}, {0xDF351C7F091B51FD, 0xAB7587B02AC0775E}},
    {{0x7E3A679DAAF25C67, 0x6542BCB4028D0964}, {0xDEB7518814A7A931, 0xBBCC88C109CD41C5}},
    {{0x7F18DFACE5EEE1D8, 0xF507B2EA2429C714}, {0xDE38A7D9E13B31EB, 0x19C8A06C30FC8DCF}},
    {{0x7FF6D8A34BD5E8FA, 0x54C97482DB5159DF}, {0xDDB91FF318799172, 0xBD2452D0A3889F51}},
    {{0x80D451A2E3C38B4D, 0xBD61086BDC0A6A79}, {0xDD38BA53423EEFE2, 0x104D76AC09896F4F}},
    {{0x81B149CE34CAA5A4, 0xE650F8D09FD4D6AA}, {0xDCB7777AC4207051, 0x68F31E3EB780CE9D}},
    {{0x828DC04846D250FB, 0xB435CB7C786D2CD3}, {0xDC3557EAE0EBCB4D, 0x980EA93B62A44AC7}},
    {{0x8369B434A372DA7E, 0xB5C8A71FE36CE1E1}, {0xDBB25C25B8260C14, 0xF6E7BC98EC991B71}},
    {{0x844524B756D239E0, 0x7780127666CAAD3A}, {0xDB2E84AE4589711D, 0x33CB4DB26BD12A0A}},
    {{0x852010F4F0800521, 0x378BD8DD614753D1}, {0xDAA9D20860827063, 0xFDE51C09E855E993}},
    {{0x85FA78128450E0ED, 0x0676B4AFF21BFBE8}, {0xDA2444B8BBABE00D, 0x8BE00386140A75A2}},
    {{0x86D45935AB396CB4, 0xE421E822DEE54F35}, {0xD99DDD44E44A43D4, 0xD4A3A3ED95204107}},
    {{0x87ADB3848428A9A7, 0xED13E5FBB056EAEE}, {0xD9169C3341C63FD2, 0x2CB416014905032B}},
    {{0x88868625B4E1DBB2, 0x3133101330225272}, {0xD88E820B1526311D, 0xD561EFBC0C1A9A53}},
    {{0x895ED0406AD5E3A7, 0x52FFDCFD2B2ED537}, {0xD8058F547886ECD4, 0xE51CD5409825E4AB}},
    {{0x8A3690FC5BFC11BF, 0x9535E2739A8512F4}, {0xD77BC4985E93A607, 0xC9D868B906BBC6BC}},
    {{0x8B0DC781C7AA6F8E, 0x8468C86DFA211BA3}, {0xD6F1226091FCFB1A, 0x7F89BF41F3732ED5}},
    {{0x8BE472F9776D809A, 0xF2B88171243D63D6}, {0xD665A937B4EF2B1F, 0x6D51BAD6D988A442}},
    {{0x8CBA928CBFDF78C0, 0x8516C71A3453E17E}, {0xD5D959A9408773B6, 0xB3EDF087F21C10E6}},
    {{0x8D902565817EE783, 0x9BCE3CD128060119}, {0xD54C3441844897FC, 0x8F853F0655F1BA69}},
    {{0x8E652AAE2984D780, 0xEB0933B7D5F2155B}, {0xD4BE398DA58E9112, 0x45D6144E0CD443F7}},
    {{0x8F39A191B2BA6122, 0xA3FA4F41D5A3FFD4}, {0xD42F6A1B9F0168CD, 0xF031C2F63C8D9305}},
    {{0x900D893BA64DAFC5, 0x9C03AD85DF977065}, {0xD39FC67A40073F1E, 0x46895A108204CFB5}},
    {{0x90E0E0D81CA67879, 0x6CC92C8EA8C2815C}, {0xD30F4F392C357AB0, 0x661C5FA8A7D9B266}},
    {{0x91B3A793BE39E187, 0x167F61285FEE29EF}, {0xD27E04E8DAC12566, 0x6317C0998B6F0DDC}},
    {{0x9285DC9BC45DD9EA, 0x3D02457BCCE59C41}, {0xD1EBE81A95EE752E, 0x48A26BCD32D6E923}},
    {{0x93577F1DFA1BDFE9, 0xA84BFEFF3C59C187}, {0xD158F9607A7F81C9, 0xFE748EEDC9C6EBE5}},
    {{0x94288E48BD0335FC, 0x41C4CBD2920497A9}, {0xD0C5394D77222819, 0x5E25736C03574708}},
    {{0x94F9094AFDFA8528, 0x59989E9E68A6C241}, {0xD030A8754BDD1B78, 0x94D9B97E42887030}},
    {{0x95C8EF544210EC0B, 0x91C49BD2AA09E851}, {0xCF9B476C897C25C5, 0xBFE750DD3F308EAF}},
    {{0x96983F94A34E79BA, 0x5FE5F921E0B5C443}, {0xCF0516C890FB96A1, 0x845D429B0F5D54E0}},
    {{0x9766F93CD18413A6, 0xAAFC1CFC6FC28ABB}, {0xCE6E171F92F2E27F, 0x32225327EC440DDB}},
    {{0x98351B7E131AC5BD, 0x9F48B3718A9C466F}, {0xCDD649088EFE7219, 0xD38DE6A7D3373464}},
    {{0x9902A58A45E27BED, 0x68412B426B675ED5}, {0xCD3DAD1B5328A2E4, 0x59F993F4F510881A}},
    {{0x99CF9693DFE02444, 0x171D1B56321B75FE}, {0xCCA443F07B51F90B, 0xE6CEA471D024621E}},
    {{0x9A9BEDCDF01B38D9, 0x93F3D7820781DE29}, {0xCC0A0E21709883A3, 0xFF00911E11A07EE4}},
    {{0x9B67AA6C1F6AB0B7, 0x0F90645ADBE8CEEC}, {0xCB6F0C4868BE7395, 0x44BB91CD32111FDE}},
    {{0x9C32CBA2B14156EF, 0x05256C4F857991CA}, {0xCAD33F00658FE5E8, 0x204BBC0F3A66A0E7}},
    {{0x9CFD50A684798719, 0x74DA3B98B7ECDEF7}, {0xCA36A6E53447E205, 0x8DE52F15E3A45BD1}},
    {{0x9DC738AD14204E68, 0x9AC582D0F8582659}, {0xC99944936CF48C89, 0x11FF93FE64B3DDB8}},
    {{0x9E9082EC783FF08B, 0x015216A59E9E2D58}, {0xC8FB18A871DA8F3F, 0xA1660261068FB44A}},
    {{0x9F592E9B66A9CF90, 0x6A3C7AA3C1019985}, {0xC85C23C26ED7B6F0, 0x14EF546C47929682}},
    {{0xA0213AF133BFB607, 0xA655217602E31F6E}, {0xC7BC668058C4C78A, 0x8B09594F08B49C9A}},
    {{0xA0E8A725D33C828C, 0x11FA50FD9E9A1600}, {0xC71BE181ECD6875C, 0xE2DA5615A03CCA20}},
    {{0xA1AF7271D8FC33FA, 0x0ACCE6C2ACA5ADAD}, {0xC67A9567AFFE01EB, 0x45B71AC7CC55B98A}},
    {{0xA2759C0E79C35582, 0x527C32B55F5405C2}, {0xC5D882D2EE48030C, 0x7C07D28E981E3480}},
    {{0xA33B23358C05C9D4, 0xF2A623CABD34862E}, {0xC535AA65BA3BCAEA, 0x9271D99586F32A1F}},
    {{0xA400072188ACF49C, 0xD6B173825E038347}, {0xC4920CC2EC38FB89, 0x1B38827DB08884FC}},
    {{0xA4C4470D8BDD4185, 0xF236B9EF691BFD88}, {0xC3EDAA8E21D4C073, 0x1E410878566629D8}},
    {{0xA587E23555BB0808, 0x6D02B9C662CDD293}, {0xC348846BBD363133, 0x8FFE2BFE9DD1381A}},
    {{0xA64AD7D54B2ECB33, 0xF0F720BDDEDD6863}, {0xC2A29B00E471EF3B, 0xECBD60C54FAC0BBC}},
    {{0xA70D272A76A8D4B6, 0xDA0EC90712BB748C}, {0xC1FBEEF380E4FFDD, 0x5A613EC8722F6440}},
    {{0xA7CECF7288E42A5D, 0xAD8E98C4BEE3C203}, {0xC15480EA3E8EE2F9, 0x7682518983B0FE27}},
    {{0xA88FCFEBD9A8DD47, 0xE2F3C76EF9E24399}, {0xC0AC518C8B6AE710, 0xBA37A3EEB90CB15B}},
    {{0xA95027D5688DB20F, 0xAF7AF17973819371}, {0xC003618296C8BB55, 0x1F6AC151B2A73067}},
    {{0xAA0FD66EDDB92123, 0x2C28520D3911B8A0}, {0xBF59B17550A44068, 0x75969296567CF3E4}},
    {{0xAACEDAF88AA1AE8D, 0xD6081229FAF9F80B}, {0xBEAF420E68FC986E, 0x9524BE9B4624C533}},
    {{0xAB8D34B36ACD9872, 0x10ED343EC65D7E3B}, {0xBE0413F84F2A771C, 0x614946A88CBF4DA2}},
    {{0xAC4AE2E12491DB72, 0xFE4592AF89D0D9FA}, {0xBD5827DE3135B26D, 0x483F3902A1373C38}},
    {{0xAD07E4C409D08C4F, 0xA3A9057BB0AC24B8}, {0xBCAB7E6BFB2A14A9, 0xB122C574A376BECA}},
    {{0xADC4399F18B685F1, 0x0798654315D858E4}, {0xBBFE184E566B7069, 0x855402236D948664}},
    {{0xAE7FE0B5FC786B2D, 0x966E1D6AF140A488}, {0xBB4FF632A908F73E, 0xC151839CB9D993B5}},
    {{0xAF3AD94D0E0EFB84, 0xCDCCA8974519DCAF}, {0xBAA118C7150FD3B4, 0xB651D3D677159480}},
    {{0xAFF522A954F2BA16, 0xD9DEFDC416E33F5F}, {0xB9F180BA77DD0751, 0x628E135A95082990}},
    {{0xB0AEBC1087D6E61C, 0x7D82F3FCCEB0F650}, {0xB9412EBC696E8D47, 0x022DE97FEAE2BC42}},
    {{0xB167A4C90D63C424, 0x4CF5493B7CC23BD4}, {0xB890237D3BB3C284, 0xB614A0539016BFA1}},
    {{0xB21FDC19FCF0375A, 0xF1D197DDE999DB8E}, {0xB7DE5FADF9DD13D5, 0xD87023676BA0965C}},
    {{0xB2D7614B1F3AAA24, 0xDF2D6E20A77E1CA4}, {0xB72BE40067AAF2C0, 0x50DBDB7A14C3D7D5}},
    {{0xB38E33A4EF214550, 0x8D443C3C04145DC2}, {0xB678B12700BC11D2, 0xF32A51E82E79C140}},
    {{0xB44452709A597529, 0x05913765434A59D1}, {0xB5C4C7D4F7DAE915, 0xAC786CCF4B1A498D}},
    {{0xB4F9BCF80226BBB1, 0x3A53F0B09F0D41D6}, {0xB51028BE364A834D, 0xFA0B372E4974FE40}},
};

}  // namespace cos80

namespace {

using u64 = std::uint64_t;

constexpr u64 kTop = 1ULL << 63;
constexpr u128 kOne128 = static_cast<u128>(1) << 127;  // top bit of a 128-bit value

// round(2^128 / n), the series coefficients 1/n in 128-bit fixed point.
constexpr u128 recip(u64 n) {
    const u128 all = ~static_cast<u128>(0);  // 2^128 - 1 = q * n + r
    const u128 q = all / n;
    const u128 r = all % n;
    return 2 * (r + 1) >= n ? q + 1 : q;
}

// An extended value from a 64-bit significand with its top bit set:
// mant * 2^(-63 - s) with the sign given.
X80 pack(u64 mant, int s, bool negative) {
    const int biased = kX80Bias - s;
    return X80{mant, sign_exp_of(negative, biased)};
}

constexpr X80 kOne{kTop, kX80Bias};

// The parts of a finite non-zero double: |x| = m * 2^e, m < 2^53.
struct Parts {
    u64 m;
    int e;
};

// A double's significand as an integer: its unit is 2^(field - kUnitBias).
constexpr int kUnitBias = kDoubleBias + kDoubleFractionBits;

Parts split(double x) {
    const u64 bits = bits_of(x);
    const int field = biased_exp_of(bits);
    const u64 frac = bits & kDoubleFractionMask;
    if (field == 0) return {frac, kDoubleMinUlpExp};
    return {frac | kDoubleHiddenBit, field - kUnitBias};
}

// The largest double below pi/4: below it no reduction is needed.
constexpr u64 kQuarterPiBits = 0x3FE921FB54442D18;

bool below_quarter_pi(double x) { return (bits_of(x) & ~kDoubleSignBit) <= kQuarterPiBits; }

// The reduced argument: |r| = R * 2^(-bits - s) with the top bit of R set,
// r negative when `negative`, and the quadrant k mod 4.  For the table,
// where |r| >= 1/512, |r| in fixed point: ar = |r| * 2^128 (then R and s
// are not needed), else ar = 0.
struct Reduced128 {
    u128 ar;
    u128 R;
    int s;
    unsigned k;
    bool negative;
    bool ok;  // false where the fast reduction has too few bits
};

// ---------------------------------------------------------------------
// The fast path, 128-bit fixed point.

// The top 128 bits of a * b, truncated: 0 to 3 units below the exact value.
inline u128 mulhi(u128 a, u128 b) {
    const u64 a1 = hi64(a), a0 = lo64(a), b1 = hi64(b), b0 = lo64(b);
    const u128 hh = static_cast<u128>(a1) * b1;
    const u128 hl = static_cast<u128>(a1) * b0;
    const u128 lh = static_cast<u128>(a0) * b1;
    return hh + (hl >> 64) + (lh >> 64);
}

// The product of the top words only, for the series' small inner terms,
// whose errors are multiplied by a further z^3 or more.
inline u128 mulhi_rough(u128 a, u128 b) { return static_cast<u128>(hi64(a)) * hi64(b); }

// The top 128 bits of a * b without the product of b's low word: below by
// at most 2 units plus the top word of a, for a whose top word is small.
inline u128 mulhi_short(u128 a, u128 b) {
    return static_cast<u128>(hi64(a)) * hi64(b) + ((static_cast<u128>(lo64(a)) * hi64(b)) >> 64);
}

// The top 128 bits of a * a: 0 to 3 units below the exact value.
inline u128 sqrhi(u128 a) {
    const u64 a1 = hi64(a), a0 = lo64(a);
    return static_cast<u128>(a1) * a1 + 2 * ((static_cast<u128>(a1) * a0) >> 64);
}

[[gnu::always_inline]] inline Reduced128 reduce_small128(Parts p, bool negative) {
    const int lz = std::countl_zero(p.m);
    const u128 R = static_cast<u128>(p.m << lz) << 64;
    const int s = lz - p.e - 64;
    return {s < 9 ? R >> s : 0, R, s, 0, negative, true};
}

constexpr u128 kHalfPi128 = join64(cos80::kHalfPi[0], cos80::kHalfPi[1]);

// Where the table serves, |r| >= 1/512, only r's absolute error counts,
// and the first 192 bits of 2/pi are enough: m * C is 245 bits, shifted
// right by -e its low 192 bits are the fraction of y and the next two the
// quadrant, and the truncation costs below 2^53 * 2^-192 = 2^-139.  With
// |f| >= 2^-10, |r| in fixed point lies within some 10 units of 2^-128.
// False where that does not hold.
[[gnu::always_inline]] inline bool reduce_table(Parts p, Reduced128* out) {
    const u64* c = cos80::kTwoOverPi;
    u128 a = (static_cast<u128>(p.m) * c[2]) >> 64;  // its low word lies below the fraction kept
    a += static_cast<u128>(p.m) * c[1];
    const u64 q1 = lo64(a);
    a = (a >> 64) + static_cast<u128>(p.m) * c[0];
    const u64 q2 = lo64(a), q3 = hi64(a);
    const int sh = -p.e & 63;  // 0 .. 53
    u64 f2 = lo64(join64(q2, q1) >> sh);
    u64 f3 = lo64(join64(q3, q2) >> sh);
    unsigned k = static_cast<unsigned>(q3 >> sh) & 3;
    bool negative = false;
    if (f3 & kTop) {  // f >= 1/2: k + 1 and f - 1, by the complement
        f2 = ~f2;
        f3 = ~f3;
        k = (k + 1) & 3;
        negative = true;
    }
    if (f3 < 1ULL << 54) return false;  // |f| < 2^-10
    const u128 ar = mulhi(join64(f3, f2), kHalfPi128) << 1;
    if (hi64(ar) < 1ULL << 55) return false;  // |r| < 1/512
    *out = {ar, 0, 0, k, negative, true};
    return true;
}

// y = m * 2^e * 2/pi with the first 256 bits of 2/pi: the product m * C is
// 309 bits; shifted right by -e, its low 256 bits are the fraction of y and
// the next two the quadrant.  The truncation of 2/pi costs below 2^-203 of
// y, the dropped lowest word of the fraction 2^-192.
[[gnu::always_inline]] inline Reduced128 reduce128(Parts p) {
    const u64* c = cos80::kTwoOverPi;
    u128 a = (static_cast<u128>(p.m) * c[3]) >> 64;  // its low word lies below the fraction kept
    a += static_cast<u128>(p.m) * c[2];
    const u64 p1 = lo64(a);
    a = (a >> 64) + static_cast<u128>(p.m) * c[1];
    const u64 p2 = lo64(a);
    a = (a >> 64) + static_cast<u128>(p.m) * c[0];
    const u64 p3 = lo64(a), p4 = hi64(a);
    const int sh = -p.e & 63;  // 0 .. 53
    u64 f1 = lo64(join64(p2, p1) >> sh);
    u64 f2 = lo64(join64(p3, p2) >> sh);
    u64 f3 = lo64(join64(p4, p3) >> sh);
    unsigned k = static_cast<unsigned>(p4 >> sh) & 3;
    bool negative = false;
    if (f3 & kTop) {  // f >= 1/2: k + 1 and f - 1, by the complement
        f1 = ~f1;
        f2 = ~f2;
        f3 = ~f3;
        k = (k + 1) & 3;
        negative = true;
    }
    if (f3 == 0) return {0, 0, 0, 0, false, false};
    const int lz = std::countl_zero(f3);  // 1 .. 63
    const u128 g = join64(f3 << lz | f2 >> (64 - lz), f2 << lz | f1 >> (64 - lz));
    u128 r = mulhi(g, kHalfPi128);  // |r| * 2^(127 + lz)
    int s = lz - 1;
    if (!(r & kOne128)) {
        r <<= 1;
        s = lz;
    }
    return {s < 9 ? r >> s : 0, r, s, k, negative, true};
}

// The series in z = rl^2 (z <= 2^-18, 128-bit fixed point), as magnitudes:
//   1 - cos rl      = z (1/2 - z (1/24 - z (1/720 - z (1/8! - z / 10!))))
//   1 - sin rl / rl = z (1/6 - z (1/120 - z (1/7! - z (1/9! - z / 11!))))
// The next terms are below 2^-136.  The two outer steps truncate by at
// most 3 units each.  The inner ones drop partial products: the third by
// up to the top word of z, 2^46 units, which the two outer factors z scale
// down to 2^10; the fourth and fifth by more, scaled down to nothing.
template <u64 N1, u64 N2, u64 N3, u64 N4, u64 N5>
[[gnu::always_inline]] inline u128 series(u128 z) {
    u128 t = mulhi_rough(z, recip(N5));
    t = mulhi_rough(z, recip(N4) - t);
    t = mulhi_short(z, recip(N3) - t);
    t = mulhi(z, recip(N2) - t);
    return mulhi(z, recip(N1) - t);
}
[[gnu::always_inline]] inline u128 one_minus_cos(u128 z) { return series<2, 24, 720, 40320, 3628800>(z); }
[[gnu::always_inline]] inline u128 one_minus_sinc(u128 z) { return series<6, 120, 5040, 362880, 39916800>(z); }

// Bounds on the error of the fast path's value before normalisation, in
// units of its last place, with a margin over the sums of the steps'
// errors (see the top of this file); the tests measure the actual errors.
constexpr u64 kBoundSmall = 4096;  // |r| < 1/512: relative to the value
constexpr u64 kBoundTable = 4096;  // from the table: absolute, in 2^-128

// |r| < 1/512 (j = 0): cos r = 1 - (1 - cos r) in fixed point, or
// sin r = r (1 - (1 - sin r / r)) relative to r.
[[gnu::always_inline]] inline cos80::Approx near_zero(const Reduced128& red, bool want_sin) {
    const u128 z = 2 * red.s < 128 ? sqrhi(red.R) >> (2 * red.s) : 0;
    if (!want_sin) {
        const u128 d = one_minus_cos(z);
        if (d == 0) return {kOne128, -127, false, kBoundSmall};
        return {0 - d, -128, false, kBoundSmall};
    }
    u128 v = red.R - mulhi(red.R, one_minus_sinc(z));
    int s = red.s;
    if (!(v & kOne128)) {
        v <<= 1;
        ++s;
    }
    return {v, -128 - s, false, kBoundSmall};
}

// |r| >= 1/512: r = j/256 + rl, and
//   cos r = C - C (1 - cos rl) - S sin rl,  sin r = S - S (1 - cos rl) + C sin rl.
[[gnu::always_inline]] inline cos80::Approx from_table(const Reduced128& red, bool want_sin, int j) {
    const u128 d = red.ar - (static_cast<u128>(j) << 120);
    const bool rl_negative = hi64(d) >> 63;
    const u128 rl = rl_negative ? 0 - d : d;
    const u128 z = sqrhi(rl);
    const u128 sin_rl = rl - mulhi(rl, one_minus_sinc(z));
    const u128 cm = one_minus_cos(z);
    const cos80::SinCos& t = cos80::kTable[j - 1];
    const u128 S = join64(t.sin[0], t.sin[1]), C = join64(t.cos[0], t.cos[1]);
    u128 v;
    if (!want_sin) {
        const u128 cross = mulhi(S, sin_rl);
        v = C - mulhi(C, cm);
        v = rl_negative ? v + cross : v - cross;
    } else {
        const u128 cross = mulhi(C, sin_rl);
        v = S - mulhi(S, cm);
        v = rl_negative ? v - cross : v + cross;
    }
    const int lz = std::countl_zero(hi64(v));  // at most 9: the value >= sin(1/512)
    const u64 top = lz ? hi64(v) << lz | lo64(v) >> (64 - lz) : hi64(v);
    return {join64(top, lo64(v) << lz), -128 - lz, false, kBoundTable << lz};
}

// ---------------------------------------------------------------------
// The quick path: the same table, with the terms below 2^-29 of the
// series in 64-bit fixed point.  About 2^-88 at the most from the value
// (the 64-bit truncations of G, rl z/6 and beyond, dominate), it rounds
// all but about one argument in 700,000 and leaves those to the 128-bit
// path.

// The top 64 bits of a * b.
[[gnu::always_inline]] inline u64 mul64(u64 a, u64 b) { return hi64(static_cast<u128>(a) * b); }

// round(2^n / d): 1/d in 64-bit fixed point with n fraction bits.
constexpr u64 scaled_recip(int n, u64 d) { return static_cast<u64>(((static_cast<u128>(1) << n) + d / 2) / d); }

// The quick path's bound, in units of 2^-128 before normalisation: 2^-87,
// four times the sum of its errors.
constexpr u64 kBoundQuick = 1ULL << 41;

// |r| >= 1/512: r = j/256 + rl, z = rl^2, w = z 2^18 <= 1, and
//   cos rl = 1 - z/2 + E,   E = z^2 (1/24 - z/6! + z^2/8!),
//   sin rl = rl - G,        G = |rl| z (1/6 - z/5! + z^2/7!) (sign of rl),
// so that with A, B = C, S for cos r and S, C for sin r
//   value = A - A z/2 + A E -+ (B |rl| - B G).
[[gnu::always_inline]] inline cos80::Approx from_table_quick(const Reduced128& red, bool want_sin, int j) {
    const u128 d = red.ar - (static_cast<u128>(j) << 120);
    const bool rl_negative = hi64(d) >> 63;
    const u128 rl = rl_negative ? 0 - d : d;  // <= 2^119
    const u128 z = sqrhi(rl);                 // <= 2^110
    const u64 w = static_cast<u64>(z >> 47);  // w 2^63; mul64(w, 2 y) = w y
    u64 t = scaled_recip(50, 720) - mul64(w, 2 * scaled_recip(32, 40320));
    const u64 e = mul64(mul64(w, w), scaled_recip(68, 24) - mul64(w, 2 * t));  // E 2^102
    t = scaled_recip(48, 120) - mul64(w, 2 * scaled_recip(30, 5040));
    const u64 rz = mul64(static_cast<u64>(rl >> 56), w);             // |rl| z 2^89
    const u64 g = mul64(rz, scaled_recip(66, 6) - mul64(w, 2 * t));  // G 2^91
    const cos80::SinCos& tab = cos80::kTable[j - 1];
    const u64* a = want_sin ? tab.sin : tab.cos;
    const u64* b = want_sin ? tab.cos : tab.sin;
    const u128 A = join64(a[0], a[1]), B = join64(b[0], b[1]);
    u128 v = A - (mulhi(A, z) >> 1) + ((static_cast<u128>(hi64(A)) * e) >> 38);
    const u128 part = mulhi(B, rl) - ((static_cast<u128>(hi64(B)) * g) >> 27);
    v = want_sin != rl_negative ? v + part : v - part;
    const int lz = std::countl_zero(hi64(v));  // at most 9: the value >= sin(1/512)
    const u64 top = lz ? hi64(v) << lz | lo64(v) >> (64 - lz) : hi64(v);
    return {join64(top, lo64(v) << lz), -128 - lz, false, kBoundQuick << lz};
}

// ---------------------------------------------------------------------
// The fast path as a whole.

// j = round(|r| * 256), from the top word of ar; 0 for |r| < 1/512.
[[gnu::always_inline]] inline int table_index(const Reduced128& red) {
    return static_cast<int>(((hi64(red.ar) >> 55) + 1) >> 1);
}

// The sign of cos(k pi/2 + r): cos r is negated for k = 2; sin r gives
// -sin r for k = 1, sin r for k = 3, and sin(-|r|) = -sin |r|.
// As a table of bits indexed by k + 4 negative: 0b11000110.
[[gnu::always_inline]] inline bool result_negative(const Reduced128& red) {
    return (0xC6u >> (red.k | (red.negative ? 4u : 0u))) & 1;
}

// cos(k pi/2 + r) from the 128-bit series.
[[gnu::always_inline]] inline cos80::Approx approx128(const Reduced128& red) {
    const bool want_sin = red.k & 1;
    const int j = table_index(red);
    cos80::Approx a = j == 0 ? near_zero(red, want_sin) : from_table(red, want_sin, j);
    a.negative = result_negative(red);
    return a;
}

// Rounds a 128-bit significand to 64 bits, nearest even; false when the
// dropped half lies within `bound` of the middle.
[[gnu::always_inline]] inline bool round128(const cos80::Approx& a, X80* out) {
    u64 hi = hi64(a.mant);
    const u64 lo = lo64(a.mant);
    const u64 dist = lo > kTop ? lo - kTop : kTop - lo;
    if (dist <= a.bound) return false;
    int s = -(a.exp2 + 64) - 63;  // value = hi * 2^(exp2 + 64) = hi * 2^(-63 - s)
    if (lo > kTop && ++hi == 0) {
        hi = kTop;
        --s;
    }
    *out = pack(hi, s, a.negative);
    return true;
}

[[gnu::always_inline]] inline Reduced128 reduce_fast(double x) {
    if (below_quarter_pi(x)) return reduce_small128(split(x), false);
    const u64 bits = bits_of(x);  // a normal number from here on
    const Parts p{(bits & kDoubleFractionMask) | kDoubleHiddenBit, biased_exp_of(bits) - kUnitBias};
    Reduced128 red;
    if (reduce_table(p, &red)) return red;
    return reduce128(p);
}

// The quick path where the table serves, then the 128-bit one.
[[gnu::always_inline]] inline bool fast_impl(double x, X80* out) {
    const Reduced128 red = reduce_fast(x);
    if (!red.ok) return false;
    const bool want_sin = red.k & 1;
    const int j = table_index(red);
    cos80::Approx a;
    if (j != 0) {
        a = from_table_quick(red, want_sin, j);
        a.negative = result_negative(red);
        if (round128(a, out)) return true;
        a = from_table(red, want_sin, j);
    } else {
        a = near_zero(red, want_sin);
    }
    a.negative = result_negative(red);
    return round128(a, out);
}

// ---------------------------------------------------------------------
// The slow path, 384-bit fixed point: words least significant first.

constexpr int kW = 6;

struct Wide {
    u64 w[kW];
};

bool is_zero(const Wide& a) {
    for (u64 v : a.w)
        if (v) return false;
    return true;
}

// a - b, wrapping.
Wide sub(const Wide& a, const Wide& b) {
    Wide r{};
    u64 borrow = 0;
    for (int i = 0; i < kW; ++i) {
        const u128 d = static_cast<u128>(a.w[i]) - b.w[i] - borrow;
        r.w[i] = lo64(d);
        borrow = hi64(d) ? 1 : 0;
    }
    return r;
}

Wide add(const Wide& a, const Wide& b) {
    Wide r{};
    u64 carry = 0;
    for (int i = 0; i < kW; ++i) {
        const u128 t = static_cast<u128>(a.w[i]) + b.w[i] + carry;
        r.w[i] = lo64(t);
        carry = hi64(t);
    }
    return r;
}

// The top 384 bits of a * b, truncated (less than 1 unit below).
Wide mul(const Wide& a, const Wide& b) {
    u64 full[2 * kW] = {};
    for (int i = 0; i < kW; ++i) {
        u64 carry = 0;
        for (int k = 0; k < kW; ++k) {
            const u128 t = static_cast<u128>(a.w[i]) * b.w[k] + full[i + k] + carry;
            full[i + k] = lo64(t);
            carry = hi64(t);
        }
        full[i + kW] = carry;
    }
    Wide r{};
    for (int i = 0; i < kW; ++i) r.w[i] = full[i + kW];
    return r;
}

// floor(a / d).
Wide div_small(const Wide& a, u64 d) {
    Wide r{};
    u64 rem = 0;
    for (int i = kW - 1; i >= 0; --i) {
        const u128 cur = join64(rem, a.w[i]);
        r.w[i] = lo64(cur / d);
        rem = lo64(cur % d);
    }
    return r;
}

// a >> n for any n >= 0; a << n for 0 <= n < 64.
Wide shift_right(const Wide& a, int n) {
    Wide r{};
    const int words = n / 64, bits = n % 64;
    for (int i = 0; i + words < kW; ++i) {
        const u64 high = i + words + 1 < kW ? a.w[i + words + 1] : 0;
        r.w[i] = lo64(join64(high, a.w[i + words]) >> bits);
    }
    return r;
}

Wide shift_left_small(const Wide& a, int n) {
    Wide r{};
    for (int i = kW - 1; i >= 0; --i) {
        const u64 low = i > 0 ? a.w[i - 1] : 0;
        r.w[i] = hi64(join64(a.w[i], low) << n);
    }
    return r;
}

struct ReducedWide {
    Wide R;
    int s;  // |r| = R * 2^(-384 - s), top bit of R set
    unsigned k;
    bool negative;
};

ReducedWide reduce_small_wide(Parts p, bool negative) {
    ReducedWide red{};
    const int lz = std::countl_zero(p.m);
    red.R.w[kW - 1] = p.m << lz;
    red.s = lz - p.e - 64;
    red.negative = negative;
    return red;
}

// As reduce128 with all 512 bits of 2/pi: the truncation costs below
// 2^-459 of y.
ReducedWide reduce_wide(Parts p) {
    constexpr int kC = 8;
    u64 prod[kC + 1];  // m * C, least significant first
    u128 a = 0;
    for (int i = 0; i < kC; ++i) {
        a = (a >> 64) + static_cast<u128>(p.m) * cos80::kTwoOverPi[kC - 1 - i];
        prod[i] = lo64(a);
    }
    prod[kC] = hi64(a);
    const int sh = -p.e;
    u64 f[kC];  // the fraction of y, 512 bits
    for (int i = 0; i < kC; ++i) f[i] = lo64(join64(prod[i + 1], prod[i]) >> sh);
    ReducedWide red{};
    red.k = static_cast<unsigned>(prod[kC] >> sh) & 3;
    if (f[kC - 1] & kTop) {  // f >= 1/2: k + 1 and 1 - f, negated exactly
        u64 borrow = 0;
        for (u64& v : f) {
            const u128 d = static_cast<u128>(0) - v - borrow;
            v = lo64(d);
            borrow = hi64(d) ? 1 : 0;
        }
        red.k = (red.k + 1) & 3;
        red.negative = true;
    }
    // Normalise: the first set bit to the top, 384 bits of it kept.
    int lz = 0, top = kC - 1;
    while (top > 0 && f[top] == 0) {
        --top;
        lz += 64;
    }
    const int bits = std::countl_zero(f[top]);
    lz += bits;
    Wide g{};
    for (int i = 0; i < kW; ++i) {
        const int src = top - (kW - 1 - i);
        const u64 cur = src >= 0 ? f[src] : 0;
        const u64 below = src >= 1 ? f[src - 1] : 0;
        g.w[i] = hi64(join64(cur, below) << bits);
    }
    Wide half_pi{};
    for (int i = 0; i < kW; ++i) half_pi.w[i] = cos80::kHalfPi[kW - 1 - i];
    red.R = mul(g, half_pi);  // |r| * 2^(383 + lz)
    red.s = lz - 1;
    if (!(red.R.w[kW - 1] & kTop)) {
        red.R = shift_left_small(red.R, 1);
        red.s = lz;
    }
    return red;
}

// The alternating series sum_{i>=1} (-1)^(i+1) t_i with t_1 = z / d(1),
// t_i = t_(i-1) z / d(i), for 1 - cos r (d(i) = (2i-1) 2i) or
// 1 - sin r / r (d(i) = 2i (2i+1)).  About 45 terms at the most; each
// truncates by under 2 units.
Wide alternating(const Wide& z, bool sine) {
    Wide t = div_small(z, sine ? 6 : 2);
    Wide pos = t, neg{};
    for (u64 i = 2; !is_zero(t); ++i) {
        const u64 d = sine ? (2 * i) * (2 * i + 1) : (2 * i - 1) * (2 * i);
        t = div_small(mul(t, z), d);
        if (i % 2) {
            pos = add(pos, t);
        } else {
            neg = add(neg, t);
        }
    }
    return sub(pos, neg);
}

// Rounds a 384-bit significand (top bit set) to 64 bits, nearest even.
// Its error, under 2^-370 of the value, leaves the rounding in doubt only
// if cos x agreed with the middle between two extended values to some 370
// bits.  No double is expected to come that close: among the 2^62
// arguments the closest cases lie about 2^-62 beyond the 65 bits that
// place a value against the middles, some 2^-127 of it.
X80 round_wide(const Wide& m, int exp2, bool negative) {
    u64 hi = m.w[kW - 1];
    bool up = m.w[kW - 2] > kTop;
    if (m.w[kW - 2] == kTop) {
        bool rest_zero = true;
        for (int i = 0; i < kW - 2; ++i) rest_zero = rest_zero && m.w[i] == 0;
        up = !rest_zero || (hi & 1);
    }
    int s = -(exp2 + 64 * (kW - 1)) - 63;  // value = hi * 2^(-63 - s)
    if (up && ++hi == 0) {
        hi = kTop;
        --s;
    }
    return pack(hi, s, negative);
}

X80 approx_wide(const ReducedWide& red) {
    const bool want_sin = red.k & 1;
    const bool negative = want_sin ? ((red.k == 1) != red.negative) : red.k == 2;
    Wide z{};
    if (2 * red.s < 64 * kW) z = shift_right(mul(red.R, red.R), 2 * red.s);
    if (!want_sin) {
        const Wide d = alternating(z, false);
        if (is_zero(d)) return pack(kTop, 0, negative);
        Wide v = sub(Wide{}, d);  // 1 - d, in [1/2, 1)
        return round_wide(v, -64 * kW, negative);
    }
    Wide v = sub(red.R, mul(red.R, alternating(z, true)));
    int s = red.s;
    if (!(v.w[kW - 1] & kTop)) {
        v = shift_left_small(v, 1);
        ++s;
    }
    return round_wide(v, -64 * kW - s, negative);
}

}  // namespace

namespace cos80 {

Approx fast_approx(double x) {
    const Reduced128 red = reduce_fast(x);
    if (!red.ok) return {0, 0, false, ~0ULL};
    return approx128(red);
}

Approx quick_approx(double x) {
    const Reduced128 red = reduce_fast(x);
    const int j = red.ok ? table_index(red) : 0;
    if (j == 0) return fast_approx(x);
    Approx a = from_table_quick(red, red.k & 1, j);
    a.negative = result_negative(red);
    return a;
}

bool fast(double x, X80* out) { return fast_impl(x, out); }

X80 slow(double x) {
    const Parts p = split(x);
    return approx_wide(below_quarter_pi(x) ? reduce_small_wide(p, false) : reduce_wide(p));
}

}  // namespace cos80

X80 cos_x80(double x) {
    if ((bits_of(x) & ~kDoubleSignBit) == 0) return kOne;  // cos(+-0) = 1 exactly
    X80 r;
    if (fast_impl(x, &r)) return r;
    return cos80::slow(x);
}

}  // namespace rt
