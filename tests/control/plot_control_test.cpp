/*
 * Runs whole plots from metafl and dorude to kalfin and checks what each leaves behind: fields of
 * the state block ctx, files in the folder dir, and the exact text of warnings and the end banner.
 * Opening moves the plot from level 0 to level 1 and kalfin brings it back, so a test that plots
 * several times has to close each plot before the next. The text from captured() keeps growing
 * during a test, which is why many tests note its size before a step and compare only what
 * follows. Faults injected through rtl are cleared again right after the step they are meant for.
 * The EndOfRunBox tests replace the printed banner by scripted message boxes.
 */
#include "control/end_banner.h"
#include "devices/device_codes.h"
#include "devices/device_dispatch.h"
#include "devices/plot_fixture.h"
#include "platform/allocation.h"
#include "platform/sequential_files.h"
#include "script/script.h"

#include <filesystem>
#include <functional>
#include <utility>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

using namespace kalvot;

namespace {

using PlotControl = PlotFixture;

TEST_F(PlotControl, KeywordsChooseDevices) {
    // A code of 0 marks a keyword that must be refused; its formatKeyword is then unused. CONS and
    // MET5 share code 80 but keep their own keywords, so the code alone does not tell which was
    // chosen.
    struct Case {
        const char* keyword;
        int code;
        const char* formatKeyword;
    };
    const Case cases[] = {
        {"GKSM", 201, "GKSM"}, {"cgm", 211, "CGM"},   {"ps", 504, "PS"},     {"Post", 501, "POST"},
        {"cons", 80, "CONS"},  {"MET5", 80, "MET5"},  {"xwi3", 74, "XWI3"},  {"xwin", 72, "XWIN"},
        {"gl", 81, "GL"},      {"hpa2", 404, "HPA2"}, {"java", 701, "JAVA"}, {"PNGX", 0, nullptr},
    };
    for (const Case& c : cases) {
        // Puts the device back to 201 before each keyword, so a refused one can be seen to change
        // nothing: after PNGX the code is still 201 and the keyword still GKSM.
        metafl("GKSM");
        metafl(c.keyword);
        EXPECT_EQ(ctx->session.deviceCode, c.code != 0 ? c.code : 201) << c.keyword;
        EXPECT_STREQ(ctx->session.formatKeyword, c.code != 0 ? c.formatKeyword : "GKSM");
        EXPECT_EQ(ctx->session.formatChosen, 1);
    }
    // The whole output is compared, so the eleven accepted keywords, in either case of letters,
    // must have printed nothing.
    EXPECT_EQ(captured(), " <<<< Warning   2: Incorrect parameter in metafl!   (PNGX)\n");
}

TEST_F(PlotControl, ExtensionsOfDevices) {
    struct Case {
        int code;
        const char* extension;
        int length;
    };
    // Devices without an extension of their own, such as 603 and 80, give three blanks and the
    // length 3, not an empty string.
    const Case cases[] = {{201, "met", 3}, {211, "cgm", 3},  {403, "hpg", 3}, {502, "psc", 3},
                          {504, "ps", 3},  {701, "java", 4}, {603, "   ", 3}, {80, "   ", 3}};
    for (const Case& c : cases) {
        // Room for the longest extension, the four letters of java, and the terminating null.
        char extension[5];
        EXPECT_EQ(fileExtensionOfDevice(c.code, extension, 4), c.length) << c.code;
        EXPECT_STREQ(extension, c.extension) << c.code;
    }
}

TEST_F(PlotControl, FamiliesByCodeRange) {
    struct Case {
        int code;
        DeviceFamily family;
    };
    // The cases sit at the edges where families meet: 80 is still a screen while 81 is OpenGL, and
    // 801 and 802 differ too. Codes in a gap (250) or outside the ranges (0, 900) belong to no
    // family.
    const Case cases[] = {
        {0, DeviceFamily::None},         {72, DeviceFamily::Screen},  {80, DeviceFamily::Screen},
        {81, DeviceFamily::OpenGl},      {201, DeviceFamily::Gksmet}, {211, DeviceFamily::Cgm},
        {221, DeviceFamily::Wmf},        {250, DeviceFamily::None},   {405, DeviceFamily::Hpgl},
        {503, DeviceFamily::PostScript}, {511, DeviceFamily::Pdf},    {607, DeviceFamily::Raster},
        {701, DeviceFamily::Java},       {801, DeviceFamily::Svg},    {802, DeviceFamily::Ipe},
        {900, DeviceFamily::None},
    };
    for (const Case& c : cases) EXPECT_EQ(familyOf(c.code), c.family) << c.code;
}

TEST_F(PlotControl, DorudeWithoutMetaflOpensGksmet) {
    ASSERT_TRUE(openPlot(nullptr));
    EXPECT_EQ(ctx->session.deviceCode, 201);
    EXPECT_STREQ(ctx->session.formatKeyword, "GKSM");
    EXPECT_STREQ(ctx->output.plotFileName, "kalvot.met");
    EXPECT_EQ(ctx->message.warningUnit, 6);
    kalfin();
    EXPECT_TRUE(dir.exists("kalvot.met"));
    EXPECT_NE(captured().find("Fileformat: GKSM  <<"), std::string::npos);
    // Back at level 0 the next dorude is allowed; the null file and buffer pointers below show
    // that the closed plot holds on to neither.
    EXPECT_EQ(ctx->session.plotLevel, 0);
    EXPECT_EQ(ctx->session.plotClosed, 1);
    EXPECT_EQ(ctx->output.plotFile, nullptr);
    EXPECT_EQ(ctx->output.outputBuffer, nullptr);
}

TEST_F(PlotControl, PageUnitsAndWindowOfTheDefaultPage) {
    ASSERT_TRUE(openPlot("GKSM"));
    EXPECT_EQ(ctx->session.pageWidthUnits, 2969);
    EXPECT_EQ(ctx->session.pageHeightUnits, 2099);
    EXPECT_EQ(ctx->axisSettings.defaultAxisLengthX, 1980);
    EXPECT_EQ(ctx->axisSettings.defaultAxisLengthY, 1400);
    // Half of what the default axis leaves free across the page, rounded down: 2969 - 1980 = 989,
    // and 989 / 2 gives 494.
    EXPECT_EQ(ctx->axisSystem.defaultCornerX, 494);
    EXPECT_EQ(ctx->axisSystem.defaultCornerY, 1799);
    EXPECT_EQ(ctx->axisSystem.cornerX, 494);
    // The window keeps the shape of the page: 853 / 603 and 2969 / 2099 are both about 1.414.
    EXPECT_EQ(ctx->session.windowWidth, 853);
    EXPECT_EQ(ctx->session.windowHeight, 603);
    EXPECT_EQ(ctx->session.clipWindow[2], 2969);
    kalfin();
    // Swapped between two plots, because the window size is worked out from the page when a plot
    // opens. The upright page then gives the same two window sizes the other way round.
    std::swap(ctx->session.pageWidth, ctx->session.pageHeight);
    ASSERT_TRUE(openPlot("GKSM"));
    EXPECT_EQ(ctx->session.windowWidth, 603);
    EXPECT_EQ(ctx->session.windowHeight, 853);
}

TEST_F(PlotControl, RoutinesRefuseTheWrongLevel) {
    kalfin();
    erase();
    qqlang(1);
    sendbf(); // level 0 is allowed: nothing happens
    winupd();
    // From here the level is 1, which turns the check round: the routines that prepare a plot are
    // now the ones refused.
    ASSERT_TRUE(openPlot("GKSM"));
    metafl("HPGL");
    dorude();
    winini();
    EXPECT_EQ(captured(), " <<<< Warning   3: Incorrect level in kalfin!   (   0)\n"
                          " <<<< Warning   3: Incorrect level in erase!   (   0)\n"
                          " <<<< Warning   3: Incorrect level in qqlang!   (   0)\n"
                          " <<<< Warning   3: Incorrect level in metafl!   (   1)\n"
                          " <<<< Warning   3: Incorrect level in dorude!   (   1)\n"
                          " <<<< Warning   3: Incorrect level in winini!   (   1)\n");
    // A refused call must have no effect besides its warning: metafl("HPGL") left the device at
    // 201.
    EXPECT_EQ(ctx->session.deviceCode, 201);
    EXPECT_EQ(ctx->message.errorFileForced, 0);
}

TEST_F(PlotControl, LaterPlotsWriteNewVersions) {
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(openPlot("GKSM"));
        kalfin();
    }
    // The first plot takes the plain name and the later ones count from 1, so the third is version
    // 2. The field holds the name actually written, not the one asked for.
    EXPECT_STREQ(ctx->output.plotFileName, "kalvot_2.met");
    EXPECT_TRUE(dir.exists("kalvot.met"));
    EXPECT_TRUE(dir.exists("kalvot_1.met"));
}

