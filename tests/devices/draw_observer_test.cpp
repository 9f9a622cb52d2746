#include "common/recording_sink.h"
#include "devices/device_dispatch.h"
#include "devices/plot_fixture.h"

using namespace kalvot;

namespace {

using DrawObserverTest = PlotFixture;

// The recording sees the primitives in plot units, whatever the device makes of them, and
// draws are counted for the banner.
TEST_F(DrawObserverTest, RecordsMovesDrawsAndColoursInPlotUnits) {
    for (const char* device : {"GKSM", "HPA4", "JAVA"}) {
        ASSERT_TRUE(openPlot(device));
        RecordingSink sink(ctx);
        moveDrawDispatch(ctx, 10.5f, 20.0f, 3);
        moveDrawDispatch(ctx, 30.0f, 40.25f, 2);
        setColourDispatch(ctx, 7);
        moveDrawDispatch(ctx, 50.0f, 60.0f, 2);
        const std::vector<RecordedStep> expected = {moveTo(10.5f, 20.0f), drawTo(30.0f, 40.25f),
                                                    colourOf(7), drawTo(50.0f, 60.0f)};
        EXPECT_EQ(sink.steps, expected) << device;
        EXPECT_EQ(ctx->session.vectorCount, 2) << device;
        kalfin();
    }
    EXPECT_EQ(ctx->drawObserver, nullptr);
}

} // namespace
