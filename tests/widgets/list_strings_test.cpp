// List strings: n separators make n + 1 items, an empty text is one item.
#include "toolkit_fixture.h"

#include "kalvot.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

using ListStrings = Toolkit;

struct ListCase {
    const char* separator; // swgmix "SEP", or null for the default '|'
    const char* list;
    // The expected items in order; their number is also the count that itmcnt must give.
    std::vector<const char*> items;
};

// A separator at the end adds an empty item, so "a|b|" has three, and "|" alone has two empty
// ones. Blanks around an item are kept. With ';' chosen, '|' is an ordinary character.
const ListCase lists[] = {
    {nullptr, "", {""}},
    {nullptr, "one", {"one"}},
    {nullptr, "a|b|c", {"a", "b", "c"}},
    {nullptr, "a|b|", {"a", "b", ""}},
    {nullptr, "|", {"", ""}},
    {nullptr, " lead|trail ", {" lead", "trail "}},
    {";", "a;b|c", {"a", "b|c"}},
};

TEST_F(ListStrings, CountAndPickItems) {
    for (const ListCase& c : lists) {
        if (c.separator != nullptr) swgmix(c.separator, "SEP");
        EXPECT_EQ(itmcnt(c.list), static_cast<int>(c.items.size())) << c.list;
        for (size_t k = 0; k < c.items.size(); ++k) {
            // Items are numbered from 1. The string returned belongs to the caller, who must
            // release it with free.
            char* item = itmstr(c.list, static_cast<int>(k + 1));
            ASSERT_NE(item, nullptr) << c.list;
            EXPECT_STREQ(item, c.items[k]) << c.list << " " << k + 1;
            std::free(item);
        }
        // The separator outlasts the round, so it is set back for the rows that rely on the
        // default.
        swgmix("|", "SEP");
    }
}

TEST_F(ListStrings, ItemsOutsideTheListAreRefused) {
    // The list has the items 1 to 3, so 0 and 4 lie just outside it on either side.
    for (int n : {0, 4, -1})
        expectBox(L"itmstr", L">>>> Not allowed index!",
                  [&] { EXPECT_EQ(itmstr("a|b|c", n), nullptr); });
}

// A null list is refused by every item routine alike, with the box of a null array: itmstr
// gives no item and itmcnt no count.
TEST_F(ListStrings, ANullListIsRefused) {
    expectBox(L"itmcnt", L">>>> Not allowed parameter!", [] { EXPECT_EQ(itmcnt(nullptr), -1); });
    for (int n : {1, 2})
        expectBox(L"itmstr", L">>>> Not allowed parameter!",
                  [&] { EXPECT_EQ(itmstr(nullptr, n), nullptr); });
    expectBox(L"itmcat", L">>>> Not allowed parameter!", [] { itmcat(nullptr, "x", 8); });
}

struct CatCase {
    const char* list;
    const char* item;
    const char* joined;
};

// Blanks at the end of the list and of the item are dropped, those at the item's start are kept. A
// list that is empty or all blanks gets no separator, but an empty item added to "a|b" does,
// giving "a|b|".
const CatCase cats[] = {
    {"", "item  ", "item"}, {"one", "two", "one|two"}, {"one   ", "  two ", "one|  two"},
    {"   ", "", ""},        {"a|b", "", "a|b|"},
};

TEST_F(ListStrings, AppendItems) {
    for (const CatCase& c : cats) {
        char buffer[32];
        std::strcpy(buffer, c.list);
        itmcat(buffer, c.item, sizeof buffer);
        EXPECT_STREQ(buffer, c.joined) << c.list << " + " << c.item;
    }
    // Joining uses the separator that swgmix chose, just as splitting does.
    swgmix("/", "SEP");
    char buffer[16] = "x";
    itmcat(buffer, "y", sizeof buffer);
    EXPECT_STREQ(buffer, "x/y");
}

TEST_F(ListStrings, AnItemThatDoesNotFitIsRefused) {
    // "abc|defg" needs 9 bytes with its terminating zero and the buffer has 8, so nothing is
    // written. "abc|def" needs exactly 8, and it can be added to the same buffer because the
    // refusal left it unchanged.
    char buffer[8] = "abc";
    expectBox(L"itmcat", L">>>> Not enough space in string!",
              [&] { itmcat(buffer, "defg", sizeof buffer); });
    EXPECT_STREQ(buffer, "abc");
    itmcat(buffer, "def", sizeof buffer); // exactly fills the buffer
    EXPECT_STREQ(buffer, "abc|def");
}

} // namespace
