// Test helpers: recorders in place of what the widget layer shows the user, and the event flush.
//
//   FaultRecorder   what the dispatch guard hands on, in place of the fault box
//   BoxRecorder     every message-box request, in place of the modal box
//   ShownRecorder   boxes and faults in the one order they reached the user
//
// Each installs its hooks for its lifetime and puts the previous ones back afterwards. The widget
// layer's hooks are plain function pointers behind setters, so the records are static.
#pragma once

#include <QCoreApplication>
#include <exception>
#include <functional>
#include <string>
#include <typeindex>
#include <typeinfo>
#include <utility>
#include <vector>

#include "hooks/ScopedHook.h"
#include "ui/Dispatch.h"
#include "ui/MessageBox.h"

namespace test_support {

// The widget layer's two hooks as slots of the program's one guard.
struct FaultHookSlot {
    using Value = ui::FaultHook;
    static Value Exchange(Value hook) { return ui::SetFaultHook(hook); }
};
struct MessageBoxSlot {
    using Value = ui::MessageBoxFunction;
    static Value Exchange(Value function) { return ui::SetMessageBoxFunction(function); }
};
using FaultHookScope = hooks::ScopedHook<FaultHookSlot>;
using MessageBoxScope = hooks::ScopedHook<MessageBoxSlot>;

// Runs the posted events a few times over, so that what a change invalidated is repainted and what
// a paint deferred is shown, as between a user's keystrokes.
inline void FlushEvents() {
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
}

class FaultRecorder {
public:
    FaultRecorder() { Messages().clear(); }

    static std::vector<std::string>& Messages() {
        static std::vector<std::string> messages;
        return messages;
    }

private:
    static void Record(const std::exception& fault) { Messages().push_back(fault.what()); }
    FaultHookScope hook_{Record};
};

class BoxRecorder {
public:
    BoxRecorder() {
        Requests().clear();
        WhileOpen() = nullptr;
    }
    ~BoxRecorder() { WhileOpen() = nullptr; }

    static std::vector<ui::MessageBoxRequest>& Requests() {
        static std::vector<ui::MessageBoxRequest> requests;
        return requests;
    }
    static std::vector<std::string> Texts() {
        std::vector<std::string> texts;
        for (const ui::MessageBoxRequest& request : Requests()) texts.push_back(request.Text);
        return texts;
    }
    // Runs for every box once it is recorded, while it counts as open: what a real box's nested
    // loop would do meanwhile.
    static std::function<void(const ui::MessageBoxRequest&)>& WhileOpen() {
        static std::function<void(const ui::MessageBoxRequest&)> action;
        return action;
    }

private:
    static void Record(const ui::MessageBoxRequest& request) {
        Requests().push_back(request);
        if (WhileOpen()) WhileOpen()(request);
    }
    MessageBoxScope hook_{Record};
};

// Entries "box <text>" and "fault <message>", each followed by what Mark() gives at that moment.
class ShownRecorder {
public:
    ShownRecorder() { Reset(); }
    ~ShownRecorder() { Reset(); }

    static std::vector<std::string>& Log() {
        static std::vector<std::string> log;
        return log;
    }
    // The class of each fault in the log, in order.
    static std::vector<std::type_index>& FaultTypes() {
        static std::vector<std::type_index> types;
        return types;
    }
    static std::function<std::string()>& Mark() {
        static std::function<std::string()> mark;
        return mark;
    }
    // Runs while the next box is open, once; the log then notes "closed <text>".
    static std::function<void()>& WhileNextBoxOpen() {
        static std::function<void()> action;
        return action;
    }

private:
    static void Reset() {
        Log().clear();
        FaultTypes().clear();
        Mark() = nullptr;
        WhileNextBoxOpen() = nullptr;
    }
    static std::string Marked(std::string entry) { return Mark() ? entry + Mark()() : entry; }
    static void RecordBox(const ui::MessageBoxRequest& request) {
        Log().push_back(Marked("box " + request.Text));
        if (auto action = std::exchange(WhileNextBoxOpen(), nullptr)) {
            action();
            Log().push_back("closed " + request.Text);
        }
    }
    static void RecordFault(const std::exception& fault) {
        Log().push_back(Marked(std::string("fault ") + fault.what()));
        FaultTypes().emplace_back(typeid(fault));
    }
    MessageBoxScope box_{RecordBox};
    FaultHookScope fault_{RecordFault};
};

}  // namespace test_support
