// Scripted runs of the batch road: the "Adjust Data from file" screen opened from the main
// window, a file chosen in the file dialog, the separator window answered, the columns ticked
// in the column window, and the files the run leaves compared byte for byte.
#pragma once

#include "calculator_fixture.h"
#include "common/temp_dir.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace e2e {

// The output header of a file whose header line is "ENF;Age;Sex".
inline const std::string outputHeader =
    "ENF;Age;Sex;ENF_adjusted;Norm_treshold(obs);CI95%_low_(obs);CI95%_high_(obs);"
    "Norm_treshold(adjusted);CI95%_low_(adj);CI95%_high_(adj)\r\n";

inline std::wstring wide(std::string_view text) {
    return {text.begin(), text.end()};
}

inline std::wstring dotChosen = L" The dot (.) has been chosen as 'decimal separator'.\n  Output "
                                L"file will use that as 'decimal separator'.\n";
inline std::wstring dotDetected = L" The dot (.) has been detected as 'decimal separator'.\n  "
                                  L"Output file will use that as 'decimal separator'.\n";
inline std::wstring commaChosen = L" The comma (,) has been chosen as 'decimal separator'.\n  "
                                  L"Output file will use that as 'decimal separator'.\n";
inline std::wstring commaDetected = L" The comma (,) has been detected as 'decimal separator'.\n "
                                    L" Output file will use that as 'decimal separator'.\n";

class Batch : public Calculator {
public:
    static constexpr const wchar_t* screenTitle = L"Adjust Data from file";
    static constexpr const wchar_t* dot = L"dot (.)                    ";
    static constexpr const wchar_t* comma = L"comma (,)";

    std::string path(const std::string& name) const { return dir.file(name); }

    // --- A person's actions, queued -------------------------------------------------------

    static void openScreen() { script::click(L"Multiple data from file"); }
    // "Select File", answered with the file of that name in the test's folder.
    void choose(const std::string& name) const { chooseAt(path(name)); }
    static void chooseAt(const std::string& path) {
        script::click(L"Select File");
        script::answerFileDialog(wide(path));
    }
    static void answerSeparator(const wchar_t* item) {
        if (item != nullptr) script::pick(item);
        script::click(L"OK");
    }
    // A click on the check button of a role in a row of the column window, which must be
    // there for a person to click it.
    static void tick(const enf::Elements<int, 100>& ids, int row) {
        script::run(
            [&ids, row] {
                win::HWND w = window(ids[row]);
                if (!visible(ids[row]) || !enabled(ids[row]))
                    script::fail(L"the check button of row " + std::to_wstring(row) +
                                 L" is not shown");
                win::RECT r{};
                win::GetClientRect(w, &r);
                win::LPARAM at = win::MAKELPARAM(static_cast<win::WORD>(r.right / 2),
                                                 static_cast<win::WORD>(r.bottom / 2));
                win::PostMessageW(w, win::WM_LBUTTONDOWN, win::MK_LBUTTON, at);
                win::PostMessageW(w, win::WM_LBUTTONUP, 0, at);
            },
            L"tick row " + std::to_wstring(row));
    }
    static void tickColumns(int enf = 1, int age = 2, int sex = 3) {
        tick(cbalvetri.idenf_c, enf);
        tick(cbalvetri.idage_c, age);
        tick(cbalvetri.idsex_c, sex);
        script::click(L"OK");
    }
    // The whole road for one file: chosen, the separator answered when asked (item), the
    // columns ticked, and the box that ends the run answered.
    void adjust(const std::string& name, const wchar_t* separator = nullptr) const {
        choose(name);
        if (separator != nullptr) answerSeparator(separator);
        tickColumns();
        script::answerMessageBox();
    }
    // The batch screen's OK, then the program's end.
    static void leave() {
        script::click(L"OK");
        chooseOk();
        runMai();
    }

    // --- What the run left -------------------------------------------------------------------

    std::wstring lastBox() const {
        auto all = boxes();
        return all.empty() ? L"" : all.back().second;
    }
    // The names in the test's folder, sorted: a run leaves no file of its own besides the
    // output.
    std::vector<std::string> files() const {
        std::vector<std::string> names;
        std::error_code gone;
        for (const auto& entry : std::filesystem::directory_iterator(dir.path(), gone))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    TempDir dir;
};

} // namespace e2e
