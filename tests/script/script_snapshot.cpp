// Snapshots of windows as the screen shows them, and their comparison with reference images.
#include "platform/paint.h"
#include "platform/png_reader.h"
#include "platform/png_writer.h"
#include "platform/window_internal.h"
#include "script/image_compare.h"
#include "script/script.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <sstream>

namespace win::script {

// Gives an empty Surface for a handle that is no window. The windows lying above are gathered in
// drawing order and copied over the base image one after another, so a later one hides an earlier
// one where they overlap.
Surface snapshot(HWND window) {
    if (!IsWindow(window)) return {};
    paintPending(window);
    Surface image = windowImage(window);
    const RECT at = windowImageRect(window);
    const std::vector<HWND> order = detail::topLevelWindows(); // bottom to top
    auto above = std::find(order.begin(), order.end(), window);
    // A window that is not in the top-level list has no place to compare with, so its own image is
    // returned with nothing laid over it.
    if (above == order.end()) return image;
    // Topmost windows lie over the others whatever their place in the order.
    std::vector<HWND> covering;
    for (int topmost = 0; topmost <= 1; ++topmost)
        for (auto it = order.begin(); it != order.end(); ++it) {
            detail::Window* w = detail::liveWindow(*it);
            if (w == nullptr || !IsWindowVisible(*it) ||
                ((w->exStyle & WS_EX_TOPMOST) != 0) != (topmost == 1))
                continue;
            // Place in the order counts only in the first pass. With the order tip (topmost),
            // main, box, both others owned by main, covering becomes box, tip, although the tip
            // stands below main in the list.
            if (topmost == 0 && it <= above) continue;
            bool owned = false;
            // Climbs the whole chain of owners, so a box owned by a dialog that the window owns
            // counts too. The climb ends at the window itself, at a window without an owner or at
            // an owner that is no longer live.
            for (HWND o = w->owner; o != nullptr && !owned;) {
                owned = o == window;
                detail::Window* ow = detail::liveWindow(o);
                o = ow != nullptr ? ow->owner : nullptr;
            }
            if (owned) covering.push_back(*it);
        }
    for (HWND h : covering) {
        const Surface part = windowImage(h);
        const RECT r = windowImageRect(h);
        for (int y = 0; y < part.height; ++y) {
            // Goes from the covering image's rows to the base image's: with at.top 100 and r.top
            // 130, row 5 lands on row 35. What falls outside is cut off, so the result keeps the
            // base window's size.
            const int ty = r.top - at.top + y;
            if (ty < 0 || ty >= image.height) continue;
            for (int x = 0; x < part.width; ++x) {
                const int tx = r.left - at.left + x;
                if (tx >= 0 && tx < image.width) image.row(ty)[tx] = part.row(y)[x];
            }
        }
    }
    return image;
}

bool writeSnapshot(HWND window, const std::string& path) {
    return writePng(snapshot(window), path);
}

SnapshotMatch matchSnapshot(HWND window, const std::string& referencePath, int tolerance,
                            long long allowedPixels) {
    SnapshotMatch result;
    const Surface actual = snapshot(window);
    const char* update = std::getenv("KALVOT_UPDATE_SNAPSHOTS");
    // Just the exact value "1" rewrites the reference; with any other value the comparison runs.
    // Nothing is compared when writing, so the tolerance and the allowed pixels play no part.
    if (update != nullptr && std::string(update) == "1") {
        result.matches = writePng(actual, referencePath);
        result.message = result.matches ? "reference written: " + referencePath
                                        : "cannot write the reference " + referencePath;
        return result;
    }
    Surface expected;
    const PngStatus status = readPng(referencePath, expected);
    const ImageDifference difference = compareImages(actual, expected, tolerance);
    // A reference that cannot be read is a mismatch whatever the comparison with `expected`
    // yields.
    result.matches = status == PngStatus::ok && difference.matches(allowedPixels);
    if (result.matches) return result;
    const std::string stem = std::filesystem::path(referencePath).stem().string();
    const std::string actualPath =
        (std::filesystem::temp_directory_path() / (stem + ".actual.png")).string();
    writePng(actual, actualPath);
    std::ostringstream message;
    // The causes are tried from the broadest down: a pixel count means something only once the
    // reference was read and the sizes agree.
    if (status != PngStatus::ok)
        message << "the reference " << referencePath << " cannot be read (" << pngStatusText(status)
                << ")";
    else if (!difference.sameSize)
        message << "the snapshot is " << actual.width << " x " << actual.height
                << ", the reference " << expected.width << " x " << expected.height;
    else
        message << difference.differingPixels << " pixels differ by more than " << tolerance
                << " (up to " << difference.largestDifference << ")";
    message << "; the snapshot is in " << actualPath
            << " (KALVOT_UPDATE_SNAPSHOTS=1 makes it the reference)";
    result.message = message.str();
    return result;
}

} // namespace win::script
