#include "widgets/callbacks.h"

#include "platform/caller_exception.h"
#include "platform/observer.h"
#include "widgets/table.h"
#include "widgets/widget_state.h"

#include <new>
#include <stdexcept>

namespace kalvot {

namespace {

// A callback that runs out of memory (in the program's code, the library's or the
// platform's) is reported as the toolkit reports its own lack of memory, and the event loop
// goes on: nothing of it escapes into the loop, which would end the program. With no memory
// left even for the message, nothing is shown.
// Any other exception is the program's own (a C++ program's callback threw it; the library
// throws none): it is no failure of the toolkit's to report, and the program may be waiting
// for it around the routine it called. It is carried out of the loop to that routine, which
// leaves its main widget as sendok leaves it and throws it on to the program.
template <class Call> void guarded(WidgetState* s, Call call) {
    bool exhausted = false;
    try {
        call();
    } catch (const std::bad_alloc&) {
        exhausted = true;
    } catch (const std::length_error&) {
        exhausted = true;
    } catch (const win::ObserverUnwind&) {
        throw;
    } catch (const win::CallerException&) {
        throw;
    } catch (...) {
        // The notification being handled ends here: no later sendok is deferred by it.
        s->inDropDown = 0;
        throw win::CallerException{std::current_exception()};
    }
    if (!exhausted) return;
    try {
        widgetError("Not enough memory", "wgfin");
    } catch (const std::bad_alloc&) {
    }
}

template <class F> F as(const WidgetCallback& cb) {
    return reinterpret_cast<F>(cb.function);
}

bool byValue(const WidgetCallback& cb) {
    return cb.convention == CallConvention::ByValue;
}

} // namespace

void dispatchCallback(WidgetState* s, int index) {
    // Each slot is read afresh: a callback may add records, which can move the table.
    if (WidgetCallback cb = s->records[index].callback) {
        int id = index + 1;
        guarded(s, [&] {
            if (byValue(cb))
                as<IdCallback>(cb)(id);
            else
                as<IdCallbackByRef>(cb)(&id);
        });
    }
    if (WidgetCallback cb = s->records[index].callbackWithData) {
        int id = index + 1;
        auto* data = reinterpret_cast<void*>(s->records[index].data);
        guarded(s, [&] {
            if (byValue(cb))
                as<DataCallback>(cb)(id, data);
            else
                as<DataCallbackByRef>(cb)(&id, data);
        });
    }
    if (WidgetCallback cb = s->records[index].tableCallback) {
        int id = index + 1;
        // The cell being reported; the record's data is the program's (swgcb).
        const TableData* table = tableAt(s, index);
        int row = table != nullptr ? table->reportedCell[0] : 0;
        int column = table != nullptr ? table->reportedCell[1] : 0;
        guarded(s, [&] {
            if (byValue(cb))
                as<TableCallback>(cb)(id, row, column);
            else
                as<TableCallbackByRef>(cb)(&id, &row, &column);
        });
    }
}

void dispatchWheel(WidgetState* s, int index, int step) {
    WidgetCallback cb = s->records[index].wheelCallback;
    if (!cb) return;
    int id = index + 1;
    guarded(s, [&] {
        if (byValue(cb))
            as<WheelCallback>(cb)(id, step);
        else
            as<WheelCallbackByRef>(cb)(&id, &step);
    });
}

} // namespace kalvot
