// A person's clicks, picks, typing and scrolling reach the callbacks with the widget's
// identifier and value; the getters return what the person did; the program's own changes
// call no callback.
#include "toolkit_fixture.h"
#include "widget_probes.h"

#include "kalvot.h"

#include <string>
#include <vector>

using namespace kalvot;
namespace script = win::script;

namespace {

// The callbacks seen: the identifier and the widget's value at that moment.
std::vector<std::string> seen;

void noteButton(int id) {
    seen.push_back("button " + std::to_string(id) + " " + std::to_string(gwgbut(id)));
}
void noteList(int id) {
    seen.push_back("list " + std::to_string(id) + " " + std::to_string(gwglis(id)));
}
void noteBox(int id) {
    seen.push_back("box " + std::to_string(id) + " " + std::to_string(gwgbox(id)));
}
void noteText(int id) {
    char text[257] = {};
    gwgtxt(id, text);
    seen.push_back("text " + std::to_string(id) + " " + text);
}
void noteScale(int id) {
    seen.push_back("scale " + std::to_string(id) + " " + std::to_string(gwgscl(id)));
}
void noteId(int id) {
    seen.push_back("id " + std::to_string(id));
}

class Interaction : public Toolkit {
public:
    void SetUp() override {
        Toolkit::SetUp();
        seen.clear();
    }
    void finish() {
        script::chooseMenu({L"&Exit", L"&OK"});
        wgfin();
    }
    static std::string call(const char* kind, int id, const std::string& value) {
        return std::string(kind) + " " + std::to_string(id) + (value.empty() ? "" : " " + value);
    }
};

TEST_F(Interaction, ButtonsAndMenuEntriesCallBack) {
    int main = wgini("VERT");
    int check = wgbut(main, "Check", 0);
    int push = wgpbut(main, "Push");
    int popup = wgpop(main, "Tools");
    int entry = wgapp(popup, "Sort");
    swgtyp("STRI", "POP");
    int plain = wgpop(main, "Run");
    for (int id : {check, push}) swgcbk(id, &noteButton);
    for (int id : {entry, plain}) swgcbk(id, &noteId);
    EXPECT_EQ(gwgbut(push), 0);
    script::click(L"Check");
    script::click(L"Push");
    script::click(L"Check");
    script::chooseMenu({L"Tools", L"Sort"});
    script::chooseMenu({L"Run"});
    finish();
    EXPECT_EQ(seen, (std::vector<std::string>{call("button", check, "1"), call("button", push, "1"),
                                              call("button", check, "0"), call("id", entry, ""),
                                              call("id", plain, "")}));
    EXPECT_EQ(gwgbut(check), 0);
    EXPECT_EQ(gwgbut(push), 1);
}

TEST_F(Interaction, ACommandThatCannotStartIsReportedAndStillCallsBack) {
    int main = wgini("VERT");
    int command = wgcmd(main, "Start", "kalvot-no-such-program");
    swgcbk(command, &noteId);
    script::click(L"Start");
    script::answerMessageBox();
    finish();
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0].first, L"wgcmd");
    EXPECT_EQ(boxes()[0].second, L">>>> Command kalvot-no-such-program failed!");
    EXPECT_EQ(seen, std::vector<std::string>{call("id", command, "")});
}

TEST_F(Interaction, ARadioItemCallsBackEvenWhenAlreadySelected) {
    int main = wgini("VERT");
    int first = wgbox(main, "left|middle|right", 2);
    swgcbk(first, &noteBox);
    script::pick(L"middle");
    script::pick(L"right");
    script::pick(L"right");
    script::run([&] {
        EXPECT_EQ(win::SendMessageW(window(first + 2), win::BM_GETCHECK, 0, 0), 1);
        EXPECT_EQ(win::SendMessageW(window(first + 1), win::BM_GETCHECK, 0, 0), 0);
    });
    finish();
    EXPECT_EQ(seen,
              (std::vector<std::string>{call("box", first + 1, "2"), call("box", first + 2, "3"),
                                        call("box", first + 2, "3")}));
    for (int k = 0; k < 3; ++k) EXPECT_EQ(gwgbox(first + k), 3);
}

