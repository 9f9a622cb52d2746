// Popup menus, menu entries and the "File" menu of file widgets.
#include "toolkit_fixture.h"

#include "kalvot.h"

#include <string>
#include <vector>

using namespace kalvot;
namespace script = win::script;

namespace {

using Menus = Toolkit;

// Reads by position because a popup has no command id to look it up by. The buffer starts zeroed,
// so an item without text gives an empty string, and a text over 63 characters is cut to fit.
std::wstring itemText(win::HMENU menu, int position) {
    wchar_t text[64] = {};
    win::GetMenuStringW(menu, static_cast<win::UINT>(position), text, 64, win::MF_BYPOSITION);
    return text;
}

std::vector<std::wstring> items(win::HMENU menu) {
    std::vector<std::wstring> all;
    for (int k = 0; k < win::GetMenuItemCount(menu); ++k) all.push_back(itemText(menu, k));
    return all;
}

TEST_F(Menus, PopupsAndFileMenusStandBeforeHelp) {
    int main = wgini("VERT");
    int tools = wgpop(main, "&Tools");
    int first = wgfil(main, "Open &data", "", "*.csv");
    int second = wgfil(main, "Open &log", "", "*.log");
    win::HMENU bar = state()->menuBar;
    // Both wgfil calls share one "File" popup, so the bar has four items, not five. New items go
    // in before &Help, which puts File at position 2.
    EXPECT_EQ(items(bar), (std::vector<std::wstring>{L"&Exit", L"&Tools", L"File", L"&Help"}));
    win::HMENU files = win::GetSubMenu(bar, 2);
    EXPECT_EQ(items(files), (std::vector<std::wstring>{L"Open &data", L"Open &log"}));
    // wgfil returns an id whose menu entry sits one record earlier, so the zero-based index is the
    // id minus 2; for a popup, as with tools below, it is the id minus 1.
    EXPECT_EQ(state()->windows[first - 2], reinterpret_cast<win::HWND>(files));
    EXPECT_EQ(win::GetMenuItemID(files, 1), static_cast<win::UINT>(controlIdOf(second - 2)));
    EXPECT_EQ(state()->windows[tools - 1], reinterpret_cast<win::HWND>(win::GetSubMenu(bar, 1)));
}

TEST_F(Menus, WithoutHelpTheyAreAppended) {
    swgpop("NOHE");
    int main = wgini("VERT");
    wgpop(main, "Tools");
    wgfil(main, "Open", "", "*.*");
    EXPECT_EQ(items(state()->menuBar), (std::vector<std::wstring>{L"&Exit", L"Tools", L"File"}));
}

TEST_F(Menus, PopupsCascadeAndHoldEntries) {
    int main = wgini("VERT");
    int tools = wgpop(main, "Tools");
    int sub = wgpop(tools, "More");
    int entry = wgapp(sub, "Deep");
    int separator = wgsep(tools);
    int next = wgapp(tools, "Last");
    auto toolsMenu = reinterpret_cast<win::HMENU>(state()->windows[tools - 1]);
    auto subMenu = reinterpret_cast<win::HMENU>(state()->windows[sub - 1]);
    EXPECT_EQ(win::GetSubMenu(toolsMenu, 0), subMenu);
    EXPECT_EQ(items(subMenu), std::vector<std::wstring>{L"Deep"});
    // Position 0 is More, 1 the separator and 2 Last: a separator counts as an item when entries
    // are looked up by position.
    EXPECT_EQ(win::GetMenuItemCount(toolsMenu), 3);
    EXPECT_EQ(win::GetMenuItemID(toolsMenu, 2), static_cast<win::UINT>(controlIdOf(next - 1)));
    // An entry has no window of its own; its slot holds the handle of the menu that contains it.
    EXPECT_EQ(state()->windows[entry - 1], reinterpret_cast<win::HWND>(subMenu));
    EXPECT_EQ(record(separator).type, TypeMenuSeparator);
    std::vector<int> chosen;
    clickHandler = [&](int id) { chosen.push_back(id); };
    onClick(entry);
    onClick(next);
    // The choices are set up before wgfin, which handles them while it waits; &Exit, &OK comes
    // last because it ends that wait.
    script::chooseMenu({L"Tools", L"More", L"Deep"});
    script::chooseMenu({L"Tools", L"Last"});
    script::chooseMenu({L"&Exit", L"&OK"});
    wgfin();
    EXPECT_EQ(chosen, (std::vector<int>{entry, next}));
}

TEST_F(Menus, PictureMenusShowTheirBitmaps) {
    const unsigned char pixels[12] = {255, 0, 0, 0, 255, 0, 0, 0, 255, 9, 9, 9};
    int main = wgini("VERT");
    int popup = wgpopb(main, pixels, 2, 2);
    int entry = wgappb(popup, pixels, 2, 2);
    ASSERT_GT(entry, 0);
    for (int id : {popup, entry}) {
        EXPECT_TRUE(record(id).ownsBitmap);
        EXPECT_TRUE(alive(reinterpret_cast<win::HGDIOBJ>(record(id).secondValue)));
    }
    win::HMENU bar = state()->menuBar;
    EXPECT_TRUE(win::GetMenuState(bar, 1, win::MF_BYPOSITION) & win::MF_BITMAP);
    auto popupMenu = reinterpret_cast<win::HMENU>(state()->windows[popup - 1]);
    EXPECT_TRUE(win::GetMenuState(popupMenu, 0, win::MF_BYPOSITION) & win::MF_BITMAP);
    // The handle is copied while the record exists; after wgfin it is used to see that the bitmap
    // was released.
    auto bitmap = reinterpret_cast<win::HGDIOBJ>(record(entry).secondValue);
    script::chooseMenu({L"&Exit", L"&OK"});
    wgfin();
    EXPECT_FALSE(alive(bitmap));
}

TEST_F(Menus, TheStateIsCheckedFirst) {
    // wgini has not run, so both calls stop at the state check: the null pixels of wgappb bring
    // this box, not one about the parameter.
    expectBox(L"wgpop", L">>>> Routine must be used between wgini and wgfin!",
              [] { EXPECT_EQ(wgpop(1, "x"), -1); });
    expectBox(L"wgappb", L">>>> Routine must be used between wgini and wgfin!",
              [] { EXPECT_EQ(wgappb(1, nullptr, 1, 1), -1); });
}

} // namespace
