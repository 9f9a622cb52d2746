// Putting a window's image on its X window: through the shared-memory extension (MIT-SHM) when
// the server offers it and shares memory with this process, else through XPutImage.
#pragma once

#include "platform/surface.h"

#include "platform/x11/x11_library.h"

namespace win::x11 {

// How images reach the server, chosen once per connection.
struct ImageFormat {
    Display* display = nullptr;
    Visual* visual = nullptr;
    int depth = 0;
    // Pixels 0x00RRGGBB in the server's order: rows are copied as they are.
    bool direct = false;
    // MIT-SHM can be tried (it is given up after the first failure to attach).
    bool shared = false;
};
ImageFormat imageFormat(Display* display, int screen);

// The pixels of one X window, sized to its image; kept between puts.
class WindowImage {
public:
    explicit WindowImage(ImageFormat& format) : format_(format) {}
    ~WindowImage();
    WindowImage(const WindowImage&) = delete;
    WindowImage& operator=(const WindowImage&) = delete;

    // Takes the image of the window (copied into the server's format), which starts at origin
    // within the window.
    void set(const Surface& image, POINT origin = {0, 0});
    // Puts the image taken last on the drawable.
    void put(Drawable drawable, GC gc);

private:
    bool allocate(int width, int height);
    bool allocateShared(int width, int height);
    void release();
    // The server is done with the shared pixels of the last put.
    void settle();

    ImageFormat& format_;
    XImage* image_ = nullptr;
    POINT origin_{0, 0};
    XShmSegmentInfo segment_{};
    bool shared_ = false;
    bool inFlight_ = false;
};

// Errors of the X protocol arrive asynchronously; these count them for a request that may
// fail (XShmAttach), and ignore the others (a window gone on the server first). Errors of
// requests made before clearErrors do not count.
void installErrorHandler();
void clearErrors(Display* display);
bool errorsSeen();

} // namespace win::x11
