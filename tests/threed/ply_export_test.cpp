/*
 * Collects coloured polygons in the context's plyStore, has plyfin write them as an ASCII PLY file
 * and compares that file with the expected text character by character. Collecting comes before
 * plyfin, which on success releases the store and turns the output switch off again. The later
 * tests follow the store when nothing is written: a refused name keeps it, while a file that
 * cannot be made or the end of the plot discards it. The last test has assimp read a file back.
 */
#include "devices/external_tools.h"
#include "devices/plot_fixture.h"
#include "threed/ply_export.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using namespace kalvot;

class PlyExport : public PlotFixture {
protected:
    void SetUp() override {
        PlotFixture::SetUp();
        ASSERT_TRUE(openPlot("POST"));
        // The switch is set directly in the state; plyfin writes nothing while it is 0.
        ctx->axisSystem.plyOutputOn = 1;
    }
    // A polygon of n points in one colour (fractions).
    void collect(std::vector<float> x, std::vector<float> y, std::vector<float> z, float red = 1.0f,
                 float green = 0.5f, float blue = 0.0f) {
        // Colours are given per point, so the one colour is repeated n times.
        const size_t n = x.size();
        std::vector<float> r(n, red), g(n, green), b(n, blue);
        int status = 0;
        plyAddPolygon(ctx, x.data(), y.data(), z.data(), r.data(), g.data(), b.data(),
                      static_cast<int>(n), &status);
        EXPECT_EQ(status, 0);
    }
    // Good for one call per test: a successful plyfin clears the switch, and another would only
    // warn.
    std::string written(const char* object = "surface") {
        plyfin("out.ply", object);
        return dir.read("out.ply");
    }
};

constexpr const char* headerStart = "ply\nformat ascii 1.0\ncomment author: Kalvot\n";
constexpr const char* properties =
    "property float x\nproperty float y\nproperty float z\n"
    "property uchar red\nproperty uchar green\nproperty uchar blue\n";
constexpr const char* faceList = "property list uchar int vertex_indices\nend_header\n";

// The counts must agree with the data lines that follow, as a PLY reader relies on them to know
// where the vertices end and the faces begin.
std::string header(const char* object, int vertices, int faces) {
    return std::string(headerStart) + "comment object: " + object + "\nelement vertex " +
           std::to_string(vertices) + "\n" + properties + "element face " + std::to_string(faces) +
           "\n" + faceList;
}

TEST_F(PlyExport, TrianglesSharingAnEdgeShareTheirVertices) {
    collect({0, 1, 0}, {0, 0, 1}, {0, 0, 0});
    // Two corners repeat points 1 and 2 of the first triangle and only (1, 1, 0.25) is new, which
    // gives four vertices and the face 1 3 2. The -0.0f must match the stored 0; a comparison of
    // bits would add a fifth vertex. The fraction 0.5 is written as 128, 127.5 rounded up.
    collect({1, 1, -0.0f}, {0, 1, 1}, {0, 0.25f, -0.0f});
    EXPECT_EQ(written(), header("surface", 4, 2) + "0.000000 0.000000 0.000000 255 128 0\n"
                                                   "1.000000 0.000000 0.000000 255 128 0\n"
                                                   "0.000000 1.000000 0.000000 255 128 0\n"
                                                   "1.000000 1.000000 0.250000 255 128 0\n"
                                                   "3 0 1 2\n"
                                                   "3 1 3 2\n");
    EXPECT_EQ(ctx->plyStore, nullptr);
    EXPECT_EQ(ctx->axisSystem.plyOutputOn, 0);
}

TEST_F(PlyExport, PointsOfOtherColoursAreStoredAgainAndQuadsStayWhole) {
    collect({0, 1, 0}, {0, 0, 1}, {0, 0, 0}, 0, 0, 0);
    // Three corners lie on points of the triangle, but PLY keeps the colour with the vertex, so a
    // shared vertex could hold only one of the two colours. Hence 3 + 4 = 7 vertices, and the quad
    // starts at index 3.
    collect({0, 1, 1, 0}, {0, 0, 1, 1}, {0, 0, 0, 0}, 0, 0, 1);
    EXPECT_EQ(written(), header("surface", 7, 2) + "0.000000 0.000000 0.000000 0 0 0\n"
                                                   "1.000000 0.000000 0.000000 0 0 0\n"
                                                   "0.000000 1.000000 0.000000 0 0 0\n"
                                                   "0.000000 0.000000 0.000000 0 0 255\n"
                                                   "1.000000 0.000000 0.000000 0 0 255\n"
                                                   "1.000000 1.000000 0.000000 0 0 255\n"
                                                   "0.000000 1.000000 0.000000 0 0 255\n"
                                                   "3 0 1 2\n"
                                                   "4 3 4 5 6\n");
}

