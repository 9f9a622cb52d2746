// The per-widget setters: callbacks, values, texts, colours and attributes.
#include "toolkit_fixture.h"
#include "widget_probes.h"

#include "kalvot.h"
#include "widgets/progress_bar.h"

#include <string>
#include <vector>

using namespace kalvot;
namespace script = win::script;

namespace {

using Setters = Toolkit;

// Filled by note and noteData in the order the callbacks run. It outlives a single test, so a test
// that reads it clears it first.
std::vector<int> called;
void note(int id) {
    called.push_back(id);
}
// Packs the widget and its data into one number: ID 5 with data 7 gives 5007. The data must point
// to an int that is still alive when the callback runs.
void noteData(int id, void* data) {
    called.push_back(id * 1000 + *static_cast<int*>(data));
}

TEST_F(Setters, CallbacksGoToEveryItemOfARadioBoxAndNotToParentsOrLabels) {
    int main = wgini("VERT");
    int row = wgbas(main, "HORI");
    int label = wglab(main, "label");
    swgjus("LEFT", "BUTT");
    int push = wgpbut(main, "left");
    // The ID returned is that of the first item; b and c take the next two, so first + 2 is c.
    int first = wgbox(main, "a|b|c", 1);
    int after = wgbut(main, "after", 0);
    expectBox(L"swgcbk", L">>>> Callbacks cannot be defined for parent widgets!",
              [&] { swgcbk(row, &note); });
    expectBox(L"swgcb", L">>>> Callbacks cannot be defined for label widgets!",
              [&] { swgcb(label, &noteData, nullptr); });
    expectBox(L"swgcb2", L">>>> Widget is not a TABLE widget!", [&] { swgcb2(push, nullptr); });
    expectBox(L"swgcb3", L">>>> Widget is not a DRAW widget!", [&] { swgcb3(push, nullptr); });
    // The ID after the last widget made, which no record has yet.
    expectBox(L"swgcbk", L">>>> Not allowed widget ID!", [&] { swgcbk(after + 1, &note); });
    swgcbk(first, &note);
    static int data = 7;
    swgcb(push, &noteData, &data);
    swgcbk(push, &note);
    // Setting the callback on one item gives it to all three, while the button made right after
    // the box stays without.
    for (int k = 0; k < 3; ++k) EXPECT_TRUE(record(first + k).callback) << k;
    EXPECT_FALSE(record(after).callback);
    EXPECT_EQ(record(push).alignmentOrFixed, 0);
    called.clear();
    // These actions are only queued here; wgfin plays them. The menu choice comes last because it
    // ends the loop.
    script::click(L"left");
    script::pick(L"c");
    script::chooseMenu({L"&Exit", L"&OK"});
    wgfin();
    // The push button has both kinds of callback, and the plain one runs first although it was set
    // second. The radio box reports the item picked, first + 2, not the item that swgcbk was
    // given.
    EXPECT_EQ(called, (std::vector<int>{push, push * 1000 + 7, first + 2}));
}

TEST_F(Setters, ButtonsListsAndBoxes) {
    int main = wgini("VERT");
    int check = wgbut(main, "check", 1);
    int list = wglis(main, "a|b|c", 2);
    int first = wgbox(main, "a|b", 1);
    // A 2 counts as off for a check box, in the control as in the value read back.
    swgbut(check, 2);
    EXPECT_EQ(win::SendMessageW(window(check), win::BM_GETCHECK, 0, 0), 0);
    EXPECT_EQ(gwgbut(check), 0);
    swglis(list, 0);
    // List items count from 1 in the toolkit and from 0 in the control, so 0 means no selection,
    // which the control reports as LB_ERR. With three items, 4 is the first value refused.
    EXPECT_EQ(win::SendMessageW(window(list), win::LB_GETCURSEL, 0, 0), win::LB_ERR);
    EXPECT_EQ(gwglis(list), 0);
    expectBox(L"swglis", L">>>> Not allowed value!", [&] { swglis(list, 4); });
    // Zero clears the whole box, so no item stays checked.
    swgbox(first, 0);
    for (int k = 0; k < 2; ++k) {
        EXPECT_EQ(win::SendMessageW(window(first + k), win::BM_GETCHECK, 0, 0), 0);
        EXPECT_EQ(gwgbox(first + k), 0);
    }
    expectBox(L"swgbox", L">>>> Not allowed ID!", [&] { swgbox(list, 1); });
}

TEST_F(Setters, APushButtonIsPressedLaterInTheLoop) {
    int main = wgini("VERT");
    int push = wgpbut(main, "push");
    swgcbk(push, &note);
    called.clear();
    // Setting a push button only asks for a press. The callback and the value wait until wgfin
    // runs the loop, which then makes exactly one call and leaves the value at 1.
    swgbut(push, 1);
    EXPECT_TRUE(called.empty());
    EXPECT_EQ(gwgbut(push), 0);
    script::chooseMenu({L"&Exit", L"&OK"});
    wgfin();
    EXPECT_EQ(called, std::vector<int>{push});
    EXPECT_EQ(gwgbut(push), 1);
}

TEST_F(Setters, InactiveWidgetsAreLeftAlone) {
    int main = wgini("VERT");
    int field = wgtxt(main, "kept");
    int check = wgbut(main, "check", 0);
    swgatt(field, "INAC", "STAT");
    // Keywords are also taken in lower case and written out in full.
    swgatt(check, "inactive", "status");
    // An inactive widget keeps its text, its check and its lack of focus. It is disabled but still
    // visible, unlike one set to INVI.
    swgtxt(field, "changed");
    swgbut(check, 1);
    swgfoc(field);
    EXPECT_EQ(textOf(window(field)), L"kept");
    EXPECT_EQ(gwgbut(check), 0);
    EXPECT_FALSE(win::IsWindowEnabled(window(field)));
    EXPECT_TRUE(styleOf(window(field)) & win::WS_VISIBLE);
    EXPECT_NE(win::GetFocus(), window(field));
    swgatt(field, "ACTI", "STAT");
    swgfoc(field);
    EXPECT_EQ(win::GetFocus(), window(field));
    // focusIndex counts records from 0, so it is one less than the widget's ID.
    EXPECT_EQ(state()->focusIndex, field - 1);
}

struct ScaleCase {
    const char* orientation;
    float value;
    int position;
    const wchar_t* shown;
};

// The position is the value's share of the range in hundredths: 2.5 of 0 to 10 is 25. A vertical
// bar has its position 0 at the top and its largest value there too, so the same value gives 100 -
// 25 = 75.
const ScaleCase scaleCases[] = {
    {"HORI", 2.5f, 25, L"2.50"},
    {"VERT", 2.5f, 75, L"2.50"},
    {"HORI", 10.0f, 100, L"10.00"},
};

TEST_F(Setters, ScalesMoveToTheirValue) {
    int main = wgini("VERT");
    for (const ScaleCase& c : scaleCases) {
        swgtyp(c.orientation, "SCAL");
        int scale = wgscl(main, "", 0.0f, 10.0f, 0.0f, 2);
        swgscl(scale, c.value);
        EXPECT_EQ(win::GetScrollPos(window(scale), win::SB_CTL), c.position) << c.orientation;
        // The window that shows the number belongs to the record after the bar's.
        EXPECT_EQ(textOf(window(scale + 1)), c.shown);
        EXPECT_EQ(gwgscl(scale), c.value);
        // With two decimals 10.001 would be shown as 10.00, so the value itself must be compared
        // with the range, not its text. A refusal leaves bar and text as they were.
        expectBox(L"swgscl", L">>>> Value is out of range!", [&] { swgscl(scale, 10.001f); });
        EXPECT_EQ(win::GetScrollPos(window(scale), win::SB_CTL), c.position);
        EXPECT_EQ(textOf(window(scale + 1)), c.shown);
    }
}

TEST_F(Setters, NumbersAndTextsGoThroughTheVerifyMask) {
    int main = wgini("VERT");
    // A field keeps the mask that was set when it was made: letters stays with ALPH although NONE
    // is set before the next field.
    swgopt("ALPH", "VERI");
    int letters = wgtxt(main, "abc");
    swgopt("NONE", "VERI");
    int field = wgtxt(main, "");
    expectBox(L"swgint", L">>>> String does not match verify mask!", [&] { swgint(letters, 5); });
    EXPECT_EQ(textOf(window(letters)), L"abc");
    expectBox(L"swgflt", L">>>> Bad number of digits!", [&] { swgflt(field, 1.5f, -3); });
    // Digits of -1 round to a whole number without a point, 12.75 to 13, and -2 writes as many
    // decimals as the value needs. Anything lower, such as -3, is refused.
    swgflt(field, 12.75f, -1);
    EXPECT_EQ(textOf(window(field)), L"13");
    swgflt(field, 0.125f, -2);
    EXPECT_EQ(textOf(window(field)), L"0.125");
    swgint(field, -42);
    EXPECT_EQ(textOf(window(field)), L"-42");
    EXPECT_STREQ(buffer(field), L"-42");
}

TEST_F(Setters, AFullScrolledTextDropsItsOldestLine) {
    int main = wgini("VERT");
    int log = wgstxt(main, 2, 3);
    // The log holds three lines at most, so the fourth pushes out "one". "two" moves to index 0,
    // and the newest line, at index 2, is the selected one.
    for (const char* line : {"one", "two", "three", "four"}) swgtxt(log, line);
    win::HWND w = window(log);
    ASSERT_EQ(win::SendMessageW(w, win::LB_GETCOUNT, 0, 0), 3);
    wchar_t first[16] = {};
    win::SendMessageW(w, win::LB_GETTEXT, 0, reinterpret_cast<win::LPARAM>(first));
    EXPECT_STREQ(first, L"two");
    EXPECT_EQ(win::SendMessageW(w, win::LB_GETCURSEL, 0, 0), 2);
    // The record's value counts the lines held, so it has to follow both the dropped line and the
    // reset.
    EXPECT_EQ(record(log).value, 3);
    swgatt(log, "RESE", "WGST");
    EXPECT_EQ(win::SendMessageW(w, win::LB_GETCOUNT, 0, 0), 0);
    EXPECT_EQ(record(log).value, 0);
}

TEST_F(Setters, TextsOfLabelsAndButtonsButNotOfImages) {
    int main = wgini("VERT");
    const unsigned char pixel[3] = {0, 0, 0};
    int label = wglab(main, "old");
    int image = wgimg(main, "tip", pixel, 1, 1);
    int imageButton = wgpimg(main, "tip", pixel, 1, 1);
    int ok = wgok(main);
    swgtxt(label, "new");
    // Both image kinds ignore a new text and keep their tip, whereas a list refuses it with a
    // message.
    swgtxt(image, "new");
    swgtxt(imageButton, "new");
    swgtxt(ok, "Done");
    EXPECT_EQ(textOf(window(label)), L"new");
    EXPECT_EQ(textOf(window(image)), L"tip");
    EXPECT_EQ(textOf(window(imageButton)), L"tip");
    EXPECT_EQ(textOf(window(ok)), L"Done");
    expectBox(L"swgtxt", L">>>> Not allowed ID!", [&] { swgtxt(wglis(main, "a", 0), "x"); });
}

TEST_F(Setters, ColoursGiveTheWidgetItsOwnBrush) {
    swgclr(0.5f, 0.5f, 0.5f, "BACK");
    int main = wgini("VERT");
    // The reset comes before the label is made, so the label's colour flags checked below come
    // from swgbgd and swgfgd alone.
    swgclr(0.0f, 0.0f, 0.0f, "RESE");
    int label = wglab(main, "coloured");
    swgbgd(label, 1.0f, 0.0f, 0.0f);
    win::HBRUSH first = state()->brushes[label - 1];
    swgbgd(label, 0.0f, 0.0f, 1.0f);
    // A second colour replaces the brush, and the old one must be deleted or each change would
    // leak a handle.
    EXPECT_FALSE(alive(first));
    // Windows colours keep blue in the high byte and red in the low one, so pure blue is 0xFF0000.
    EXPECT_EQ(state()->backColours[label - 1], 0xFF0000u);
    swgfgd(label, 0.0f, 1.0f, 0.0f);
    EXPECT_EQ(state()->foreColours[label - 1], 0x00FF00u);
    EXPECT_EQ(record(label).colourFlags, OwnBackColour | OwnForeColour);
    expectBox(L"swgfgd", L">>>> Not allowed parameter!", [&] { swgfgd(label, 1.1f, 0.0f, 0.0f); });
    // The main widget's class paints with its brush, which follows a new colour.
    swgbgd(main, 0.2f, 0.2f, 0.2f);
    EXPECT_EQ(win::GetClassLongPtrW(window(main), win::GCLP_HBRBACKGROUND),
              reinterpret_cast<win::LONG_PTR>(state()->brushes[main - 1]));
}

TEST_F(Setters, StatusReachesEveryPartOfAWidget) {
    int main = wgini("VERT");
    int scale = wgscl(main, "Title", 0.0f, 1.0f, 0.0f, 1);
    int labelled = wgltxt(main, "Name", "", 50);
    int first = wgbox(main, "a|b", 1);
    int popup = wgpop(main, "Tools");
    int entry = wgapp(popup, "Sort");
    int file = wgfil(main, "Open", "", "*.*");
    swgatt(scale, "INVI", "STAT");
    // A scale takes three records: the title before its ID, the bar, and the number after it. The
    // status given for the bar must reach all three.
    for (int id : {scale - 1, scale, scale + 1})
        EXPECT_FALSE(styleOf(window(id)) & win::WS_VISIBLE) << id;
    swgatt(labelled, "INAC", "STAT");
    EXPECT_FALSE(win::IsWindowEnabled(window(labelled - 1)));
    swgatt(first, "INVI", "STAT");
    EXPECT_FALSE(styleOf(window(first + 1)) & win::WS_VISIBLE);
    EXPECT_EQ(gwgatt(first + 1, "STAT"), 2);
    swgatt(entry, "INVI", "STAT");
    // For a menu entry the windows array holds the menu's handle, not a window. An entry cannot be
    // hidden, so INVI greys it.
    auto menu = reinterpret_cast<win::HMENU>(state()->windows[entry - 1]);
    EXPECT_TRUE(win::GetMenuState(menu, controlIdOf(entry - 1), win::MF_BYCOMMAND) &
                win::MF_GRAYED);
    swgatt(file, "INAC", "STAT");
    // The file widget's menu entry is the record just before the one whose ID wgfil returns, hence
    // index file - 2. The entry and the field have to change together.
    auto files = reinterpret_cast<win::HMENU>(state()->windows[file - 2]);
    EXPECT_TRUE(win::GetMenuState(files, controlIdOf(file - 2), win::MF_BYCOMMAND) &
                win::MF_GRAYED);
    swgatt(file, "ACTI", "STAT");
    EXPECT_FALSE(win::GetMenuState(files, controlIdOf(file - 2), win::MF_BYCOMMAND) &
                 win::MF_GRAYED);
    EXPECT_TRUE(win::IsWindowEnabled(window(file)));
}

TEST_F(Setters, NewItemsKeepAValidSelection) {
    int main = wgini("VERT");
    int list = wglis(main, "1|2|3|4|5", 5);
    int drop = wgdlis(main, "a|b|c", 2);
    swgatt(list, "x|y", "LIST");
    // Item 5 is gone from the new list of two, so the selection falls back to the first. In the
    // drop list item 2 still exists and stays selected.
    EXPECT_EQ(gwglis(list), 1);
    EXPECT_EQ(win::SendMessageW(window(list), win::LB_GETCOUNT, 0, 0), 2);
    EXPECT_EQ(win::SendMessageW(window(list), win::LB_GETCURSEL, 0, 0), 0);
    swgatt(drop, "p|q|r|s", "LIST");
    EXPECT_EQ(gwglis(drop), 2);
    EXPECT_EQ(win::SendMessageW(window(drop), win::CB_GETCOUNT, 0, 0), 4);
    EXPECT_EQ(win::SendMessageW(window(drop), win::CB_GETCURSEL, 0, 0), 1);
}

TEST_F(Setters, TheCloseBoxAndUnknownAttributes) {
    int main = wgini("VERT");
    int label = wglab(main, "l");
    swgatt(main, "INAC", "CLOS");
    // With FALSE the call returns the window's own menu in use, so the same handle also shows the
    // later change.
    win::HMENU system = win::GetSystemMenu(window(main), win::FALSE);
    EXPECT_TRUE(win::GetMenuState(system, win::SC_CLOSE, win::MF_BYCOMMAND) & win::MF_GRAYED);
    swgatt(main, "ACTI", "CLOSE");
    EXPECT_FALSE(win::GetMenuState(system, win::SC_CLOSE, win::MF_BYCOMMAND) & win::MF_GRAYED);
    // Keywords may be longer than four letters but not shorter.
    expectBox(L"swgatt", L">>>> Not allowed parameter STA!", [&] { swgatt(label, "INVI", "STA"); });
    expectBox(L"swgatt", L">>>> Not allowed parameter SHOW!",
              [&] { swgatt(label, "SHOW", "STAT"); });
}

TEST_F(Setters, AProgressBarMovesOnlyForANewValue) {
    int main = wgini("VERT");
    int bar = wgpbar(main, 0.0f, 10.0f, 1.0f);
    reawgt();
    swgval(bar, 4.0f);
    // The record's value holds the address of the bar's values, so this reference sees later
    // changes and shows that the refused 11 left 4 in place.
    const auto& v = *reinterpret_cast<const ProgressBarValues*>(record(bar).value);
    EXPECT_EQ(v.value, 4.0f);
    expectBox(L"swgval", L">>>> Value is out of range!", [&] { swgval(bar, 11.0f); });
    EXPECT_EQ(v.value, 4.0f);
}

TEST_F(Setters, SettersNeedARunningToolkit) {
    // No main widget is open here, and the message tells of that rather than of the ID.
    expectBox(L"swgtxt", L">>>> Routine must be used between wgini and wgfin!",
              [] { swgtxt(1, "x"); });
}

} // namespace
