// The example programs of examples/ as a user runs them: each writes its PostScript plot,
// which Ghostscript renders without a word; the page is not blank and matches its reference
// picture in tests/fixtures/examples. The README shows the first example as it is, and the
// gallery in docs/ shows every example's code beside its picture.
//
// References, the gallery and its pictures are written anew only on purpose, after looking at
// what changed:
//   KALVOT_UPDATE_SNAPSHOTS=1 build/tests/examples_tests

#include "common/package_fonts.h"
#include "common/page_pictures.h"
#include "common/temp_dir.h"
#include "common/wmf_records.h"
#include "devices/external_tools.h"
#include "formats/cgm_elements.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

const std::vector<std::string> examples = {
    "line_plot",     "curve_styles", "nan_gaps",     "calendar",      "window_plot",
    "map_routes",    "map_mercator", "map_world",    "map_globe",     "plane_in_space",
    "delaunay_mesh", "file_formats", "image_pixels", "image_include", "text_fonts"};

// What an example is given on its command line here: window_plot draws in a graphics window
// unless it is sent to PostScript, file_formats writes CGM and image_pixels PNG unless told
// otherwise.
std::string argumentsOf(const std::string& example) {
    return example == "window_plot" || example == "file_formats" || example == "image_pixels"
               ? " PS"
               : "";
}

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    return all.str();
}

std::string sourceOf(const std::string& example) {
    return readFile(std::string(KALVOT_SOURCE_DIR) + "/examples/" + example + ".c");
}

// Runs an example with its arguments in the folder of dir (made when missing), with the bitmap
// fonts of the source tree and, of the system's fonts, those of the packages of
// scripts/packages-run alone (a fontconfig configuration names their folders), so that it draws
// the same whatever other fonts the machine has.
ToolRun runExampleIn(const TempDir& dir, const std::string& folder, const std::string& example,
                     const std::string& arguments) {
    dir.write("fonts.conf", packageFontsConfiguration(dir.file("fontconfig")));
    return runTool("cd " + dir.path().string() + " && mkdir -p " + folder + " && cd " + folder +
                   " && FONTCONFIG_FILE=" + dir.file("fonts.conf") +
                   " KALVOT=" + KALVOT_SOURCE_DIR + " " + EXAMPLES_DIR + "/" + example + arguments);
}

// Runs an example as the gallery shows it, in a folder of its own; what it printed.
std::string runExample(const TempDir& dir, const std::string& example,
                       const std::string& folder = "") {
    const std::string where = folder.empty() ? example : folder;
    const ToolRun run = runExampleIn(dir, where, example, argumentsOf(example));
    EXPECT_EQ(run.status, 0) << example << ": " << run.output;
    EXPECT_TRUE(dir.exists(where + "/kalvot.ps")) << example;
    return run.output;
}

// The lines of a run's output without the end-of-run banner (it shows the date and time).
std::string withoutBanner(const std::string& output) {
    std::istringstream lines(output);
    std::string line, kept;
    while (std::getline(lines, line))
        if (!line.starts_with(" <<<<<<") && !line.starts_with(" <<  ") && !line.empty())
            kept += line + "\n";
    return kept;
}

long long inkedPixels(const win::Surface& picture) {
    long long n = 0;
    for (uint32_t pixel : picture.pixels) n += (pixel & 0xFFFFFF) != 0xFFFFFF;
    return n;
}

// The gallery of docs/: every example's code beside the picture of what it draws.
std::string gallery() {
    std::string text = "# Gallery\n\n"
                       "The example programs of examples/: each is a C program on kalvot.h alone, "
                       "linked to the shared\n"
                       "library, and draws one plot, shown here as Ghostscript renders its "
                       "PostScript. window_plot.c,\n"
                       "file_formats.c and image_pixels.c are given PS on their command lines for "
                       "these pictures:\n"
                       "without it they draw in a graphics window, write CGM and write PNG. Log "
                       "and date axes, bars and\n"
                       "splines, shading patterns and symbols, lit surfaces, transparency, PLY "
                       "output, formulas and user\n"
                       "alphabets exist in the library too, but kalvot.h has no routine that sets "
                       "them up, so the\n"
                       "gallery does not show them.\n";
    for (const std::string& example : examples)
        text += "\n## " + example + ".c\n\n![" + example + ".c](" + example + ".png)\n\n```c\n" +
                sourceOf(example) + "```\n";
    return text;
}

} // namespace

