// Test helper: records the reports of the mathematical functions instead of showing them.
#pragma once

#include <string>
#include <vector>

#include "filter/Arithmetic.h"

namespace filter::testing {

// Installs a recorder for the lifetime of the object; the previous handler comes back afterwards.
class MathReportRecorder {
public:
    MathReportRecorder() : previous_(SetMathErrorHandler(&Record)) { Reports().clear(); }
    ~MathReportRecorder() { SetMathErrorHandler(previous_); }
    MathReportRecorder(const MathReportRecorder&) = delete;
    MathReportRecorder& operator=(const MathReportRecorder&) = delete;

    static std::vector<std::string>& Reports() {
        static std::vector<std::string> reports;
        return reports;
    }

private:
    static void Record(const char* text) { Reports().emplace_back(text); }
    MathErrorHandler previous_;
};

}  // namespace filter::testing
