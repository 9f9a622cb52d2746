// Faces found by fontconfig and drawn by FreeType, with Windows-style text metrics.
#include "platform/font_face.h"
#include "platform/font_library.h"
#include "platform/utf8.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>
#include <optional>
#include <unordered_map>

// FreeType and fontconfig are called by their own names, through the entry points loaded at
// the first font asked for.
#define KALVOT_FONT_CALL(name) (::win::font::fontLibrary()->name##_)
// Each macro sends a call to the pointer loaded for it. None of them checks that the library was
// loaded, so freeType() or fontConfig() must have given a non-null result before any other call is
// made.
#define FT_Done_Face(...) KALVOT_FONT_CALL(FT_Done_Face)(__VA_ARGS__)
#define FT_Get_Char_Index(...) KALVOT_FONT_CALL(FT_Get_Char_Index)(__VA_ARGS__)
#define FT_Get_Sfnt_Table(...) KALVOT_FONT_CALL(FT_Get_Sfnt_Table)(__VA_ARGS__)
#define FT_GlyphSlot_Embolden(...) KALVOT_FONT_CALL(FT_GlyphSlot_Embolden)(__VA_ARGS__)
#define FT_GlyphSlot_Oblique(...) KALVOT_FONT_CALL(FT_GlyphSlot_Oblique)(__VA_ARGS__)
#define FT_Init_FreeType(...) KALVOT_FONT_CALL(FT_Init_FreeType)(__VA_ARGS__)
#define FT_Load_Glyph(...) KALVOT_FONT_CALL(FT_Load_Glyph)(__VA_ARGS__)
#define FT_New_Face(...) KALVOT_FONT_CALL(FT_New_Face)(__VA_ARGS__)
#define FT_Outline_Decompose(...) KALVOT_FONT_CALL(FT_Outline_Decompose)(__VA_ARGS__)
#define FT_Outline_Embolden(...) KALVOT_FONT_CALL(FT_Outline_Embolden)(__VA_ARGS__)
#define FT_Outline_Transform(...) KALVOT_FONT_CALL(FT_Outline_Transform)(__VA_ARGS__)
#define FT_Render_Glyph(...) KALVOT_FONT_CALL(FT_Render_Glyph)(__VA_ARGS__)
#define FT_Select_Charmap(...) KALVOT_FONT_CALL(FT_Select_Charmap)(__VA_ARGS__)
#define FT_Set_Pixel_Sizes(...) KALVOT_FONT_CALL(FT_Set_Pixel_Sizes)(__VA_ARGS__)
#define FT_Set_Transform(...) KALVOT_FONT_CALL(FT_Set_Transform)(__VA_ARGS__)
#define FcConfigSubstitute(...) KALVOT_FONT_CALL(FcConfigSubstitute)(__VA_ARGS__)
#define FcDefaultSubstitute(...) KALVOT_FONT_CALL(FcDefaultSubstitute)(__VA_ARGS__)
#define FcFontList(...) KALVOT_FONT_CALL(FcFontList)(__VA_ARGS__)
#define FcFontMatch(...) KALVOT_FONT_CALL(FcFontMatch)(__VA_ARGS__)
#define FcFontSetDestroy(...) KALVOT_FONT_CALL(FcFontSetDestroy)(__VA_ARGS__)
#define FcInitLoadConfigAndFonts(...) KALVOT_FONT_CALL(FcInitLoadConfigAndFonts)(__VA_ARGS__)
#define FcObjectSetBuild(...) KALVOT_FONT_CALL(FcObjectSetBuild)(__VA_ARGS__)
#define FcObjectSetDestroy(...) KALVOT_FONT_CALL(FcObjectSetDestroy)(__VA_ARGS__)
#define FcPatternAddBool(...) KALVOT_FONT_CALL(FcPatternAddBool)(__VA_ARGS__)
#define FcPatternAddInteger(...) KALVOT_FONT_CALL(FcPatternAddInteger)(__VA_ARGS__)
#define FcPatternAddString(...) KALVOT_FONT_CALL(FcPatternAddString)(__VA_ARGS__)
#define FcPatternCreate(...) KALVOT_FONT_CALL(FcPatternCreate)(__VA_ARGS__)
#define FcPatternDestroy(...) KALVOT_FONT_CALL(FcPatternDestroy)(__VA_ARGS__)
#define FcPatternGetBool(...) KALVOT_FONT_CALL(FcPatternGetBool)(__VA_ARGS__)
#define FcPatternGetInteger(...) KALVOT_FONT_CALL(FcPatternGetInteger)(__VA_ARGS__)
#define FcPatternGetString(...) KALVOT_FONT_CALL(FcPatternGetString)(__VA_ARGS__)
#define FcWeightFromOpenType(...) KALVOT_FONT_CALL(FcWeightFromOpenType)(__VA_ARGS__)