TEST(Examples, PlotsRenderAsTheirReferences) {
    REQUIRE_TOOL(GS_PROGRAM, "ghostscript");
    TempDir dir;
    std::vector<std::string> files;
    for (const std::string& example : examples) {
        // Everything an example draws lies on the page, and within its axis scaling but for the
        // curve of file_formats, whose comment says that the points beyond are listed.
        const std::string output = runExample(dir, example);
        EXPECT_EQ(output.find("out of page"), std::string::npos) << example << ": " << output;
        if (example != "file_formats") {
            EXPECT_EQ(output.find("out of axis scaling"), std::string::npos)
                << example << ": " << output;
        }
        files.push_back(dir.file(example + "/kalvot.ps"));
    }
    const std::vector<win::Surface> pages = renderPages(GS_PROGRAM, dir.path().string(), files, 60);
    ASSERT_EQ(pages.size(), examples.size());
    for (size_t i = 0; i < examples.size(); ++i) {
        SCOPED_TRACE(examples[i]);
        EXPECT_GT(inkedPixels(pages[i]), 2000);
        expectMatchesReference(pages[i],
                               std::string(KALVOT_FIXTURES) + "/examples/" + examples[i] + ".png");
    }
    if (!updatingSnapshots()) return;
    // The gallery's pictures: smoothed, at a resolution to read.
    const std::string docs = std::string(KALVOT_SOURCE_DIR) + "/docs/";
    std::filesystem::create_directories(docs);
    const std::vector<win::Surface> smoothed =
        renderPages(GS_PROGRAM, dir.path().string(), files, 80, true);
    for (size_t i = 0; i < examples.size(); ++i)
        ASSERT_TRUE(win::writePng(smoothed[i], docs + examples[i] + ".png"));
    std::ofstream(docs + "README.md", std::ios::binary) << gallery();
}

// Weekdays come from nwkday for any valid date; day numbers need a base date, which no public
// routine sets, so incdat and trfdat warn and give nothing.
TEST(Examples, CalendarPrintsWeekdaysAndWhatNeedsABaseDate) {
    TempDir dir;
    EXPECT_EQ(withoutBanner(runExample(dir, "calendar")),
              " 5. 7.1999: 1 Monday\n"
              " 1. 1.2000: 6 Saturday\n"
              "29. 2.2000: 2 Tuesday\n"
              " <<<< Warning   2: Incorrect parameter in nwkday!   (  29)\n"
              "29. 2.2100: 0 (invalid date)\n"
              " 1. 1.2030: 2 Tuesday\n"
              "14. 7.1789: 2 Tuesday\n"
              " <<<< Warning 105: No base date is defined with basdat in incdat!\n"
              "Day number of 1.1.2000 without a base date: 0\n"
              " <<<< Warning 111: No base date is defined with basdat in trfdat!\n"
              "Date of day number 100 without a base date: 0.0.0\n");
}

// The examples whose first plot writes a picture that the second reads take the picture they
// wrote, also when kalvot.png or kalvot.gif is taken, as the library counts a name taken: by a
// file that is no picture (which incfil or ldimg would refuse), or by a link to a missing file
// (which the library does not write through). What was there is left as it was, and
// image_pixels names the picture it read.
TEST(Examples, SecondPlotReadsThePictureTheFirstWrote) {
    const std::pair<std::string, std::string> cases[] = {
        {"text_fonts", "png"}, {"image_include", "gif"}, {"image_pixels", "gif"}};
    TempDir dir;
    for (const auto& [example, extension] : cases) {
        for (const bool link : {false, true}) {
            SCOPED_TRACE(example + (link ? " beside a dangling link" : " beside a file"));
            const std::string folder = example + (link ? "_link" : "_again");
            const std::filesystem::path taken = dir.path() / folder / ("kalvot." + extension);
            const std::string missing = "missing." + extension;
            std::filesystem::create_directories(dir.path() / folder);
            if (link)
                std::filesystem::create_symlink(missing, taken);
            else
                dir.write(folder + "/kalvot." + extension, "not a picture\n");
            const std::string output = runExample(dir, example, folder);
            EXPECT_EQ(output.find("<<<< Warning"), std::string::npos) << output;
            EXPECT_TRUE(dir.exists(folder + "/kalvot_1." + extension));
            if (link) {
                EXPECT_TRUE(std::filesystem::is_symlink(taken));
                EXPECT_EQ(std::filesystem::read_symlink(taken), missing);
                EXPECT_FALSE(dir.exists(folder + "/" + missing));
            } else {
                EXPECT_EQ(dir.read(folder + "/kalvot." + extension), "not a picture\n");
            }
            if (example == "image_pixels") {
                EXPECT_TRUE(withoutBanner(output).starts_with("kalvot_1.gif: ")) << output;
            }
        }
    }
}