TEST_F(Interaction, ListPicksCallBackWithTheSelection) {
    int main = wgini("VERT");
    int list = wglis(main, "red|green|blue", 0);
    int drop = wgdlis(main, "small|large", 1);
    swgcbk(list, &noteList);
    swgcbk(drop, &noteList);
    script::pick(L"blue");
    script::pick(L"large");
    finish();
    EXPECT_EQ(seen, (std::vector<std::string>{call("list", list, "3"), call("list", drop, "2")}));
    EXPECT_EQ(gwglis(list), 3);
    EXPECT_EQ(gwglis(drop), 2);
}

// A drop-down list by the keyboard: F4 drops it, and Down and Enter choose "medium", which calls
// back once with the new value; Alt+Down, Down and Escape keep it and call nothing; F4 and
// Enter at once choose nothing new.
TEST_F(Interaction, ADropDownListIsChosenByTheKeyboard) {
    int main = wgini("VERT");
    int drop = wgdlis(main, "small|medium|large", 1);
    swgcbk(drop, &noteList);
    script::run([&] { win::SetFocus(window(drop)); });
    for (int key : {win::VK_F4, win::VK_DOWN, win::VK_RETURN}) script::pressKey(key);
    script::run([] {
        win::keyInput(win::VK_MENU, true);
        win::keyInput(win::VK_DOWN, true);
        win::keyInput(win::VK_DOWN, false);
        win::keyInput(win::VK_MENU, false);
    });
    for (int key : {win::VK_DOWN, win::VK_ESCAPE, win::VK_F4, win::VK_RETURN})
        script::pressKey(key);
    finish();
    EXPECT_EQ(seen, (std::vector<std::string>{call("list", drop, "2")}));
    EXPECT_EQ(gwglis(drop), 2);
}

TEST_F(Interaction, TypingCallsBackAsTheCallOptionSays) {
    swgopt("BOTH", "CALL");
    int main = wgini("VERT");
    int field = wgtxt(main, "");
    swgcbk(field, &noteText);
    script::run([&] { win::SetFocus(window(field)); });
    script::type(L"ab\n");
    finish();
    EXPECT_EQ(seen, (std::vector<std::string>{call("text", field, "a"), call("text", field, "ab"),
                                              call("text", field, "ab")}));
}

TEST_F(Interaction, TheProgramsOwnChangesCallNothing) {
    swgopt("CHAN", "CALL");
    int main = wgini("VERT");
    int field = wgtxt(main, "start");
    int labelled = wgltxt(main, "Label", "", 50);
    int check = wgbut(main, "Check", 0);
    int box = wgbox(main, "a|b", 1);
    int list = wglis(main, "a|b", 1);
    int scale = wgscl(main, "", 0.0f, 10.0f, 0.0f, 1);
    int file = wgfil(main, "Open", "", "*.txt");
    for (int id : {field, labelled, file}) swgcbk(id, &noteText);
    swgcbk(check, &noteButton);
    swgcbk(box, &noteBox);
    swgcbk(list, &noteList);
    swgcbk(scale, &noteScale);
    script::run([&] {
        swgtxt(field, "set");
        swgint(labelled, 42);
        swgflt(field, 2.5f, 2);
        swgfil(file, "data.txt");
        swgbut(check, 1);
        swgbox(box, 2);
        swglis(list, 2);
        swgscl(scale, 5.0f);
    });
    finish();
    EXPECT_TRUE(seen.empty()) << seen.front();
    char text[257] = {};
    gwgtxt(field, text);
    EXPECT_STREQ(text, "2.50");
    EXPECT_EQ(gwgint(labelled), 42);
    gwgfil(file, text);
    EXPECT_STREQ(text, "data.txt");
    EXPECT_EQ(gwgbut(check), 1);
    EXPECT_EQ(gwgbox(box), 2);
    EXPECT_EQ(gwglis(list), 2);
    EXPECT_EQ(gwgscl(scale), 5.0f);
}

TEST_F(Interaction, ScalesFollowTheScrollBarAndCallBack) {
    int main = wgini("VERT");
    int scale = wgscl(main, "", 0.0f, 10.0f, 2.5f, 2);
    swgcbk(scale, &noteScale);
    int bar = controlIdOf(scale - 1);
    script::scroll(bar, win::SB_LINERIGHT);
    script::scroll(bar, win::SB_RIGHT);
    script::run([&] { EXPECT_EQ(textOf(window(scale + 1)), L"10.00"); });
    finish();
    EXPECT_EQ(seen, (std::vector<std::string>{call("scale", scale, std::to_string(2.6f)),
                                              call("scale", scale, std::to_string(10.0f))}));
}

