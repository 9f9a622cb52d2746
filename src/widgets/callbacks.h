// Widget callbacks: a slot keeps the program's function with the convention of its real
// type, by value (ints as values) or by reference (the addresses of the ints), and calls
// it through that type.
#pragma once

#include <cstdint>

struct WidgetState;

namespace kalvot {

enum class CallConvention : uint8_t { ByValue, ByReference };

struct WidgetCallback {
    void (*function)() = nullptr;
    CallConvention convention = CallConvention::ByValue;
    explicit operator bool() const { return function != nullptr; }
};

// The real types of the four slots in each convention.
using IdCallback = void (*)(int);
using IdCallbackByRef = void (*)(int*);
using DataCallback = void (*)(int, void*);
using DataCallbackByRef = void (*)(int*, void*);
using TableCallback = void (*)(int, int, int);
using TableCallbackByRef = void (*)(int*, int*, int*);
using WheelCallback = void (*)(int, int);
using WheelCallbackByRef = void (*)(int*, int*);

// A slot for fn, whose real type is that of the convention in force (callbackByValue of
// the state: by reference once any WGINI has run).
template <class F> WidgetCallback makeCallback(bool callbackByValue, F fn) {
    return {reinterpret_cast<void (*)()>(fn),
            callbackByValue ? CallConvention::ByValue : CallConvention::ByReference};
}

// Calls the record's callback, callbackWithData and tableCallback, those that are set, in
// this order, with id = index + 1.
void dispatchCallback(WidgetState* state, int index);
// Calls the wheel callback of the record with the step +1 or -1, when it is set.
void dispatchWheel(WidgetState* state, int index, int step);

} // namespace kalvot
