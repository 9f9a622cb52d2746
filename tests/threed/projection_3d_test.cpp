#include "graphs/graphs_fixture.h"
#include "kalvot.h"
#include "threed/projection_3d.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace kalvot;

class Graf3d : public GraphsFixture {};

TEST_F(Graf3d, DefaultViewPutsTheBoxCentreOnTheProjectionCentre) {
    graf3d(0, 10, 0, 2, 0, 10, 0, 2, 0, 10, 0, 2);
    ASSERT_EQ(ctx->session.plotLevel, 3);
    EXPECT_EQ(ctx->axisSystem.axisSystemKind, 3);
    float px, py;
    ASSERT_TRUE(project3d(ctx, 5, 5, 5, &px, &py));
    EXPECT_FLOAT_EQ(px, ctx->view3d.projectionCentreX);
    EXPECT_FLOAT_EQ(py, ctx->view3d.projectionCentreY);
    EXPECT_EQ(newWarnings(), "");
}

} // namespace
