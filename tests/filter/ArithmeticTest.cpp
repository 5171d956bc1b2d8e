// The checked operations fault exactly where the FPU would trap, and the mathematical functions
// follow their case table at the limits, reporting only the cases that are reported.
#include "filter/Arithmetic.h"

#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <typeinfo>
#include <vector>

#include "filter/ValueText.h"
#include "support/MathReports.h"

namespace filter {
namespace {

// Checks the arithmetic mostly by tables, where each row holds a name, a lambda to run and what is
// expected of it. In the operation table a thrown fault is turned into an Outcome and compared; in
// the function table each call runs under a report recorder, and both its result and its reported
// text are checked. The other tests cover the exception classes, the installed floating-point
// environment and the way nested report handlers take over from each other and give way again.
constexpr double Inf = std::numeric_limits<double>::infinity();
// The tables write -NaN to flip the sign bit, which matters: Log10 reports a DOMAIN error for -NaN
// but passes +NaN through silently.
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

enum class Outcome { Value, InvalidOp, ZeroDivide, Overflow };

// Value means only that nothing was thrown, so rows that care about the number check it inside
// their own lambda. An exception of another class is not caught here and fails the test through
// the framework.
Outcome OutcomeOf(const std::function<void()>& operation) {
    try {
        operation();
        return Outcome::Value;
    } catch (const EInvalidOp&) {
        return Outcome::InvalidOp;
    } catch (const EZeroDivide&) {
        return Outcome::ZeroDivide;
    } catch (const EOverflow&) {
        return Outcome::Overflow;
    }
}

TEST(ArithmeticFaults, EachConditionRaisesItsClassAndNothingElseFaults) {
    struct Case {
        const char* name;
        std::function<void()> operation;
        Outcome expected;
    };
    // Special operands do not fault by themselves: 1/0 faults but inf/0 is infinity, and inf-inf
    // faults but inf+inf does not. A NaN passes through division and multiplication, yet faults in
    // the comparisons, == included. Overflow appears only at Store: 1e300*1e300 is about 1e600,
    // beyond a double's 1.8e308 but within extended range, so dividing by 1e300 before storing
    // brings 1e300 back. A product too small for a double is stored as 0 without a fault.
    const Case cases[] = {
        {"1/0", [] { (void)(Checked(1.0) / 0.0); }, Outcome::ZeroDivide},
        {"-1/-0", [] { (void)(Checked(-1.0) / -0.0); }, Outcome::ZeroDivide},
        {"0/0", [] { (void)(Checked(0.0) / 0.0); }, Outcome::InvalidOp},
        {"inf/inf", [] { (void)(Checked(Inf) / -Inf); }, Outcome::InvalidOp},
        {"inf/0 is infinity", [] { EXPECT_EQ((Checked(Inf) / 0.0).Value(), Inf); }, Outcome::Value},
        {"NaN/0 is NaN", [] { EXPECT_TRUE((Checked(NaN) / 0.0).Value().IsNaN()); }, Outcome::Value},
        {"0*inf", [] { (void)(Checked(0.0) * Inf); }, Outcome::InvalidOp},
        {"-inf*-0", [] { (void)(Checked(-Inf) * -0.0); }, Outcome::InvalidOp},
        {"NaN*inf is NaN", [] { EXPECT_TRUE((Checked(NaN) * Inf).Value().IsNaN()); }, Outcome::Value},
        {"inf-inf", [] { (void)(Checked(Inf) - Inf); }, Outcome::InvalidOp},
        {"inf+-inf", [] { (void)(Checked(Inf) + -Inf); }, Outcome::InvalidOp},
        {"inf+inf", [] { EXPECT_EQ((Checked(Inf) + Inf).Value(), Inf); }, Outcome::Value},
        {"NaN < 0", [] { (void)(Checked(NaN) < 0.0); }, Outcome::InvalidOp},
        {"0 > NaN", [] { (void)(Checked(0.0) > NaN); }, Outcome::InvalidOp},
        {"NaN == 0", [] { (void)(Checked(NaN) == 0.0); }, Outcome::InvalidOp},
        {"-0 == 0", [] { EXPECT_TRUE(Checked(-0.0) == 0.0); }, Outcome::Value},
        {"store 1e300*1e300", [] { (void)Store(Checked(1e300) * 1e300); }, Outcome::Overflow},
        {"store -1e300*1e300", [] { (void)Store(Checked(-1e300) * 1e300); }, Outcome::Overflow},
        {"store 1e-300*1e-300", [] { EXPECT_EQ(Store(Checked(1e-300) * 1e-300), 0.0); }, Outcome::Value},
        {"store infinity", [] { EXPECT_EQ(Store(Checked(Inf)), Inf); }, Outcome::Value},
        {"extended range holds 1e300*1e300/1e300", [] { EXPECT_EQ(Store(Checked(1e300) * 1e300 / 1e300), 1e300); },
         Outcome::Value},
        // A fault inside an integer conversion leaves the rounding to nearest for what follows.
        {"rounding after a faulting integer conversion",
         [] {
             // EXPECT_THROW catches the fault on the spot, so the lambda runs on to read the
             // rounding mode and the row as a whole still counts as Value.
             EXPECT_THROW((void)TruncateToInteger(Inf), EInvalidOp);
             EXPECT_THROW((void)CoefficientCode(NaN), EInvalidOp);
             EXPECT_EQ(std::fegetround(), FE_TONEAREST);
             EXPECT_EQ(Store(Checked(2.0) / 3.0), 0x1.5555555555555p-1);  // truncated: ...554p-1
             EXPECT_EQ(Store(-Checked(2.0) / 3.0), -0x1.5555555555555p-1);
         },
         Outcome::Value},
    };
    for (const Case& c : cases) {
        // Adds the row's name to a failure message, also for the expectations that fail inside a
        // lambda.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(OutcomeOf(c.operation), c.expected);
    }
}

TEST(ArithmeticFaults, ClassesCarryTheirMessagesAndFamily) {
    const EInvalidOp invalid;
    const EZeroDivide zeroDivide;
    const EOverflow overflow;
    const EUnderflow underflow;
    EXPECT_STREQ(invalid.what(), "Invalid floating point operation");
    EXPECT_STREQ(zeroDivide.what(), "Floating point division by zero");
    EXPECT_STREQ(overflow.what(), "Floating point overflow");
    EXPECT_STREQ(underflow.what(), "Floating point underflow");
    // These pointer conversions compile only while EZeroDivide derives from EMathError, that from
    // Exception and that from std::exception, so a handler for any of these bases catches the
    // fault.
    const EMathError* asMathError = &zeroDivide;
    const Exception* asException = asMathError;
    const std::exception* asStd = asException;
    // Calls what() through the std::exception base, so the message must come from the virtual
    // override. The std::string makes == compare characters instead of pointers.
    EXPECT_EQ(asStd->what(), std::string("Floating point division by zero"));
}

TEST(ArithmeticEnvironment, InstallsRoundToNearestExtendedPrecisionWithFlagsClear) {
    // Disturbs the rounding mode and raises two flags first, so that the checks show a real reset
    // and not merely the state the test happened to start in.
    std::fesetround(FE_TOWARDZERO);
    std::feraiseexcept(FE_INEXACT | FE_DIVBYZERO);
    InstallFpuEnvironment();
    EXPECT_EQ(std::fegetround(), FE_TONEAREST);
    EXPECT_EQ(std::fetestexcept(FE_ALL_EXCEPT), 0);
#if defined(__x86_64__) || defined(__i386__)
    // Precision and rounding fields as in the default control word, every exception masked.
    // Precision 3 (bits 8-9), rounding 0 (bits 10-11) and affine infinity (bit 12) as in the
    // default control word, but every exception masked (bits 0-5).
    EXPECT_EQ(CurrentFpuControl() & 0x1F3F, 0x133F);
#endif
    // In the x87 layout the low bits 0x32 mask denormal, underflow and precision, and leave
    // invalid operation, zero divide and overflow unmasked: the same three conditions that the
    // operation table expects as faults. The installed word checked above masks all six, so the
    // two values differ on purpose in bits 0, 2 and 3.
    EXPECT_EQ(DefaultFpuControl, 0x1332);
    // volatile keeps the compiler from working out the quotient at build time, where the installed
    // environment would play no part.
    volatile double one = 1.0;
    const double third = one / 3.0;
    EXPECT_EQ(third, 0x1.5555555555555p-2);  // rounded to nearest, not truncated
}

struct FunctionCase {
    const char* name;
    std::function<Extended()> call;
    // A predicate and not a plain value, since NaN equals nothing and some rows fix only a range.
    std::function<bool(Extended)> check;
    const char* report;  // nullptr: no report
};

TEST(MathFunctions, FollowTheCaseTableAndReportOnlyReportedCases) {
    // Compares with ==, which cannot tell -0 from 0; the "sqrt -0" row therefore tests the sign
    // bit as well.
    const auto is = [](Extended want) { return [want](Extended got) { return got == want; }; };
    // The sign of the NaN is part of the result: Log10(-1.0) must give one with the sign bit set,
    // Sqrt(-4.0) one with it clear.
    const auto isNaN = [](bool negative) {
        return [negative](Extended got) { return got.IsNaN() && got.SignBit() == negative; };
    };
    // Seven times the smallest denormal is about 3.5e-323. Its log10 is near -322.5, inside the
    // window of the "log10 denormal" row, and as an exponent it is small enough that Pow gives
    // exactly 1.
    const double denormal = std::numeric_limits<double>::denorm_min() * 7;
    // A result alone does not show whether a case reports. 10 to the 308.3 is infinity with a
    // report, while 10 to the -308.3, about 5e-309 and so below the normal doubles, is 0 in
    // silence. An exponent of -inf gives -inf with an OVERFLOW report, not 0. The overflow limit
    // lies in the exponent: the last one accepted gives about 1.795e308, and the next is reported
    // although its power would still fit under 1.798e308. The trigonometric rows turn to NaN at
    // 2^53 without a report; one less is still finite.
    const FunctionCase cases[] = {
        {"pow 308.3", [] { return Pow(10.0, 308.3); }, is(Inf), "pow: OVERFLOW error"},
        {"pow -308.3", [] { return Pow(10.0, -308.3); }, is(0), nullptr},
        {"pow +inf", [] { return Pow(10.0, Inf); }, is(Inf), "pow: OVERFLOW error"},
        {"pow -inf", [] { return Pow(10.0, -Inf); }, is(-Inf), "pow: OVERFLOW error"},
        {"pow -NaN", [] { return Pow(10.0, -NaN); }, isNaN(true), "pow: OVERFLOW error"},
        {"pow 0", [] { return Pow(10.0, 0.0); }, is(1), nullptr},
        {"pow -0", [] { return Pow(10.0, -0.0); }, is(1), nullptr},
        {"pow denormal", [denormal] { return Pow(10.0, denormal); }, is(1), nullptr},
        {"pow 1", [] { return Pow(10.0, 1.0); }, is(10), nullptr},
        {"pow 2", [] { return Pow(10.0, 2.0); }, is(100), nullptr},
        {"pow 5", [] { return Pow(10.0, 5.0); }, is(100000), nullptr},
        {"pow -1", [] { return Pow(10.0, -1.0); }, is(Extended(1.0) / 10), nullptr},
        // Repeated multiplication, not the correctly rounded power: 10^210 is the one whole power
        // below the overflow where the two differ once stored, by one unit (1e210 is ...bbbp+697).
        {"pow 210", [] { return Pow(10.0, 210.0); }, is(Extended::FromBits({0xc2abf989935ddc02, 16383 + 697})),
         nullptr},
        {"pow 210 stored", [] { return static_cast<Extended>(Store(Pow(10.0, 210.0))); }, is(0x1.8557f31326bbcp+697),
         nullptr},
        // From 256 on, whole exponents are correctly rounded too (repeated multiplication gives
        // ...e91p+847).
        {"pow 256", [] { return Pow(10.0, 256.0); }, is(Extended::FromBits({0xaa7eebfb9df9de8e, 16383 + 850})),
         nullptr},
        {"pow 0.2", [] { return Pow(10.0, 0.2); }, [](Extended v) { return Store(v) == 1.5848931924611136; }, nullptr},
        {"pow 308.25 stays finite", [] { return Pow(10.0, 308.25); },
         [](Extended v) { return std::isfinite(static_cast<double>(v)) && v > 1e308; }, nullptr},
        // The report threshold: the last exponent below it, and the next double up.
        {"pow 308.25408023339241", [] { return Pow(10.0, 308.25408023339241); },
         [](Extended v) { return std::isfinite(static_cast<double>(v)) && v > 1.795e308; }, nullptr},
        {"pow 308.25408023339247", [] { return Pow(10.0, std::nextafter(308.25408023339241, 400.0)); }, is(Inf),
         "pow: OVERFLOW error"},
        {"tan 1e16", [] { return Tan(1e16); }, isNaN(false), nullptr},
        {"cos 1e16", [] { return Cos(1e16); }, isNaN(false), nullptr},
        {"sin -inf", [] { return Sin(-Inf); }, isNaN(false), nullptr},
        {"cos -NaN", [] { return Cos(-NaN); }, isNaN(false), nullptr},
        {"tan 2^53", [] { return Tan(9007199254740992.0); }, isNaN(false), nullptr},
        {"tan just below 2^53", [] { return Tan(9007199254740991.0); }, [](Extended v) { return v.IsFinite(); },
         nullptr},
        {"log10 0", [] { return Log10(0.0); }, is(-Inf), "log10: SING error"},
        {"log10 -0", [] { return Log10(-0.0); }, is(-Inf), "log10: SING error"},
        {"log10 -1", [] { return Log10(-1.0); }, isNaN(true), "log10: DOMAIN error"},
        {"log10 -NaN", [] { return Log10(-NaN); }, isNaN(true), "log10: DOMAIN error"},
        {"log10 +inf", [] { return Log10(Inf); }, is(Inf), "log10: OVERFLOW error"},
        {"log10 +NaN", [] { return Log10(NaN); }, isNaN(false), nullptr},
        {"log10 denormal", [denormal] { return Log10(denormal); }, [](Extended v) { return v > -323.4 && v < -307.6; },
         nullptr},
        {"log10 1000", [] { return Log10(1000.0); }, [](Extended v) { return static_cast<double>(v) == 3.0; }, nullptr},
        {"sqrt -0", [] { return Sqrt(-0.0); }, [](Extended v) { return v == 0 && v.SignBit(); }, nullptr},
        {"sqrt -4", [] { return Sqrt(-4.0); }, isNaN(false), "sqrt: DOMAIN error"},
        {"sqrt 4", [] { return Sqrt(4.0); }, is(2), nullptr},
    };
    for (const FunctionCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Made afresh for each row and before the call, so a report counts for the row that caused
        // it and for no other.
        test_support::MathReportRecorder recorder;
        const Extended value = c.call();
        EXPECT_TRUE(c.check(value)) << static_cast<double>(value);
        if (c.report == nullptr) {
            EXPECT_TRUE(recorder.Reports().empty());
        } else {
            // ASSERT and not EXPECT, because Reports()[0] must not be read from an empty list. A
            // failure here leaves the whole test, so later rows do not run.
            ASSERT_EQ(recorder.Reports().size(), 1u);
            EXPECT_EQ(recorder.Reports()[0], c.report);
        }
    }
}

// The report handler of a run: the innermost guard receives, each guard's context is its own, and
// the handler found stands again when a guard ends, also when its scope is left by a fault.
TEST(ArithmeticReports, GuardsNestAndPutTheHandlerFoundBack) {
    // Declared before the guards, so the lists outlive the handlers that hold references to them.
    std::vector<std::string> outer, inner;
    const ScopedMathReports outerReports([&](std::string_view text) { outer.emplace_back(text); });
    Log10(0.0);
    try {
        const ScopedMathReports innerReports([&](std::string_view text) { inner.emplace_back(text); });
        Sqrt(-1.0);
        {
            // A guard with nullptr drops reports instead of passing them outward: the DOMAIN error
            // of Log10(-1.0) appears in neither list. Once this block ends, the Pow report reaches
            // inner again.
            const ScopedMathReports dropped(nullptr);
            Log10(-1.0);
        }
        Pow(10.0, Inf);
        // Leaves the block by an exception, so innerReports is destroyed during unwinding. The
        // Log10(Inf) after the catch must then land in outer.
        RaiseOverflow();
    } catch (const EOverflow&) {
    }
    Log10(Inf);
    EXPECT_EQ(outer, (std::vector<std::string>{"log10: SING error", "log10: OVERFLOW error"}));
    EXPECT_EQ(inner, (std::vector<std::string>{"sqrt: DOMAIN error", "pow: OVERFLOW error"}));
}

// A handler that installs another for a while, as a box's nested loop may, keeps its own context.
TEST(ArithmeticReports, AHandlerMayInstallAnotherWhileItRuns) {
    std::vector<std::string> outer, inner;
    const ScopedMathReports outerReports([&](std::string_view text) {
        // Takes over while the outer handler is still running, so the Sqrt report goes to inner.
        // Without this guard it would enter the outer handler again, which would call Sqrt once
        // more without end.
        const ScopedMathReports innerReports([&](std::string_view nested) { inner.emplace_back(nested); });
        Sqrt(-1.0);
        // text is read only after the nested report has been delivered, so the first message must
        // still be intact at this point.
        outer.emplace_back(text);
    });
    Log10(0.0);
    EXPECT_EQ(outer, std::vector<std::string>{"log10: SING error"});
    EXPECT_EQ(inner, std::vector<std::string>{"sqrt: DOMAIN error"});
}

}  // namespace
}  // namespace filter
