// sin_x80, tan_x80: the sine and the tangent of a double, correctly
// rounded to extended.
//
// Both odd: the work is on |x|, the sign applied at the end.  For
// |x| < 2^-33, sin x = x - x^3/6 and tan x = x + x^3/3 lie within
// 2^-66 |x| of x, nearer than the middles beside it (at least 2^-65 |x|
// away): they round to x.
//
// The reduction is the cosine's (cos80.h): below pi/4, r = x; above,
// y = x 2/pi = k + f from the 512 bits of 2/pi, |f| <= 1/2, r = f pi/2.
// No double below 2^53 comes nearer a multiple of pi/2 than
// |f| >= 2^-61.14 (cos80.cpp), and the product's truncation costs under
// 2^-459 in y, so f, normalised and cut to N words, is within 1 u relative
// (u = 2^-64N), plus 2^-398 relative, a small part of a unit even at
// N = 6.  r = R 2^-64N 2^-s with the top bit of R set, R = f * (pi/4)
// from cos80's 384-bit pi/2: within 6 u relative, after the shift of a bit
// that normalises it.  Then, with z = r^2 (within 10 u absolute: 13 u
// relative of z <= 0.62, the product and the shift),
//   sin r = r (1 - U_1),  U_n = z/((2n)(2n + 1)) (1 - U_(n + 1)),
//   cos r = 1 - V_1,      V_n = z/((2n - 1)(2n)) (1 - V_(n + 1)),
// with U_K = V_K = 0, K = 8N + 2 (the terms dropped are below
// (pi/4)^(2K) / (2K)! < 2^-64N); every U_n, V_n lies in [0, 1), so unsigned
// N-word fractions serve.  U_1 (<= 0.103) is within 4 u, V_1 (<= 0.293)
// within 8 u, so r (1 - U_1) is within 12 u relative (24 u once a bit
// shift normalises it) and cos r, in [0.707, 1], within 8 u.  By k mod 4,
// sin x is +-sin r or +-cos r, and tan x is tan r = sin r / cos r or
// -cot r = -cos r / sin r: one division of normalised N-word fractions,
// cut once (the numerator halved first where it is the larger, another
// unit), within 24 + 8 + 2 = 34 u relative, at most 68 units of the
// quotient's last place.  The rounding test takes 2^10 of them.  The fast
// path (N = 3) is thus within 2^-182 of the value relative to it, the slow
// one (N = 6) within 2^-374; no sine or tangent of a double but 0 is a
// middle between two extended values (transcendental), so the slow path's
// rounding is taken even where its test fails, which no double is
// expected to reach (the closest come about 2^-127 of the value).
//
// For r >= 1/8 the same series serve, shorter, about the nearest point
// c = j/64 of a table of sin c and cos c (j = 8 .. 50): with d = r - c,
// |d| <= 1/128, z = d^2 <= 2^-14 and K = 3N + 2,
//   sin r = sin c (1 - V_1) +- cos c sin |d|,  cos r = cos c (1 - V_1) -+ sin c sin |d|.
// There r, shifted to a fraction, is within 7 u; sin |d| within 8 u,
// 1 - cos d within 1 u, the table within 1.5 u, each product 1 u: sin r
// and cos r within 13 u absolute, so sin r (>= sin(1/8) > 2^-3.01) within
// 104 units of its last place once normalised, cos r (>= 0.707) within 13,
// and their quotient within 2 (208 + 19 + 2) < 460 of its own: all inside
// the same bound of 2^10.  The tests measure at most 10.5 (sin) and 14.3
// (tan) units.
#include "runtime/numeric/sin80.h"

#include "runtime/numeric/cos80.h"
#include "runtime/numeric/soft_ext.h"

