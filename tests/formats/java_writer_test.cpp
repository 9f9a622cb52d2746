#include "devices/device_dispatch.h"
#include "devices/external_tools.h"
#include "devices/plot_fixture.h"
#include "draw/area_fill.h"
#include "formats/java_writer.h"

#include <filesystem>
#include <map>
#include <string_view>
#include <vector>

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

// The drawing statements of an applet in the order in which paint runs them: paint's own, and
// those of the methods it calls where it calls them, as Java runs them.
class AppletRun {
public:
    explicit AppletRun(std::string_view source) {
        std::string className, method;
        for (size_t at = 0; at < source.size();) {
            size_t end = source.find('\n', at);
            if (end == std::string_view::npos) end = source.size();
            const std::string_view line = source.substr(at, end - at);
            at = end + 1;
            if (line.starts_with("public class ") || line.starts_with("static final class ")) {
                const std::string_view rest = line.substr(line.find("class ") + 6);
                className = std::string(rest.substr(0, rest.find(' ')));
            } else if (line == "public void paint(Graphics g) {") {
                method = className + ".paint";
            } else if (line.starts_with("static void ")) {
                const std::string_view rest = line.substr(12);
                method = className + "." + std::string(rest.substr(0, rest.find('(')));
            } else if (line.starts_with("  ") && line != "  }") {
                methods[method].push_back(line.substr(2));
            }
        }
        for (const auto& [name, body] : methods)
            if (name.ends_with(".paint")) run(name);
    }
    std::vector<std::string_view> statements;

private:
    // "g." statements draw; "name(g);" calls a method of the same class, "Class.draw(g);"
    // another class's.
    void run(const std::string& name) {
        for (const std::string_view line : methods.at(name)) {
            if (line.starts_with("g.")) {
                statements.push_back(line);
                continue;
            }
            const std::string callee(line.substr(0, line.find('(')));
            run(callee.find('.') != std::string::npos
                    ? callee
                    : name.substr(0, name.find('.') + 1) + callee);
        }
    }
    std::map<std::string, std::vector<std::string_view>> methods; // by class.method
};

// n drawing statements after the foreground's colour: colours numbered 1 to n (red the low
// byte, green the next), each distinct, as setColor lines.
void drawColours(PlotContext* ctx, int n) {
    for (int i = 1; i <= n; ++i) setColourDispatch(ctx, 0x01000000 | i);
}

// The drawing statements of a source in the order they are written.
std::vector<std::string_view> statementsAsWritten(std::string_view source) {
    std::vector<std::string_view> statements;
    for (size_t at = 0; (at = source.find("\n  g.", at)) != std::string_view::npos;) {
        const size_t end = source.find('\n', at + 1);
        statements.push_back(source.substr(at + 3, end - at - 3));
        at = end;
    }
    return statements;
}

// paint holds the first 1000 drawing statements, as every smaller applet is written; from the
// 1001st the drawing goes on in methods of 1000 statements of a nested class, which paint calls
// after its own.
TEST_F(JavaFile, LongDrawingsGoOnInMethodsThatPaintCalls) {
    const std::string last = "  g.setColor (new Color (231,3,0));\n"; // statement 1000
    struct Case {
        int colours;
        std::string end;
    };
    const Case cases[] = {
        {999, last + "  }\n}\n"},
        {1000, last + "  kalvot_part1.draw(g);\n  }\n"
                      "static final class kalvot_part1 {\n"
                      "static void draw1(Graphics g) {\n"
                      "  g.setColor (new Color (232,3,0));\n"
                      "  }\n"
                      "static void draw(Graphics g) {\n"
                      "  draw1(g);\n"
                      "  }\n"
                      "}\n"
                      "}\n"},
        {2001, "  g.setColor (new Color (207,7,0));\n" // statement 2000
               "  }\n"
               "static void draw2(Graphics g) {\n"
               "  g.setColor (new Color (208,7,0));\n"
               "  g.setColor (new Color (209,7,0));\n"
               "  }\n"
               "static void draw(Graphics g) {\n"
               "  draw1(g);\n"
               "  draw2(g);\n"
               "  }\n"
               "}\n"
               "}\n"},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(openPlot("JAVA"));
        drawColours(ctx, c.colours);
        const std::string source = closedPlotFile();
        EXPECT_TRUE(source.ends_with(c.end)) << c.colours << "\n"
                                             << source.substr(source.size() - c.end.size() - 200);
        const AppletRun applet(source);
        EXPECT_EQ(applet.statements.size(), static_cast<size_t>(c.colours + 1));
        EXPECT_EQ(applet.statements, statementsAsWritten(source)) << c.colours;
    }
}

