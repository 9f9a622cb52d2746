// A memory device context over a small white bitmap, and a picture of its pixels as text
// for exact comparisons.
#pragma once

#include "platform/gdi.h"

#include <gtest/gtest.h>

#include <string>

class MemoryDc {
public:
    MemoryDc(int width, int height, win::COLORREF fill = 0xFFFFFF)
        : width_(width), height_(height) {
        dc_ = win::CreateCompatibleDC(nullptr);
        bitmap_ = win::CreateCompatibleBitmap(dc_, width, height);
        previous_ = win::SelectObject(dc_, bitmap_);
        win::HBRUSH brush = win::CreateSolidBrush(fill);
        const win::RECT all{0, 0, width, height};
        win::FillRect(dc_, &all, brush);
        win::DeleteObject(brush);
    }
    ~MemoryDc() {
        win::SelectObject(dc_, previous_);
        win::DeleteObject(bitmap_);
        win::DeleteDC(dc_);
    }
    MemoryDc(const MemoryDc&) = delete;
    MemoryDc& operator=(const MemoryDc&) = delete;

    win::HDC dc() const { return dc_; }
    win::HBITMAP bitmap() const { return bitmap_; }
    int width() const { return width_; }
    int height() const { return height_; }

    // The colour of a pixel of the bitmap, whatever the context's clip.
    win::COLORREF at(int x, int y) const {
        return win::colourOfPixel(win::bitmapSurface(bitmap_)->row(y)[x]);
    }

    // One character per pixel, rows separated by '|': '.' for `background`, '#' for
    // `ink`, '?' for anything else.
    std::string picture(win::COLORREF ink = 0x000000, win::COLORREF background = 0xFFFFFF) const {
        std::string out;
        for (int y = 0; y < height_; ++y) {
            if (y > 0) out += '|';
            for (int x = 0; x < width_; ++x) {
                const win::COLORREF c = at(x, y);
                out += c == background ? '.' : c == ink ? '#' : '?';
            }
        }
        return out;
    }

    // Pixels that are not `background`, and their bounding box.
    int changed(win::RECT* box = nullptr, win::COLORREF background = 0xFFFFFF) const {
        int n = 0;
        win::RECT b{width_, height_, -1, -1};
        for (int y = 0; y < height_; ++y)
            for (int x = 0; x < width_; ++x)
                if (at(x, y) != background) {
                    ++n;
                    b = {std::min<win::LONG>(b.left, x), std::min<win::LONG>(b.top, y),
                         std::max<win::LONG>(b.right, x + 1), std::max<win::LONG>(b.bottom, y + 1)};
                }
        if (box) *box = b;
        return n;
    }

private:
    int width_, height_;
    win::HDC dc_;
    win::HBITMAP bitmap_;
    win::HGDIOBJ previous_;
};