namespace win::font {

namespace {

// Neither FreeType nor fontconfig may be used on shared objects from several threads at
// once: every call into them holds this lock.
std::recursive_mutex& fontMutex() {
    // Never deleted, so a face released while the program's static objects are destroyed still
    // finds its lock. It is recursive, so a thread that holds it may enter a function that takes
    // it again.
    static auto* mutex = new std::recursive_mutex;
    return *mutex;
}

FT_Library freeType() {
    // Tried once: a failure is remembered as null for the rest of the run. fontLibrary() is tested
    // first because FT_Init_FreeType itself is called through it.
    static FT_Library library = [] {
        FT_Library l = nullptr;
        return fontLibrary() != nullptr && FT_Init_FreeType(&l) == 0 ? l : nullptr;
    }();
    return library;
}

FcConfig* fontConfig() {
    // Loaded once and kept until the program ends; null when the libraries or the configuration
    // could not be loaded.
    static FcConfig* config = fontLibrary() != nullptr ? FcInitLoadConfigAndFonts() : nullptr;
    return config;
}

// The character size, in pixels, of a request that names none.
constexpr int standardEmPixels = 13;
// Largest character size drawn, in pixels: bounds the memory a glyph can take.
constexpr int largestEmPixels = 2000;
// Slant of a synthesised italic (tan of about 12 degrees, 16.16 fixed point).
constexpr FT_Fixed obliqueShear = 0x0366A;

// Changes ASCII letters only and ignores the locale, so the bytes of UTF-8 names beyond ASCII pass
// unharmed and are compared exactly.
std::string lowerAscii(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

// The suffix must be given in lower case. A name that is nothing but the suffix is left whole, so
// that a family name always remains.
bool takeSuffix(std::string& name, const char* suffix) {
    const size_t n = std::strlen(suffix);
    if (name.size() <= n || lowerAscii(name.substr(name.size() - n)) != suffix) return false;
    name.erase(name.size() - n);
    return true;
}

// What locate found: where the face lies and how heavy and slanted it really is, which tells
// FreeTypeFace what it must synthesise.
struct Located {
    std::string file;
    // Which face of the file, as one file may hold several.
    int index = 0;
    std::string family;
    int fcWeight = FC_WEIGHT_REGULAR;
    int fcSlant = FC_SLANT_ROMAN;
};

// The installed face of exactly this family (any of its names), nearest in weight and
// slant; none when fontconfig can only offer another family.
std::optional<Located> locate(const std::string& family, int weight, bool italic) {
    FcConfig* config = fontConfig();
    if (!config) return std::nullopt;
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    // fontconfig has a weight scale of its own: 400 becomes 80 (regular) and 700 becomes 200
    // (bold).
    FcPatternAddInteger(pattern, FC_WEIGHT, FcWeightFromOpenType(weight));
    FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    // Both substitutions have to come before FcFontMatch, which expects a completed pattern.
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result;
    FcPattern* match = FcFontMatch(config, pattern, &result);
    FcPatternDestroy(pattern);
    if (!match) return std::nullopt;
    std::optional<Located> found;
    FcChar8* name = nullptr;
    // FcFontMatch gives the nearest font even when the family is not installed, so the result
    // counts only if one of its names is the one asked for.
    const std::string wanted = lowerAscii(family);
    bool sameFamily = false;
    for (int i = 0; FcPatternGetString(match, FC_FAMILY, i, &name) == FcResultMatch; ++i)
        if (lowerAscii(reinterpret_cast<const char*>(name)) == wanted) sameFamily = true;
    FcBool scalable = FcFalse;
    FcChar8* file = nullptr;
    if (sameFamily && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch &&
        FcPatternGetBool(match, FC_SCALABLE, 0, &scalable) == FcResultMatch && scalable) {
        // The strings belong to the match and are copied here, before it is destroyed. Index,
        // weight and slant keep their defaults when the match does not state them.
        Located l;
        l.file = reinterpret_cast<const char*>(file);
        l.family = family;
        FcPatternGetInteger(match, FC_INDEX, 0, &l.index);
        FcPatternGetInteger(match, FC_WEIGHT, 0, &l.fcWeight);
        FcPatternGetInteger(match, FC_SLANT, 0, &l.fcSlant);
        found = l;
    }
    FcPatternDestroy(match);
    return found;
}

// Weights of the lower-case letters a to z and the space (per thousand) in the classic
// definition of a font's average character width.
constexpr int letterWeights[27] = {64, 14, 27, 35, 100, 20, 14, 42, 63, 3, 6,  35, 20, 56,
                                   56, 17, 4,  49, 56,  71, 31, 10, 18, 3, 18, 2,  166};

// Owns one FreeType face set to one size. The size, the metrics and the synthesised styles are
// fixed in the constructor, which is why widths and upright glyphs can be cached by character
// alone. The constructor takes no lock itself: openFont holds it.
class FreeTypeFace : public FontFace {
public:
    FreeTypeFace(FT_Face face, const Located& located, int height, int weight, bool bold,
                 bool italic)
        : face_(face), family_(located.family) {
        // A semi-bold face is heavy enough to serve as bold; only lighter ones are thickened.
        emboldened_ = bold && located.fcWeight < FC_WEIGHT_DEMIBOLD;
        // An oblique face already leans and is not slanted a second time.
        slanted_ = italic && located.fcSlant == FC_SLANT_ROMAN;
        FT_Select_Charmap(face_, FT_ENCODING_UNICODE);
        const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face_, FT_SFNT_OS2));
        const auto* hhea =
            static_cast<const TT_HoriHeader*>(FT_Get_Sfnt_Table(face_, FT_SFNT_HHEA));
        const double unitsPerEm = face_->units_per_EM > 0 ? face_->units_per_EM : 1000;
        // FreeType gives the descender as a negative number below the baseline; here both parts
        // count as positive.
        double ascentUnits = face_->ascender, descentUnits = -face_->descender;
        // Windows measures a cell by the usWin values. Version 0xFFFF is FreeType's mark for a
        // font without this table; then, or when both values are zero, the face's own ascender and
        // descender stand.
        if (os2 && os2->version != 0xFFFF && os2->usWinAscent + os2->usWinDescent > 0) {
            ascentUnits = os2->usWinAscent;
            descentUnits = os2->usWinDescent;
        }
        // Negative heights give the character height, positive ones the cell height.
        double em = standardEmPixels;
        // With 1000 units per em, ascent 900 and descent 300, a height of -20 gives 20 pixels per
        // em, and a height of 24 gives 24 * 1000 / 1200, which is 20 as well.
        if (height < 0)
            em = -static_cast<double>(height);
        else if (height > 0 && ascentUnits + descentUnits > 0)
            em = std::round(height * unitsPerEm / (ascentUnits + descentUnits));
        ppem_ = static_cast<int>(std::clamp(em, 1.0, double{largestEmPixels}));
        // Width 0 means the same as the height.
        FT_Set_Pixel_Sizes(face_, 0, static_cast<FT_UInt>(ppem_));
        const double scale = ppem_ / unitsPerEm;

        // Continuing that example, the scale is 0.02: ascent 18, descent 6, height 24 and internal
        // leading 4. The height is the sum of the rounded parts, so the three numbers always
        // agree.
        metrics_.ascent = static_cast<int>(std::lround(ascentUnits * scale));
        metrics_.descent = static_cast<int>(std::lround(descentUnits * scale));
        metrics_.height = metrics_.ascent + metrics_.descent;
        metrics_.internalLeading = std::max(0, metrics_.height - ppem_);
        if (hhea) {
            // The line gap less what the Windows cell already covers beyond the hhea height. With
            // a gap of 150, a cell of 1200 and hhea 800 and -300, 150 - (1200 - 1100) leaves 50
            // units, or one pixel at 0.02. A negative rest counts as zero.
            const double gap = hhea->Line_Gap -
                               ((ascentUnits + descentUnits) - (hhea->Ascender - hhea->Descender));
            metrics_.externalLeading = std::max(0, static_cast<int>(std::lround(gap * scale)));
        }
        metrics_.aveCharWidth = static_cast<int>(std::lround(averageWidthUnits(os2) * scale));
        metrics_.maxCharWidth = static_cast<int>(std::lround(face_->max_advance_width * scale));
        // Matches the extra pixel that advance() adds to each thickened character.
        if (emboldened_) {
            ++metrics_.aveCharWidth;
            ++metrics_.maxCharWidth;
        }
        // The weight and slant asked for, not those of the file found.
        metrics_.weight = weight;
        metrics_.italic = italic;
    }

