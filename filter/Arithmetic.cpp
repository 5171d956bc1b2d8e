// The arithmetic environment: checked extended operations, the FPU set-up and the mathematical
// functions with their case table at the limits of their arguments. This is the definition; the
// faster evaluations of the same stored doubles are in fast/StoredFunctions.cpp.
#include "filter/Arithmetic.h"

#include <cfenv>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>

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

const Extended Ln10 = Extended::FromBits({0x935D8DDDAAA8AC17, 0x4000});  // 2.3025850929940456840
constexpr Extended ExpLimit = 709.78125;  // beyond this e^p is treated as out of the double range
constexpr double TrigLimit = 9007199254740992.0;  // 2^53: no significant bit of the argument is left

constexpr Extended PositiveNaN() { return std::numeric_limits<Extended>::quiet_NaN(); }
constexpr Extended NegativeNaN() { return -std::numeric_limits<Extended>::quiet_NaN(); }

// replaced by the correctly rounded functions
// The long-double library's result in the extended format: its own bits where long double is the
// x87 format, else its value to about 106 bits as two doubles, rounded once to the format.
Extended FromLibrary(long double value) {
#if (defined(__x86_64__) || defined(__i386__)) && LDBL_MANT_DIG == 64
    ExtendedBits bits;
    std::memcpy(&bits.significand, &value, sizeof bits.significand);
    std::memcpy(&bits.signExponent, reinterpret_cast<const unsigned char*>(&value) + sizeof bits.significand,
                sizeof bits.signExponent);
    return Extended::FromBits(bits);
#else
    const double high = static_cast<double>(value);
    if (!std::isfinite(high)) return high;
    return Extended(high) + static_cast<double>(value - high);
#endif
}

// replaced by the correctly rounded functions
long double ToLibrary(double value) { return value; }

bool LosesAllPrecision(double x) { return !(std::fabs(x) < TrigLimit); }  // also infinities, NaNs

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
    // replaced by the correctly rounded functions
    if (base != 10.0) return FromLibrary(std::pow(ToLibrary(base), ToLibrary(exponent)));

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
    return FromLibrary(std::pow(ToLibrary(10.0), ToLibrary(exponent)));  // replaced by the correctly rounded functions
}

// replaced by the correctly rounded functions (the library calls)
Extended Tan(double x) { return LosesAllPrecision(x) ? PositiveNaN() : FromLibrary(std::tan(ToLibrary(x))); }
Extended Cos(double x) { return LosesAllPrecision(x) ? PositiveNaN() : FromLibrary(std::cos(ToLibrary(x))); }
Extended Sin(double x) { return LosesAllPrecision(x) ? PositiveNaN() : FromLibrary(std::sin(ToLibrary(x))); }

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
    return FromLibrary(std::log10(ToLibrary(x)));  // replaced by the correctly rounded functions
}

Extended Sqrt(double x) {
    if (x == 0) return x;
    if (std::signbit(x)) {
        Report("sqrt", "DOMAIN");
        return PositiveNaN();
    }
    return SquareRoot(Extended(x));
}

}  // namespace filter