// A name that is taken by anything (a link to a missing file, a folder) is not written
// through: the plot goes to the next free version beside it.
TEST_F(PlotControl, TakenNamesAreNeverWrittenThrough) {
    std::filesystem::create_directories(dir.path() / "elsewhere");
    // The link's target does not exist, so a test for existence that follows links would call the
    // name free, and opening it for writing would create elsewhere/missing.met.
    std::filesystem::create_symlink("elsewhere/missing.met", dir.path() / "kalvot.met");
    std::filesystem::create_directory(dir.path() / "kalvot_1.met");
    ASSERT_TRUE(openPlot("GKSM"));
    kalfin();
    EXPECT_STREQ(ctx->output.plotFileName, "kalvot_2.met");
    EXPECT_TRUE(std::filesystem::is_regular_file(dir.path() / "kalvot_2.met"));
    EXPECT_FALSE(dir.exists("elsewhere/missing.met"));
}

// Programs that plot at once in one folder each write files of their own: a name is taken
// by creating the file, so two processes never both choose it.
TEST_F(PlotControl, ProcessesPlottingAtOnceKeepEveryPlot) {
    constexpr int processes = 6, plots = 40;
    struct Case {
        const char* keyword;
        const char* extension;
        std::function<bool(const std::string&)> whole;
    };
    // The HPGL file can be compared in full because each plot draws one line to (100, 100). With
    // four plotter units to a page unit and y counted from the top, that is 100 * 4 = 400 and
    // (2099 - 100) * 4 = 7996. The PDF is checked only at its start and end, which is enough to
    // notice a cut file.
    const Case cases[] = {
        {"HPGL", ".hpg",
         [](const std::string& file) { return file == " SP1;\nSP1;PD400,7996;PU0,0;\n"; }},
        {"PDF", ".pdf",
         [](const std::string& file) {
             return file.starts_with("%PDF-1.3") && file.ends_with("%%EOF\n");
         }},
    };
    for (const Case& c : cases) {
        std::vector<pid_t> children;
        for (int p = 0; p < processes; ++p) {
            const pid_t child = fork();
            ASSERT_GE(child, 0);
            if (child == 0) {
                ctx->message.warningUnit = 0;
                for (int i = 0; i < plots; ++i) {
                    metafl(c.keyword);
                    dorude();
                    // Set before the loop and again after each dorude, so that both the opening
                    // and the rest of every plot run with unit 0.
                    ctx->message.warningUnit = 0;
                    moveDrawDispatch(ctx, 100.0f, 100.0f, 2);
                    kalfin();
                }
                // Leaves the child at once, without returning into the test framework, running
                // exit handlers or flushing output buffers copied from the parent. Otherwise the
                // child would go on with the remaining tests.
                _exit(0);
            }
            children.push_back(child);
        }
        // All children must have ended before the files are counted, or some would still be
        // missing or half written. The status shows a child that crashed.
        for (const pid_t child : children) {
            int status = 0;
            waitpid(child, &status, 0);
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        }
        int files = 0;
        for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
            // Both cases use the same folder, so the HPGL files are still there when the PDF files
            // are counted.
            if (entry.path().extension() != c.extension) continue;
            ++files;
            EXPECT_TRUE(c.whole(dir.read(entry.path().filename().string())))
                << c.keyword << " " << entry.path().filename();
        }
        // 6 * 40 = 240 files are expected; if two processes had chosen the same name, there would
        // be fewer.
        EXPECT_EQ(files, processes * plots) << c.keyword;
    }
}

