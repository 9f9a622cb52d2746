#include "devices/device_dispatch.h"
#include "devices/external_tools.h"
#include "devices/plot_fixture.h"
#include "draw/area_fill.h"
#include "formats/java_writer.h"

#include <filesystem>

using namespace kalvot;

namespace {

using JavaFile = PlotFixture;

TEST_F(JavaFile, AppletDrawsLinesColoursAndClears) {
    ASSERT_TRUE(openPlot("JAVA"));
    EXPECT_EQ(ctx->session.colourDepthBits, 24);
    moveDrawDispatch(ctx, 0.0f, 0.0f, 3);
    moveDrawDispatch(ctx, 2969.0f, 2099.0f, 2);
    moveDrawDispatch(ctx, 1000.0f, 500.0f, 3);
    setColourDispatch(ctx, 0x01FF0000); // explicit blue
    moveDrawDispatch(ctx, 100.0f, 2000.0f, 2);
    erase();
    kalfin();
    const std::string file = dir.read("kalvot.java");
    // The defaults make the foreground, index 0 of the rainbow table, current: black.
    EXPECT_EQ(withoutClock(file), "// KALVOT Java Metafile\n"
                                  "// Creator: KALVOT 10.4\n"
                                  "// Date   : dd.mm.yyyy, hh:mm:ss\n"
                                  "// Size   : 853 603\n"
                                  "\n"
                                  "import java.applet.*;\n"
                                  "import java.awt.*;\n"
                                  "\n"
                                  "public class kalvot extends Applet {\n"
                                  "public void paint(Graphics g) {\n"
                                  "  g.setColor (new Color (0,0,0));\n"
                                  "  g.drawLine (0,0,852,602);\n"
                                  "  g.setColor (new Color (0,0,255));\n"
                                  "  g.drawLine (287,143,29,574);\n"
                                  "  g.clearRect (0,0,853,603);\n"
                                  "  }\n"
                                  "}\n");
}

// A filled rectangle sets its colour and fills whole pixels, also on a rotated page.
TEST_F(JavaFile, RectanglesAreFilledInTheirColour) {
    ASSERT_TRUE(openPlot("JAVA"));
    fillRectangle(ctx, 100.0f, 200.0f, 400.0f, 300.0f, 0x0100FF00);
    kalfin();
    EXPECT_NE(dir.read("kalvot.java")
                  .find("  g.setColor (new Color (0,255,0));\n  g.fillRect (29,57,87,30);\n"),
              std::string::npos);
    ctx->session.pageRotated = 1;
    ASSERT_TRUE(openPlot("JAVA"));
    fillRectangle(ctx, 100.0f, 200.0f, 400.0f, 300.0f, 0x0100FF00);
    kalfin();
    // x from plot y, y from the page width less plot x.
    EXPECT_NE(dir.read("kalvot_1.java").find("  g.fillRect (41,521,21,62);"), std::string::npos)
        << dir.read("kalvot_1.java");
}

TEST_F(JavaFile, ClassNameIsTheFileName) {
    struct Case {
        const char* given;
        const char* opened;
        const char* className;
    };
    const Case cases[] = {
        {"plot.java", "plot.java", "plot"},
        {"sub/dir/plot.java", "sub/dir/plot.java", "plot"},
        {"kalvot-1.java", "kalvot_1.java", "kalvot_1"},
        {"3d.java", "_3d.java", "_3d"},
        {"my.plot.java", "my_plot.java", "my_plot"},
        {"new.java", "_new.java", "_new"},
        // Words that name no class, though other identifiers may be spelt so.
        {"record.java", "_record.java", "_record"},
        {"var.java", "_var.java", "_var"},
        {"yield.java", "_yield.java", "_yield"},
        {"sealed.java", "_sealed.java", "_sealed"},
        {"permits.java", "_permits.java", "_permits"},
        {"c:\\plots\\x y.java", "c:\\plots\\x_y.java", "x_y"},
    };
    std::filesystem::create_directories(dir.path() / "sub/dir");
    for (const Case& c : cases) {
        char name[257];
        std::snprintf(name, sizeof name, "%s", c.given);
        makeJavaFileName(name, 256);
        EXPECT_STREQ(name, c.opened) << c.given;
        char className[61];
        javaClassName(name, className, 60);
        EXPECT_STREQ(className, c.className) << c.given;
    }
    // A name that fills the buffer keeps its extension: the class name gives way.
    const std::string folder(195, 'f');
    char name[257];
    std::snprintf(name, sizeof name, "%s/3%s.java", folder.c_str(), std::string(54, 'x').c_str());
    makeJavaFileName(name, 256);
    EXPECT_EQ(std::string(name), folder + "/_3" + std::string(53, 'x') + ".java");
}

TEST_F(JavaFile, VersionsKeepIdentifierNames) {
    ctx->output.versionSeparator = 1; // "-"
    dir.write("kalvot.java", "earlier");
    ASSERT_TRUE(openPlot("JAVA"));
    kalfin();
    EXPECT_STREQ(ctx->output.plotFileName, "kalvot_1.java");
    EXPECT_NE(dir.read("kalvot_1.java").find("public class kalvot_1 extends"), std::string::npos);
    EXPECT_EQ(ctx->output.versionSeparator, 1);
}

// One javac run compiles every kind of applet the writer makes (javac is slow).
TEST_F(JavaFile, JavacCompilesTheApplets) {
    REQUIRE_TOOL(JAVAC_PROGRAM, "javac (openjdk-17-jdk-headless)");
    std::vector<std::string> sources;
    auto plot = [&](const char* name, bool rotated, bool draw) {
        // The drawing hp2xx judges in HPGL, a colour change and a cleared page.
        if (name != nullptr) {
            std::snprintf(ctx->output.plotFileName, 257, "%s", name);
            ctx->output.userFileNameState = 1;
        }
        ctx->session.pageRotated = rotated ? 1 : 0;
        ASSERT_TRUE(openPlot("JAVA"));
        if (draw) {
            drawTestPage(ctx);
            fillRectangle(ctx, 100.0f, 100.0f, 400.0f, 300.0f, 5);
            setColourDispatch(ctx, 37);
            erase();
        }
        kalfin();
        sources.push_back(ctx->output.plotFileName);
        ctx->output.userFileNameState = 0;
    };
    plot(nullptr, false, true);
    plot(nullptr, true, true); // kalvot_1.java
    plot("kalvot-1.java", false, true);
    plot("3d.java", false, false);
    plot("empty.java", false, false);
    plot("record.java", false, false);
    std::string command = std::string(JAVAC_PROGRAM) + " -nowarn -d classes";
    for (const std::string& source : sources) command += " '" + source + "'";
    ToolRun run = runTool(command);
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_TRUE(dir.exists("classes/kalvot.class"));
    EXPECT_TRUE(dir.exists("classes/_3d.class"));
}

} // namespace