TEST_F(PlyExport, NothingCollectedWritesAnEmptyFile) {
    // The file is not of zero length: it holds a complete header with both counts 0 and no data
    // lines.
    EXPECT_EQ(written(), header("surface", 0, 0));
}

// A control character in the object's name would break the header into another line.
TEST_F(PlyExport, ControlCharactersOfTheObjectNameBecomeBlanks) {
    EXPECT_EQ(written("two\nlines\tand\rmore"), header("two lines and more", 0, 0));
}

TEST_F(PlyExport, WithoutPlyOutputOnlyAWarning) {
    // Undoes what SetUp switched on. The check comes before the file is made, so none may appear
    // in the folder.
    ctx->axisSystem.plyOutputOn = 0;
    plyfin("out.ply", "surface");
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "out.ply"));
    EXPECT_NE(captured().find("Warning 191: Output to PLY format is not enabled in plyfin"),
              std::string::npos);
}

TEST_F(PlyExport, KalfinDiscardsAnUnwrittenCollection) {
    collect({0, 1, 0}, {0, 0, 1}, {0, 0, 0});
    kalfin();
    // The store belongs to the plot: closing it without plyfin must free the polygons, and must
    // not write them.
    EXPECT_EQ(ctx->plyStore, nullptr);
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "out.ply"));
}

// A file name refused by the policy for existing files keeps the collection until kalfin.
TEST_F(PlyExport, RefusedFileNameKeepsTheCollectionUntilKalfin) {
    // The stream is a temporary that closes at the end of this statement, so the text is on disk
    // before plyfin looks for the file.
    std::ofstream(dir.path() / "out.ply") << "mine";
    ctx->output.fileExistsPolicy = 2;
    collect({0, 1, 0}, {0, 0, 1}, {0, 0, 0});
    plyfin("out.ply", "surface");
    EXPECT_NE(captured().find("Warning 169"), std::string::npos);
    EXPECT_EQ(dir.read("out.ply"), "mine");
    EXPECT_NE(ctx->plyStore, nullptr);
    kalfin();
    EXPECT_EQ(ctx->plyStore, nullptr);
}

TEST_F(PlyExport, FileThatCannotBeMadeGivesAFileError) {
    collect({0, 1, 0}, {0, 0, 1}, {0, 0, 0});
    plyfin("no/such/folder/out.ply", "surface");
    EXPECT_NE(captured().find("Warning  36"), std::string::npos);
    // Unlike a name refused by the policy, a failed opening ends the collection at once.
    EXPECT_EQ(ctx->plyStore, nullptr);
}

// assimp reads the faces as written (--raw keeps the quad whole): vertex and face counts.
TEST_F(PlyExport, AssimpReadsTheCountsWritten) {
    REQUIRE_TOOL(ASSIMP_PROGRAM, "assimp-utils");
    collect({0, 1, 0}, {0, 0, 1}, {0, 0, 0});
    collect({1, 1, 0}, {0, 1, 1}, {0, 0, 0});
    // This quad lies at z = 1 and shares nothing with the two triangles, which have four vertices
    // between them: 4 + 4 = 8 vertices and 3 faces.
    collect({0, 1, 1, 0}, {0, 0, 1, 1}, {1, 1, 1, 1}, 0, 1, 0);
    written();
    const ToolRun run = runTool(std::string(ASSIMP_PROGRAM) + " info " +
                                (dir.path() / "out.ply").string() + " --raw");
    ASSERT_EQ(run.status, 0) << run.output;
    // The count is searched together with the tool's column padding, so a change in the layout of
    // its output also fails here.
    EXPECT_NE(run.output.find("Vertices:           8"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("Faces:              3"), std::string::npos) << run.output;
}

} // namespace
