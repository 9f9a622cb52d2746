// A table of 5 rows and 4 columns with a header row, painted and compared with a reference
// image.
//
// The reference is tests/fixtures/widgets/table.png. When the look changes on purpose,
// write it again with
//   KALVOT_UPDATE_SNAPSHOTS=1 build/test/tests/widgets_tests --gtest_filter='TableSnapshot.*'
// and look at it before committing it.
#include "toolkit_fixture.h"

#include "kalvot.h"
#include "script/script.h"

#include <string>

namespace {

using TableSnapshot = Toolkit;

TEST_F(TableSnapshot, FiveRowsFourColumnsAndAHeaderRow) {
    const float ages[] = {34.0f, 51.0f, 27.0f, 68.0f, 45.0f};
    const char* titles[] = {"Name", "Age", "Density", "Sex"};
    const char* names[] = {"Rossi", "Bianchi", "Verdi", "Neri", "Russo"};
    swgwth(60);
    swgopt("COLU", "HEAD");
    swgopt("ON", "EDIT");
    int main = wgini("VERT");
    wglab(main, "Patients");
    int id = wgtbl(main, 5, 4);
    for (int column = 1; column <= 4; ++column) swgtbs(id, titles[column - 1], 0, column, "VALU");
    for (int row = 1; row <= 5; ++row) {
        swgtbs(id, names[row - 1], row, 1, "VALU");
        swgtbf(id, 9.5f + static_cast<float>(row) * 1.25f, 2, row, 3, "VALU");
        swgtbs(id, row % 2 == 1 ? "F" : "M", row, 4, "VALU");
    }
    swgtbl(id, ages, 5, -1, 2, "COLU");
    swgtbi(id, 0x00C0FFFF, 3, 3, "BACK");
    swgtbs(id, "LEFT", -1, 1, "ALIG");
    reawgt();

    const std::string reference = std::string(KALVOT_FIXTURES) + "/widgets/table.png";
    win::script::SnapshotMatch match = win::script::matchSnapshot(window(main), reference, 24, 40);
    EXPECT_TRUE(match.matches) << match.message;
}

} // namespace
