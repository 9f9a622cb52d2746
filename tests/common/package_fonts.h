// Fonts of the Debian packages that scripts/packages-run installs (fonts-dejavu-core,
// fonts-liberation2), named by their paths: a test that draws them draws the same files whatever
// other fonts a machine has (fonts-liberation, for one, holds files of the same names).
#pragma once

#include <string>
#include <vector>

inline constexpr const char* dejaVuSansFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
inline constexpr const char* liberationSerifFile =
    "/usr/share/fonts/truetype/liberation2/LiberationSerif-Regular.ttf";

// A fontconfig configuration (for FONTCONFIG_FILE) that knows the fonts of these folders alone,
// in this order, and keeps its cache in the folder cache.
inline std::string fontconfigConfiguration(const std::vector<std::string>& folders,
                                           const std::string& cache) {
    std::string text = "<?xml version=\"1.0\"?>\n"
                       "<!DOCTYPE fontconfig SYSTEM \"urn:fontconfig:fonts.dtd\">\n"
                       "<fontconfig>\n";
    for (const std::string& folder : folders) text += "  <dir>" + folder + "</dir>\n";
    return text + "  <cachedir>" + cache + "</cachedir>\n</fontconfig>\n";
}

// The configuration of the two packages' font folders.
inline std::string packageFontsConfiguration(const std::string& cache) {
    return fontconfigConfiguration(
        {"/usr/share/fonts/truetype/dejavu", "/usr/share/fonts/truetype/liberation2"}, cache);
}
