// A small filter for the reference script (correctly-rounded-reference): reads lines
// "<function> <argument as a hexadecimal double>" and writes for each
//   <function> <argument> <result> <slow-path result> <approximation>
// where a result is "<significand>:<sign and exponent>" in hexadecimal, the first from the correctly
// rounded function, the second from the slow path alone, and the approximation is the slow path's
// 128-bit evaluation as "<negative> <scale> <error> <limbs from the integer limb down>" (or "-" for
// an argument settled without one), for the script to hold against mpmath. The last line gives how
// often the functions went to the slow path: "slow <calls> <of them settled at 128, 256, 512, 1024>".
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>

#include "filter/CorrectlyRounded.h"
#include "filter/MultiPrecision.h"

namespace {

using filter::ExtendedBits;
using filter::cr::mp::Function;

struct Named {
    const char* name;
    Function function;
    ExtendedBits (*correctlyRounded)(double);
};

constexpr Named Functions[] = {
    {"exp10", Function::Exp10, filter::cr::Exp10}, {"log10", Function::Log10, filter::cr::Log10},
    {"sin", Function::Sin, filter::cr::Sin},       {"cos", Function::Cos, filter::cr::Cos},
    {"tan", Function::Tan, filter::cr::Tan},
};

void PrintBits(ExtendedBits b) {
    std::printf(" %016llx:%04x", static_cast<unsigned long long>(b.significand), b.signExponent);
}

}  // namespace

int main() {
    std::string name, argument;
    filter::cr::mp::SlowPathCounts fromFunctions;
    while (std::cin >> name >> argument) {
        const Named* named = nullptr;
        for (const Named& f : Functions)
            if (name == f.name) named = &f;
        if (named == nullptr) {
            std::fprintf(stderr, "correctly_rounded_probe: no function %s\n", name.c_str());
            return 2;
        }
        const double x = std::strtod(argument.c_str(), nullptr);
        std::printf("%s %a", named->name, x);

        const filter::cr::mp::SlowPathCounts before = filter::cr::mp::Counts();
        PrintBits(named->correctlyRounded(x));
        const filter::cr::mp::SlowPathCounts& after = filter::cr::mp::Counts();
        fromFunctions.calls += after.calls - before.calls;
        for (std::size_t i = 0; i < after.settledAtLevel.size(); ++i)
            fromFunctions.settledAtLevel[i] += after.settledAtLevel[i] - before.settledAtLevel[i];

        PrintBits(filter::cr::mp::CorrectlyRounded(named->function, x));
        ExtendedBits unused;
        if (filter::cr::mp::SettledWithoutEvaluation(named->function, x, unused)) {
            std::printf(" -\n");
            continue;
        }
        const filter::cr::mp::Approximation a = filter::cr::mp::Evaluate(named->function, x, 2);
        std::printf(" %d %d %llu", a.negative ? 1 : 0, a.scale, static_cast<unsigned long long>(a.error));
        for (int i = a.magnitude.n; i >= 0; --i)
            std::printf(" %016llx", static_cast<unsigned long long>(a.magnitude.limb[static_cast<std::size_t>(i)]));
        std::printf("\n");
    }
    std::printf("slow %llu", static_cast<unsigned long long>(fromFunctions.calls));
    for (std::size_t i = 1; i < fromFunctions.settledAtLevel.size(); ++i)
        std::printf(" %llu", static_cast<unsigned long long>(fromFunctions.settledAtLevel[i]));
    std::printf("\n");
    return 0;
}
