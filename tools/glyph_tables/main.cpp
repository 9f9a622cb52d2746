// glyph_tables: makes src/text/stroked_font_tables.cpp from the glyph sources of tools/glyphs
// and the Hershey fonts of hershey-fonts-data.
//
//   glyph_tables [--check] <hershey directory> <tables.cpp> <source file>...
//
// Without --check the tables file is written; with it, the file is compared with what the
// sources make, and a difference is an error (the committed tables must be the sources' own).

#include "glyph_source.h"
#include "table_writer.h"

#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

int usage() {
    std::cerr
        << "usage: glyph_tables [--check] <hershey directory> <tables.cpp> <source file>...\n";
    return 2;
}

// The number of the first line where the two texts differ.
int firstDifferentLine(const std::string& a, const std::string& b) {
    std::istringstream ia(a), ib(b);
    std::string la, lb;
    for (int line = 1;; ++line) {
        bool moreA = static_cast<bool>(std::getline(ia, la));
        bool moreB = static_cast<bool>(std::getline(ib, lb));
        if (!moreA && !moreB) return 0;
        if (moreA != moreB || la != lb) return line;
    }
}

} // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    bool check = !args.empty() && args[0] == "--check";
    if (check) args.erase(args.begin());
    if (args.size() < 3) return usage();
    const std::string& hersheyDirectory = args[0];
    const std::string& tablesPath = args[1];

    glyphs::GlyphSources sources;
    std::string error;
    for (std::size_t k = 2; k < args.size(); ++k) {
        if (!glyphs::readGlyphSource(args[k], hersheyDirectory, sources, error)) {
            std::cerr << "glyph_tables: " << error << "\n";
            return 1;
        }
    }
    std::string text = glyphs::writeStrokedFontTables(sources, error);
    if (text.empty()) {
        std::cerr << "glyph_tables: " << error << "\n";
        return 1;
    }
    if (check) {
        std::ifstream in(tablesPath, std::ios::binary);
        std::ostringstream committed;
        committed << in.rdbuf();
        if (!in || committed.str() != text) {
            std::cerr << "glyph_tables: " << tablesPath
                      << " is not what the glyph sources make (first difference on line "
                      << firstDifferentLine(committed.str(), text)
                      << "); build the target update_glyph_tables and commit the result\n";
            return 1;
        }
        return 0;
    }
    std::ofstream out(tablesPath, std::ios::binary);
    out << text;
    out.close();
    if (!out) {
        std::cerr << "glyph_tables: cannot write " << tablesPath << "\n";
        return 1;
    }
    return 0;
}
