// The tables and constants the accurate kernels (AccurateFunctions.h) reduce their arguments
// against: each entry is the correctly rounded double of its value and, where a second part is
// given, the correctly rounded double of what remains, computed once in 300-bit arithmetic.
#pragma once

#include "filter/fast/DoubleDouble.h"

namespace filter::dd {

namespace tables {

// ---- Sine and cosine ---------------------------------------------------------------------------

// pi/128 in three parts; the first two have 25 significant bits, so k times them is exact for
// |k| < 2^28.
inline constexpr double PiOver128Hi = 0x1.921fb5p-6;
// Continues pi/128 from the bit where PiOver128Hi stops. That first part is cut off at 2^-30, not
// rounded up, so this one is positive; it starts at 2^-32 and its 25 bits reach down to 2^-56. The
// exactness is a count of bits: 25 for the constant and at most 28 for k make at most the 53 that
// a double holds, so giving either constant more digits shortens the range of k. The part is far
// too large to leave out: for k = 2^20 it contributes about 1.07 * 2^-12, or 0.00026.
inline constexpr double PiOver128Mid = 0x1.110b46p-32;
// The tail takes all 53 bits, since nothing follows it that would need an exact product; k times
// it generally rounds. Its last bit stands for 2^-112, so the three parts together miss pi/128 by
// at most 2^-113. Multiplied by a k just under 2^28 that grows to at most 2^-85, and rounding the
// product k * PiOver128Lo adds no more than about the same again. Both belong in an error bound
// for the reduced argument, and both shrink in proportion to k.
inline constexpr double PiOver128Lo = 0x1.1a62633145c07p-60;
// 128/pi, about 40.74, which measures an angle in steps of the sine and cosine table. For x = 1
// the product is 40.74, so the nearest step is k = 41, and 1 - 41 pi/128 leaves about -0.0063,
// within the half step of 0.0123. One double is enough here because the product only has to select
// k: close to a half it may select the neighbouring step, which makes the remainder a hair longer
// but not wrong, as the remainder is taken from the k that was selected, with the three parts
// above.
inline constexpr double InversePiOver128 = 0x1.45f306dc9c883p+5;

// One angle of the table, with its sine and cosine side by side because the addition formulas need
// both at once. An angle of k steps splits into k = 64 q + i, where q counts quarter turns and i
// is the row. For k = 100, q = 1 and i = 36, so the sine is the row's cosine, 0.634, and the
// cosine is the row's sine negated, -0.773. For i from 1 to 63, row 64 - i is row i with sine and
// cosine exchanged, which gives a quick check after any change to the numbers.
struct SinCosEntry {
    // Each value is the unevaluated sum hi + lo. Since hi is already the nearest double, lo is at
    // most half a unit in its last place and may have the opposite sign; adding the two in plain
    // double arithmetic just gives hi back and loses lo. In row 1 cosHi has a last place of 2^-53
    // and cosLo is about -1.08 * 2^-55. The rows are initialised by position, so reordering these
    // members would silently exchange values without a compile error. Row 0 is exact, with both
    // low parts zero.
    double sinHi, sinLo, cosHi, cosLo;
};

// sin and cos of i pi/128 for i = 0 .. 63 (the first quadrant; the others follow by symmetry).
inline constexpr SinCosEntry SinCosTable[64] = {
    {0.0, 0.0, 0x1.0000000000000p+0, 0.0},
    {0x1.92155f7a3667ep-6, -0x1.b1d63091a0130p-64, 0x1.ffd886084cd0dp-1, -0x1.1354d4556e4cbp-55},
    {0x1.91f65f10dd814p-5, -0x1.912bd0d569a90p-61, 0x1.ff621e3796d7ep-1, -0x1.c57bc2e24aa15p-57},
    {0x1.2d52092ce19f6p-4, -0x1.9a088a8bf6b2cp-59, 0x1.fe9cdad01883ap-1, 0x1.521ecd0c67e35p-57},
    {0x1.917a6bc29b42cp-4, -0x1.e2718d26ed688p-60, 0x1.fd88da3d12526p-1, -0x1.87df6378811c7p-55},
    {0x1.f564e56a9730ep-4, 0x1.a2704729ae56dp-59, 0x1.fc26470e19fd3p-1, 0x1.1ec8668ecaceep-55},
    {0x1.2c8106e8e613ap-3, 0x1.13000a89a11e0p-58, 0x1.fa7557f08a517p-1, -0x1.7a0a8ca13571fp-55},
    {0x1.5e214448b3fc6p-3, 0x1.531ff779ddac6p-57, 0x1.f8764fa714ba9p-1, 0x1.ab256778ffcb6p-56},
    {0x1.8f8b83c69a60bp-3, -0x1.26d19b9ff8d82p-57, 0x1.f6297cff75cb0p-1, 0x1.562172a361fd3p-56},
    {0x1.c0b826a7e4f63p-3, -0x1.af1439e521935p-62, 0x1.f38f3ac64e589p-1, -0x1.d7bafb51f72e6p-56},
    {0x1.f19f97b215f1bp-3, -0x1.42deef11da2c4p-57, 0x1.f0a7efb9230d7p-1, 0x1.52c7adc6b4989p-56},
    {0x1.111d262b1f677p-2, 0x1.824c20ab7aa9ap-56, 0x1.ed740e7684963p-1, 0x1.e82c791f59cc2p-56},
    {0x1.294062ed59f06p-2, -0x1.5d28da2c4612dp-56, 0x1.e9f4156c62ddap-1, 0x1.760b1e2e3f81ep-55},
    {0x1.4135c94176601p-2, 0x1.0c97c4afa2518p-56, 0x1.e6288ec48e112p-1, -0x1.16b56f2847754p-57},
    {0x1.58f9a75ab1fddp-2, -0x1.efdc0d58cf620p-62, 0x1.e212104f686e5p-1, -0x1.014c76c126527p-55},
    {0x1.7088530fa459fp-2, -0x1.44b19e0864c5dp-56, 0x1.ddb13b6ccc23cp-1, 0x1.83c37c6107db3p-55},
    {0x1.87de2a6aea963p-2, -0x1.72cedd3d5a610p-57, 0x1.d906bcf328d46p-1, 0x1.457e610231ac2p-56},
    {0x1.9ef7943a8ed8ap-2, 0x1.6da81290bdbabp-57, 0x1.d4134d14dc93ap-1, -0x1.4ef5295d25af2p-55},
    {0x1.b5d1009e15cc0p-2, 0x1.5b362cb974183p-57, 0x1.ced7af43cc773p-1, -0x1.e7b6bb5ab58aep-58},
    {0x1.cc66e9931c45ep-2, 0x1.6850e59c37f8fp-58, 0x1.c954b213411f5p-1, -0x1.2fb761e946603p-58},
    {0x1.e2b5d3806f63bp-2, 0x1.e0d891d3c6841p-58, 0x1.c38b2f180bdb1p-1, -0x1.6e0b1757c8d07p-56},
    {0x1.f8ba4dbf89abap-2, -0x1.2ec1fc1b776b8p-60, 0x1.bd7c0ac6f952ap-1, -0x1.825a732ac700ap-55},
    {0x1.073879922ffeep-1, -0x1.a5a014347406cp-55, 0x1.b728345196e3ep-1, -0x1.bc69f324e6d61p-55},
    {0x1.11eb3541b4b23p-1, -0x1.ef23b69abe4f1p-55, 0x1.b090a58150200p-1, -0x1.926da300ffccep-55},
    {0x1.1c73b39ae68c8p-1, 0x1.b25dd267f6600p-55, 0x1.a9b66290ea1a3p-1, 0x1.9f630e8b6dac8p-60},
    {0x1.26d054cdd12dfp-1, -0x1.5da743ef3770cp-55, 0x1.a29a7a0462782p-1, -0x1.128bb015df175p-56},
    {0x1.30ff7fce17035p-1, -0x1.efcc626f74a6fp-57, 0x1.9b3e047f38741p-1, -0x1.30ee286712474p-55},
    {0x1.3affa292050b9p-1, 0x1.e3e25e3954964p-56, 0x1.93a22499263fbp-1, 0x1.3d419a920df0bp-55},
    {0x1.44cf325091dd6p-1, 0x1.8076a2cfdc6b3p-57, 0x1.8bc806b151741p-1, -0x1.2c5e12ed1336dp-55},
    {0x1.4e6cabbe3e5e9p-1, 0x1.3c293edceb327p-57, 0x1.83b0e0bff976ep-1, -0x1.6f420f8ea3475p-56},
    {0x1.57d69348ceca0p-1, -0x1.75720992bfbb2p-55, 0x1.7b5df226aafafp-1, -0x1.0f537acdf0ad7p-56},
    {0x1.610b7551d2cdfp-1, -0x1.251b352ff2a37p-56, 0x1.72d0837efff96p-1, 0x1.0d4ef0f1d915cp-55},
    {0x1.6a09e667f3bcdp-1, -0x1.bdd3413b26456p-55, 0x1.6a09e667f3bcdp-1, -0x1.bdd3413b26456p-55},
    {0x1.72d0837efff96p-1, 0x1.0d4ef0f1d915cp-55, 0x1.610b7551d2cdfp-1, -0x1.251b352ff2a37p-56},
    {0x1.7b5df226aafafp-1, -0x1.0f537acdf0ad7p-56, 0x1.57d69348ceca0p-1, -0x1.75720992bfbb2p-55},
    {0x1.83b0e0bff976ep-1, -0x1.6f420f8ea3475p-56, 0x1.4e6cabbe3e5e9p-1, 0x1.3c293edceb327p-57},
    {0x1.8bc806b151741p-1, -0x1.2c5e12ed1336dp-55, 0x1.44cf325091dd6p-1, 0x1.8076a2cfdc6b3p-57},
    {0x1.93a22499263fbp-1, 0x1.3d419a920df0bp-55, 0x1.3affa292050b9p-1, 0x1.e3e25e3954964p-56},
    {0x1.9b3e047f38741p-1, -0x1.30ee286712474p-55, 0x1.30ff7fce17035p-1, -0x1.efcc626f74a6fp-57},
    {0x1.a29a7a0462782p-1, -0x1.128bb015df175p-56, 0x1.26d054cdd12dfp-1, -0x1.5da743ef3770cp-55},
    {0x1.a9b66290ea1a3p-1, 0x1.9f630e8b6dac8p-60, 0x1.1c73b39ae68c8p-1, 0x1.b25dd267f6600p-55},
    {0x1.b090a58150200p-1, -0x1.926da300ffccep-55, 0x1.11eb3541b4b23p-1, -0x1.ef23b69abe4f1p-55},
    {0x1.b728345196e3ep-1, -0x1.bc69f324e6d61p-55, 0x1.073879922ffeep-1, -0x1.a5a014347406cp-55},
    {0x1.bd7c0ac6f952ap-1, -0x1.825a732ac700ap-55, 0x1.f8ba4dbf89abap-2, -0x1.2ec1fc1b776b8p-60},
    {0x1.c38b2f180bdb1p-1, -0x1.6e0b1757c8d07p-56, 0x1.e2b5d3806f63bp-2, 0x1.e0d891d3c6841p-58},
    {0x1.c954b213411f5p-1, -0x1.2fb761e946603p-58, 0x1.cc66e9931c45ep-2, 0x1.6850e59c37f8fp-58},
    {0x1.ced7af43cc773p-1, -0x1.e7b6bb5ab58aep-58, 0x1.b5d1009e15cc0p-2, 0x1.5b362cb974183p-57},
    {0x1.d4134d14dc93ap-1, -0x1.4ef5295d25af2p-55, 0x1.9ef7943a8ed8ap-2, 0x1.6da81290bdbabp-57},
    {0x1.d906bcf328d46p-1, 0x1.457e610231ac2p-56, 0x1.87de2a6aea963p-2, -0x1.72cedd3d5a610p-57},
    {0x1.ddb13b6ccc23cp-1, 0x1.83c37c6107db3p-55, 0x1.7088530fa459fp-2, -0x1.44b19e0864c5dp-56},
    {0x1.e212104f686e5p-1, -0x1.014c76c126527p-55, 0x1.58f9a75ab1fddp-2, -0x1.efdc0d58cf620p-62},
    {0x1.e6288ec48e112p-1, -0x1.16b56f2847754p-57, 0x1.4135c94176601p-2, 0x1.0c97c4afa2518p-56},
    {0x1.e9f4156c62ddap-1, 0x1.760b1e2e3f81ep-55, 0x1.294062ed59f06p-2, -0x1.5d28da2c4612dp-56},
    {0x1.ed740e7684963p-1, 0x1.e82c791f59cc2p-56, 0x1.111d262b1f677p-2, 0x1.824c20ab7aa9ap-56},
    {0x1.f0a7efb9230d7p-1, 0x1.52c7adc6b4989p-56, 0x1.f19f97b215f1bp-3, -0x1.42deef11da2c4p-57},
    {0x1.f38f3ac64e589p-1, -0x1.d7bafb51f72e6p-56, 0x1.c0b826a7e4f63p-3, -0x1.af1439e521935p-62},
    {0x1.f6297cff75cb0p-1, 0x1.562172a361fd3p-56, 0x1.8f8b83c69a60bp-3, -0x1.26d19b9ff8d82p-57},
    {0x1.f8764fa714ba9p-1, 0x1.ab256778ffcb6p-56, 0x1.5e214448b3fc6p-3, 0x1.531ff779ddac6p-57},
    {0x1.fa7557f08a517p-1, -0x1.7a0a8ca13571fp-55, 0x1.2c8106e8e613ap-3, 0x1.13000a89a11e0p-58},
    {0x1.fc26470e19fd3p-1, 0x1.1ec8668ecaceep-55, 0x1.f564e56a9730ep-4, 0x1.a2704729ae56dp-59},
    {0x1.fd88da3d12526p-1, -0x1.87df6378811c7p-55, 0x1.917a6bc29b42cp-4, -0x1.e2718d26ed688p-60},
    {0x1.fe9cdad01883ap-1, 0x1.521ecd0c67e35p-57, 0x1.2d52092ce19f6p-4, -0x1.9a088a8bf6b2cp-59},
    {0x1.ff621e3796d7ep-1, -0x1.c57bc2e24aa15p-57, 0x1.91f65f10dd814p-5, -0x1.912bd0d569a90p-61},
    {0x1.ffd886084cd0dp-1, -0x1.1354d4556e4cbp-55, 0x1.92155f7a3667ep-6, -0x1.b1d63091a0130p-64},
};

// ---- Powers of ten -----------------------------------------------------------------------------

inline constexpr double Log2Of10Hi = 0x1.a934f0979a371p+1;
// What Log2Of10Hi leaves of log2 10, needed because 10^y = 2^(y log2 10) turns an absolute error
// in the exponent into a relative error of the result. With y near 32, the largest exponent
// FastStoredPow10 accepts, the high part alone would be off by about 1.5 * 2^-48, which moves the
// power by some 33 * 2^-53 of its size, enough to spoil its last bits. Unlike PiOver128Hi, the
// high part has no spare low bits, so its product with y generally rounds too, and that rounding
// error has to be kept as well.
inline constexpr double Log2Of10Lo = 0x1.7f2495fb7fa6dp-53;
// Turns what is left of a binary exponent, once the whole part and the nearest 64th are taken out,
// into a natural one, since 2^r = e^(r ln 2). For 10^0.5 the binary exponent is 1.66096: a whole
// part of 1, then j = 42 in Exp2Table for 0.65625, then r = 0.00471. With ln 2 that becomes
// 0.00327, and 2 * 1.57598 * e^0.00327 gives 3.16228. A nearest 64th keeps r within 1/128, so the
// exponent left for a series stays below about 0.0055 in size.
inline constexpr double Ln2Hi = 0x1.62e42fefa39efp-1;
// With r at most 1/128, this part shifts the exponent by no more than about 1.7 * 2^-63. That is
// far below the last bit of a double, yet more than one unit of a 64-bit significand near 1, and
// the stored value is rounded to 64 bits before it is rounded to double. It therefore counts when
// RoundsUniquelyThroughExtended decides whether both roundings are settled. Whatever a kernel
// leaves out has to be covered by the Exp10Error that FastStoredPow10 hands to that test.
inline constexpr double Ln2Lo = 0x1.abc9e3b39803fp-56;

// 2^(j/64) for j = 0 .. 63.
inline constexpr DoubleDouble Exp2Table[64] = {
    {0x1.0000000000000p+0, 0.0},
    {0x1.02c9a3e778061p+0, -0x1.19083535b085dp-56},
    {0x1.059b0d3158574p+0, 0x1.d73e2a475b465p-55},
    {0x1.0874518759bc8p+0, 0x1.186be4bb284ffp-57},
    {0x1.0b5586cf9890fp+0, 0x1.8a62e4adc610bp-54},
    {0x1.0e3ec32d3d1a2p+0, 0x1.03a1727c57b53p-59},
    {0x1.11301d0125b51p+0, -0x1.6c51039449b3ap-54},
    {0x1.1429aaea92de0p+0, -0x1.32fbf9af1369ep-54},
    {0x1.172b83c7d517bp+0, -0x1.19041b9d78a76p-55},
    {0x1.1a35beb6fcb75p+0, 0x1.e5b4c7b4968e4p-55},
    {0x1.1d4873168b9aap+0, 0x1.e016e00a2643cp-54},
    {0x1.2063b88628cd6p+0, 0x1.dc775814a8495p-55},
    {0x1.2387a6e756238p+0, 0x1.9b07eb6c70573p-54},
    {0x1.26b4565e27cddp+0, 0x1.2bd339940e9d9p-55},
    {0x1.29e9df51fdee1p+0, 0x1.612e8afad1255p-55},
    {0x1.2d285a6e4030bp+0, 0x1.0024754db41d5p-54},
    {0x1.306fe0a31b715p+0, 0x1.6f46ad23182e4p-55},
    {0x1.33c08b26416ffp+0, 0x1.32721843659a6p-54},
    {0x1.371a7373aa9cbp+0, -0x1.63aeabf42eae2p-54},
    {0x1.3a7db34e59ff7p+0, -0x1.5e436d661f5e3p-56},
    {0x1.3dea64c123422p+0, 0x1.ada0911f09ebcp-55},
    {0x1.4160a21f72e2ap+0, -0x1.ef3691c309278p-58},
    {0x1.44e086061892dp+0, 0x1.89b7a04ef80d0p-59},
    {0x1.486a2b5c13cd0p+0, 0x1.3c1a3b69062f0p-56},
    {0x1.4bfdad5362a27p+0, 0x1.d4397afec42e2p-56},
    {0x1.4f9b2769d2ca7p+0, -0x1.4b309d25957e3p-54},
    {0x1.5342b569d4f82p+0, -0x1.07abe1db13cadp-55},
    {0x1.56f4736b527dap+0, 0x1.9bb2c011d93adp-54},
    {0x1.5ab07dd485429p+0, 0x1.6324c054647adp-54},
    {0x1.5e76f15ad2148p+0, 0x1.ba6f93080e65ep-54},
    {0x1.6247eb03a5585p+0, -0x1.383c17e40b497p-54},
    {0x1.6623882552225p+0, -0x1.bb60987591c34p-54},
    {0x1.6a09e667f3bcdp+0, -0x1.bdd3413b26456p-54},
    {0x1.6dfb23c651a2fp+0, -0x1.bbe3a683c88abp-57},
    {0x1.71f75e8ec5f74p+0, -0x1.16e4786887a99p-55},
    {0x1.75feb564267c9p+0, -0x1.0245957316dd3p-54},
    {0x1.7a11473eb0187p+0, -0x1.41577ee04992fp-55},
    {0x1.7e2f336cf4e62p+0, 0x1.05d02ba15797ep-56},
    {0x1.82589994cce13p+0, -0x1.d4c1dd41532d8p-54},
    {0x1.868d99b4492edp+0, -0x1.fc6f89bd4f6bap-54},
    {0x1.8ace5422aa0dbp+0, 0x1.6e9f156864b27p-54},
    {0x1.8f1ae99157736p+0, 0x1.5cc13a2e3976cp-55},
    {0x1.93737b0cdc5e5p+0, -0x1.75fc781b57ebcp-57},
    {0x1.97d829fde4e50p+0, -0x1.d185b7c1b85d1p-54},
    {0x1.9c49182a3f090p+0, 0x1.c7c46b071f2bep-56},
    {0x1.a0c667b5de565p+0, -0x1.359495d1cd533p-54},
    {0x1.a5503b23e255dp+0, -0x1.d2f6edb8d41e1p-54},
    {0x1.a9e6b5579fdbfp+0, 0x1.0fac90ef7fd31p-54},
    {0x1.ae89f995ad3adp+0, 0x1.7a1cd345dcc81p-54},
    {0x1.b33a2b84f15fbp+0, -0x1.2805e3084d708p-57},
    {0x1.b7f76f2fb5e47p+0, -0x1.5584f7e54ac3bp-56},
    {0x1.bcc1e904bc1d2p+0, 0x1.23dd07a2d9e84p-55},
    {0x1.c199bdd85529cp+0, 0x1.11065895048ddp-55},
    {0x1.c67f12e57d14bp+0, 0x1.2884dff483cadp-54},
    {0x1.cb720dcef9069p+0, 0x1.503cbd1e949dbp-56},
    {0x1.d072d4a07897cp+0, -0x1.cbc3743797a9cp-54},
    {0x1.d5818dcfba487p+0, 0x1.2ed02d75b3707p-55},
    {0x1.da9e603db3285p+0, 0x1.c2300696db532p-54},
    {0x1.dfc97337b9b5fp+0, -0x1.1a5cd4f184b5cp-54},
    {0x1.e502ee78b3ff6p+0, 0x1.39e8980a9cc8fp-55},
    {0x1.ea4afa2a490dap+0, -0x1.e9c23179c2893p-54},
    {0x1.efa1bee615a27p+0, 0x1.dc7f486a4b6b0p-54},
    {0x1.f50765b6e4540p+0, 0x1.9d3e12dd8a18bp-54},
    {0x1.fa7c1819e90d8p+0, 0x1.74853f3a5931ep-55},
};

// ---- Decibels -----------------------------------------------------------------------------------

// 20 / ln 10 and 20 log10 2.
inline constexpr DoubleDouble DecibelsPerNeper = {0x1.15f2ced384f29p+3, -0x1.02bea6b55233cp-52};
// The decibels of one doubling, multiplied by the binary exponent of the magnitude. For m = 10 =
// 2^3 * 1.25 this gives 3 * 6.0206 = 18.0618, and the row for 1.25 in LogTable adds 1.9382, which
// makes 20. The low part grows with the exponent as the high part does: at an exponent of -1022 it
// amounts to about 0.3 of a unit in the last place of a result near -6153, so it can decide which
// double is stored.
inline constexpr DoubleDouble DecibelsPerOctave = {0x1.8151824c7587fp+2, -0x1.40a64a27f478dp-52};

// One centre c of the logarithm table, holding what is needed to move a number t near c next to 1:
// t * (1/c) is close to 1, and the decibels of c are added back. For t = 1.3 the nearest centre is
// i = 38, c = 1.296875, so t/c = 1.00241; that leaves 0.0209 dB, and with the 2.2580 dB of the row
// the sum is 2.2789. Multiplying by a stored inverse avoids a division. Centres 1/128 apart keep
// t/c within about 0.0056 of 1.
struct LogEntry {
    // The inverse and the decibels describe the same c and must be changed together: an inverse of
    // another centre would shift the result by the ratio of the two. The inverse needs its low
    // part because 1/c rarely fits a double; for c = 0.75 it is 4/3, whose binary digits repeat,
    // so the low part shows the same digits 54 places down. The row for c = 1 is exact, with
    // inverse 1 and zero decibels, so next to 1, where the result itself is tiny, the table adds
    // no error of its own.
    double inverseHi, inverseLo, decibelsHi, decibelsLo;
};

// 1/c and 20 log10 c for c = 1 + i/128, i = -38 .. 53, which covers [1/sqrt 2, sqrt 2].
inline constexpr int LogTableFirst = -38;
inline constexpr LogEntry LogTable[] = {
    {0x1.6c16c16c16c17p+0, -0x1.f49f49f49f49fp-55, -0x1.8798c1357a8fcp+1, -0x1.c7abb0877ec3dp-53},  // -38
    {0x1.6816816816817p+0, -0x1.fa5fa5fa5fa60p-54, -0x1.7b4fc2432229ap+1, 0x1.8e5f3e07ddb8bp-53},  // -37
    {0x1.642c8590b2164p+0, 0x1.642c8590b2164p-55, -0x1.6f29229b1b5fbp+1, -0x1.441c444d9bbeep-54},  // -36
    {0x1.6058160581606p+0, -0x1.fa7e9fa7e9fa8p-54, -0x1.632423fab30f7p+1, -0x1.ad89211c43f5ep-54},  // -35
    {0x1.5c9882b931057p+0, 0x1.310572620ae4cp-55, -0x1.57400e3a0dbc7p+1, 0x1.081e9663fbfc1p-55},  // -34
    {0x1.58ed2308158edp+0, 0x1.1840ac7691841p-55, -0x1.4b7c2f09ffd46p+1, -0x1.f68b5cf01f322p-53},  // -33
    {0x1.5555555555555p+0, 0x1.5555555555555p-54, -0x1.3fd7d9b55cb02p+1, -0x1.4b916d773998cp-54},  // -32
    {0x1.51d07eae2f815p+0, 0x1.d07eae2f8151dp-56, -0x1.345266e5852ddp+1, -0x1.eb2d45908f280p-53},  // -31
    {0x1.4e5e0a72f0539p+0, 0x1.e0a72f0539783p-54, -0x1.28eb346a02b79p+1, 0x1.80d969babdc7dp-53},  // -30
    {0x1.4afd6a052bf5bp+0, -0x1.fad40a57eb503p-54, -0x1.1da1a502ff2abp+1, 0x1.7c5a48ffad95ap-55},  // -29
    {0x1.47ae147ae147bp+0, -0x1.eb851eb851eb8p-56, -0x1.1275202e6d6eep+1, 0x1.89180e2f5e9b8p-53},  // -28
    {0x1.446f86562d9fbp+0, -0x1.1be1958b67ebcp-56, -0x1.076511f7b99d4p+1, -0x1.554eeb097dfc5p-53},  // -27
    {0x1.4141414141414p+0, 0x1.4141414141414p-56, -0x1.f8e1d593b4e1fp+0, -0x1.bafbe06e2811cp-54},  // -26
    {0x1.3e22cbce4a902p+0, 0x1.f1165e7254814p-54, -0x1.e3303e8740a9ap+0, 0x1.1d8f16ca47ac8p-55},  // -25
    {0x1.3b13b13b13b14p+0, -0x1.3b13b13b13b14p-54, -0x1.cdb4501c419bbp+0, 0x1.9be51254fda9ap-54},  // -24
    {0x1.3813813813814p+0, -0x1.fb1fb1fb1fb20p-54, -0x1.b86d036a3e76dp+0, -0x1.85d913ba0c4e3p-55},  // -23
    {0x1.3521cfb2b78c1p+0, 0x1.a90e7d95bc60ap-55, -0x1.a3595902abe9bp+0, 0x1.da622e3afe579p-54},  // -22
    {0x1.323e34a2b10bfp+0, 0x1.9b8396ba9de81p-54, -0x1.8e7858a909683p+0, 0x1.ca06d7301828fp-54},  // -21
    {0x1.2f684bda12f68p+0, 0x1.2f684bda12f68p-54, -0x1.79c9110e56012p+0, -0x1.ca9ae20afd5b2p-55},  // -20
    {0x1.2c9fb4d812ca0p+0, -0x1.2c9fb4d812ca0p-54, -0x1.654a978faddcap+0, -0x1.c68b0f3a9fa30p-54},  // -19
    {0x1.29e4129e4129ep+0, 0x1.04a7904a7904ap-54, -0x1.50fc07f7e4138p+0, -0x1.4096bc24dced1p-55},  // -18
    {0x1.27350b8812735p+0, 0x1.71024e6a17102p-57, -0x1.3cdc8443ef5e9p+0, 0x1.222580de0d073p-56},  // -17
    {0x1.2492492492492p+0, 0x1.2492492492492p-54, -0x1.28eb346a02b79p+0, 0x1.80d969babdc7dp-54},  // -16
    {0x1.21fb78121fb78p+0, 0x1.21fb78121fb78p-56, -0x1.152746232d70fp+0, -0x1.4ed96241ad506p-54},  // -15
    {0x1.1f7047dc11f70p+0, 0x1.1f7047dc11f70p-54, -0x1.018fecb7608a6p+0, -0x1.430cc9d6bf8a2p-54},  // -14
    {0x1.1cf06ada2811dp+0, -0x1.f2a4bafdc61f3p-57, -0x1.dc48c197723cdp-1, -0x1.e286537130a86p-57},  // -13
    {0x1.1a7b9611a7b96p+0, 0x1.1a7b9611a7b96p-56, -0x1.b5c7c065e373ap-1, -0x1.8aa101ee94a41p-55},  // -12
    {0x1.1811811811812p+0, -0x1.fb9fb9fb9fba0p-54, -0x1.8f9b5b7fbc791p-1, 0x1.1487635c4a687p-61},  // -11
    {0x1.15b1e5f75270dp+0, 0x1.15b1e5f75270dp-58, -0x1.69c22233af298p-1, -0x1.78729f01626bep-56},  // -10
    {0x1.135c81135c811p+0, 0x1.ae4089ae4089bp-55, -0x1.443aad25fc727p-1, -0x1.dd22127861626p-55},  // -9
    {0x1.1111111111111p+0, 0x1.1111111111111p-56, -0x1.1f039e00777e9p-1, -0x1.0f17ce5f0fbbap-56},  // -8
    {0x1.0ecf56be69c90p+0, -0x1.0ecf56be69c90p-55, -0x1.f4373e4bb5254p-2, -0x1.4b1b620e68902p-56},  // -7
    {0x1.0c9714fbcda3bp+0, -0x1.f79b47582192ep-55, -0x1.ab02c6d0874a9p-2, 0x1.cb2bce90d8358p-56},  // -6
    {0x1.0a6810a6810a7p+0, -0x1.fbd65fbd65fbdp-54, -0x1.62674b8562419p-2, -0x1.f909d650006f5p-56},  // -5
    {0x1.0842108421084p+0, 0x1.0842108421084p-55, -0x1.1a62522ab2fa8p-2, -0x1.87dece9429749p-56},  // -4
    {0x1.0624dd2f1a9fcp+0, -0x1.89374bc6a7efap-56, -0x1.a5e2df92e9e5cp-3, 0x1.9fb963e32e0d6p-58},  // -3
    {0x1.0410410410410p+0, 0x1.0410410410410p-54, -0x1.1824906cfac34p-3, -0x1.8e299d3874cfep-58},  // -2
    {0x1.0204081020408p+0, 0x1.0204081020408p-56, -0x1.170a366ad11dap-4, 0x1.79c0e4f85c279p-60},  // -1
    {0x1.0000000000000p+0, 0.0, 0.0, 0.0},  // 0
    {0x1.fc07f01fc07f0p-1, 0x1.fc07f01fc07f0p-57, 0x1.14de4c7553438p-4, -0x1.9bad8c989992cp-66},  // 1
    {0x1.f81f81f81f820p-1, -0x1.f81f81f81f820p-55, 0x1.13cca271e02a9p-3, 0x1.1d8461a39a9bbp-57},  // 2
    {0x1.f44659e4a4271p-1, 0x1.5fc17734c36b8p-55, 0x1.9c1ca65954425p-3, -0x1.f2e89908504ddp-58},  // 3
    {0x1.f07c1f07c1f08p-1, -0x1.f07c1f07c1f08p-56, 0x1.11b1a592ec2bap-2, 0x1.37d23ee20c72bp-59},  // 4
    {0x1.ecc07b301ecc0p-1, 0x1.ecc07b301ecc0p-55, 0x1.54d2492558796p-2, -0x1.da87ca9320a63p-56},  // 5
    {0x1.e9131abf0b767p-1, 0x1.503d226357e17p-56, 0x1.97723317e6ed9p-2, -0x1.aaee94271499ep-56},  // 6
    {0x1.e573ac901e574p-1, -0x1.4dbf86a314dc0p-55, 0x1.d9934d709e7f6p-2, 0x1.13f046cfb7e26p-57},  // 7
    {0x1.e1e1e1e1e1e1ep-1, 0x1.e1e1e1e1e1e1ep-57, 0x1.0d9bbbae08fcap-1, -0x1.bda9cbdbb9e40p-56},  // 8
    {0x1.de5d6e3f8868ap-1, 0x1.1c077975b8fe2p-55, 0x1.2e3042bf62379p-1, 0x1.a1b0e60a15403p-55},  // 9
    {0x1.dae6076b981dbp-1, -0x1.9f89467e251a0p-57, 0x1.4e882121cc000p-1, 0x1.b6e4966d63144p-56},  // 10
    {0x1.d77b654b82c34p-1, -0x1.ba03aef6ca970p-55, 0x1.6ea43713b3d9ep-1, 0x1.80946375a25fep-55},  // 11
    {0x1.d41d41d41d41dp-1, 0x1.0750750750750p-55, 0x1.8e856000f5d2ep-1, 0x1.1149c73466e35p-55},  // 12
    {0x1.d0cb58f6ec074p-1, 0x1.96b1edd80e866p-56, 0x1.ae2c72a6028d1p-1, 0x1.af25a8d794101p-57},  // 13
    {0x1.cd85689039b0bp-1, -0x1.76fc64f52edf9p-56, 0x1.cd9a4131c753fp-1, 0x1.a595407823625p-61},  // 14
    {0x1.ca4b3055ee191p-1, 0x1.ca4b3055ee191p-61, 0x1.eccf9966659f0p-1, 0x1.e26a23868f4bep-55},  // 15
    {0x1.c71c71c71c71cp-1, 0x1.c71c71c71c71cp-55, 0x1.05e6a25c635f2p+0, 0x1.990ff1c6ebacdp-56},  // 16
    {0x1.c3f8f01c3f8f0p-1, 0x1.c3f8f01c3f8f0p-57, 0x1.154a04378be73p+0, -0x1.bd850717d4a83p-54},  // 17
    {0x1.c0e070381c0e0p-1, 0x1.c0e070381c0e0p-55, 0x1.249252df1cbf0p+0, 0x1.103d64bd28283p-54},  // 18
    {0x1.bdd2b899406f7p-1, 0x1.2b899406f74aep-55, 0x1.33bfecf317505p+0, 0x1.67107abce0272p-55},  // 19
    {0x1.bacf914c1bad0p-1, -0x1.bacf914c1bad0p-55, 0x1.42d32f26ca01bp+0, 0x1.941acdaebcda9p-54},  // 20
    {0x1.b7d6c3dda338bp-1, 0x1.579fc90527845p-56, 0x1.51cc744e15bf6p+0, -0x1.454118344fcefp-58},  // 21
    {0x1.b4e81b4e81b4fp-1, -0x1.f92c5f92c5f93p-55, 0x1.60ac156a41e1bp+0, 0x1.880b0c8f6375ep-55},  // 22
    {0x1.b2036406c80d9p-1, 0x1.b2036406c80d9p-61, 0x1.6f7269b662f9cp+0, 0x1.5bd3de8619b96p-54},  // 23
    {0x1.af286bca1af28p-1, 0x1.af286bca1af28p-55, 0x1.7e1fc6b358d5ep+0, 0x1.1094740f41d4ap-59},  // 24
    {0x1.ac5701ac5701bp-1, -0x1.d47f29d47f29dp-56, 0x1.8cb4803367dd7p+0, -0x1.24ced0a671b9ap-59},  // 25
    {0x1.a98ef606a63bep-1, -0x1.f959c427e5671p-55, 0x1.9b30e86571b3ap+0, 0x1.ac52d2520f885p-55},  // 26
    {0x1.a6d01a6d01a6dp-1, 0x1.a6d01a6d01a6dp-61, 0x1.a9954fdfd0e26p+0, -0x1.5a2c39c594b35p-54},  // 27
    {0x1.a41a41a41a41ap-1, 0x1.0690690690690p-55, 0x1.b7e205aadb23cp+0, -0x1.648b07841ba4ep-55},  // 28
    {0x1.a16d3f97a4b02p-1, -0x1.7a4b01a16d3f9p-55, 0x1.c617574b0db7cp+0, -0x1.42b9bd581b0d7p-54},  // 29
    {0x1.9ec8e951033d9p-1, 0x1.d2a2067b23a54p-57, 0x1.d43590cae70bcp+0, -0x1.175f44cd9cb24p-54},  // 30
    {0x1.9c2d14ee4a102p-1, -0x1.8f4bac46d7bfap-55, 0x1.e23cfcc470d5cp+0, -0x1.cf219f7034920p-56},  // 31
    {0x1.999999999999ap-1, -0x1.999999999999ap-55, 0x1.f02de46a7da10p+0, -0x1.f0690c4114ac5p-55},  // 32
    {0x1.970e4f80cb872p-1, 0x1.f01970e4f80ccp-55, 0x1.fe088f919ca8cp+0, -0x1.8bb806655fb4cp-55},  // 33
    {0x1.948b0fcd6e9e0p-1, 0x1.948b0fcd6e9e0p-55, 0x1.05e6a25c635f2p+1, 0x1.990ff1c6ebacdp-55},  // 34
    {0x1.920fb49d0e229p-1, -0x1.533d406483ed2p-56, 0x1.0cbe2488e36c4p+1, 0x1.79a94a08d4285p-53},  // 35
    {0x1.8f9c18f9c18fap-1, -0x1.f3831f3831f38p-56, 0x1.138af044b067fp+1, -0x1.958840e634189p-57},  // 36
    {0x1.8d3018d3018d3p-1, 0x1.8d3018d3018d3p-61, 0x1.1a4d26e79c55fp+1, 0x1.118a0bd6860d7p-54},  // 37
    {0x1.8acb90f6bf3aap-1, -0x1.721ed7e75346fp-55, 0x1.2104e92ebe687p+1, 0x1.8d4e1ee2cfd88p-55},  // 38
    {0x1.886e5f0abb04ap-1, -0x1.ad38b7f3bc8d0p-55, 0x1.27b257402aa01p+1, 0x1.bdda039a563a8p-54},  // 39
    {0x1.8618618618618p-1, 0x1.8618618618618p-55, 0x1.2e5590ae8d03fp+1, -0x1.9aa258b89b688p-55},  // 40
    {0x1.83c977ab2beddp-1, 0x1.4731fcf86d10bp-56, 0x1.34eeb47ca9743p+1, -0x1.cacf03f5d6901p-54},  // 41
    {0x1.8181818181818p-1, 0x1.8181818181818p-57, 0x1.3b7de120c10fap+1, 0x1.4c30837443987p-53},  // 42
    {0x1.7f405fd017f40p-1, 0x1.7f405fd017f40p-55, 0x1.42033487de1a8p+1, 0x1.bb228048d3e76p-56},  // 43
    {0x1.7d05f417d05f4p-1, 0x1.7d05f417d05f4p-57, 0x1.487ecc19074a4p+1, -0x1.69109ac31fe1bp-55},  // 44
    {0x1.7ad2208e0ecc3p-1, 0x1.516324fe852dep-55, 0x1.4ef0c4b85b523p+1, 0x1.2cec44122491ep-53},  // 45
    {0x1.78a4c8178a4c8p-1, 0x1.78a4c8178a4c8p-57, 0x1.55593aca1582dp+1, -0x1.89bd8b872ae70p-53},  // 46
    {0x1.767dce434a9b1p-1, 0x1.767dce434a9b1p-61, 0x1.5bb84a357c453p+1, 0x1.c8382ebcd48dcp-53},  // 47
    {0x1.745d1745d1746p-1, -0x1.745d1745d1746p-56, 0x1.620e0e67ba359p+1, 0x1.aaa7ffb724fe3p-53},  // 48
    {0x1.724287f46debcp-1, 0x1.724287f46debcp-59, 0x1.685aa256a2955p+1, 0x1.53b8c2289be90p-54},  // 49
    {0x1.702e05c0b8170p-1, 0x1.702e05c0b8170p-56, 0x1.6e9e208361c8bp+1, 0x1.26bd79ff507abp-54},  // 50
    {0x1.6e1f76b4337c7p-1, -0x1.a75461405b87ep-56, 0x1.74d8a2fd1a8b4p+1, -0x1.52faca6e3779ap-57},  // 51
    {0x1.6c16c16c16c17p-1, -0x1.f49f49f49f49fp-56, 0x1.7b0a436370801p+1, -0x1.23e1135d9ed5ep-55},  // 52
    {0x1.6a13cd1537290p-1, 0x1.0f8ed9cfe95ecp-55, 0x1.81331ae900bc9p+1, -0x1.d70fc9ea19249p-53},  // 53
};


}  // namespace tables

}  // namespace filter::dd