TEST_F(PlotControl, ProgramGivenNamesKeepTheirDirectory) {
    // The folder has to exist beforehand: dorude does not create it, as the case missing/plot.met
    // of the next test shows.
    std::filesystem::create_directories(dir.path() / "out/plots");
    std::snprintf(ctx->output.plotFileName, 257, "out/plots/graph.met");
    ctx->output.userFileNameState = 1;
    ASSERT_TRUE(openPlot("GKSM"));
    kalfin();
    ASSERT_TRUE(openPlot("GKSM"));
    kalfin();
    // The state goes from 1 to 2 over the two plots, while the version number is put before the
    // extension and the directory stays in front.
    EXPECT_EQ(ctx->output.userFileNameState, 2);
    EXPECT_STREQ(ctx->output.plotFileName, "out/plots/graph_1.met");
    EXPECT_TRUE(dir.exists("out/plots/graph.met"));
    EXPECT_TRUE(dir.exists("out/plots/graph_1.met"));
}

TEST_F(PlotControl, PlotFileThatCannotBeMadeLeavesThePlotClosed) {
    struct Case {
        const char* name;
        uint8_t policy;
        const char* warning;
    };
    // Policy 0 would move on to a free version, but here the folder itself is missing. Policy 2
    // refuses a name that is taken, and the existing file must keep its content.
    const Case cases[] = {
        {"missing/plot.met", 0, " <<<< Warning  36: File error in dorude!\n"},
        {"taken.met", 2, " <<<< Warning 169: Plotfile does exist in dorude!\n"},
    };
    dir.write("taken.met", "kept");
    for (const Case& c : cases) {
        std::snprintf(ctx->output.plotFileName, 257, "%s", c.name);
        ctx->output.userFileNameState = 1;
        ctx->output.fileExistsPolicy = c.policy;
        size_t before = captured().size();
        EXPECT_FALSE(openPlot("GKSM")) << c.name;
        EXPECT_EQ(captured().substr(before), c.warning);
        EXPECT_EQ(ctx->output.outputBuffer, nullptr);
    }
    EXPECT_EQ(dir.read("taken.met"), "kept");
    EXPECT_FALSE(dir.exists("missing"));
}

