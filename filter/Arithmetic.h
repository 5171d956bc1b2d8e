// The arithmetic environment every computation runs in.
//
// Formulas are evaluated in `Extended` (Extended.h: the x87 80-bit format, 64-bit significand, wide
// exponent range, the same bits on every platform) and rounded to double once, where a result is
// stored. Faults are raised by explicit tests at the operation where the condition occurs, never
// by hardware traps: unmasking traps in a process that also runs Qt, fontconfig and the windowing
// system would crash inside those libraries. The `Checked` value type carries an intermediate
// through a formula and faults like the FPU would with invalid-operation, zero-divide and overflow
// traps enabled, so formulas still read like formulas:
//     b0 = Store((1 + Checked(a)) * H * 0.5 + 1);
//
// The mathematical functions follow a fixed case table at the limits of their arguments. A reported
// case hands "<name>: <KIND> error" to the report handler that its caller installs for the run
// (ScopedMathReports), then returns its fixed value; nothing is abandoned.
#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <string>
#include <string_view>

#include "filter/Extended.h"
#include "hooks/ScopedHook.h"

namespace filter {

// ---- Fault classes -------------------------------------------------------------------------------

class Exception : public std::exception {
public:
    explicit Exception(std::string message) : message_(std::move(message)) {}
    const char* what() const noexcept override { return message_.c_str(); }
    const std::string& Message() const noexcept { return message_; }

private:
    std::string message_;
};

class EMathError : public Exception {
public:
    using Exception::Exception;
};

class EInvalidOp : public EMathError {
public:
    EInvalidOp() : EMathError("Invalid floating point operation") {}
};

class EZeroDivide : public EMathError {
public:
    EZeroDivide() : EMathError("Floating point division by zero") {}
};

class EOverflow : public EMathError {
public:
    EOverflow() : EMathError("Floating point overflow") {}
};

// Underflow is masked, so this is never raised; it exists so the family is complete.
class EUnderflow : public EMathError {
public:
    EUnderflow() : EMathError("Floating point underflow") {}
};

// ---- The floating-point control word -------------------------------------------------------------

// The x87 control word of this program's arithmetic, the environment every design is computed in:
//   bits 0..5   exception masks: invalid 0, denormal 1, zero-divide 0, overflow 0, underflow 1,
//               precision 1 (invalid, zero-divide and overflow are faults; the rest are silent)
//   bits 8..9   precision control 3: 64-bit significand
//   bits 10..11 rounding control 0: to nearest, ties to even
//   bit 12      infinity control 1 (affine)
// The precision and rounding fields are installed as they stand; the three fault masks stay set,
// because the faults are raised by the checks below instead of by traps.
inline constexpr std::uint16_t DefaultFpuControl = 0x1332;

// Resets the floating-point unit (flags cleared, SSE state to its default) and loads the precision
// and rounding of DefaultFpuControl with every exception masked. Run at start-up and after a fault.
void InstallFpuEnvironment();

// The x87 control word currently loaded (0 on other platforms); for tests.
std::uint16_t CurrentFpuControl();

// ---- Checked extended arithmetic ----------------------------------------------------------------

[[noreturn]] void RaiseInvalidOp();
[[noreturn]] void RaiseZeroDivide();
[[noreturn]] void RaiseOverflow();

// An intermediate value inside a formula. Every operation is done in the extended format and tested
// for the conditions that fault; quiet NaN operands propagate without a fault, as on the FPU.
//
// The operations are inline and test the result rather than the operands: an invalid operation
// (inf - inf, 0 * inf, 0 / 0, inf / inf) is exactly a NaN made from operands that are not NaNs,
// and a division by zero is an infinite quotient of a finite dividend by zero. A formula costs one
// test per operation on the common path.
class Checked {
public:
    constexpr Checked(Extended value) : value_(value) {}  // NOLINT: implicit, so literals mix in
    constexpr Checked(double value) : value_(value) {}    // NOLINT
    constexpr Checked(int value) : value_(value) {}       // NOLINT
    constexpr Extended Value() const { return value_; }

    friend Checked operator+(Checked x, Checked y) { return Checked::Made(x.value_ + y.value_, x, y); }
    friend Checked operator-(Checked x, Checked y) { return Checked::Made(x.value_ - y.value_, x, y); }
    friend Checked operator*(Checked x, Checked y) { return Checked::Made(x.value_ * y.value_, x, y); }
    friend Checked operator/(Checked x, Checked y) {
        const Extended quotient = x.value_ / y.value_;
        if (!IsFinite(quotient)) [[unlikely]]
            CheckQuotient(x.value_, y.value_, quotient);
        return Checked(quotient);
    }
    friend constexpr Checked operator-(Checked x) { return Checked(-x.value_); }

    // Ordered comparisons: a NaN operand is an invalid operation.
    friend bool operator<(Checked x, Checked y) { return Ordered(x, y), x.value_ < y.value_; }
    friend bool operator>(Checked x, Checked y) { return Ordered(x, y), x.value_ > y.value_; }
    friend bool operator==(Checked x, Checked y) { return Ordered(x, y), x.value_ == y.value_; }

private:
    static bool IsNaN(Extended v) { return v.IsNaN(); }
    static bool IsFinite(Extended v) { return v.IsFinite(); }

    static Checked Made(Extended result, Checked x, Checked y) {
        if (IsNaN(result) && !IsNaN(x.value_) && !IsNaN(y.value_)) [[unlikely]]
            RaiseInvalidOp();
        return Checked(result);
    }
    static void Ordered(Checked x, Checked y) {
        if (IsUnordered(x.value_, y.value_)) [[unlikely]]
            RaiseInvalidOp();
    }
    // Infinity / 0 and NaN / 0 pass; a finite dividend over zero is a division by zero.
    static void CheckQuotient(Extended x, Extended y, Extended quotient) {
        if (IsNaN(quotient) && !IsNaN(x) && !IsNaN(y)) RaiseInvalidOp();
        if (y == 0 && IsFinite(x)) RaiseZeroDivide();
    }

    Extended value_;
};

// Rounds to double where a result is stored or passed; a finite value beyond the double range is
// an overflow. Results too small become denormals or zero without a fault.
inline double Store(Checked x) {
    const Extended value = x.Value();
    const double stored = static_cast<double>(value);
    if (!__builtin_isfinite(stored) && value.IsFinite()) [[unlikely]]
        RaiseOverflow();
    return stored;
}

// ---- Mathematical functions -----------------------------------------------------------------------

// Receives the text of a report ("pow: OVERFLOW error"); returns when the user has acknowledged it.
using MathErrorHandler = std::function<void(std::string_view text)>;

// The report handler of the run: installed by its caller for a scope, with whatever context it
// needs, as `const ScopedMathReports reports([&](std::string_view text) { ... });`. The innermost
// guard alive receives every report; with none, or with an empty handler, reports are dropped.
struct MathReportsTag;
using MathReportSlot = hooks::HookSlot<MathReportsTag, MathErrorHandler>;
using ScopedMathReports = hooks::ScopedHook<MathReportSlot>;

// The functions take doubles (arguments are rounded to double when passed) and return their result
// in the extended format, correctly rounded to it (filter/CorrectlyRounded.h) but for Sqrt, whose
// extended square root is so already. Pow takes only the base 10, the one the program uses; any
// other base is an invalid operation. The doubles they store, by the fast paths where those settle
// them, are the entry points of filter/StoredFunctions.h.
Extended Pow(double base, double exponent);
Extended Tan(double x);
Extended Cos(double x);
Extended Sin(double x);
Extended Log10(double x);
Extended Sqrt(double x);

}  // namespace filter
