// A fresh state block for each test, in a temporary directory of its own, with the warnings
// and the end banner captured.
#pragma once

#include "common/temp_dir.h"
#include "kalvot.h"
#include "kernel/plot_context.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

class PlotFixture : public ::testing::Test {
protected:
    void SetUp() override {
        int status = 0;
        kalvot::plotContextStore(kalvot::StoreFree, &status);
        ctx = kalvot::enterRoutine(0, 3, "fixture");
        ASSERT_NE(ctx, nullptr);
        capture = std::tmpfile();
        ctx->output.warningStream = capture;
    }
    void TearDown() override {
        if (ctx->session.plotLevel != 0) kalfin();
        OutputState& o = ctx->output;
        if (o.errorStream != nullptr && o.errorStream != stdout && o.errorStream != capture)
            std::fclose(o.errorStream);
        std::fclose(capture);
        int status = 0;
        kalvot::plotContextStore(kalvot::StoreFree, &status);
    }

    // metafl (unless keyword is null) and dorude; the warnings of the plot are captured too.
    // True when the plot is open.
    bool openPlot(const char* keyword) {
        if (keyword != nullptr) metafl(keyword);
        dorude();
        if (ctx->output.warningStream == stdout) ctx->output.warningStream = capture;
        return ctx->session.plotLevel == 1;
    }

    // Everything written to the captured stream so far.
    std::string captured() {
        std::fflush(capture);
        std::string all;
        std::rewind(capture);
        char buffer[512];
        size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, capture)) > 0) all.append(buffer, n);
        return all;
    }

    TempDir dir{true};
    PlotContext* ctx = nullptr;
    std::FILE* capture = nullptr;
};
