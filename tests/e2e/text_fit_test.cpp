// Every text of the calculator's windows lies inside its control, as the control shows it,
// at least 2 pixels off the control's left and right edges: measured in the font the control
// draws it with, placed by the control's alignment and margins, and inside the part of the
// control that its window shows; the fields and the controls with a text lie inside their
// window, at least 2 pixels off its client area's edges. Each window is also written to the
// build folder (text_fit_*.png) for people to look at.
#include "batch_fixture.h"

#include "platform/control_drawing.h"
#include "platform/controls.h"
#include "platform/gdi.h"

#include <filesystem>
#include <sstream>

namespace e2e {
namespace {

class TextFit : public Batch {
public:
    // Checks the controls of the innermost open window of the calculator.
    static void measure(const std::string& name) {
        WidgetState* s = state();
        ASSERT_NE(s, nullptr);
        const int main = s->mainIndex[s->nestingDepth - 1];
        int checked = 0;
        for (int i = main + 1; i < s->recordCount; ++i) {
            win::HWND w = s->windows[i];
            if (w == nullptr || !win::IsWindow(w) || !win::IsWindowVisible(w)) continue;
            checked += measureControl(name, s, i, w);
        }
        EXPECT_GT(checked, 0) << name << ": no text measured";
        std::filesystem::create_directories(KALVOT_SNAPSHOTS);
        EXPECT_TRUE(script::writeSnapshot(topLevel(main + 1), std::string(KALVOT_SNAPSHOTS) +
                                                                  "/text_fit_" + name + ".png"));
    }

private:
    // Between a text and its control's edges, and between a control and its window's.
    static constexpr int margin = 2;

    static std::wstring className(win::HWND w) {
        wchar_t name[32] = {};
        win::GetClassNameW(w, name, 32);
        return name;
    }

    // 1 when the control shows a text, which is then checked.
    static int measureControl(const std::string& window, WidgetState* s, int i, win::HWND w) {
        std::wstring text = textOf(w);
        while (!text.empty() && text.back() == L' ') text.pop_back();
        const std::wstring cls = className(w);
        win::RECT control = placeOf(w), client{};
        win::GetClientRect(win::GetParent(w), &client);
        // A field, and a control with a text, lie wholly inside the window, off its edges.
        if (cls == L"edit" || !text.empty()) {
            EXPECT_TRUE(control.left >= margin && control.top >= margin &&
                        control.right <= client.right - margin &&
                        control.bottom <= client.bottom - margin)
                << window << ": the " << std::string(cls.begin(), cls.end()) << " \""
                << std::string(text.begin(), text.end()) << "\" lies at " << control.left << ", "
                << control.top << " to " << control.right << ", " << control.bottom
                << " in a client area of " << client.right << " x " << client.bottom;
        }
        if (text.empty() || cls == L"edit") return 0;
        const int width = control.right - control.left;
        // The part of the control inside its window's client area.
        const int shown = std::min<int>(width, client.right - control.left);

        const auto style = static_cast<win::DWORD>(win::GetWindowLongPtrW(w, win::GWL_STYLE));
        // The text as shown: "&&" is one '&', a mnemonic's '&' takes no room.
        const bool asWritten = cls == L"static" && (style & win::SS_NOPREFIX);
        win::HDC dc = win::GetDC(w);
        auto font = reinterpret_cast<win::HGDIOBJ>(win::SendMessageW(w, win::WM_GETFONT, 0, 0));
        win::HGDIOBJ old = win::SelectObject(dc, font);
        win::RECT shownText{0, 0, 0, 0};
        win::DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &shownText,
                       win::DT_CALCRECT | win::DT_SINGLELINE | (asWritten ? win::DT_NOPREFIX : 0));
        const win::SIZE extent{shownText.right, shownText.bottom};
        win::SelectObject(dc, old);
        win::ReleaseDC(w, dc);

