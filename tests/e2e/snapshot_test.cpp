// Snapshots of the calculator's windows: written to the build folder for people to look at,
// and compared with the references in tests/fixtures/e2e. When the look changes on purpose,
// write the references again with
//   KALVOT_UPDATE_SNAPSHOTS=1 build/test/tests/e2e_tests --gtest_filter='Snapshots.*'
// and look at them before committing them.
#include "batch_fixture.h"

#include <filesystem>
#include <string>

namespace e2e {
namespace {

// Anti-aliased text may differ in its last bits between FreeType builds.
constexpr int tolerance = 24;
constexpr long long allowedPixels = 60;

using Snapshots = Batch;

// Writes the snapshot of the top-level window of a widget into the build folder and compares
// it with its reference.
void snap(int widget, const std::string& name) {
    win::HWND window = Calculator::topLevel(widget);
    std::filesystem::create_directories(KALVOT_SNAPSHOTS);
    EXPECT_TRUE(script::writeSnapshot(window, std::string(KALVOT_SNAPSHOTS) + "/" + name));
    script::SnapshotMatch match = script::matchSnapshot(
        window, std::string(KALVOT_FIXTURES) + "/e2e/" + name, tolerance, allowedPixels);
    EXPECT_TRUE(match.matches) << match.message;
}

TEST_F(Snapshots, MainWindow) {
    check([] { snap(cbalvetri.id_quit, "enf_main_window.png"); });
    chooseOk();
    runMai();
}

TEST_F(Snapshots, SettingsScreen) {
    script::click(L"Settings");
    check([] { snap(cbalvetri.id_ref_age, "enf_settings.png"); });
    script::click(L"OK");
    chooseOk();
    runMai();
}

TEST_F(Snapshots, SingleValueScreenAfterABorderlineComputation) {
    script::click(L"Single data diagnostics");
    script::click(L"Show Adjusted data");
    typeInto(cbalvetri.id_co_enf, L"10");
    typeInto(cbalvetri.id_cage, L"40");
    script::pick(L" M");
    script::click(L"COMPUTE");
    check([] { snap(cbalvetri.id_co_enf, "enf_single_value_borderline.png"); });
    script::click(L"OK");
    chooseOk();
    runMai();
}

// The column window of a file saved with a byte-order mark: no box before the first name. The
// names of 20 bytes in Latin-1 keep their last letter ("\xE0", and "\xC3", which would begin a
// UTF-8 character); the UTF-8 name that the 20 characters cut loses the character cut short.
TEST_F(Snapshots, ColumnWindowOfAFileWithAByteOrderMark) {
    dir.write("in.csv", "\xEF\xBB\xBF"
                        "ENF;Prevalenza della et\xE0;abcdefghijklmnopqrs\xC3;"
                        "Lunghezza della cit\xC3\xA0 media;Et\xC3\xA0;Sex\n"
                        "10.5;1;2;3;40;0\n");
    openScreen();
    choose("in.csv");
    check([] { snap(cbalvetri.idenf_c[1], "enf_columns_names.png"); });
    tickColumns(1, 5, 6);
    script::answerMessageBox();
    leave();
}

} // namespace
} // namespace e2e