    ~FreeTypeFace() override {
        // The last owner may let go of the face on any thread, outside openFont's lock.
        std::lock_guard lock(fontMutex());
        FT_Done_Face(face_);
    }

    const FontMetrics& metrics() const override { return metrics_; }
    std::string family() const override { return family_; }

    // The width in whole pixels, from the cache after the first call. A character that cannot be
    // loaded is remembered with width 0 and not tried again.
    int advance(char32_t ch) override {
        if (ch < 0x20) return 0; // control characters take no room
        std::lock_guard lock(fontMutex());
        if (auto it = advances_.find(ch); it != advances_.end()) return it->second;
        int width = 0;
        // Advances come in 64ths of a pixel; adding 32 rounds to the nearest: 480 (7.5 pixels)
        // gives 512 >> 6, which is 8. A character the font lacks has index 0 and takes the width
        // of the font's substitute glyph.
        if (FT_Load_Glyph(face_, FT_Get_Char_Index(face_, ch), FT_LOAD_TARGET_LIGHT) == 0)
            width = static_cast<int>((face_->glyph->advance.x + 32) >> 6) + (emboldened_ ? 1 : 0);
        advances_.emplace(ch, width);
        return width;
    }

    // The reference stays valid as long as the face: nothing is removed from the cache, and an
    // unordered_map does not move its elements when it grows. Control characters and failed loads
    // are cached as empty images.
    const GlyphImage& glyph(char32_t ch) override {
        std::lock_guard lock(fontMutex());
        if (auto it = glyphs_.find(ch); it != glyphs_.end()) return it->second;
        GlyphImage image;
        // Embedded bitmaps are refused, since slanting and thickening work on outlines.
        if (ch >= 0x20 && FT_Load_Glyph(face_, FT_Get_Char_Index(face_, ch),
                                        FT_LOAD_TARGET_LIGHT | FT_LOAD_NO_BITMAP) == 0) {
            if (slanted_) FT_GlyphSlot_Oblique(face_->glyph);
            image = render(FT_RENDER_MODE_LIGHT);
        }
        return glyphs_.emplace(ch, std::move(image)).first->second;
    }

