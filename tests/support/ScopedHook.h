// Test helper: puts a hook in place through its setter for the lifetime of an object.
//
// Every hook of the program (the report handler of the mathematical functions, the fault display,
// the message-box function) is a plain function pointer with a setter that returns the previous
// one, so one small template installs any of them and puts the previous one back.
#pragma once

namespace test_support {

template <typename Hook, Hook (*Set)(Hook)>
class ScopedHook {
public:
    explicit ScopedHook(Hook hook) : previous_(Set(hook)) {}
    ~ScopedHook() { Set(previous_); }
    ScopedHook(const ScopedHook&) = delete;
    ScopedHook& operator=(const ScopedHook&) = delete;

private:
    Hook previous_;
};

}  // namespace test_support
