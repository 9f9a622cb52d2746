// The toolkit without memory at the Nth allocation of its own, once or from then on, for
// every N of a run that makes a widget of every kind and uses list strings and a message
// dialog: each failure shows "Not enough memory" and the toolkit goes on or gives up that
// call; nothing crashes, and what was made is released at the end (the sanitizer build
// checks for leaks).
#include "toolkit_fixture.h"

#include "kalvot.h"
#include "platform/allocation.h"

#include <cstdlib>

namespace script = win::script;

namespace {

class NoMemory : public Toolkit {
public:
    // The run; false when the person could not go on (the window was never made).
    static bool everyKind() {
        const int main = wgini("VERT");
        const float sizes[] = {5.0f, 6.0f};
        swgray(sizes, 2, "TABL");
        wglab(main, "label");
        const int row = wgbas(main, "HORI");
        wgpbut(row, "push");
        wgbut(row, "check", 1);
        wglis(main, "a|b|c", 2);
        wgdlis(main, "d|e", 1);
        wgbox(main, "f|g", 1);
        const int field = wgtxt(main, "text");
        wgltxt(main, "label", "text", 50);
        wgscl(main, "scale", 0.0f, 10.0f, 5.0f, 1);
        wgpbar(main, 0.0f, 100.0f, 10.0f);
        wgsep(main);
        wgfil(main, "file", "a.csv", "*.csv");
        wgtbl(main, 2, 2);
        const unsigned char rgb[12] = {};
        wgimg(main, "", rgb, 2, 2);
        wgok(main);
        char text[257] = {};
        gwgtxt(field, text);
        std::free(itmstr("x|y", 2));
        dwgmsg("a message|of two lines");
        script::chooseMenu({L"&Exit", L"&OK"});
        try {
            wgfin();
        } catch (const script::Stalled&) {
            return false;
        }
        return true;
    }

    void sweep(bool persistent) {
        script::answerEveryMessageBox();
        ASSERT_TRUE(everyKind());
        ASSERT_EQ(boxes().size(), 1u);
        for (int n = 0;; ++n) {
            SCOPED_TRACE("allocation " + std::to_string(n) + (persistent ? " and on" : ""));
            TearDown();
            SetUp();
            script::answerEveryMessageBox();
            rtl::failAllocation(n, persistent);
            const bool finished = everyKind();
            rtl::clearAllocationFault();
            if (!rtl::allocationFaultHappened()) {
                EXPECT_TRUE(finished);
                EXPECT_EQ(boxes().size(), 1u); // the message dialog's own
                break;
            }
            bool noMemory = false;
            for (const auto& box : boxes())
                noMemory = noMemory || box.second == L">>>> Not enough memory!";
            EXPECT_TRUE(noMemory);
            if (HasFailure()) break;
        }
    }
};

TEST_F(NoMemory, Once) {
    sweep(false);
}

TEST_F(NoMemory, FromThenOn) {
    sweep(true);
}

} // namespace