    // Draws afresh on each call, as the angle and the fractions of a pixel vary too freely for the
    // cache. Positive angles turn counter-clockwise; fx and fy shift the glyph right and down.
    GlyphImage rotatedGlyph(char32_t ch, double angle, double fx, double fy) override {
        if (ch < 0x20) return {};
        std::lock_guard lock(fontMutex());
        const double c = std::cos(angle), s = std::sin(angle);
        const double shear = slanted_ ? obliqueShear / 65536.0 : 0.0;
        // Rotation after the slant; FreeType's y axis points up.
        FT_Matrix matrix;
        // The product of rotation and shear, in 16.16 fixed point. At a quarter turn without slant
        // c is 0 and s is 1, so xx and yy are 0, xy is -65536 and yx is 65536.
        matrix.xx = static_cast<FT_Fixed>(std::lround(c * 65536));
        matrix.xy = static_cast<FT_Fixed>(std::lround((c * shear - s) * 65536));
        matrix.yx = static_cast<FT_Fixed>(std::lround(s * 65536));
        matrix.yy = static_cast<FT_Fixed>(std::lround((s * shear + c) * 65536));
        // In 64ths of a pixel; fy changes sign because it counts downwards.
        FT_Vector delta{static_cast<FT_Pos>(std::lround(fx * 64)),
                        static_cast<FT_Pos>(std::lround(-fy * 64))};
        FT_Set_Transform(face_, &matrix, &delta);
        GlyphImage image;
        // No hinting, which would fit the strokes to an upright pixel grid.
        if (FT_Load_Glyph(face_, FT_Get_Char_Index(face_, ch),
                          FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) == 0)
            image = render(FT_RENDER_MODE_NORMAL);
        // The transform stays with the face until it is changed. Left in place, it would turn
        // every glyph that advance() and glyph() load later, and their caches would keep the
        // result.
        FT_Set_Transform(face_, nullptr, nullptr);
        return image;
    }