namespace rt {
namespace sin80 {

const TableEntry kTable[kLast - kFirst + 1] = {
    {{0x1FEAAEEE86EE35CA, 0x069A86721F89F85A, 0x5995027B5E671884, 0x007995F059FD631E, 0xD190D5451AD10AE2,
      0x9C828F90497E9B71},
     {0xFE00AA93EADE9B6D, 0x1E6A129DF6F18CE5, 0x649BAB98783F8310, 0x962DDB33E7026CF1, 0x3493560741C56B3B,
      0xB1146EBF6B128C16}},
    {{0x23E1A7AF5F9D5D48, 0x8357B344B2DA517A, 0x4194F3C5BF5269E0, 0xD9F0DEDA2E7A881E, 0xAC146BA022B21C87,
      0xF608A6BD2FD17174},
     {0xFD791131E25E97AB, 0x54C7B317625D2CC1, 0x578C42DF76B5A002, 0x56DBA79A1F0F43D9, 0x0E9B3E852865DCB2,
      0xDF989770F5B973C2}},
    {{0x27D66258BACD96A3, 0xEB335B365C87D594, 0x38C5142BB56A489E, 0x9B8DB9D36234FFDE, 0xBB6BDC22D8E715C9,
      0x946C7B36C9A382BA},
     {0xFCE1A053E621438B, 0x6D60C76E8C45BF0A, 0x9DC71AA16F922ACC, 0x10E95144EC796A24, 0x9813C9CB649AC8F6,
      0xA5A9A65C271485B0}},
    {{0x2BC89F9F424DE548, 0x5DE7CE03B2514952, 0xB9FAF5648C3244D4, 0x736FEB95DBB9DA49, 0xF3B58A9253BFBC62,
      0xAF83672DC7B9D34F},
     {0xFC3A6170F767AC73, 0x5D63D99A9D439E1D, 0xB5E59D3EF153A426, 0x5D5855850ED82B53, 0x6BF361B80E3980C8,
      0x01A567EDBD7AEB72}},
    {{0x2FB8205F75E56A2B, 0x56A1C4792F856258, 0x769AF396E0189EF7, 0x2C05E4DF59A6B00E, 0x4B44A6EA5151EA43,
      0xAD4158C37B858241},
     {0xFB835EFCF670DD2C, 0xE6FE7924697EEA13, 0xEA358867E9CDB389, 0x9B783F4F9F43AA56, 0x26E8B67B3BC76154,
      0x8C62B2E5F914F758}},
    {{0x33A4A5A19D862467, 0x10F602C44DF4FA51, 0x3F4639CE938477AE, 0xEABB82E8E0A7ED58, 0x3A188879FD47188A,
      0x7EEC963C71B66320},
     {0xFABCA467FB3CB8F1, 0xD069F01D8EA33ADE, 0x5BFD68296ECD1CC9, 0xF7B7609BBCF3676E, 0x726C3301334E579B,
      0x2DD470286FCE6D7E}},
    {{0x378DF09DB8C332CE, 0x0D2B53D865582E45, 0x26EA336C768F68C3, 0x2B496C6D11C1CD24, 0x1BB9F1DA5232EA30,
      0x2BC1BA1F6C3015AD},
     {0xF9E63E1D9E8B6F6F, 0x2E296BAE5B5ED9C1, 0x1FD7FA2FE11E09FC, 0x7BDE901ABED24B63, 0x65E72F7DB4EC686E,
      0x311495C317A36A41}},
    {{0x3B73C2BF6B4B9F66, 0x8EF9499C81F0D965, 0x087F1753FA64B086, 0xE58CB8470515C18C, 0x1412F8C2E02D31F1,
      0x42E4A4A56624A6C5},
     {0xF90039843324F9B9, 0x40416C1984B6CBED, 0x1FC733D97354D426, 0x5788A86150493CE6, 0x57CAE0326742EEFF,
      0x4B9639BF3E42FAA2}},
    {{0x3F55DDA9E62AED75, 0x13BD7B8E6A3D1635, 0xDD5676648D7DB525, 0x898D7086AF9330F0, 0x3C7F285442A81914,
      0x2B800C5350B49CE6},
     {0xF80AA4FBEF750BA7, 0x83D33CB95F94F8A4, 0x1426DBE79EDC4A02, 0x3EF9EC13C944551C, 0x0795B84FEE16D0B2,
      0x3A867CC46BB135BF}},
    {{0x4334033BCD90D660, 0x4F5F36C1D4B84451, 0xA87150438275B774, 0x70B50E5B968FA796, 0x2B5FFB379B70D7F1,
      0x618F31E98198E56E},
     {0xF7058FDE0788DFC8, 0x05B8FE88789E4F42, 0x53E3C50AFE8B22F4, 0x1159620AB5940FF7, 0xDF9557C0D1FC5947,
      0x6854CDC5FEC017BE}},
    {{0x470DF5931AE1D946, 0x076FE0DCFF47FE31, 0xBB2EDE618EBC6078, 0x21F8462B639E1F42, 0x98B5AE87FD335D10,
      0x3FF98C3563A979D9},
     {0xF5F10A7BB77D3DFA, 0x0C1DA8B578427832, 0x80D01CE3C0F82BAE, 0x3B9D623C168D2E7C, 0x29977994451A7DA4,
      0x74D7A2294FADAB99}},
    {{0x4AE37710FAD27C8A, 0xA9C4CF96C03519B9, 0xCE07DC08A1471775, 0x499F05C29F86190A, 0xAEBAEB9716EC3E16,
      0x2BD556E2F9A2C714},
     {0xF4CD261D3E6C15BB, 0x369C8758630D2AC0, 0x0B7ACE2A51C0631B, 0xFEB39ED158BA924C, 0xC91E259C1959A705,
      0x2D839243B2BF92E4}},
    {{0x4EB44A5DA74F6002, 0x07AAA090F0734E28, 0x8603FFADB3EB2542, 0xA46977B105F85471, 0x28036DCF7F010355,
      0xB681775470F66468},
     {0xF399F500C9E9FD37, 0xAE9957263DAB8877, 0x102BEB569F101EE4, 0x495350868E5847D1, 0x81D50D3CCA275D90,
      0x10C39D7DBC24EE61}},
    {{0x5280326C3CF48182, 0x3BA6BB08EAC82C20, 0x93F2BCE3C4EB4EE3, 0xDEC7DF41C92C8A42, 0x2609861607589E32,
      0xE12518744CBEC310},
     {0xF2578A595224DD2E, 0x6BFA2EB2F99CC674, 0xF5EA6F479EAE2EB5, 0x80186897AE3F893D, 0xF1113CA06B809BC3,
      0xAA3737C153368F0D}},
    {{0x5646F27E8BD65CBE, 0x3A5D61FF06572290, 0xEE826D9674A00246, 0xB05AE26753CDFC90, 0xD9CE81A7D0222EB0,
      0xFF87526254D27068},
     {0xF105FA4D66B607A6, 0x7D44E04272520443, 0x5142AC8AD54DFB09, 0x07A4F6B56B06D98E, 0xE60F19E557AE7419,
      0xC26749C2B2CA036D}},
    {{0x5A084E28E35FDA27, 0x76DFDBBB5531D74C, 0xED2B5D17C0B1AFC4, 0x647529D50C295E36, 0xD8CEEC126C198583,
      0x4E5EA36DE75CF637},
     {0xEFA559F5EC3AEC3A, 0x4EB03319278A2D41, 0xFCF9189462261125, 0xFE6147B078F1DAA0, 0xB06750A16546B41A,
      0x313ECB778A1548E2}},
    {{0x5DC40955D9084F48, 0xA94675A2498DE5D8, 0x51320FF5528A6AFB, 0x3F2E24DE240FCE6C, 0xBED1BA0CCD613334,
      0xA220F61638E8398B},
     {0xEE35BF5CCAC89052, 0xCD91DDB734D3A47E, 0x262E3B609DB604E2, 0x17053803BE0091E7, 0x6DAF28A89B7D0D8F,
      0x7C4DAC0762C52031}},
    {{0x6179E84A09A5258A, 0x40E9B5FACE03E525, 0xF8B5753CD0105D93, 0xFE6298010C3458E8, 0x4D75FE420E9C2DA0,
      0xDBAE8F6E43712DE6},
     {0xECB7417B8D4EE3FE, 0xC37ABA4073AA48F1, 0xF14666006FB431D9, 0x671303C8100D1019, 0x0EC8179C41D34E24,
      0x39BEE706AD991091}},
    {{0x6529AFA7D51B1296, 0x31EC197C0A840A11, 0xD7DC5368B0A47956, 0xFEB285CAA8371C46, 0x37EF17EF01B5B58C,
      0xCDF402B910C921A4},
     {0xEB29F839F201FD13, 0xB93796827916A78F, 0x15C85230A4E8EA4B, 0x21558265A14367E1, 0xABB4C30695A71665,
      0x05545E05C516131C}},
    {{0x68D3247314332797, 0x3BC712BCC4CCDDC4, 0x7630D755850C0655, 0x243B205934DC49FF, 0xED8EB76ADCBDD26D,
      0x05F63D7415B49579},
     {0xE98DFC6C6BE031E6, 0x0DD3089CBDD18A75, 0xB1F6B2C1E97F7922, 0x5202F03DBEA45B07, 0xA5EC4EFC062A9063,
      0x971AB2A95AA2FA00}},
    {{0x6C760C14C8585A51, 0xDBD34660AE6C52AC, 0x7036A0B40887A0B6, 0x3724F8B4414348C3, 0x063A637F4575B527,
      0x6A5106631DF095AE},
     {0xE7E367D2956CFB16, 0xB6AA11E5419CD005, 0x7F5C132A6455BF06, 0x4297E6A76FE2B72B, 0xB630D6D50FF8D974,
      0x387FC8ACAD884425}},
    {{0x70122C5EC5028C8C, 0xFF33ABF4FD340CCC, 0x382E038379B09CF0, 0x4F9A52692B10B725, 0x86060CBB001F08F8,
      0xAFD1DD075C7AFC67},
     {0xE62A551594B970A7, 0x70B15D41D4C0E483, 0xE47ACA550111DF69, 0x66F9E7AC3A94AE49, 0xE6A71EB031E79E82,
      0x64845FA733884212}},
    {{0x73A74B8F52947B68, 0x1BAF6928EB3FB021, 0x769BF4779BAD0E3A, 0xA9B1CDB75EC60AAD, 0x9FC63FF19D537B9E,
      0x6144DFE41734B856},
     {0xE462DFC670D421AB, 0x3D1A15901228F146, 0xA0547011202BF5AB, 0x01F914431859AEF5, 0x77966BC4FA4A2E1A,
      0xC81F5B04416E19CA}},
    {{0x77353054CA72690D, 0x4C6E171FD99E6B39, 0xFA8E1EDE5F052FD2, 0x964534C75340970A, 0x3A9CD3C5C32D4494,
      0x9872D14D978CB216},
     {0xE28D245C58BAEF72, 0x225E232ABC003C43, 0x66ACD9EB4FC2808C, 0x2AB7FE7676CF512A, 0xC7F945AE5FBC4034,
      0xAB66A430BEE7DB2D}},
    {{0x7ABBA1D12C17BFA1, 0xD92F0D93F60DED99, 0x92F45B4FCAF13CD5, 0x8B303693D2A0DB47, 0xDB35AE8A3A9CFB75,
      0x5CFE8E992EBBF6CC},
     {0xE0A94032DBEA7CED, 0xBDDD9DA2FAFAD985, 0x56566B3A89F43EAB, 0xD72350AF3E8B19E8, 0x01204D8FE2EFE077,
      0xF80079908ADF28ED}},
    {{0x7E3A679DAAF25C67, 0x6542BCB4028D0964, 0x172961C921823A4E, 0xF0C3A9070D886DBD, 0x073F6283699D64A7,
      0x7A866E497E18CC00},
     {0xDEB7518814A7A931, 0xBBCC88C109CD41C5, 0x0BF8BB48F20AE8C3, 0x6628D1D3D57574F7, 0xDC58F27D91C59388,
      0xC43C16A973210CF3}},
    {{0x81B149CE34CAA5A4, 0xE650F8D09FD4D6AA, 0x74206C32CA951A93, 0x074C83B2D294D25D, 0xBB0F7FDFAD2B5F44,
      0x313A47469E178117},
     {0xDCB7777AC4207051, 0x68F31E3EB780CE9C, 0x939ECADA62843B54, 0x522F5407EB7F21E5, 0x56059FCD7341E221,
      0x0C1FEC740D0E08C3}},
    {{0x852010F4F0800521, 0x378BD8DD614753D0, 0x80C2E9E0775FFC60, 0x9947B9132F535740, 0x4F464F06A5863A0B,
      0x5B4BB4CB44801786},
     {0xDAA9D20860827063, 0xFDE51C09E855E993, 0x2E1B17143E7244FD, 0x267A899D41AE1F3B, 0xC6A0EC42E2721D84,
      0x2639D62A101A5565}},
    {{0x88868625B4E1DBB2, 0x3133101330225272, 0x00C143A5CB16637C, 0xB7DAF8ADE82459FF, 0x2E98511F40FFBB9C,
      0x9D924D29D9FD2441},
     {0xD88E820B1526311D, 0xD561EFBC0C1A9A53, 0x75EB26F65D246C57, 0x44B13CA26A7E0FD4, 0x2556DA843C87146C,
      0xD45FA91AD4862D5C}},
    {{0x8BE472F9776D809A, 0xF2B88171243D63D6, 0x6DFCEEEB739CC894, 0xE023FBC165A0E3F2, 0x6FF729C5D572EC74,
      0x8AE73C436A7CA20A},
     {0xD665A937B4EF2B1F, 0x6D51BAD6D988A441, 0x9C1D7051FAF31A9E, 0xFA151D7631117EFA, 0xC03713F950AE774D,
      0x63D83EB4CC7D9206}},
    {{0x8F39A191B2BA6122, 0xA3FA4F41D5A3FFD4, 0x21417D46F19A2223, 0x0A14F7FCC8FCE5C7, 0x5B4B28B29D128AF3,
      0x9F89545050DA2540},
     {0xD42F6A1B9F0168CD, 0xF031C2F63C8D9304, 0xD86F8D34CB1D5FCC, 0xB68CA0F2241427FC, 0x18D1FD5BBDFE1AC9,
      0x85C651F169EE9A35}},
    {{0x9285DC9BC45DD9EA, 0x3D02457BCCE59C41, 0x75AAB6FF7929A8D2, 0x87195525FDACE200, 0xDBA032874FB88D3C,
      0x49C1CB3D31BDE0B4},
     {0xD1EBE81A95EE752E, 0x48A26BCD32D6E922, 0xD7EB44B8AD2232F6, 0x930795E84B563172, 0x69B9DD1DFA61CFD9,
      0x8CA2BF636DB6F5F6}},
    {{0x95C8EF544210EC0B, 0x91C49BD2AA09E851, 0x5FA61A156EBB10F5, 0xF8C232A6445B61EB, 0xF3C2EC268F90401F,
      0xE80594BE05125481},
     {0xCF9B476C897C25C5, 0xBFE750DD3F308EAF, 0x7BCC1ED00179A256, 0x870F4200445043DC, 0xDB1974B58789424C,
      0x676AAC6BBAB40852}},
    {{0x9902A58A45E27BED, 0x68412B426B675ED5, 0x03F54D14C8172E0D, 0x373F42CADF04DAF6, 0x7319A7F94BEE5F3C,
      0x8EFFB27D7C0E616B},
     {0xCD3DAD1B5328A2E4, 0x59F993F4F5108819, 0xFACCBC4EEBA9604E, 0x81C7ADAD51CC8A25, 0x61631A06826D0384,
      0x46DF8A948C914E50}},
    {{0x9C32CBA2B14156EF, 0x05256C4F857991CA, 0x6A547CD7CEB1AC8A, 0x8E62A282BD7B9183, 0x648A462BD045CAB1,
      0x8F14CAD524F1DD6C},
     {0xCAD33F00658FE5E8, 0x204BBC0F3A66A0E6, 0xA773F87987A780B2, 0x43D7BE83B3DB1448, 0xCA0E0E62787A6268,
      0x0ACC4600B0493A9D}},
    {{0x9F592E9B66A9CF90, 0x6A3C7AA3C1019984, 0x9040C45EC3F0A747, 0x597311038101780C, 0x5F266059DBFEAF35,
      0x0AFAE163E5E0DE6B},
     {0xC85C23C26ED7B6F0, 0x14EF546C47929682, 0x122876BFBF157DE0, 0xAFF3C4247D820C74, 0x6E32CD4174F5AA51,
      0x412B54DB34643DD5}},
    {{0xA2759C0E79C35582, 0x527C32B55F5405C1, 0x82C66160CB1D9EB7, 0xBB0B7CDF4AD66F31, 0x7BDA4332914F1901,
      0x6CA11F4093F211D5},
     {0xC5D882D2EE48030C, 0x7C07D28E981E3480, 0x4F82ED4CF93655D2, 0x365389B716DE6AD4, 0x4676A1CC5DA0DDDD,
      0xE989634129D5350A}},
    {{0xA587E23555BB0808, 0x6D02B9C662CDD293, 0x16C3E9BD08D93793, 0x634A21B1810CCE73, 0xBDB97A99B9EEE978,
      0x3B9336491112D214},
     {0xC348846BBD363133, 0x8FFE2BFE9DD1381A, 0x35B4E9C0C51B4C13, 0xFE376BAD1BF5CAAC, 0xC4542BE0AA953D08,
      0x24B3C22F896DBD42}},
    {{0xA88FCFEBD9A8DD47, 0xE2F3C76EF9E24399, 0x20F7E7FBE735F8BC, 0xC985491EC6F12A2D, 0x4214F8CFA9975CE8,
      0x1A0FE34D72AC7227},
     {0xC0AC518C8B6AE710, 0xBA37A3EEB90CB15A, 0xEBCB8BED4356FB50, 0x7A48A6E97DE9AA6D, 0x9660116B4361B8CC,
      0xFB6290B1E2F2AFA9}},
    {{0xAB8D34B36ACD9872, 0x10ED343EC65D7E3A, 0xDC2E7109FCE43D55, 0xC8D57DFDF55B9E01, 0xD2CC1F1B9EC7F704,
      0x38664D3865686C06},
     {0xBE0413F84F2A771C, 0x614946A88CBF4DA1, 0xD75A5560243DE8F2, 0x283FEFA0EA4A4846, 0x8A52D51D8B3002EE,
      0xBCF88C51AAB2A1FA}},
    {{0xAE7FE0B5FC786B2D, 0x966E1D6AF140A488, 0x476747C2646425FC, 0x7533F532CD044CB1, 0x0A971A49A6A40F98,
      0xEF13E9A827E858EF},
     {0xBB4FF632A908F73E, 0xC151839CB9D993B4, 0xE0BFB8F20E7E44E6, 0xE4AEE845E35575C3, 0x106DBE6FD069F9B5,
      0xCC891F2DD8E7DF66}},
    {{0xB167A4C90D63C424, 0x4CF5493B7CC23BD3, 0xC3C1225E078BAA0C, 0x53D6D400B926281F, 0x537A1A260E6B7A1F,
      0x0963F8C792B101E0},
     {0xB890237D3BB3C284, 0xB614A0539016BFA1, 0x053730BBDF940FA8, 0x95E185F8E58884D3, 0xDDA15E63371DD16E,
      0xB036479C81BE199F}},
    {{0xB44452709A597529, 0x05913765434A59D1, 0x11F0433EB2B133F7, 0xD103207E2AEB4AAE, 0x111DDC385B30F6AB,
      0x539AD8D92B4AE135},
     {0xB5C4C7D4F7DAE915, 0xAC786CCF4B1A498D, 0x3E73B6E5E74FE751, 0x9D9C53EE6D6B90E8, 0x81BDDFC33E185EAC,
      0x62EC3D354E622C2F}},
};

}  // namespace sin80

namespace {

using wide::Rounded;
using wide::u64;
using wide::Wide;

constexpr u64 kTinyBits = 0x3DE0000000000000;       // 2^-33
constexpr u64 kQuarterPiBits = 0x3FE921FB54442D18;  // the double just below pi/4

template <int N>
constexpr int terms() {
    return 8 * N + 2;
}
// The same for |d| <= 1/128 (z <= 2^-14) about a point of the table.
template <int N>
constexpr int short_terms() {
    return 3 * N + 2;
}

// |r| = R 2^(-64N - s), the top bit of R set; x = k pi/2 + r (for |x|).
template <int N>
struct Reduced {
    Wide<N> R;
    int s;
    unsigned k;
    bool negative;  // r < 0
};

template <int N>
Reduced<N> reduce(u64 bits) {
    const u64 m = (bits & kDoubleFractionMask) | kDoubleHiddenBit;
    const int e = biased_exp_of(bits) - kDoubleBias - kDoubleFractionBits;  // |x| = m 2^e
    Reduced<N> red{};
    if (bits <= kQuarterPiBits) {
        red.R.w[0] = m << 11;
        red.s = -(e + 53);
        return red;
    }
    const Wide<9> p = wide::mul_small(wide::first<8>(cos80::kTwoOverPi), m);
    const int pos = 512 - e;  // the binary point of y in p
    red.k = static_cast<unsigned>(wide::bits_from<1>(p, pos).w[0]) & 3;
    Wide<8> f = wide::bits_from<8>(p, pos - 512);
    if (f.w[0] >> 63) {
        f = wide::sub(Wide<8>{}, f);
        red.k = (red.k + 1) & 3;
        red.negative = true;
    }
    const int top = wide::top_bit(f);
    const Wide<N> fn = wide::bits_from<N>(f, top + 1 - 64 * N);
    red.R = wide::mul_hi(fn, wide::first<N>(cos80::kHalfPi));  // (pi/4) fn
    const int lz = 511 - top;
    if (red.R.w[0] >> 63) {
        red.s = lz - 1;
    } else {
        red.R = wide::add(red.R, red.R);
        red.s = lz;
    }
    return red;
}

// 1 - the series' sum: U_1 (sine) or V_1 (cosine) by the reciprocals of
// their divisors.
template <int N, int K>
Wide<N> series(const Wide<N>& z, const wide::Table<N, K>& inv) {
    Wide<N> u{};
    for (int n = K - 1; n >= 1; --n) u = wide::mul_hi(wide::sub(z, wide::mul_hi(z, u)), inv[n]);
    return u;
}

// sin r and cos r as normalised fractions: sin r = S 2^(-64N - s_sin),
// cos r = C 2^(-64N + c_up) (c_up = 1 where cos r = 1 exactly).
template <int N>
struct SinCos {
    Wide<N> S;
    int s_sin;
    Wide<N> C;
    int c_up;
};

// sin r and cos r from the table, for r >= 1/8 (s <= 2).
template <int N>
SinCos<N> sin_cos_table(const Reduced<N>& red) {
    static constexpr auto inv_s =
        wide::reciprocals<N, short_terms<N>() + 1>([](u64 n) -> u64 { return n < 1 ? 1 : 2 * n * (2 * n + 1); });
    static constexpr auto inv_c =
        wide::reciprocals<N, short_terms<N>() + 1>([](u64 n) -> u64 { return n < 1 ? 1 : 2 * n * (2 * n - 1); });
    const Wide<N> r = wide::bits_from<N>(red.R, red.s);         // r as a fraction
    const int j = static_cast<int>(((r.w[0] >> 57) + 1) >> 1);  // round(64 r), 8 .. 50
    Wide<N> c{};
    c.w[0] = static_cast<u64>(j) << 58;
    const bool d_negative = wide::compare(r, c) < 0;
    const Wide<N> d = d_negative ? wide::sub(c, r) : wide::sub(r, c);  // |r - j/64| <= 1/128
    const Wide<N> z = wide::mul_hi(d, d);
    const Wide<N> sin_d = wide::sub(d, wide::mul_hi(d, series(z, inv_s)));
    const Wide<N> v = series(z, inv_c);  // 1 - cos d
    const sin80::TableEntry& t = sin80::kTable[j - sin80::kFirst];
    const Wide<N> sin_c = wide::first<N>(t.sin), cos_c = wide::first<N>(t.cos);
    // sin r = sin c cos d +- cos c sin |d|, cos r = cos c cos d -+ sin c sin |d|.
    const Wide<N> sc_cd = wide::sub(sin_c, wide::mul_hi(sin_c, v));
    const Wide<N> cc_cd = wide::sub(cos_c, wide::mul_hi(cos_c, v));
    const Wide<N> cc_sd = wide::mul_hi(cos_c, sin_d), sc_sd = wide::mul_hi(sin_c, sin_d);
    SinCos<N> sc{};
    const Wide<N> sin_r = d_negative ? wide::sub(sc_cd, cc_sd) : wide::add(sc_cd, cc_sd);  // >= sin(1/8)
    sc.C = d_negative ? wide::add(cc_cd, sc_sd) : wide::sub(cc_cd, sc_sd);                 // >= cos(pi/4)
    sc.s_sin = 64 * N - 1 - wide::top_bit(sin_r);                                          // 0 .. 3
    sc.S = wide::bits_from<N>(sin_r, -sc.s_sin);
    return sc;
}

template <int N>
SinCos<N> sin_cos(const Reduced<N>& red, bool want_sin, bool want_cos) {
    if (red.s <= 2) return sin_cos_table(red);
    static constexpr auto inv_s =
        wide::reciprocals<N, terms<N>() + 1>([](u64 n) -> u64 { return n < 1 ? 1 : 2 * n * (2 * n + 1); });
    static constexpr auto inv_c =
        wide::reciprocals<N, terms<N>() + 1>([](u64 n) -> u64 { return n < 1 ? 1 : 2 * n * (2 * n - 1); });
    SinCos<N> sc{};
    const Wide<N> z = 2 * red.s < 64 * N ? wide::bits_from<N>(wide::mul_hi(red.R, red.R), 2 * red.s) : Wide<N>{};
    if (want_sin) {
        sc.S = wide::sub(red.R, wide::mul_hi(red.R, series(z, inv_s)));
        sc.s_sin = red.s;
        if (!(sc.S.w[0] >> 63)) {
            sc.S = wide::add(sc.S, sc.S);
            ++sc.s_sin;
        }
    }
    if (want_cos) {
        const Wide<N> v = series(z, inv_c);
        if (wide::is_zero(v)) {
            sc.C.w[0] = 1ULL << 63;
            sc.c_up = 1;
        } else {
            sc.C = wide::sub(Wide<N>{}, v);
        }
    }
    return sc;
}

template <int N>
wide::Approx<N> sin_approx(double x) {
    const u64 bits = bits_of(x);
    const Reduced<N> red = reduce<N>(bits & ~kDoubleSignBit);
    const bool odd = red.k & 1;
    const SinCos<N> sc = sin_cos(red, !odd, odd);
    const bool negative = (odd ? red.k == 3 : red.negative != (red.k == 2)) != (bits >> 63);
    if (odd) return {sc.C, -64 * N + sc.c_up, negative};
    return {sc.S, -64 * N - sc.s_sin, negative};
}

// a / b for normalised fractions: the quotient, normalised, and the power
// of two it is to be scaled by.
template <int N>
Wide<N> divide(const Wide<N>& a, const Wide<N>& b, int* up) {
    if (wide::compare(a, b) < 0) {
        *up = 0;
        return wide::div_frac(a, b);
    }
    *up = 1;
    return wide::div_frac(wide::bits_from<N>(a, 1), b);
}

template <int N>
wide::Approx<N> tan_approx(double x) {
    const u64 bits = bits_of(x);
    const Reduced<N> red = reduce<N>(bits & ~kDoubleSignBit);
    const bool odd = red.k & 1;
    const SinCos<N> sc = sin_cos(red, true, true);
    const bool negative = (odd ? !red.negative : red.negative) != (bits >> 63);
    int up;
    if (!odd) {
        const Wide<N> q = divide(sc.S, sc.C, &up);
        return {q, -64 * N + up - sc.s_sin - sc.c_up, negative};
    }
    const Wide<N> q = divide(sc.C, sc.S, &up);
    return {q, -64 * N + up + sc.s_sin + sc.c_up, negative};
}

}  // namespace

namespace sin80 {

template <int N>
bool rounds(const wide::Approx<N>& a, Rounded* out, bool* negative) {
    *negative = a.negative;
    return wide::round_test(a, out);
}

wide::Approx<4> sin_fast_approx(double x) { return wide::widen(sin_approx<3>(x)); }
wide::Approx<4> tan_fast_approx(double x) { return wide::widen(tan_approx<3>(x)); }

bool sin_fast(double x, Rounded* out, bool* negative) { return rounds(sin_approx<3>(x), out, negative); }
Rounded sin_slow(double x, bool* negative) {
    Rounded r{};
    rounds(sin_approx<6>(x), &r, negative);
    return r;
}
bool tan_fast(double x, Rounded* out, bool* negative) { return rounds(tan_approx<3>(x), out, negative); }
Rounded tan_slow(double x, bool* negative) {
    Rounded r{};
    rounds(tan_approx<6>(x), &r, negative);
    return r;
}

}  // namespace sin80

X80 sin_x80(double x) {
    if ((bits_of(x) & ~kDoubleSignBit) < kTinyBits) return soft::from_double(x);
    Rounded r;
    bool negative;
    if (!sin80::sin_fast(x, &r, &negative)) r = sin80::sin_slow(x, &negative);
    return wide::pack(r, negative);
}

X80 tan_x80(double x) {
    if ((bits_of(x) & ~kDoubleSignBit) < kTinyBits) return soft::from_double(x);
    Rounded r;
    bool negative;
    if (!sin80::tan_fast(x, &r, &negative)) r = sin80::tan_slow(x, &negative);
    return wide::pack(r, negative);
}

}  // namespace rt