// One javac run compiles every kind of applet the writer makes (javac is slow).
TEST_F(JavaFile, JavacCompilesTheApplets) {
    REQUIRE_TOOL(JAVAC_PROGRAM, "javac (openjdk-17-jdk-headless)");
    std::vector<std::string> sources;
    auto plot = [&](const char* name, bool rotated, bool draw, int lines = 0) {
        // The drawing hp2xx judges in HPGL, a colour change and a cleared page; then a curve of
        // `lines` lines.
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
        for (int i = 0; i < lines; ++i)
            moveDrawDispatch(ctx, static_cast<float>(i * 7 % 2969), static_cast<float>(i % 2099),
                             2);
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
    plot("lines.java", false, true, 6000); // more than a method of 64 KB of bytecode holds
    std::string command = std::string(JAVAC_PROGRAM) + " -nowarn -d classes";
    for (const std::string& source : sources) command += " '" + source + "'";
    ToolRun run = runTool(command);
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_TRUE(dir.exists("classes/kalvot.class"));
    EXPECT_TRUE(dir.exists("classes/_3d.class"));
    EXPECT_TRUE(dir.exists("classes/lines$lines_part1.class"));
}

// A million lines: paint draws its thousand and goes on through the nested classes, each of a
// thousand methods, in the order written; javac compiles it all. The JVM's quick compiler and
// one collector thread halve javac's time here.
TEST_F(JavaFile, JavacCompilesAMillionLines) {
    REQUIRE_TOOL(JAVAC_PROGRAM, "javac (openjdk-17-jdk-headless)");
    ASSERT_TRUE(openPlot("JAVA"));
    // With the foreground's colour, a thousand statements for paint, a million for the first
    // class and one for the second.
    constexpr int lines = 1001000;
    for (int i = 0; i < lines; ++i)
        moveDrawDispatch(ctx, static_cast<float>(i * 7 % 2969), static_cast<float>(i * 3 % 2099),
                         2);
    kalfin();
    const std::string source = dir.read("kalvot.java");
    const AppletRun applet(source);
    EXPECT_EQ(applet.statements.size(), static_cast<size_t>(lines + 1));
    EXPECT_TRUE(applet.statements == statementsAsWritten(source));
    EXPECT_TRUE(source.ends_with("  kalvot_part2.draw(g);\n  }\n}\n"
                                 "static final class kalvot_part2 {\n"
                                 "static void draw1(Graphics g) {\n"
                                 "  g.drawLine (42,408,44,409);\n"
                                 "  }\n"
                                 "static void draw(Graphics g) {\n"
                                 "  draw1(g);\n"
                                 "  }\n"
                                 "}\n"
                                 "}\n"))
        << source.substr(source.size() - 300);
    const ToolRun run =
        runTool(std::string(JAVAC_PROGRAM) +
                " -J-XX:TieredStopAtLevel=1 -J-XX:+UseSerialGC -nowarn -d classes kalvot.java");
    EXPECT_EQ(run.status, 0) << run.output.substr(0, 2000);
    EXPECT_TRUE(dir.exists("classes/kalvot$kalvot_part2.class"));
}

} // namespace
