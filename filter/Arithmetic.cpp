// The arithmetic environment: checked extended operations, the FPU set-up and the mathematical
// functions with their case table at the limits of their arguments. This is the definition; the
// faster evaluations of the same stored doubles are in fast/StoredFunctions.cpp, and the entry
// points that choose between the two in StoredFunctions.cpp.
#include "filter/Arithmetic.h"

#include <cfenv>
#include <cmath>
#include <limits>

#include "filter/CorrectlyRounded.h"

namespace filter {

namespace {

// A copy of the handler is called, so that a handler may install a handler of its own meanwhile.
void Report(const char* function, const char* kind) {
    const MathErrorHandler handler = MathReportSlot::Installed();
    if (!handler) return;
    std::string text = function;
    text += ": ";
    text += kind;
    text += " error";
    handler(text);
}

const Extended Ln10 = Extended::FromBits({0x935D8DDDAAA8AC17, 0x4000});  // 2.3025850929940456840
constexpr Extended ExpLimit = 709.78125;          // beyond this e^p is treated as out of the double range
constexpr double TrigLimit = 9007199254740992.0;  // 2^53: no significant bit of the argument is left

constexpr Extended PositiveNaN() { return std::numeric_limits<Extended>::quiet_NaN(); }
constexpr Extended NegativeNaN() { return -std::numeric_limits<Extended>::quiet_NaN(); }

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
    // The program raises only 10 to a power, and only that power is correctly rounded here.
    if (base != 10.0) RaiseInvalidOp();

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
    return Extended::FromBits(cr::Exp10(exponent));
}

Extended Tan(double x) { return LosesAllPrecision(x) ? PositiveNaN() : Extended::FromBits(cr::Tan(x)); }
Extended Cos(double x) { return LosesAllPrecision(x) ? PositiveNaN() : Extended::FromBits(cr::Cos(x)); }
Extended Sin(double x) { return LosesAllPrecision(x) ? PositiveNaN() : Extended::FromBits(cr::Sin(x)); }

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
    return Extended::FromBits(cr::Log10(x));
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