    // The shape in units of the em, independent of the size the face is set to, with y pointing
    // up. Nothing is cached.
    GlyphOutline outline(char32_t ch) override {
        std::lock_guard lock(fontMutex());
        GlyphOutline result;
        const double unitsPerEm = face_->units_per_EM > 0 ? face_->units_per_EM : 1000;
        if (FT_Load_Glyph(face_, FT_Get_Char_Index(face_, ch),
                          FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) != 0)
            return result;
        FT_GlyphSlot slot = face_->glyph;
        // 600 of 1000 units give 0.6. The thickening below does not alter it.
        result.advance = slot->advance.x / unitsPerEm;
        // Such a glyph has an advance but no contours.
        if (slot->format != FT_GLYPH_FORMAT_OUTLINE) return result;
        // A 24th of the em: 41 units when the em has 1000.
        if (emboldened_) FT_Outline_Embolden(&slot->outline, static_cast<FT_Pos>(unitsPerEm / 24));
        if (slanted_) {
            // Moves each point right by about 0.2126 of its height: a point 1000 units up goes 213
            // units to the right.
            FT_Matrix shear{0x10000, obliqueShear, 0, 0x10000};
            FT_Outline_Transform(&slot->outline, &shear);
        }
        OutlineBuilder builder{&result, 1.0 / unitsPerEm, {}};
        FT_Outline_Funcs funcs{};
        funcs.move_to = OutlineBuilder::moveTo;
        funcs.line_to = OutlineBuilder::lineTo;
        funcs.conic_to = OutlineBuilder::conicTo;
        funcs.cubic_to = OutlineBuilder::cubicTo;
        FT_Outline_Decompose(&slot->outline, &funcs, &builder);
        return result;
    }

private:
    // Gathers the contours of FT_Outline_Decompose, curves cut into eight lines each.
    struct OutlineBuilder {
        GlyphOutline* out;
        double scale;
        // The pen position, from which the next curve starts, since FreeType passes only control
        // and end points.
        GlyphOutline::Point last;
        static constexpr int steps = 8;

        GlyphOutline::Point at(const FT_Vector* v) const { return {v->x * scale, v->y * scale}; }
        void add(GlyphOutline::Point p) {
            out->contours.back().push_back(p);
            last = p;
        }
        // Starts a contour; add() writes to the last one, so this has to come before any line or
        // curve. The callbacks return 0 because any other value stops the decomposition.
        static int moveTo(const FT_Vector* to, void* user) {
            auto* b = static_cast<OutlineBuilder*>(user);
            b->out->contours.emplace_back();
            b->add(b->at(to));
            return 0;
        }
        static int lineTo(const FT_Vector* to, void* user) {
            auto* b = static_cast<OutlineBuilder*>(user);
            b->add(b->at(to));
            return 0;
        }
        static int conicTo(const FT_Vector* control, const FT_Vector* to, void* user) {
            auto* b = static_cast<OutlineBuilder*>(user);
            // The start is copied because add() overwrites last at every step.
            const GlyphOutline::Point p0 = b->last, p1 = b->at(control), p2 = b->at(to);
            // Starts at 1, as the start point is already in the contour. Step 4 has t = 0.5 and
            // weighs the points 1/4, 1/2, 1/4; step 8 lands exactly on the end point.
            for (int i = 1; i <= steps; ++i) {
                const double t = static_cast<double>(i) / steps, u = 1.0 - t;
                b->add({u * u * p0.x + 2 * u * t * p1.x + t * t * p2.x,
                        u * u * p0.y + 2 * u * t * p1.y + t * t * p2.y});
            }
            return 0;
        }
        static int cubicTo(const FT_Vector* c1, const FT_Vector* c2, const FT_Vector* to,
                           void* user) {
            auto* b = static_cast<OutlineBuilder*>(user);
            const GlyphOutline::Point p0 = b->last, p1 = b->at(c1), p2 = b->at(c2), p3 = b->at(to);
            // The cubic form of the same: at t = 0.5 the weights are 1/8, 3/8, 3/8, 1/8.
            for (int i = 1; i <= steps; ++i) {
                const double t = static_cast<double>(i) / steps, u = 1.0 - t;
                b->add({u * u * u * p0.x + 3 * u * u * t * p1.x + 3 * u * t * t * p2.x +
                            t * t * t * p3.x,
                        u * u * u * p0.y + 3 * u * u * t * p1.y + 3 * u * t * t * p2.y +
                            t * t * t * p3.y});
            }
            return 0;
        }
    };

