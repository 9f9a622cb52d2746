// The getters' failure results: a box captioned with the getter's name, then -1, 0 or an
// untouched held.
#include "toolkit_fixture.h"

#include "kalvot.h"

#include <cstring>
#include <functional>
#include <string>

namespace {

using Getters = Toolkit;

// One refused getter call. The caption and text go to expectBox, while call judges the getter's
// result itself, because the failure value differs from getter to getter.
struct Failure {
    const char* what;
    std::function<bool(int main, int label)> call; // true when the result is the failure one
    const wchar_t* caption;
    const wchar_t* text;
};

// Shared by the text getters' rows and the test loop. Static storage lets the table's lambdas use
// it without a capture.
char held[300];

bool bufferUntouched() {
    return std::strcmp(held, "untouched") == 0;
}

const Failure failures[] = {
    {"window of id 0", [](int, int) { return gwgxid(0) == -1; }, L"gwgxid",
     L">>>> Not allowed widget ID!"},
    {"status of a missing id", [](int, int l) { return gwgatt(l + 5, "STAT") == -1; }, L"gwgatt",
     L">>>> Not allowed widget ID!"},
    {"attribute other than STAT", [](int, int l) { return gwgatt(l, "LIST") == -1; }, L"gwgatt",
     L">>>> Not allowed parameter LIST!"},
    {"button state of a label", [](int, int l) { return gwgbut(l) == -1; }, L"gwgbut",
     L">>>> Not allowed ID!"},
    {"selection of a label", [](int, int l) { return gwglis(l) == -1; }, L"gwglis",
     L">>>> Not allowed ID!"},
    {"box of a label", [](int, int l) { return gwgbox(l) == -1; }, L"gwgbox",
     L">>>> Not allowed ID!"},
    {"scale of a label", [](int, int l) { return gwgscl(-l) == -1.0f; }, L"gwgscl",
     L">>>> Not allowed ID!"},
    {"integer of a label", [](int, int l) { return gwgint(l) == 0; }, L"gwgint",
     L">>>> Not allowed ID!"},
    {"number of a label", [](int, int l) { return gwgflt(l) == 0.0f; }, L"gwgflt",
     L">>>> Not allowed ID!"},
    {"text of a label",
     [](int, int l) {
         gwgtxt(l, held);
         return bufferUntouched();
     },
     L"gwgtxt", L">>>> Not allowed ID!"},
    {"file of a text field",
     [](int m, int) {
         // A real text field is made here, so the refusal comes from the widget's kind and not
         // from a missing id.
         gwgfil(wgtxt(m, "t"), held);
         return bufferUntouched();
     },
     L"gwgfil", L">>>> Not allowed ID!"},
    {"size of a main widget",
     [](int m, int) {
         // Negative starting sizes cannot be mistaken for a measured one, so a write to either
         // variable shows.
         int w = -7, h = -7;
         gwgsiz(m, &w, &h);
         return w == -7 && h == -7;
     },
     L"gwgsiz", L">>>> Not allowed ID!"},
};

TEST_F(Getters, FailuresShowABoxAndGiveTheFailureResult) {
    int main = wgini("VERT");
    int label = wglab(main, "label");
    for (const Failure& c : failures) {
        // Refilled before each row, so that text left by one getter cannot decide the result of
        // the next.
        std::strcpy(held, "untouched");
        expectBox(c.caption, c.text, [&] { EXPECT_TRUE(c.call(main, label)) << c.what; });
    }
}

// No main widget may be made before these calls: the two getters refuse with different texts, and
// wgini would end the state both depend on.
TEST_F(Getters, BeforeWginiTheyRefuse) {
    expectBox(L"gwgbut", L">>>> No call to wgini before!", [] { EXPECT_EQ(gwgbut(1), -1); });
    expectBox(L"gwgatt", L">>>> Routine must be used between wgini and wgfin!",
              [] { EXPECT_EQ(gwgatt(1, "STAT"), -1); });
}

TEST_F(Getters, StatusSizeWindowAndDrawWidgetScrollBars) {
    int main = wgini("VERT");
    int label = wglab(main, "label");
    int hidden = wglab(main, "hidden");
    swgatt(hidden, "INVI", "STAT");
    EXPECT_EQ(gwgatt(label, "stat"), 0);
    EXPECT_EQ(gwgatt(hidden, "STAT"), 2);
    // gwgxid returns an int, so the expected handle is narrowed in the same way before comparing.
    EXPECT_EQ(gwgxid(label), static_cast<int>(reinterpret_cast<intptr_t>(window(label))));
    int popup = wgpop(main, "File");
    EXPECT_EQ(gwgxid(popup),
              static_cast<int>(reinterpret_cast<intptr_t>(state()->windows[popup - 1])));

    int plain = wgdraw(main);
    EXPECT_EQ(gwgscl(plain), 0.0f);
    EXPECT_EQ(gwgscl(-plain), 0.0f);
    // The option has to come before wgdraw: the draw widget made earlier stays without scroll
    // bars.
    swgtyp("SCRO", "DRAW");
    int scrolled = wgdraw(main);
    // The sign of the id selects one of two separate positions. Values are rounded and limited:
    // 30.4 reads back as 30 and 250 as 100, and setting the second leaves the first alone.
    swgscl(scrolled, 30.4f);
    swgscl(-scrolled, 250.0f);
    EXPECT_EQ(gwgscl(scrolled), 30.0f);
    EXPECT_EQ(gwgscl(-scrolled), 100.0f);
    swgscl(plain, 30.0f); // no scroll bars: nothing happens
    EXPECT_EQ(gwgscl(plain), 0.0f);
}

} // namespace