// A device whose start fails removes only a file the plot made itself: an earlier file that
// the start refused to replace, or left alone to build its document in memory, is kept.
TEST_F(PlotControl, FailedStartKeepsTheFilesItDidNotMake) {
    struct Case {
        const char* name;
        uint8_t policy;
        uint8_t digits;
        int pdfMode;
        bool noMemory;
    };
    // In the second case one version digit allows only kalvot_1 to kalvot_9, and the loop below
    // creates all nine, so no name is left. The third case fails for lack of memory, not because
    // of a name.
    const Case cases[] = {
        {"refused (policy 2)", 2, 4, 1, false},
        {"no free version", 0, 1, 1, false},
        {"document in memory", 0, 4, 2, true},
    };
    for (const Case& c : cases) {
        dir.write("kalvot.pdf", "earlier");
        for (int i = 1; i <= 9; ++i) dir.write("kalvot_" + std::to_string(i) + ".pdf", "earlier");
        ctx->output.fileExistsPolicy = c.policy;
        ctx->output.versionDigits = c.digits;
        ctx->output.pdfOutputMode = c.pdfMode;
        if (c.noMemory) rtl::failAllocation(0);
        EXPECT_FALSE(openPlot("PDF")) << c.name;
        rtl::clearAllocationFault();
        EXPECT_EQ(dir.read("kalvot.pdf"), "earlier") << c.name;
        resetContext();
    }
}

// The image devices whose writers came last open and write their files at kalfin.
TEST_F(PlotControl, TiffBmpAndGifDevicesWriteTheirFiles) {
    const std::pair<const char*, const char*> devices[] = {
        {"TIFF", "kalvot.tif"}, {"BMP", "kalvot.bmp"}, {"GIF", "kalvot.gif"}};
    for (const auto& [keyword, file] : devices) {
        ASSERT_TRUE(openPlot(keyword)) << keyword;
        kalfin();
        EXPECT_TRUE(dir.exists(file)) << keyword;
        // The two headers of a BMP file alone take 14 + 40 = 54 bytes, so a file without any
        // picture data would not pass.
        EXPECT_GT(dir.read(file).size(), 54u) << keyword;
        resetContext();
    }
}

// Every allocation of the opening fails in turn: the plot file, its line buffer, the
// PostScript path buffer, the CGM polyline buffer.
TEST_F(PlotControl, NoMemoryForTheFileLeavesNoFile) {
    const std::pair<const char*, const char*> devices[] = {
        {"GKSM", "kalvot.met"}, {"EPS", "kalvot.eps"}, {"CGM", "kalvot.cgm"}};
    for (const auto& [keyword, file] : devices) {
        // Lets skip allocations succeed and fails the next one, with skip growing until an opening
        // runs through without meeting the fault. That covers each allocation without knowing
        // their number. The state is not reset between tries, so a failed opening must also leave
        // a block that can open again.
        for (int skip = 0;; ++skip) {
            size_t before = captured().size();
            rtl::failAllocation(skip);
            bool opened = openPlot(keyword);
            // Asked before the fault is cleared, since this answer decides whether the opening had
            // to fail or to succeed.
            bool failed = rtl::allocationFaultHappened();
            rtl::clearAllocationFault();
            if (!failed) {
                EXPECT_TRUE(opened);
                kalfin();
                std::filesystem::remove(dir.path() / file);
                break;
            }
            EXPECT_FALSE(opened) << skip;
            EXPECT_EQ(captured().substr(before),
                      " <<<< Warning  53: Not enough memory in dorude!\n");
            EXPECT_FALSE(dir.exists(file)) << keyword << " " << skip;
            EXPECT_EQ(ctx->output.outputBuffer, nullptr);
            EXPECT_EQ(ctx->deviceState, nullptr);
        }
    }
}