// The value at a scroll position is the span times the position, divided by the range, in
// 32 bits: one step of ten from 0 is exactly 0.3f, not a float next to it.
TEST_F(Interaction, AScaleMovedByAPersonHoldsTheValueOfItsPosition) {
    struct Case {
        const char* orientation;
        float minimum, maximum, value;
        int position;
        float expected;
    };
    const Case cases[] = {
        {"HORI", 0.0f, 10.0f, 0.0f, 1, 0.1f},
        {"HORI", 0.0f, 10.0f, 0.0f, 3, 0.3f},
        {"VERT", 2.0f, 12.0f, 12.0f, 48, 7.2f},
        {"VERT", 2.0f, 12.0f, 12.0f, 53, 6.7f},
    };
    for (const Case& c : cases) {
        swgtyp(c.orientation, "SCALE");
        int main = wgini("VERT");
        int scale = wgscl(main, "", c.minimum, c.maximum, c.value, 1);
        script::scroll(controlIdOf(scale - 1), win::SB_THUMBPOSITION, c.position);
        finish();
        EXPECT_EQ(gwgscl(scale), c.expected) << c.orientation << " " << c.position;
    }
}

// The value label shows as many digits after a person's move as when it was made.
TEST_F(Interaction, AScaleLabelShowsLongValuesWhole) {
    int main = wgini("VERT");
    int scale = wgscl(main, "", 0.0f, 1e30f, 1e30f, 5);
    int bar = controlIdOf(scale - 1);
    std::wstring made;
    script::run([&] { made = textOf(window(scale + 1)); });
    script::scroll(bar, win::SB_LEFT);
    script::scroll(bar, win::SB_RIGHT);
    script::run([&] { EXPECT_EQ(textOf(window(scale + 1)), made); });
    finish();
    EXPECT_EQ(made.size(), 37u); // 31 digits, the point and 5 decimals
    EXPECT_EQ(made.substr(31), L".00000");
}

TEST_F(Interaction, GettersReturnWhatThePersonLeft) {
    int main = wgini("VERT");
    int field = wgtxt(main, "");
    int number = wgltxt(main, "Age", "", 50);
    int list = wglis(main, "one|two", 0);
    script::run([&] { win::SetFocus(window(field)); });
    script::type(L"  2.5e1xyz");
    script::run([&] { win::SetFocus(window(number)); });
    script::type(L"  42abc");
    script::pick(L"two");
    script::run([&] {
        // While the main widget is shown, texts come from the windows.
        EXPECT_EQ(gwgflt(field), 25.0f);
        EXPECT_EQ(gwgint(number), 42);
    });
    finish();
    char text[257] = {};
    gwgtxt(field, text);
    EXPECT_STREQ(text, "  2.5e1xyz");
    EXPECT_EQ(gwgint(field), 2);
    EXPECT_EQ(gwgflt(number), 42.0f);
    EXPECT_EQ(gwglis(list), 2);
    int w = 0, h = 0;
    gwgsiz(list, &w, &h);
    EXPECT_EQ(w, 120);
    EXPECT_EQ(h, 45);
}

// The keyboard alone answers a nested window of a radio box, check boxes and OK: its OK button
// has the focus from the start; Tab stops at the box once (its first item while none is
// chosen) and at each check box; the arrow keys move within the box, round it, without
// choosing; Space chooses; Enter on a choice presses OK.
TEST_F(Interaction, TheKeyboardMovesChoosesAndAnswersANestedWindow) {
    std::vector<int> focused;
    auto note = [this, &focused] { focused.push_back(state()->focusIndex + 1); };
    int first = 0, check = 0, ok = 0;
    int outer = wgini("VERT");
    wgpbut(outer, "outer");
    script::run([&] {
        int nested = wgini("VERT");
        first = wgbox(nested, "dot|comma|colon", 0);
        swgcbk(first, &noteBox);
        check = wgbut(nested, "ticked", 0);
        swgcbk(check, &noteButton);
        ok = wgok(nested);
        script::run(note);
        script::pressTab();
        script::run(note);
        script::pressKey(win::VK_UP);
        script::run(note);
        script::pressKey(win::VK_DOWN);
        script::pressKey(win::VK_DOWN);
        script::run(note);
        script::pressKey(win::VK_SPACE);
        script::pressTab();
        script::run(note);
        script::pressKey(win::VK_SPACE);
        script::pressTab(true);
        script::run(note); // the chosen item is the box's stop now
        script::pressKey(win::VK_RETURN);
        wgfin();
        EXPECT_EQ(gwgbox(first), 2);
        EXPECT_EQ(gwgbut(check), 1);
        script::chooseMenu({L"&Exit", L"&OK"});
    });
    wgfin();
    EXPECT_EQ(focused, (std::vector<int>{ok, first, first + 2, first + 1, check, first + 1}));
    EXPECT_EQ(seen,
              (std::vector<std::string>{call("box", first + 1, "2"), call("button", check, "1")}));
}

