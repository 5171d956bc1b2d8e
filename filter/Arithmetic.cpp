// The arithmetic environment: checked extended operations, the FPU set-up and the mathematical
// functions with their case table at the limits of their arguments. This is the definition; the
// faster evaluations of the same stored doubles are in fast/StoredFunctions.cpp.
#include "filter/Arithmetic.h"

#include <cfenv>
#include <cmath>
#include <cstring>
#include <limits>

#include "filter/CorrectlyRounded.h"

namespace filter {

namespace {

MathErrorHandler reportHandler = nullptr;

void Report(const char* function, const char* kind) {
    if (reportHandler == nullptr) return;
    std::string text = function;
    text += ": ";
    text += kind;
    text += " error";
    reportHandler(text.c_str());
}

constexpr Extended Ln10 = 2.302585092994045684017991454684364208L;
constexpr Extended ExpLimit = 709.78125L;   // beyond this e^p is treated as out of the double range
constexpr double TrigLimit = 9007199254740992.0;  // 2^53: no significant bit of the argument is left

Extended PositiveNaN() { return std::copysign(std::numeric_limits<Extended>::quiet_NaN(), 1.0L); }
Extended NegativeNaN() { return std::copysign(std::numeric_limits<Extended>::quiet_NaN(), -1.0L); }

bool LosesAllPrecision(double x) { return !(std::fabs(x) < TrigLimit); }  // also infinities, NaNs

// until the extended type lands: the x87 bits of a correctly rounded result as a long double.
#if defined(__x86_64__)
Extended FromBits(ExtendedBits bits) {
    static_assert(std::numeric_limits<Extended>::digits == 64);
    Extended value = 0;
    std::memcpy(&value, &bits.significand, sizeof bits.significand);
    std::memcpy(reinterpret_cast<unsigned char*>(&value) + sizeof bits.significand, &bits.signExponent,
                sizeof bits.signExponent);
    return value;
}
#define FILTER_CORRECTLY_ROUNDED(function, x, library) FromBits(cr::function(x))
#else
#define FILTER_CORRECTLY_ROUNDED(function, x, library) library(static_cast<Extended>(x))
#endif

}  // namespace

// ---- Environment ----------------------------------------------------------------------------------

void InstallFpuEnvironment() {
    std::fesetenv(FE_DFL_ENV);  // flags clear, every exception masked, round to nearest (x87 and SSE)
#if defined(__x86_64__) || defined(__i386__)
    constexpr std::uint16_t AllExceptionsMasked = 0x003F;
    const std::uint16_t control = DefaultFpuControl | AllExceptionsMasked;
    asm volatile("fclex\n\tfldcw %0" : : "m"(control));
#endif
    std::feclearexcept(FE_ALL_EXCEPT);
}

std::uint16_t CurrentFpuControl() {
#if defined(__x86_64__) || defined(__i386__)
    std::uint16_t control = 0;
    asm volatile("fnstcw %0" : "=m"(control));
    return control;
#else
    return 0;
#endif
}

// ---- Faults -----------------------------------------------------------------------------------------

void RaiseInvalidOp() { throw EInvalidOp(); }
void RaiseZeroDivide() { throw EZeroDivide(); }
void RaiseOverflow() { throw EOverflow(); }

// ---- Mathematical functions -------------------------------------------------------------------------

MathErrorHandler SetMathErrorHandler(MathErrorHandler handler) {
    const MathErrorHandler previous = reportHandler;
    reportHandler = handler;
    return previous;
}

namespace {

// Whole exponents are formed by repeated multiplication so that small powers of ten are exact.
Extended WholePowerOfTen(double y) {
    const int count = static_cast<int>(std::fabs(y));
    Extended power = 1;
    for (int i = 0; i < count; ++i) power *= 10;
    return y < 0 ? 1 / power : power;
}

}  // namespace

Extended Pow(double base, double exponent) {
    if (base != 10.0) return std::pow(static_cast<Extended>(base), static_cast<Extended>(exponent));

    const int kind = std::fpclassify(exponent);
    if (kind == FP_ZERO || kind == FP_SUBNORMAL) return 1;
    if (kind == FP_INFINITE || kind == FP_NAN) {
        Report("pow", "OVERFLOW");
        return exponent;
    }
    const Extended scaled = exponent * Ln10;
    if (scaled >= ExpLimit) {
        Report("pow", "OVERFLOW");
        return std::numeric_limits<Extended>::infinity();
    }
    if (scaled <= -ExpLimit) return 0;  // underflow is silent
    if (std::fabs(exponent) < 256 && exponent == std::trunc(exponent)) return WholePowerOfTen(exponent);
    return FILTER_CORRECTLY_ROUNDED(Exp10, exponent, [](Extended y) { return std::pow(10.0L, y); });
}

Extended Tan(double x) { return LosesAllPrecision(x) ? PositiveNaN() : FILTER_CORRECTLY_ROUNDED(Tan, x, std::tan); }
Extended Cos(double x) { return LosesAllPrecision(x) ? PositiveNaN() : FILTER_CORRECTLY_ROUNDED(Cos, x, std::cos); }
Extended Sin(double x) { return LosesAllPrecision(x) ? PositiveNaN() : FILTER_CORRECTLY_ROUNDED(Sin, x, std::sin); }

Extended Log10(double x) {
    if (x == 0) {
        Report("log10", "SING");
        return -std::numeric_limits<Extended>::infinity();
    }
    if (std::signbit(x)) {
        Report("log10", "DOMAIN");
        return NegativeNaN();
    }
    if (std::isinf(x)) {
        Report("log10", "OVERFLOW");
        return std::numeric_limits<Extended>::infinity();
    }
    if (std::isnan(x)) return x;
    return FILTER_CORRECTLY_ROUNDED(Log10, x, std::log10);
}

Extended Sqrt(double x) {
    if (x == 0) return x;
    if (std::signbit(x)) {
        Report("sqrt", "DOMAIN");
        return PositiveNaN();
    }
    return std::sqrt(static_cast<Extended>(x));
}

}  // namespace filter