TEST_F(PlotControl, FailedWriteIsReportedOnceAndLeavesNoFile) {
    // The first line of this metafile is 21 bytes long, so the limits stop the writing at the very
    // start, right after that line and further into the file.
    for (long long bytes : {0LL, 21LL, 150LL}) {
        ASSERT_TRUE(openPlot("GKSM"));
        for (int i = 0; i < 100; ++i) moveDrawDispatch(ctx, i * 10.0f, i * 5.0f, 2);
        rtl::failWritesAfter(bytes);
        size_t before = captured().size();
        kalfin();
        rtl::clearFileFaults();
        std::string out = captured().substr(before);
        // Position 0 means that the warning comes before the banner. Every pass expects the plain
        // name kalvot.met, which is free again only because the failed file was removed.
        EXPECT_EQ(out.find(" <<<< Warning  36: File error in kalfin!   (kalvot.met)\n"), 0u)
            << bytes;
        EXPECT_EQ(ctx->message.warningCount, 1);
        // The banner still has its Metafile line, but with 48 blanks for the name, as no file was
        // kept.
        EXPECT_NE(out.find("Metafile: " + std::string(48, ' ') + "  <<"), std::string::npos) << out;
        EXPECT_FALSE(dir.exists("kalvot.met")) << bytes;
    }
}

TEST_F(PlotControl, DefaultsOfTheNextPlot) {
    ASSERT_TRUE(openPlot("GKSM"));
    // These three values are changed during the first plot; the second opening has to bring back
    // the defaults, or one plot would alter the look of the next.
    setColourDispatch(ctx, 7);
    ctx->session.originShiftX = 40;
    ctx->text.charHeight = 99;
    kalfin();
    ASSERT_TRUE(openPlot("GKSM"));
    EXPECT_EQ(ctx->colour.currentColour, 255);
    EXPECT_EQ(ctx->session.originShiftX, 0);
    EXPECT_EQ(ctx->text.charHeight, 36);
    EXPECT_EQ(ctx->session.firstColourMode, 0);
}

TEST_F(PlotControl, EndBannerTexts) {
    const std::string top = "\n <<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<"
                            "\n <<                END OF KALVOT / VERSION 10.4.2                <<"
                            "\n <<  Date    : dd.mm.yyyy  Time    : hh:mm:ss  Pageformat: DA4L  <<"
                            "\n <<  Vectors : 12          Warnings: 3         Fileformat:   PS  <<";
    const std::string bottom =
        "\n <<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<\n\n";
    const std::string metafile =
        "\n <<  Metafile: kalvot.ps                                         <<";
    const std::string errFile =
        "\n <<  Err-file: kalvot.err                                        <<";
    struct Case {
        int mode;
        int nanCount;
        std::string middle;
    };
    // The units digit of the mode asks for the plot file's line and the tens digit for the warning
    // file's, so 11 prints both. Mode 0 prints the Metafile line without a name, and the NaN line
    // appears only when points were counted.
    const Case cases[] = {
        {1, 0, metafile},
        {0, 0, "\n <<  Metafile:                                                   <<"},
        {10, 0, errFile},
        {11, 0, metafile + errFile},
        {1, 5, "\n <<  NaN     : 5                                                 <<" + metafile},
    };
    ctx->session.vectorCount = 12;
    ctx->message.warningCount = 3;
    ctx->session.endBannerWanted = 1;
    std::snprintf(ctx->session.formatKeyword, 5, "PS");
    std::snprintf(ctx->output.plotFileName, 257, "kalvot.ps");
    std::snprintf(ctx->message.errorFileName, 257, "kalvot.err");
    for (const Case& c : cases) {
        ctx->message.nanPointCount = c.nanCount;
        size_t before = captured().size();
        printEndBanner(ctx, c.mode);
        EXPECT_EQ(withoutClock(captured().substr(before)), top + c.middle + bottom) << c.mode;
    }
    size_t before = captured().size();
    ctx->session.endBannerWanted = 0;
    printEndBanner(ctx, 1);
    EXPECT_EQ(captured().size(), before);
}