    // In font units, whatever the size. The 27 weights add up to 1000, so a face whose letters are
    // all 600 wide averages 600.
    double averageWidthUnits(const TT_OS2* os2) {
        long sum = 0;
        for (int i = 0; i < 27; ++i) {
            const FT_UInt index = FT_Get_Char_Index(face_, i < 26 ? 'a' + i : ' ');
            // A single letter missing, as in a symbol font, makes the weighted sum meaningless; -1
            // marks that, and the table's own average or half the widest advance is used.
            if (index == 0 || FT_Load_Glyph(face_, index, FT_LOAD_NO_SCALE) != 0) {
                sum = -1;
                break;
            }
            sum += face_->glyph->metrics.horiAdvance * letterWeights[i];
        }
        if (sum >= 0) return sum / 1000.0;
        return os2 && os2->version != 0xFFFF ? os2->xAvgCharWidth : face_->max_advance_width / 2.0;
    }

    // Turns the glyph now in the face's slot into a coverage image, thickened if needed. The
    // caller has loaded it and holds the lock. On failure the image is empty.
    GlyphImage render(FT_Render_Mode mode) {
        FT_GlyphSlot slot = face_->glyph;
        if (emboldened_) FT_GlyphSlot_Embolden(slot);
        GlyphImage image;
        if (FT_Render_Glyph(slot, mode) != 0) return image;
        const FT_Bitmap& bitmap = slot->bitmap;
        // The copy below takes one byte per pixel, which only the grey format has.
        if (bitmap.pixel_mode != FT_PIXEL_MODE_GRAY) return image;
        image.left = slot->bitmap_left;
        image.top = slot->bitmap_top;
        image.width = static_cast<int>(bitmap.width);
        image.rows = static_cast<int>(bitmap.rows);
        // Rows are packed without the padding FreeType may leave between them.
        image.coverage.resize(static_cast<size_t>(image.width) * image.rows);
        for (int y = 0; y < image.rows; ++y) {
            // A negative pitch means the bottom row is stored first. With 10 rows and a pitch of
            // -16, row 0 is read from byte 9 * 16 = 144.
            const unsigned char* row =
                bitmap.pitch >= 0
                    ? bitmap.buffer + static_cast<long>(y) * bitmap.pitch
                    : bitmap.buffer + static_cast<long>(image.rows - 1 - y) * -bitmap.pitch;
            std::memcpy(image.coverage.data() + static_cast<size_t>(y) * image.width, row,
                        static_cast<size_t>(image.width));
        }
        return image;
    }

    FT_Face face_;
    std::string family_;
    FontMetrics metrics_;
    int ppem_ = standardEmPixels;
    bool emboldened_ = false; // bold asked of a face that has none: drawn thicker
    bool slanted_ = false;    // italic asked of a face that has none: drawn slanted
    std::unordered_map<char32_t, int> advances_;
    std::unordered_map<char32_t, GlyphImage> glyphs_;
};

} // namespace

