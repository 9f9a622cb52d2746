/*
 * Converts a window's surface into an XImage and sends it to the X server, from shared memory when
 * possible and from heap memory otherwise. imageFormat decides once how pixels are laid out; set
 * then sizes the image and fills it, and put sends it, as often as needed. A shared image is read
 * by the server after put returns, so settle must run before its pixels are written or freed. The
 * error counter at the top serves the shared attach, whose failure arrives later as a protocol
 * error, and needs installErrorHandler to have run first.
 */
#include "platform/x11/x11_image.h"

#include <sys/ipc.h>
#include <sys/shm.h>

#include <cstdlib>
#include <cstring>

namespace win::x11 {

namespace {

int errorCount = 0;
unsigned long firstCounted = 0; // the serial number of the first request whose errors count

// Replaces Xlib's default handler, which would end the process; Xlib ignores the return value.
int countError(Display*, XErrorEvent* error) {
    if (error->serial >= firstCounted) ++errorCount;
    return 0;
}

bool hostIsLittleEndian() {
    const uint32_t probe = 1;
    unsigned char first = 0;
    std::memcpy(&first, &probe, 1);
    return first == 1;
}

// The share of a 0..255 channel in a visual's colour mask.
unsigned long scaled(uint32_t channel, unsigned long mask) {
    if (mask == 0) return 0;
    int shift = 0;
    while (((mask >> shift) & 1) == 0) ++shift;
    const unsigned long top = mask >> shift;
    // Rounds to the nearest step: channel 128 with mask 0xF800 has shift 11 and top 31, so (3968 +
    // 127) / 255 = 16, placed as 0x8000.
    return ((channel * top + 127) / 255) << shift;
}

} // namespace

void installErrorHandler() {
    XSetErrorHandler(countError);
}

void clearErrors(Display* display) {
    errorCount = 0;
    firstCounted = NextRequest(display);
}

// Knows only the errors that have already arrived, so call XSync first.
bool errorsSeen() {
    return errorCount > 0;
}

ImageFormat imageFormat(Display* display, int screen) {
    ImageFormat format;
    format.display = display;
    format.visual = DefaultVisual(display, screen);
    format.depth = DefaultDepth(display, screen);
    const Visual* v = format.visual;
    int bitsPerPixel = 0;
    int count = 0;
    if (XPixmapFormatValues* formats = XListPixmapFormats(display, &count)) {
        // bitsPerPixel stays 0 when no format matches the depth, which rules out direct copying.
        for (int i = 0; i < count; ++i)
            if (formats[i].depth == format.depth) bitsPerPixel = formats[i].bits_per_pixel;
        XFree(formats);
    }
    const bool serverLittle = ImageByteOrder(display) == LSBFirst;
    format.direct = (format.depth == 24 || format.depth == 32) && bitsPerPixel == 32 &&
                    v->red_mask == 0xFF0000 && v->green_mask == 0xFF00 && v->blue_mask == 0xFF;
    int major = 0, minor = 0;
    Bool pixmaps = False;
    // Shared pixels bypass Xlib's byte swapping, so both sides must use the same byte order.
    format.shared = format.direct && serverLittle == hostIsLittleEndian() &&
                    XShmQueryVersion(display, &major, &minor, &pixmaps) == True;
    return format;
}

WindowImage::~WindowImage() {
    release();
}

void WindowImage::release() {
    if (image_ == nullptr) return;
    settle();
    if (shared_) {
        XShmDetach(format_.display, &segment_);
        // The server must have let go of the segment before it is unmapped here.
        XSync(format_.display, False);
        shmdt(segment_.shmaddr);
        // XDestroyImage would otherwise be handed pixels that are not heap memory.
        image_->data = nullptr;
    }
    XDestroyImage(image_);
    image_ = nullptr;
    shared_ = false;
}

void WindowImage::settle() {
    if (!inFlight_) return;
    XSync(format_.display, False);
    inFlight_ = false;
}

bool WindowImage::allocateShared(int width, int height) {
    image_ = XShmCreateImage(format_.display, format_.visual, static_cast<unsigned>(format_.depth),
                             ZPixmap, nullptr, &segment_, static_cast<unsigned>(width),
                             static_cast<unsigned>(height));
    if (image_ == nullptr) return false;
    // Uses the padded row length: 100 by 50 pixels at 32 bits take 400 * 50 = 20000 bytes.
    const size_t bytes = static_cast<size_t>(image_->bytes_per_line) * static_cast<size_t>(height);
    segment_.shmid = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
    void* address =
        segment_.shmid < 0 ? reinterpret_cast<void*>(-1) : shmat(segment_.shmid, nullptr, 0);
    if (address == reinterpret_cast<void*>(-1)) {
        if (segment_.shmid >= 0) shmctl(segment_.shmid, IPC_RMID, nullptr);
        XDestroyImage(image_);
        image_ = nullptr;
        return false;
    }
    segment_.shmaddr = image_->data = static_cast<char*>(address);
    segment_.readOnly = False;
    clearErrors(format_.display);
    const bool attached = XShmAttach(format_.display, &segment_) == True;
    // Brings in any attach error before errorsSeen is asked, and lets the server attach before the
    // segment is marked for removal.
    XSync(format_.display, False);
    // The segment goes with the last process using it, also when this one ends abruptly.
    shmctl(segment_.shmid, IPC_RMID, nullptr);
    if (!attached || errorsSeen()) {
        shmdt(address);
        image_->data = nullptr;
        XDestroyImage(image_);
        image_ = nullptr;
        return false;
    }
    shared_ = true;
    return true;
}

bool WindowImage::allocate(int width, int height) {
    if (image_ != nullptr && image_->width == width && image_->height == height) return true;
    release();
    if (format_.shared) {
        if (allocateShared(width, height)) return true;
        // format_ is a reference, so other images built on the same ImageFormat stop trying too.
        format_.shared = false; // a display on another machine: no shared memory
    }
    image_ = XCreateImage(format_.display, format_.visual, static_cast<unsigned>(format_.depth),
                          ZPixmap, 0, nullptr, static_cast<unsigned>(width),
                          static_cast<unsigned>(height), 32, 0);
    if (image_ == nullptr) return false;
    // Comes from calloc because XDestroyImage releases the pixels with the image.
    image_->data = static_cast<char*>(
        std::calloc(static_cast<size_t>(image_->bytes_per_line), static_cast<size_t>(height)));
    if (image_->data == nullptr) {
        XDestroyImage(image_);
        image_ = nullptr;
        return false;
    }
    if (format_.direct) {
        // The pixels are written in this machine's order; Xlib turns them for the server.
        image_->byte_order = hostIsLittleEndian() ? LSBFirst : MSBFirst;
    }
    return true;
}

void WindowImage::set(const Surface& image, POINT origin) {
    origin_ = origin;
    const int width = image.width > 0 ? image.width : 1;
    const int height = image.height > 0 ? image.height : 1;
    // On failure image_ is null, and put then does nothing.
    if (!allocate(width, height)) return;
    // An image of unchanged size is reused, and the server may still be reading its last put.
    settle();
    if (image.width <= 0 || image.height <= 0) return;
    if (format_.direct) {
        // Copied row by row, as the two row lengths in memory may differ.
        for (int y = 0; y < image.height; ++y)
            std::memcpy(image_->data + static_cast<size_t>(y) * image_->bytes_per_line,
                        image.row(y), static_cast<size_t>(image.width) * sizeof(uint32_t));
        return;
    }
    const Visual* v = format_.visual;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            const uint32_t p = image.row(y)[x];
            XPutPixel(image_, x, y,
                      scaled((p >> 16) & 0xFF, v->red_mask) |
                          scaled((p >> 8) & 0xFF, v->green_mask) | scaled(p & 0xFF, v->blue_mask));
        }
}

void WindowImage::put(Drawable drawable, GC gc) {
    if (image_ == nullptr) return;
    const auto width = static_cast<unsigned>(image_->width);
    const auto height = static_cast<unsigned>(image_->height);
    if (shared_) {
        XShmPutImage(format_.display, drawable, gc, image_, 0, 0, origin_.x, origin_.y, width,
                     height, False);
        // XPutImage copies the pixels before it returns, so only this branch needs the flag.
        inFlight_ = true;
    } else {
        XPutImage(format_.display, drawable, gc, image_, 0, 0, origin_.x, origin_.y, width, height);
    }
}

} // namespace win::x11