class EndOfRunBox : public PlotFixture {
protected:
    void SetUp() override {
        PlotFixture::SetUp();
        win::script::clearJournal();
        // Each box is answered by the script, so no test waits for a user. This stays on until the
        // base class has finished its TearDown.
        win::script::answerEveryMessageBox(true);
    }
    void TearDown() override {
        PlotFixture::TearDown(); // a plot still open ends with its box
        win::script::answerEveryMessageBox(false);
    }
    std::vector<win::script::Event> boxes() {
        return win::script::events(win::script::EventKind::MessageBox);
    }
    win::script::Session session; // message boxes are recorded while it lives
};

TEST_F(EndOfRunBox, AfterWininiTheSummaryIsAMessageBox) {
    // Called before the plot opens, since winini is refused at level 1.
    winini();
    ASSERT_TRUE(openPlot("HPGL"));
    moveDrawDispatch(ctx, 10.0f, 10.0f, 2);
    kalfin();
    ASSERT_EQ(boxes().size(), 1u);
    // A copy, because boxes() returns a new vector that is gone at the end of the statement.
    const win::script::Event box = boxes()[0];
    EXPECT_EQ(box.caption, L"kalfin");
    EXPECT_EQ(withoutClock(std::string(box.text.begin(), box.text.end())),
              "           END OF KALVOT / VERSION 10.4.2 \n"
              "\n Date          : dd.mm.yyyy"
              "\n Time          : hh:mm:ss"
              "\n Pageformat: DA4L"
              "\n Vectors      : 1"
              "\n Warnings  : 0"
              "\n Fileformat  : HPGL"
              "\n Metafile     : kalvot.hpg");
    // The box takes the place of the printed banner; the summary must not appear twice.
    EXPECT_EQ(captured().find("END OF KALVOT"), std::string::npos);
}

TEST_F(EndOfRunBox, LongNamesStayWithinTheBox) {
    // No plot is opened here: the fields are filled by hand and endOfRunProtocol is called
    // directly with mode 11, so that both names of 250 characters compete for a text of 300.
    ctx->message.errorFileForced = 1;
    ctx->session.endBannerWanted = 1;
    ctx->message.nanPointCount = 123456;
    std::snprintf(ctx->output.plotFileName, 257, "%s", std::string(250, 'p').c_str());
    std::snprintf(ctx->message.errorFileName, 257, "%s", std::string(250, 'e').c_str());
    endOfRunProtocol(ctx, 11);
    ASSERT_EQ(boxes().size(), 1u);
    const std::wstring text = boxes()[0].text;
    EXPECT_EQ(text.size(), 300u);
    size_t metafile = text.find(L"\n Metafile     : pppp");
    ASSERT_NE(metafile, std::wstring::npos);
    // The distance includes the line break in front, hence 81 for 80 characters. The label takes
    // 16 of them, which leaves 64 for the name.
    EXPECT_EQ(text.find(L'\n', metafile + 1) - metafile, 81u); // the line holds 80 characters
}

TEST_F(EndOfRunBox, WarningsAfterTheWarningFileClosedDoNotUseIt) {
    std::filesystem::create_directories(dir.path() / "logs");
    ctx->message.errorFileNameSet = 1;
    std::snprintf(ctx->message.errorFileName, 257, "logs/run.err");
    winini();
    ASSERT_TRUE(openPlot("GKSM"));
    metafl("GKSM"); // a warning of the plot opens the warning file
    EXPECT_EQ(ctx->message.errorFileOpen, 1);
    kalfin();
    EXPECT_EQ(ctx->message.errorFileOpen, 0);
    // The stream must no longer point to the closed file, or the next warning would be written to
    // it.
    EXPECT_EQ(ctx->output.warningStream, stdout);
    EXPECT_NE(dir.read("logs/run.err").find("Incorrect level in metafl"), std::string::npos);
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_NE(boxes()[0].text.find(L"\n Error file    : logs/run.err"), std::wstring::npos);
    // The warning file cannot be opened again: the next plot's warnings are still printed.
    std::filesystem::remove_all(dir.path() / "logs");
    ASSERT_TRUE(openPlot("GKSM"));
    ctx->message.warningUnit = 17;
    metafl("GKSM");
    // The count starts anew with each plot, so the warning of the first one is not included, and
    // the warning file that cannot be opened adds none of its own.
    EXPECT_EQ(ctx->message.warningCount, 1);
}

} // namespace
