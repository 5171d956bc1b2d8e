// Test helper: records the reports of the mathematical functions instead of showing them.
#pragma once

#include <string>
#include <vector>

#include "filter/Arithmetic.h"
#include "support/ScopedHook.h"

namespace test_support {

// Installs a recorder for the lifetime of the object; the previous handler comes back afterwards.
class MathReportRecorder {
public:
    MathReportRecorder() { Reports().clear(); }

    static std::vector<std::string>& Reports() {
        static std::vector<std::string> reports;
        return reports;
    }

private:
    static void Record(const char* text) { Reports().emplace_back(text); }
    ScopedHook<filter::MathErrorHandler, filter::SetMathErrorHandler> hook_{Record};
};

}  // namespace test_support