        int left = 0, right = 0; // where the text lies, from the control's left edge
        int first = 0, last = shown;
        int alignment = 0; // 0 left, 1 centred, 2 right
        if (cls == L"static") {
            alignment = (style & 3) == win::SS_CENTER ? 1 : (style & 3) == win::SS_RIGHT ? 2 : 0;
            // The label's margins place its text.
            const int inside = (style & win::SS_EDITCONTROL) ? win::detail::kEditMargin : 0;
            first = margin;
            last = shown - margin;
            if (alignment == 0) left = inside;
            if (alignment == 1) left = (width - extent.cx) / 2;
            if (alignment == 2) left = width - inside - extent.cx;
        } else if ((style & win::BS_TYPEMASK) == win::BS_OWNERDRAW) {
            alignment = s->records[i].alignmentOrFixed;
            first = 3; // inside the two-pixel frame the toolkit draws
            last = shown - 3;
        } else {
            // A check box or radio button: the text follows the mark.
            first = win::detail::kCheckBoxSize + 5;
            last = shown - margin;
        }
        if (cls != L"static") {
            if (alignment == 1) left = (width - extent.cx) / 2;
            if (alignment == 2) left = width - extent.cx;
            if ((style & win::BS_TYPEMASK) != win::BS_OWNERDRAW) left = first;
        }
        right = left + extent.cx;
        EXPECT_TRUE(left >= first && right <= last)
            << window << ": \"" << std::string(text.begin(), text.end()) << "\" lies at " << left
            << " to " << right << " of a control " << width << " wide showing " << shown
            << " (room " << first << " to " << last << ")";
        return 1;
    }
};

TEST_F(TextFit, MainWindowAndSingleValueScreen) {
    check([] { measure("main_window"); });
    script::click(L"Single data diagnostics");
    check([] { measure("single_value"); });
    script::click(L"Show Adjusted data");
    typeInto(cbalvetri.id_co_enf, L"10");
    typeInto(cbalvetri.id_cage, L"40");
    script::pick(L" M");
    script::click(L"COMPUTE");
    check([] { measure("single_value_adjusted"); });
    script::click(L"OK");
    chooseOk();
    runMai();
}

TEST_F(TextFit, SettingsScreen) {
    script::click(L"Settings");
    check([] { measure("settings"); });
    script::pick(L" Select Female Prevalence");
    typeInto(cbalvetri.id_cprev, L"150");
    script::click(L"OK");
    check([] { measure("settings_out_of_range"); });
    typeInto(cbalvetri.id_cprev, L"40");
    script::click(L"OK");
    chooseOk();
    runMai();
}

TEST_F(TextFit, BatchScreenQuestionAndColumns) {
    dir.write("in.csv", "ENF;Age;Sex\n10;40;0\n");
    openScreen();
    check([] { measure("batch"); });
    choose("in.csv");
    check([] { measure("separator_question"); });
    answerSeparator(dot);
    check([] { measure("columns"); });
    script::click(L"OK");
    check([] { measure("columns_missed"); });
    tickColumns();
    script::answerMessageBox();
    leave();
}

// Column names with '&' are shown as written and fitted as shown: each gets the size of the same
// name with 'H' in place of each '&', a letter as wide in the window's font.
TEST_F(TextFit, ColumnNamesWithAmpersandsGetTheSizeOfTheSameNamesWithLetters) {
    const std::wstring twenty(20, L'&');
    const std::pair<std::wstring, std::wstring> pairs[] = {
        {L"abcdefghijklmnopq&rs", L"abcdefghijklmnopqHrs"},
        {L"Tom & Jerry & Co & X", L"Tom H Jerry H Co H X"},
        {twenty, std::wstring(20, L'H')},
    };
    std::string header;
    for (const auto& [ampersands, letters] : pairs)
        header += std::string(ampersands.begin(), ampersands.end()) + ";" +
                  std::string(letters.begin(), letters.end()) + ";";
    header.pop_back();
    dir.write("names.csv", header + "\n10;40;0;1;2;3\n");
    openScreen();
    choose("names.csv");
    answerSeparator(dot);
    check([&] {
        measure("columns_ampersands");
        auto fontOf = [](const std::wstring& name) {
            return win::SendMessageW(script::findControl(name), win::WM_GETFONT, 0, 0);
        };
        for (const auto& [ampersands, letters] : pairs) {
            ASSERT_NE(script::findControl(ampersands), nullptr);
            EXPECT_EQ(fontOf(ampersands), fontOf(letters))
                << std::string(letters.begin(), letters.end());
        }
    });
    tickColumns();
    script::answerMessageBox();
    leave();
}

} // namespace
} // namespace e2e