TEST(Examples, ReadmeAndGalleryShowTheExamplesAsTheyAre) {
    const std::string readme = readFile(std::string(KALVOT_SOURCE_DIR) + "/README.md");
    EXPECT_NE(readme.find("```c\n" + sourceOf("line_plot") + "```\n"), std::string::npos)
        << "the README's example differs from examples/line_plot.c";
    EXPECT_NE(readme.find("](docs/line_plot.png)"), std::string::npos);
    if (updatingSnapshots()) return; // the gallery is being written anew
    EXPECT_EQ(readFile(std::string(KALVOT_SOURCE_DIR) + "/docs/README.md"), gallery())
        << "KALVOT_UPDATE_SNAPSHOTS=1 writes the gallery anew";
    for (const std::string& example : examples) {
        win::Surface picture;
        EXPECT_EQ(
            win::readPng(std::string(KALVOT_SOURCE_DIR) + "/docs/" + example + ".png", picture),
            win::PngStatus::ok)
            << example;
    }
}

// file_formats writes its plot as CGM, WMF and PNG as its comment says: each file is whole by an
// independent reading of its format, libwmf converts the metafile, whose title is a text of a
// window font, and the PNG holds the plot; the clipped curve's points are listed.
TEST(Examples, FileFormatsWritesEveryFormatItNames) {
    REQUIRE_TOOL(WMF2SVG_PROGRAM, "libwmf-bin");
    TempDir dir;
    const std::vector<std::pair<std::string, std::string>> runs = {
        {"CGM", "kalvot.cgm"}, {"WMF", "kalvot.wmf"}, {"PNG", "kalvot.png"}};
    for (const auto& [format, file] : runs) {
        SCOPED_TRACE(format);
        const ToolRun run = runExampleIn(dir, format, "file_formats", " " + format);
        ASSERT_EQ(run.status, 0) << run.output;
        // The points of the first peak beyond the axis scaling are listed, and no warning is
        // given (the lines of a sanitizer's report are no concern here).
        std::istringstream lines(withoutBanner(run.output));
        int listed = 0;
        for (std::string line; std::getline(lines, line);) {
            if (!line.starts_with(" <<<<")) continue;
            EXPECT_TRUE(line.starts_with(" <<<< (") && line.ends_with(") out of axis scaling!"))
                << line;
            ++listed;
        }
        EXPECT_GT(listed, 0);
        ASSERT_TRUE(dir.exists(format + "/" + file));
    }
    const CgmWalk cgm = walkCgm(readFile(dir.file("CGM/kalvot.cgm")));
    EXPECT_TRUE(cgm.faults.empty()) << cgm.faultText();
    EXPECT_GT(cgm.elements.size(), 20u);

    const WmfWalk wmf = walkWmf(readFile(dir.file("WMF/kalvot.wmf")));
    EXPECT_EQ(wmf.error, "");
    EXPECT_FALSE(recordsOf(wmf, 0x0521).empty()) << "no TEXTOUT of the window font";
    EXPECT_FALSE(recordsOf(wmf, 0x02FB).empty()) << "no CREATEFONTINDIRECT";
    const ToolRun svg = runTool(std::string(WMF2SVG_PROGRAM) + " -o " + dir.file("WMF/plot.svg") +
                                " " + dir.file("WMF/kalvot.wmf"));
    EXPECT_EQ(svg.status, 0) << svg.output;
    EXPECT_EQ(svg.output, "");

    win::Surface png;
    ASSERT_EQ(win::readPng(dir.file("PNG/kalvot.png"), png), win::PngStatus::ok);
    EXPECT_GT(inkedPixels(png), 2000);
}
