// Fuzz target: ResponseDb on arbitrary coefficient states.
//
// The input fills the fifteen FilterState fields in their order and then the frequency, eight bytes
// each (zero-filled when short), so any double reaches any field: infinities, NaNs, denormals. A
// further byte with its low bit set copies a0, a1, a2 over b0, b1, b2. A call must return or end with
// exactly one of EInvalidOp, EZeroDivide, EOverflow; nothing else may escape. With equal numerator
// and denominator a call that returns gives exactly 0 dB, or NaN when a NaN is in play.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <typeinfo>

#include "filter/Arithmetic.h"
#include "filter/FilterState.h"
#include "filter/Response.h"

namespace {

[[noreturn]] void Fail(const char* why, double result) {
    std::fprintf(stderr, "%s (result %a)\n", why, result);
    std::abort();
}

void CheckReport(std::string_view report) {
    if (report != "log10: SING error" && report != "log10: DOMAIN error" && report != "log10: OVERFLOW error" &&
        report != "sqrt: DOMAIN error")
        Fail("a report the response cannot make", 0.0);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    filter::InstallFpuEnvironment();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const filter::ScopedMathReports reports(CheckReport);
    constexpr std::size_t ValueCount = 16;
    double values[ValueCount] = {};
    const std::size_t valueBytes = size < sizeof values ? size : sizeof values;
    if (valueBytes != 0) std::memcpy(values, data, valueBytes);
    const bool equalParts = size > sizeof values && (data[sizeof values] & 1u) != 0;

    filter::FilterValues& s = filter::FilterState;
    s.GainDb = values[0], s.BW = values[1], s.Fc = values[2], s.Fs = values[3];
    s.Q = values[4], s.GainLin = values[5], s.a = values[6], s.H = values[7], s.d = values[8];
    s.b0 = values[9], s.b1 = values[10], s.b2 = values[11];
    s.a0 = values[12], s.a1 = values[13], s.a2 = values[14];
    if (equalParts) s.b0 = s.a0, s.b1 = s.a1, s.b2 = s.a2;
    const double f = values[15];

    double result;
    try {
        result = filter::ResponseDb(f);
    } catch (const filter::EMathError& fault) {
        const std::type_info& type = typeid(fault);
        if (type != typeid(filter::EInvalidOp) && type != typeid(filter::EZeroDivide) &&
            type != typeid(filter::EOverflow))
            Fail("a math error outside the three fault classes", 0.0);
        filter::InstallFpuEnvironment();
        return 0;
    }
    if (equalParts && !(result == 0.0 && !std::signbit(result)) && !std::isnan(result))
        Fail("equal numerator and denominator not exactly 0 dB", result);
    return 0;
}