// Splits style words off the end of a face name and maps the usual Windows families. The name
// comes back with the styles as flags, which openFont combines with those of the request.
FaceName resolveFaceName(const std::wstring& faceName) {
    FaceName out;
    std::string name = detail::toUtf8(faceName);
    while (!name.empty() && name.back() == ' ') name.pop_back();
    while (!name.empty() && name.front() == ' ') name.erase(name.begin());
    // Repeats until nothing more comes off, so the order of the words does not matter. "Arial Bold
    // Italic" loses " Italic" in the first pass and " Bold" in the second; the third changes
    // nothing and ends the loop.
    for (bool changed = true; changed;) {
        changed = false;
        if (takeSuffix(name, " bold")) changed = out.bold = true;
        if (takeSuffix(name, " italic") || takeSuffix(name, " oblique"))
            changed = out.italic = true;
        if (takeSuffix(name, " regular")) changed = true;
    }
    // The usual Windows faces, mapped to their metric-compatible twins.
    static const std::pair<const char*, const char*> aliases[] = {
        {"arial", "Liberation Sans"},
        {"helvetica", "Liberation Sans"},
        {"times new roman", "Liberation Serif"},
        {"times", "Liberation Serif"},
        {"courier new", "Liberation Mono"},
        {"courier", "Liberation Mono"},
    };
    // Taken once, before the loop, so a name already replaced is not looked up again.
    const std::string lower = lowerAscii(name);
    for (const auto& [windowsName, family] : aliases)
        if (lower == windowsName) name = family;
    out.family = name.empty() ? "Liberation Sans" : name;
    return out;
}

// Null when the libraries are unavailable, the family is not installed, or its file cannot be
// opened or scaled; no other family is put in its place here.
std::shared_ptr<FontFace> openFont(const FontRequest& request) {
    const FaceName name = resolveFaceName(request.faceName);
    // Zero or less means no preference and gives 400. A "Bold" in the name raises the weight to at
    // least 700 but leaves 900 as it is.
    int weight = request.weight > 0 ? std::clamp(request.weight, 1, 1000) : 400;
    if (name.bold) weight = std::max(weight, 700);
    const bool bold = weight >= 600;
    const bool italic = request.italic || name.italic;
    // Held to the end, so that it also covers the calls FreeTypeFace makes in its constructor.
    std::lock_guard lock(fontMutex());
    if (!freeType()) return nullptr;
    const std::optional<Located> located = locate(name.family, weight, italic);
    if (!located) return nullptr;
    FT_Face face = nullptr;
    if (FT_New_Face(freeType(), located->file.c_str(), located->index, &face) != 0) return nullptr;
    if (!FT_IS_SCALABLE(face)) {
        // No FreeTypeFace owns the face yet, so it must be released by hand.
        FT_Done_Face(face);
        return nullptr;
    }
    return std::make_shared<FreeTypeFace>(face, *located, request.height, weight, bold, italic);
}

// The path of the installed font file with this name, whatever its ASCII case; empty when there is
// none.
std::string systemFontFile(const std::string& fileName) {
    std::lock_guard<std::recursive_mutex> lock(fontMutex());
    FcConfig* config = fontConfig();
    // Only the part after the last slash is compared below, so a name with a slash could not
    // match.
    if (!config || fileName.empty() || fileName.find('/') != std::string::npos) return {};
    const std::string wanted = lowerAscii(fileName);
    // An empty pattern fits every font; the object set limits what is returned to the two
    // properties read below.
    FcPattern* pattern = FcPatternCreate();
    FcObjectSet* objects = FcObjectSetBuild(FC_FILE, FC_FONTVERSION, nullptr);
    FcFontSet* fonts = FcFontList(config, pattern, objects);
    // fontconfig lists the fonts in the order of its caches, which differs between machines:
    // every file of the name is looked at, and the rule of the header picks one.
    std::string found;
    int foundVersion = 0;
    for (int i = 0; fonts && i < fonts->nfont; ++i) {
        FcChar8* file = nullptr;
        if (FcPatternGetString(fonts->fonts[i], FC_FILE, 0, &file) != FcResultMatch) continue;
        const std::string path = reinterpret_cast<const char*>(file);
        const size_t slash = path.rfind('/');
        if (lowerAscii(path.substr(slash == std::string::npos ? 0 : slash + 1)) != wanted) continue;
        int version = 0;
        // A font that states no version ranks lowest.
        if (FcPatternGetInteger(fonts->fonts[i], FC_FONTVERSION, 0, &version) != FcResultMatch)
            version = 0;
        // The highest version wins, and among equals the path that sorts first: version 2 in "/b"
        // beats version 1 in "/a", but with equal versions "/a" is taken.
        if (found.empty() || version > foundVersion || (version == foundVersion && path < found)) {
            found = path;
            foundVersion = version;
        }
    }
    if (fonts) FcFontSetDestroy(fonts);
    FcObjectSetDestroy(objects);
    FcPatternDestroy(pattern);
    return found;
}

} // namespace win::font
