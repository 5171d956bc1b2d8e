// Test helper: a sink that keeps every emitted text, and a runner that records how a run ended.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "filter/Arithmetic.h"
#include "filter/Recalculation.h"

namespace test_support {

class RecordingSink : public filter::OutputSink {
public:
    void Emit(filter::OutputField field, std::string_view text) override {
        // The view is copied into a string of its own, so an entry stays valid after the emitter
        // reuses or frees its buffer.
        emitted.emplace_back(field, std::string(text));
    }
    std::vector<std::pair<filter::OutputField, std::string>> emitted;
};

enum class RunEnd { Completed, InvalidOp, ZeroDivide, Overflow };

struct RunResult {
    RunEnd end;
    std::vector<std::pair<filter::OutputField, std::string>> emitted;
};

inline RunResult Recalculate(std::string_view gain, std::string_view bw, std::string_view fc, std::string_view fs) {
    // Declared outside the try block, so the fields emitted before a fault are still there to
    // return: a faulting run gives its end together with the outputs it reached. An exception of a
    // type not caught below leaves the function, and the recorded fields are lost with it.
    RecordingSink sink;
    RunEnd end = RunEnd::Completed;
    try {
        filter::RecalculateFilter(gain, bw, fc, fs, sink);
    } catch (const filter::EInvalidOp&) {
        end = RunEnd::InvalidOp;
    } catch (const filter::EZeroDivide&) {
        end = RunEnd::ZeroDivide;
    } catch (const filter::EOverflow&) {
        end = RunEnd::Overflow;
    }
    return {end, std::move(sink.emitted)};
}

}  // namespace test_support
