// PostScript plots as pictures: rendered by Ghostscript in one run, turned upright, and
// compared with reference pictures, which are written anew only on purpose, after looking at
// what changed (KALVOT_UPDATE_SNAPSHOTS=1).
#pragma once

#include "devices/external_tools.h"
#include "platform/png_reader.h"
#include "platform/png_writer.h"
#include "script/image_compare.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

// The picture of a portrait page as the landscape plot lies on it: turned back upright.
inline win::Surface upright(const win::Surface& page) {
    win::Surface turned(page.height, page.width);
    for (int y = 0; y < page.height; ++y)
        for (int x = 0; x < page.width; ++x) turned.row(x)[page.height - 1 - y] = page.row(y)[x];
    return turned;
}

inline bool updatingSnapshots() {
    return std::getenv("KALVOT_UPDATE_SNAPSHOTS") != nullptr;
}

// Renders the PostScript files on A4 pages at the given resolution (dots per inch) in one
// Ghostscript run, smoothed or not, into directory; each page upright.
inline std::vector<win::Surface> renderPages(const std::string& gs, const std::string& directory,
                                             const std::vector<std::string>& files, int resolution,
                                             bool smoothed = false) {
    std::string command = gs + " -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=png16m -sPAPERSIZE=a4 -r" +
                          std::to_string(resolution) +
                          (smoothed ? " -dTextAlphaBits=4 -dGraphicsAlphaBits=4" : "") +
                          " -sOutputFile=" + directory + "/page%d.png";
    for (const std::string& file : files) command += " " + file;
    const ToolRun run = runTool(command);
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(run.output, "");
    std::vector<win::Surface> pages;
    for (size_t i = 0; i < files.size(); ++i) {
        win::Surface page;
        const std::string png = directory + "/page" + std::to_string(i + 1) + ".png";
        EXPECT_EQ(win::readPng(png, page), win::PngStatus::ok) << png;
        pages.push_back(upright(page));
    }
    return pages;
}

// The picture matches the reference picture, but for one pixel in 2000 (channels within 64); or,
// when snapshots are updated, becomes it. A picture that differs is kept in the temporary
// directory. exact: every pixel the same.
inline void expectMatchesReference(const win::Surface& picture, const std::string& reference,
                                   bool exact = false) {
    const std::string name = std::filesystem::path(reference).filename().string();
    if (updatingSnapshots()) {
        std::filesystem::create_directories(std::filesystem::path(reference).parent_path());
        ASSERT_TRUE(win::writePng(picture, reference)) << reference;
        return;
    }
    win::Surface expected;
    ASSERT_EQ(win::readPng(reference, expected), win::PngStatus::ok)
        << reference << " (KALVOT_UPDATE_SNAPSHOTS=1 writes it)";
    const win::ImageDifference difference = win::compareImages(picture, expected, exact ? 0 : 64);
    const long long allowed =
        exact ? 0 : static_cast<long long>(picture.width) * picture.height / 2000;
    if (!difference.matches(allowed))
        win::writePng(picture, (std::filesystem::temp_directory_path() / name).string());
    EXPECT_TRUE(difference.matches(allowed))
        << name << ": " << difference.differingPixels
        << " pixels differ; the rendering is kept in the temporary directory";
}
