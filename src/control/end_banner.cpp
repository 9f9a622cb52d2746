/*
 * Formats the facts of a finished plot (version, date, page, counts, file names) as text and
 * delivers them in one piece, either as a framed banner written to a stream or as a message box.
 * Both routes test the same condition first and read the same session, message and output state,
 * changing none of it. The banner goes to whatever warning stream is set at the moment of the
 * call, so it must run before the warning file is closed if it is to land in that file.
 */
#include "control/end_banner.h"

#include "devices/device_utilities.h"
#include "kernel/clock_version.h"
#include "kernel/plot_context.h"
#include "kernel/text_routines.h"
#include "widgets/screen_services.h"

#include <cstdio>
#include <string>
#include <string_view>

namespace kalvot {

namespace {

constexpr size_t protocolLength = 300; // the message box text holds at most this
constexpr int protocolNameLength = 80; // each of the two file-name lines

// A warning unit of 0 silences the summary as well as a cleared endBannerWanted does; both routes
// return before building any text.
bool summaryWanted(const PlotContext* ctx) {
    return ctx->message.warningUnit != 0 && ctx->session.endBannerWanted != 0;
}

// Text wider than the field is returned whole, never cut. The comparison comes before the
// subtraction because size_t is unsigned and would wrap to a huge blank count.
std::string padLeft(std::string_view text, size_t width) {
    std::string padded(width > text.size() ? width - text.size() : 0, ' ');
    return padded.append(text);
}

std::string padRight(std::string_view text, size_t width) {
    std::string padded(text);
    if (padded.size() < width) padded.append(width - padded.size(), ' ');
    return padded;
}

std::string versionText() {
    char version[64];
    return std::string(version, static_cast<size_t>(formatVersion(version)));
}

// A point and the patch level, and a blank when the number has fewer than 3 digits.
std::string patchText() {
    std::string patch = std::to_string(libraryPatchLevel());
    return "." + patch + (patch.size() < 3 ? " " : "");
}

// The text must be a terminated string; one shorter than length comes back whole.
std::string cut(const char* text, size_t length) {
    return std::string(std::string_view(text).substr(0, length));
}

} // namespace

void printEndBanner(PlotContext* ctx, int bannerMode) {
    if (!summaryWanted(ctx)) return;
    const SessionState& s = ctx->session;
    const MessageState& m = ctx->message;
    const std::string frame =
        "\n <<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<";
    std::string text = frame;
    text += "\n <<                END OF KALVOT / VERSION " + padLeft(versionText(), 4) +
            patchText() + "               <<";
    text += "\n <<  Date    : " + padLeft(dateString(), 10) +
            "  Time    : " + padLeft(timeString(), 8) +
            "  Pageformat: " + padLeft(s.pageFormat, 4) + "  <<";
    // The fields of a row add up to 58 columns between the borders, here 10 + 10 + 12 + 8 + 14 +
    // 4, so a changed label or width needs a matching change elsewhere in the row.
    text += "\n <<  Vectors : " + padRight(std::to_string(s.vectorCount), 10) +
            "  Warnings: " + padRight(std::to_string(m.warningCount), 8) +
            "  Fileformat: " + padLeft(s.formatKeyword, 4) + "  <<";
    if (m.nanPointCount != 0)
        text += "\n <<  NaN     : " + padRight(std::to_string(m.nanPointCount), 48) + "  <<";
    // Mode 10 leaves the row out, mode 0 keeps it with no name, and modes 1 and 11 show the name.
    // The 10-character label and a name cut to 48 just fill the 58 columns.
    if (bannerMode != 10) {
        std::string line = "Metafile: ";
        if (bannerMode != 0) line += cut(ctx->output.plotFileName, 48);
        text += "\n <<  " + padRight(line, 58) + "  <<";
    }
    if (bannerMode >= 10)
        text += "\n <<  " + padRight("Err-file: " + cut(m.errorFileName, 48), 58) + "  <<";
    text += frame + "\n\n";
    FILE* out = ctx->output.warningStream != nullptr ? ctx->output.warningStream : stdout;
    std::fputs(text.c_str(), out);
    // The stream may be stdout, which closeWarningFile does not close, so the text is flushed
    // here.
    std::fflush(out);
}

void endOfRunProtocol(PlotContext* ctx, int bannerMode) {
    if (!summaryWanted(ctx)) return;
    const SessionState& s = ctx->session;
    const MessageState& m = ctx->message;
    char text[protocolLength + 1] = "";
    // A string_view need not end in a zero byte, so each part is copied to a string before its
    // c_str is passed on.
    auto add = [&text](std::string_view part) {
        appendText(text, std::string(part).c_str(), static_cast<int>(protocolLength));
    };
    add("           END OF KALVOT / VERSION ");
    add(versionText());
    // Patch level 0 is shown as three blanks, not as a point and a zero.
    add(libraryPatchLevel() == 0 ? "   " : patchText());
    add("\n");
    add(std::string("\n Date          : ") + dateString());
    add(std::string("\n Time          : ") + timeString());
    add(std::string("\n Pageformat: ") + s.pageFormat);
    add("\n Vectors      : " + std::to_string(s.vectorCount));
    if (m.nanPointCount != 0) add("\n NaN          : " + std::to_string(m.nanPointCount));
    add("\n Warnings  : " + std::to_string(m.warningCount));
    add(std::string("\n Fileformat  : ") + s.formatKeyword);
    // A line of a file's name, cut to its length.
    const auto addNameLine = [&add](std::string_view label, const char* name) {
        // The label counts towards the 80 characters: the 16 of " Metafile     : " leave 64 for
        // the name. The line break is added apart and is not counted.
        std::string line(label);
        line += name;
        add("\n");
        add(cut(line.c_str(), protocolNameLength));
    };
    // Unlike the banner, mode 0 gives no Metafile line here.
    if (bannerMode == 1 || bannerMode == 11)
        addNameLine(" Metafile     : ", ctx->output.plotFileName);
    if (bannerMode >= 10) addNameLine(" Error file    : ", m.errorFileName);
    messageBox(text, "kalfin");
}

} // namespace kalvot
