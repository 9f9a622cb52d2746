// The widget routines that take an array, and the by-reference entries, answer a null array
// (or address) that they would use with the box "Not allowed parameter" and change nothing.
#include "toolkit_fixture.h"

#include "kalvot.h"

#include <functional>

namespace {

using WidgetNullArrays = Toolkit;

// A real callback, so that in the SWGCBK case the null id address is the one thing refused.
void byReference(int*) {}

TEST_F(WidgetNullArrays, ShowABoxAndChangeNothing) {
    int main = wgini("VERT");
    const int text = wgtxt(main, "abc");
    const int file = wgfil(main, "File", "a.txt", "*.txt");
    const int table = wgtbl(main, 2, 2);
    swgtbs(table, "7", 1, 1, "VALU");
    // Taken after the widgets are made, so a higher count at the end would come from a refused
    // call.
    const int records = state()->recordCount;
    // Start values that a refused call must leave alone: id would change if a routine wrote its
    // result, such as -1, before it checked its addresses.
    int id = 99, value = 0;
    float number = 0.5f;
    struct Case {
        const wchar_t* caption;
        std::function<void()> run;
    };
    // The upper-case routines take addresses and, at the end, the lengths of their strings: 4 for
    // "VERT", 6 and 6 for "ACTIVE" and "STATUS". The box still carries the lower-case name, so
    // gwgtxt appears twice, once for each way of calling.
    const Case cases[] = {
        {L"swgray", [] { swgray(nullptr, 2, "TABL"); }},
        {L"swgtbl", [&] { swgtbl(table, nullptr, 2, 0, 1, "ROW"); }},
        {L"gwgtbl", [&] { gwgtbl(table, nullptr, 2, 1, "ROW"); }},
        {L"gwgtbs", [&] { gwgtbs(table, 1, 1, nullptr); }},
        {L"gwgtxt", [&] { gwgtxt(text, nullptr); }},
        {L"gwgfil", [&] { gwgfil(file, nullptr); }},
        {L"itmcat", [] { itmcat(nullptr, "x", 10); }},
        {L"wgini", [] { WGINI("VERT", nullptr, 4); }},
        {L"wgbas", [&] { WGBAS(nullptr, "VERT", &id, 4); }},
        {L"wglab", [&] { WGLAB(&main, "x", nullptr, 1); }},
        {L"wgpbut", [&] { WGPBUT(nullptr, "x", &id, 1); }},
        {L"wgquit", [&] { WGQUIT(&main, nullptr); }},
        {L"wgok", [&] { WGOK(nullptr, &id); }},
        {L"wgtxt", [&] { WGTXT(nullptr, "x", &id, 1); }},
        {L"wgbox", [&] { WGBOX(&main, "a|b", nullptr, &id, 3); }},
        {L"wgbut", [&] { WGBUT(&main, "x", nullptr, &id, 1); }},
        {L"swgcbk", [] { SWGCBK(nullptr, byReference); }},
        {L"swgatt", [] { SWGATT(nullptr, "ACTIVE", "STATUS", 6, 6); }},
        {L"swgtxt", [] { SWGTXT(nullptr, "x", 1); }},
        {L"gwgtxt",
         [] {
             char field[8];
             GWGTXT(nullptr, field, 8);
         }},
        {L"gwgbox", [&] { GWGBOX(&text, nullptr); }},
        {L"gwgbut", [&] { GWGBUT(nullptr, &value); }},
        {L"swgclr", [&] { SWGCLR(&number, nullptr, &number, "BACK", 4); }},
        {L"swgwin", [&] { SWGWIN(&value, &value, nullptr, &value); }},
        {L"swgfnt", [] { SWGFNT("Arial", nullptr, 5); }},
        {L"swgspc", [&] { SWGSPC(&number, nullptr); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.caption)));
        expectBox(c.caption, L">>>> Not allowed parameter!", c.run);
    }
    EXPECT_EQ(id, 99);
    EXPECT_EQ(value, 0);
    EXPECT_EQ(state()->recordCount, records);
    // Stays 0 because swgray refused the null array before it stored the count of 2.
    EXPECT_EQ(state()->columnSizeCount, 0);
    char cell[81] = {};
    // The refused swgtbl was aimed at row 1, so the 7 set there beforehand shows that this cell
    // was not overwritten.
    gwgtbs(table, 1, 1, cell);
    EXPECT_STREQ(cell, "7");
}

} // namespace
