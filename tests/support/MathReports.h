// Test helper: records the reports of the mathematical functions instead of showing them.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "filter/Arithmetic.h"

namespace test_support {

// Installs a recorder for the lifetime of the object; the previous handler comes back afterwards.
class MathReportRecorder {
public:
    std::vector<std::string>& Reports() { return reports_; }

private:
    std::vector<std::string> reports_;
    filter::ScopedMathReports hook_{[this](std::string_view text) { reports_.emplace_back(text); }};
};

}  // namespace test_support
