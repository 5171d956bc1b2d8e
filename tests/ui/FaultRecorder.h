// Records what the dispatch guard hands on, in place of the fault box, while it lives.
#pragma once

#include <exception>
#include <string>
#include <vector>

#include "ui/Dispatch.h"

namespace ui {

class FaultRecorder {
public:
    FaultRecorder() : previous_(SetFaultHook(Record)) { Messages().clear(); }
    ~FaultRecorder() { SetFaultHook(previous_); }
    FaultRecorder(const FaultRecorder&) = delete;
    FaultRecorder& operator=(const FaultRecorder&) = delete;

    static std::vector<std::string>& Messages() {
        static std::vector<std::string> messages;
        return messages;
    }

private:
    static void Record(const std::exception& fault) { Messages().push_back(fault.what()); }
    FaultHook previous_;
};

}  // namespace ui
