// The TrueType reader against FreeType on two installed fonts: for a table of characters the
// glyph index, the glyph's points and contours and its bounds agree.
#include "common/package_fonts.h"
#include "text/truetype_reader.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_BBOX_H

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using namespace kalvot;

namespace {

struct Flattened {
    int status = 0;
    int points = 0, contours = 0;
    float xmin = 0, xmax = 0, ymin = 0, ymax = 0;
};

// The glyph of code in font units (the capital height as character height).
Flattened flattened(const TrueTypeFont& font, int code) {
    Flattened f;
    const float h = font.capitalHeight;
    GlyphOutlineTarget counted;
    f.status = loadGlyphOutline(font, code, h, counted);
    if (f.status != 0 || counted.pointCount == 0) return f;
    std::vector<float> xs(counted.pointCount), ys(counted.pointCount);
    std::vector<int> counts(counted.contourCount);
    GlyphOutlineTarget out{xs.data(), ys.data(), counted.pointCount, counts.data(),
                           counted.contourCount};
    f.status = loadGlyphOutline(font, code, h, out);
    f.points = out.sourcePoints;
    f.contours = out.contourCount;
    f.xmin = *std::min_element(xs.begin(), xs.end());
    f.xmax = *std::max_element(xs.begin(), xs.end());
    f.ymin = *std::min_element(ys.begin(), ys.end());
    f.ymax = *std::max_element(ys.begin(), ys.end());
    return f;
}

TEST(TrueTypeReader, GlyphsAgreeWithFreeType) {
    // Letters, digits, signs, accented letters (composites in both fonts), Greek and Cyrillic,
    // and the library's own code of Ä.
    const std::vector<int> codes = {'A',  'g',  'Q',   '8',   '@',    '%', '&', 0xE9,
                                    0xDF, 0xC5, 0x3A9, 0x416, 0x20AC, 127, 32};
    FT_Library library = nullptr;
    ASSERT_EQ(FT_Init_FreeType(&library), 0);
    for (const char* file : {dejaVuSansFile, liberationSerifFile}) {
        SCOPED_TRACE(file);
        const std::string path = file;
        int status = -1;
        std::unique_ptr<TrueTypeFont> font = loadTrueTypeFont(path.c_str(), &status);
        ASSERT_EQ(status, 0);
        FT_Face face = nullptr;
        ASSERT_EQ(FT_New_Face(library, path.c_str(), 0, &face), 0);
        ASSERT_EQ(font->numGlyphs, face->num_glyphs);
        for (int code : codes) {
            SCOPED_TRACE(code);
            const int unicode = code == 127 ? 0xC4 : code;
            int indexStatus = 0;
            EXPECT_EQ(glyphIndexOf(*font, code, &indexStatus),
                      static_cast<int>(FT_Get_Char_Index(face, unicode)));
            EXPECT_EQ(indexStatus, 0);
            ASSERT_EQ(FT_Load_Char(face, unicode, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING), 0);
            const FT_Outline& outline = face->glyph->outline;
            const Flattened f = flattened(*font, code);
            ASSERT_EQ(f.status, 0);
            EXPECT_EQ(f.points, outline.n_points);
            EXPECT_EQ(f.contours, outline.n_contours);
            if (outline.n_points == 0) continue;
            FT_BBox box;
            FT_Outline_Get_BBox(const_cast<FT_Outline*>(&outline), &box);
            // The flattened outline lies on the curves; only its closing stretch, drawn
            // straight, may stay a little inside the glyph's box.
            const float tolerance = 0.02f * static_cast<float>(face->units_per_EM);
            EXPECT_NEAR(f.xmin, box.xMin, tolerance);
            EXPECT_NEAR(f.xmax, box.xMax, tolerance);
            EXPECT_NEAR(f.ymin, box.yMin, tolerance);
            EXPECT_NEAR(f.ymax, box.yMax, tolerance);
        }
        FT_Done_Face(face);
    }
    FT_Done_FreeType(library);
}

} // namespace