// Escape in a window without a Cancel button does nothing at all, whichever control has the
// focus: the window stays open with what was typed and chosen, no callback runs, no box
// opens, nothing sounds and the program goes on; only OK then ends its loop.
TEST_F(Interaction, EscapeLeavesAWindowWithoutCancelAsItIs) {
    int outer = wgini("VERT");
    wgpbut(outer, "outer");
    int nested = 0, field = 0, check = 0, ok = 0;
    bool open = false;
    script::run([&] {
        nested = wgini("VERT");
        field = wgtxt(nested, "18");
        swgcbk(field, &noteText);
        check = wgbut(nested, "ticked", 0);
        swgcbk(check, &noteButton);
        ok = wgok(nested);
        script::click(L"18");
        script::replaceText(L"80");
        script::pressKey(win::VK_ESCAPE); // in the field
        script::pressTab();
        script::pressKey(win::VK_SPACE);
        script::pressKey(win::VK_ESCAPE); // on the check box
        script::pressTab();
        script::pressKey(win::VK_ESCAPE); // on OK
        script::run([&] {
            open = win::IsWindowVisible(window(nested)) != 0;
            EXPECT_EQ(state()->focusIndex + 1, ok);
            EXPECT_EQ(state()->nestingDepth, 2);
        });
        script::pressKey(win::VK_RETURN);
        wgfin();
        char text[257] = {};
        gwgtxt(field, text);
        EXPECT_STREQ(text, "80");
        EXPECT_EQ(gwgbut(check), 1);
        script::chooseMenu({L"&Exit", L"&OK"});
    });
    wgfin();
    EXPECT_TRUE(open) << "Escape closed the window";
    EXPECT_EQ(seen, (std::vector<std::string>{call("button", check, "1")}));
    EXPECT_TRUE(script::events(script::EventKind::MessageBox).empty());
    EXPECT_TRUE(script::beeps().empty());
    EXPECT_TRUE(script::events(script::EventKind::Exit).empty());
}

// A window whose program named its OK button for Escape (escapePresses), because that OK only
// closes it: Escape presses it from any control, as Enter on it does, and the loop returns
// with what was typed read back. Only a push or OK button can be named. A window without such
// a button keeps Escape's own rule.
TEST_F(Interaction, EscapePressesTheButtonTheProgramNamedForIt) {
    int outer = wgini("VERT");
    wgpbut(outer, "outer");
    int nested = 0, field = 0, ok = 0, label = 0;
    bool closed = false;
    script::run([&] {
        nested = wgini("VERT");
        label = wglab(nested, "ESC ->");
        field = wgtxt(nested, "18");
        ok = wgok(nested);
        EXPECT_TRUE(escapePresses(ok));
        EXPECT_FALSE(escapePresses(field));
        EXPECT_FALSE(escapePresses(label));
        EXPECT_FALSE(escapePresses(0));
        script::click(L"18");
        script::replaceText(L"80");
        script::pressKey(win::VK_ESCAPE);
        wgfin();
        closed = !win::IsWindow(window(nested));
        char text[257] = {};
        gwgtxt(field, text);
        EXPECT_STREQ(text, "80");
        EXPECT_EQ(state()->nestingDepth, 1);
        script::pressKey(win::VK_ESCAPE); // the outer window has no button named for it
        script::run([&] { EXPECT_TRUE(win::IsWindowVisible(window(outer))); });
        script::chooseMenu({L"&Exit", L"&OK"});
    });
    wgfin();
    EXPECT_TRUE(closed) << "Escape left the window open";
    EXPECT_TRUE(script::events(script::EventKind::Exit).empty());
}

} // namespace
