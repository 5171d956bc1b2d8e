// The one way the program puts a hook in place: a guard that installs it for a scope and puts back
// what was installed before, also when the scope is left by an exception.
//
// A hook is what one layer calls and a layer above decides: the report handler of the mathematical
// functions, a display. It is a std::function (or an object) with its own context, so whoever
// installs it keeps the state the hook needs (the record being filled, the stream to write to) in
// the guard's scope, never in a global of its own. Guards nest: the one made last stands until it
// is destroyed, and then the one before it stands again.
//
// A Slot says where a hook is kept: `Value` is what is installed and `Exchange(value)` installs it
// and returns what was installed before. HookSlot below is the slot of a hook that lives only
// here; a library that keeps its hook itself (behind a setter that returns the previous one) gets a
// three-line Slot over that setter, and the same guard.
#pragma once

#include <utility>

namespace hooks {

template <class Slot>
class ScopedHook {
public:
    using Value = typename Slot::Value;

    explicit ScopedHook(Value value) : previous_(Slot::Exchange(std::move(value))) {}
    ~ScopedHook() { Slot::Exchange(std::move(previous_)); }
    ScopedHook(const ScopedHook&) = delete;
    ScopedHook& operator=(const ScopedHook&) = delete;

private:
    Value previous_;
};

// The slot of one hook, told apart from other hooks of the same Value by `Tag`. A default Value
// (an empty std::function, a null pointer) is no hook at all.
template <class Tag, class Value_>
class HookSlot {
public:
    using Value = Value_;

    // What the guard in place installed. The caller of a std::function hook calls a copy of it,
    // so a hook that installs or removes a guard while it runs does not pull itself away.
    static const Value& Installed() { return installed; }

    static Value Exchange(Value value) { return std::exchange(installed, std::move(value)); }

private:
    // The hook's state, and the one place it is kept: only ScopedHook changes it, for a scope.
    // The program runs every computation on one thread, so one slot serves it.
    static inline Value installed{};
};

}  // namespace hooks
