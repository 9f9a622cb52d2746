// A new state block for each test, with its warnings captured in a temporary stream.
#pragma once

#include "kernel/plot_context.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

class FreshContext : public ::testing::Test {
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
        std::FILE* errorStream = ctx->output.errorStream;
        if (errorStream != nullptr && errorStream != stdout && errorStream != capture)
            std::fclose(errorStream);
        std::fclose(capture);
        int status = 0;
        kalvot::plotContextStore(kalvot::StoreFree, &status);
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

    PlotContext* ctx = nullptr;
    std::FILE* capture = nullptr;
};
