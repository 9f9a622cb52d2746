// Callback dispatch: the four slots, by value and by reference.
#include "toolkit_fixture.h"

#include "kalvot.h"

using namespace kalvot;
namespace script = win::script;

namespace {

struct Received {
    std::vector<std::string> calls;
} received;

void idByValue(int id) {
    received.calls.push_back("id " + std::to_string(id));
}
void idByReference(int* id) {
    received.calls.push_back("id& " + std::to_string(*id));
}
void dataByValue(int id, void* data) {
    received.calls.push_back("data " + std::to_string(id) + " " + static_cast<char*>(data));
}
void dataByReference(int* id, void* data) {
    received.calls.push_back("data& " + std::to_string(*id) + " " + static_cast<char*>(data));
}
void cellByValue(int id, int row, int column) {
    received.calls.push_back("cell " + std::to_string(id) + " " + std::to_string(row) + " " +
                             std::to_string(column));
}
void cellByReference(int* id, int* row, int* column) {
    received.calls.push_back("cell& " + std::to_string(*id) + " " + std::to_string(*row) + " " +
                             std::to_string(*column));
}
void wheelByValue(int id, int step) {
    received.calls.push_back("wheel " + std::to_string(id) + " " + std::to_string(step));
}
void wheelByReference(int* id, int* step) {
    received.calls.push_back("wheel& " + std::to_string(*id) + " " + std::to_string(*step));
}

using Dispatch = Toolkit;

char text[] = "text";
int cell[2] = {4, 5};

struct SlotCase {
    const char* expected;
    void (*set)(WidgetRecord& r);
};

const SlotCase slotCases[] = {
    {"id 3", [](WidgetRecord& r) { r.callback = makeCallback(true, &idByValue); }},
    {"id& 3", [](WidgetRecord& r) { r.callback = makeCallback(false, &idByReference); }},
    {"data 3 text",
     [](WidgetRecord& r) {
         r.callbackWithData = makeCallback(true, &dataByValue);
         r.data = reinterpret_cast<intptr_t>(text);
     }},
    {"data& 3 text",
     [](WidgetRecord& r) {
         r.callbackWithData = makeCallback(false, &dataByReference);
         r.data = reinterpret_cast<intptr_t>(text);
     }},
    {"cell 3 4 5",
     [](WidgetRecord& r) {
         r.tableCallback = makeCallback(true, &cellByValue);
         r.data = reinterpret_cast<intptr_t>(cell);
     }},
    {"cell& 3 4 5",
     [](WidgetRecord& r) {
         r.tableCallback = makeCallback(false, &cellByReference);
         r.data = reinterpret_cast<intptr_t>(cell);
     }},
    {"wheel 3 -1", [](WidgetRecord& r) { r.wheelCallback = makeCallback(true, &wheelByValue); }},
    {"wheel& 3 -1",
     [](WidgetRecord& r) { r.wheelCallback = makeCallback(false, &wheelByReference); }},
};

TEST_F(Dispatch, EachSlotIsCalledInItsConvention) {
    swgmod("AUTO");
    WidgetState* s = state();
    s->recordCount = 3;
    for (const SlotCase& c : slotCases) {
        s->records[2] = WidgetRecord{};
        c.set(s->records[2]);
        received.calls.clear();
        dispatchCallback(s, 2);
        dispatchWheel(s, 2, -1);
        EXPECT_EQ(received.calls, std::vector<std::string>{c.expected});
    }
    s->recordCount = 0;
}

TEST_F(Dispatch, SlotsAreCalledInOrder) {
    swgmod("AUTO");
    WidgetState* s = state();
    s->recordCount = 1;
    WidgetRecord& r = s->records[0];
    r = WidgetRecord{};
    r.callback = makeCallback(true, &idByValue);
    r.callbackWithData = makeCallback(true, &dataByValue);
    r.wheelCallback = makeCallback(true, &wheelByValue);
    r.data = reinterpret_cast<intptr_t>(text);
    received.calls.clear();
    dispatchCallback(s, 0);
    EXPECT_EQ(received.calls, (std::vector<std::string>{"id 1", "data 1 text"}));
    s->recordCount = 0;
}

TEST_F(Dispatch, UnsetSlotsAreSkipped) {
    swgmod("AUTO");
    WidgetState* s = state();
    s->recordCount = 1;
    s->records[0] = WidgetRecord{};
    received.calls.clear();
    dispatchCallback(s, 0);
    dispatchWheel(s, 0, 1);
    EXPECT_TRUE(received.calls.empty());
    s->recordCount = 0;
}

// After WGINI the program's callbacks take the address of the identifier.
TEST_F(Dispatch, AClickReachesAByReferenceCallback) {
    swgmod("AUTO");
    state()->callbackByValue = 0;
    int main = wgini("VERT");
    int box = checkBox(main, L"tick");
    onClick(box);
    int seen = 0;
    int checked = -1;
    clickHandler = [&](int id) {
        seen = id;
        checked = static_cast<int>(record(id).value);
    };
    script::click(L"tick");
    script::chooseMenu({L"&Exit", L"&OK"});
    wgfin();
    EXPECT_EQ(seen, box);
    EXPECT_EQ(checked, 1);
}

} // namespace
