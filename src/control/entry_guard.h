// The guard of every public routine (control/public_entries.cpp): the library throws nothing
// itself, but what it asks of the C++ runtime beneath a routine (a vector, a string, a map of
// a paint, a list or a table) can fail for want of memory. The guard catches what is thrown
// there, reports it as the routine reports a lack of memory, and returns the routine's failure
// value: no C++ exception of the library's reaches the caller's C frames, and the program goes
// on. An exception that a C++ program's own callback threw is the program's: it goes on to the
// program as thrown (platform/caller_exception.h). On the path
// that throws nothing a try block costs nothing (the unwinding tables are looked at only when
// something is thrown).
#pragma once

#include "platform/caller_exception.h"
#include "platform/observer.h"

namespace kalvot {

// How a routine reports: a plotting routine by warning 53 "Not enough memory" naming the
// routine, a routine of the widget toolkit by its error box "Not enough memory" captioned with
// the routine's name.
enum class Reporter { Plotting, Toolkit };

// Reports that routine was ended by an exception; throws nothing (with no memory left even for
// the report, nothing is reported).
void routineFailed(Reporter reporter, const char* routine) noexcept;

// An observer's unwinding (a test's end of a wait or of the process) passes to its owner, and
// an exception of the program's own callback goes on to the program as it was thrown.
template <class Call> void guarded(Reporter reporter, const char* routine, Call call) {
    try {
        call();
    } catch (const win::ObserverUnwind&) {
        throw;
    } catch (const win::CallerException& e) {
        std::rethrow_exception(e.thrown);
    } catch (...) {
        routineFailed(reporter, routine);
    }
}

template <class Result, class Call>
Result guarded(Reporter reporter, const char* routine, Result failure, Call call) {
    try {
        return call();
    } catch (const win::ObserverUnwind&) {
        throw;
    } catch (const win::CallerException& e) {
        std::rethrow_exception(e.thrown);
    } catch (...) {
        routineFailed(reporter, routine);
        return failure;
    }
}

} // namespace kalvot
