// Colours of graphics windows: the current colour and pen, the loaded colour table as the
// screen's palette, and the mapping between colour indices and the palette indices of palette
// displays (whose first ten entries are the display's own, so the driver's entries appear
// shifted by 10 in the pixels).
#include "draw/colour_tables.h"
#include "kernel/plot_context.h"
#include "screen/screen_driver.h"
#include "screen/screen_primitives.h"

namespace kalvot {

namespace {

constexpr int paletteShift = 10;

// A colour index spread over the sixteen entries of a 4-bit palette (0 and 255 at its ends),
// and the colour index an entry shows.
int sixteenOf(int c) {
    // Colours 1 to 254 spread over entries 1 to 14. The 1.5 is the first entry plus a half for
    // rounding, so 1 gives 1, 128 gives 8 and 254 gives 14. The two ends are taken out first, so
    // no other colour lands on entry 0 or 15.
    if (c == 0) return 0;
    if (c == 255) return 15;
    return static_cast<int>(static_cast<float>(c - 1) * 13.0f / 253.0f + 1.5f);
}
int colourOfSixteen(int p) {
    if (p == 0) return 0;
    if (p == 15) return 255;
    // The scale of sixteenOf turned round. As 254 colours share 14 entries the way back is not
    // exact: colour 128 goes to entry 8, which shows colour 137.
    return static_cast<int>(static_cast<float>(p - 1) * 253.0f / 13.0f + 1.5f);
}

// The palette index of a colour index on a palette display.
int paletteIndexOf(const ScreenDriverState* s, int c) {
    const ScreenWindowBlock* b = s->windowBlock;
    // Colours repeat over entries 1 to 8 and only colour 0 takes entry 0: 7 stays 7, 16 becomes 8
    // and 17 becomes 1.
    if (s->paletteKind == 0) return c == 0 ? 0 : (c % 8 == 0 ? 8 : c % 8);
    if (s->paletteKind == 7) return c % 16;
    if (b->screenColourKind == 1) {
        int p = c % 256;
        // Neighbouring colours share an entry: 1 and 2 take entry 1, 255 takes entry 128. A
        // reduced palette is filled to match in screenPalette, entry p with colour 2p - 1.
        if (b->paletteReduction == 0) p = (p + 1) / 2;
        if (b->paletteReduction == 2) p %= 128;
        return p;
    }
    if (b->paletteReduction != 0) return c % 16;
    return sixteenOf(c);
}

} // namespace

void makeScreenPen(ScreenWindowBlock* b) {
    win::HPEN pen;
    if (b->penWidth == 1) {
        pen = win::CreatePen(win::PS_SOLID, 1, b->currentColorref);
    } else {
        const win::LOGBRUSH brush{win::BS_SOLID, b->currentColorref, 0};
        pen = win::ExtCreatePen(b->penStyle, static_cast<win::DWORD>(b->penWidth), &brush, 0,
                                nullptr);
    }
    // Without a new pen the old one stays selected and the text colour stays with it.
    if (pen == nullptr) return;
    // The new pen is selected first because GDI does not delete a pen that is still selected into
    // a context.
    win::SelectObject(b->drawingDc, pen);
    win::DeleteObject(b->currentPen);
    b->currentPen = pen;
    win::SetTextColor(b->drawingDc, b->currentColorref);
}

void screenColour(PlotContext* ctx, int colour) {
    ScreenDriverState* s = ctx->screenDriver;
    if (s == nullptr || s->windowBlock == nullptr) return;
    ScreenWindowBlock* b = s->windowBlock;
    s->currentIndex = colour;
    // The call comes before the pen is replaced, so anything it draws still has the old pen.
    screenPolyline(ctx, 0, 0, 999);
    if (b->screenColourKind == 0 && !s->openGl) return;
    int c;
    if (isExplicitColour(colour)) {
        s->currentRgb[0] = static_cast<uint8_t>(colour & 0xFF);
        s->currentRgb[1] = static_cast<uint8_t>((colour >> 8) & 0xFF);
        s->currentRgb[2] = static_cast<uint8_t>((colour >> 16) & 0xFF);
        if (s->openGl) {
            glColor3f(s->currentRgb[0] / 255.0f, s->currentRgb[1] / 255.0f,
                      s->currentRgb[2] / 255.0f);
            return;
        }
        if (!paletteDisplay(b)) {
            // An explicit colour already has red in its low byte, as a COLORREF has, so dropping
            // the top byte is the whole conversion: 0x010000FF becomes 0x000000FF, pure red.
            b->currentColorref = static_cast<win::COLORREF>(colour & 0xFFFFFF);
            makeScreenPen(b);
            return;
        }
        // A palette display can only show table entries. The result is a colour index, not yet a
        // palette index, so it takes the same last steps as an index given directly.
        c = nearestScreenColour(*s, s->currentRgb[0], s->currentRgb[1], s->currentRgb[2]);
    } else {
        c = colourIndex(colour);
        if (s->openGl) {
            s->currentRgb[0] = s->redTable[c];
            s->currentRgb[1] = s->greenTable[c];
            s->currentRgb[2] = s->blueTable[c];
            glColor3f(s->currentRgb[0] / 255.0f, s->currentRgb[1] / 255.0f,
                      s->currentRgb[2] / 255.0f);
            return;
        }
        if (!paletteDisplay(b)) {
            const win::PALETTEENTRY& e = b->paletteEntries[c];
            s->currentRgb[0] = e.peRed;
            s->currentRgb[1] = e.peGreen;
            s->currentRgb[2] = e.peBlue;
            b->currentColorref = win::RGB(e.peRed, e.peGreen, e.peBlue);
            makeScreenPen(b);
            return;
        }
    }
    const int p = paletteIndexOf(s, c);
    // A COLORREF with 1 in its top byte names an entry of the selected logical palette instead of
    // a colour. Entries count from 0 here, without the shift of 10 that pixels carry.
    b->currentColorref = 0x01000000u + static_cast<win::COLORREF>(p);
    s->currentPaletteIndex = static_cast<uint8_t>(p);
    makeScreenPen(b);
}

void screenPalette(PlotContext* ctx, int kind, const uint32_t* colours) {
    ScreenDriverState* s = ctx->screenDriver;
    if (s == nullptr) return;
    // The component tables are filled before the window is looked at, since OpenGL drawing and
    // nearestScreenColour read them and need no window palette.
    for (int i = 0; i < 256; ++i) {
        s->redTable[i] = static_cast<uint8_t>(colours[i] >> 16);
        s->greenTable[i] = static_cast<uint8_t>(colours[i] >> 8);
        s->blueTable[i] = static_cast<uint8_t>(colours[i]);
    }
    s->paletteKind = kind;
    ScreenWindowBlock* b = s->windowBlock;
    if (b == nullptr || b->screenColourKind == 0 || s->openGl) return;
    if (paletteDisplay(b) && b->drawingDc != nullptr) {
        win::SetSystemPaletteUse(b->drawingDc, win::SYSPAL_NOSTATIC);
        win::SetSystemPaletteUse(b->drawingDc, win::SYSPAL_STATIC);
    }
    // Kind 0 rewrites entries 0 to 8 and kind 7 entries 0 to 15; entries from n on keep what they
    // held.
    const int n = kind == 0 ? 9 : kind == 7 ? 16 : b->paletteSize;
    const bool reduced = b->paletteSize < 256 && kind != 0 && kind != 7;
    for (int i = 0; i < n; ++i) {
        int j = i;
        if (reduced && b->screenColourKind == 2) {
            if (b->paletteReduction != 0)
                j = i % 16;
            else
                j = colourOfSixteen(i);
        } else if (reduced && b->paletteReduction == 0 && i > 0) {
            // Takes the odd colours: entry 1 gets colour 1, entry 2 colour 3 and entry 128 colour
            // 255, while entry 0 keeps colour 0.
            j = 2 * i - 1;
        }
        b->paletteEntries[i].peRed = s->redTable[j];
        b->paletteEntries[i].peGreen = s->greenTable[j];
        b->paletteEntries[i].peBlue = s->blueTable[j];
    }
    // Other displays have no palette to realize; screenColour reads their colours straight from
    // paletteEntries.
    if (!paletteDisplay(b)) return;
    win::SetPaletteEntries(b->palette, 0, static_cast<win::UINT>(n), b->paletteEntries);
    if (b->drawingDc != nullptr) win::RealizePalette(b->drawingDc);
}

int colourToPaletteIndex(const ScreenDriverState* s, int c) {
    const ScreenWindowBlock* b = s->windowBlock;
    const int reduction = b != nullptr ? b->paletteReduction : 0;
    // An unreduced palette differs from the colour indices only by the shift, so colour 5 is pixel
    // 15; with reduction 1 the pixel is the colour index itself.
    if (b == nullptr || b->paletteReduced == 0) return reduction == 1 ? c : c + paletteShift;
    if (b->screenColourKind == 1) {
        if (reduction == 0) return (c + 1) / 2 + paletteShift;
        if (reduction == 2) return c % 128 + paletteShift;
        return c;
    }
    if (reduction != 0) return c % 16;
    return sixteenOf(c);
}

uint8_t currentDisplayIndex(const ScreenDriverState* s) {
    const ScreenWindowBlock* b = s->windowBlock;
    const bool shifted = b->screenColourKind == 1 && b->paletteReduction != 1;
    // Needs an open window, and counts only after screenColour has set currentPaletteIndex on a
    // palette display.
    return static_cast<uint8_t>(s->currentPaletteIndex + (shifted ? paletteShift : 0));
}

int paletteToColourIndex(const ScreenDriverState* s, int p) {
    const ScreenWindowBlock* b = s->windowBlock;
    const int reduction = b != nullptr ? b->paletteReduction : 0;
    if (b == nullptr || b->paletteReduced == 0) return reduction == 1 ? p : p - paletteShift;
    if (b->screenColourKind == 1) {
        if (reduction == 1) return p;
        const int c = p - paletteShift;
        // Undoes the halving: pixel 138 is entry 128 and colour 255. Colour 2 comes back as 1,
        // since both share pixel 11. Entry 0 is kept out because 2c - 1 would make it -1.
        return reduction == 0 && c != 0 ? 2 * c - 1 : c;
    }
    if (reduction != 0) return p;
    return colourOfSixteen(p);
}

win::COLORREF paletteEntryToColorref(const ScreenWindowBlock* b, int i) {
    // The mask wraps i into 0 to 255, so 256 reads entry 0.
    const win::PALETTEENTRY& e = b->paletteEntries[i & 0xFF];
    return win::RGB(e.peRed, e.peGreen, e.peBlue);
}

void splitColorref(win::COLORREF colour, int* r, int* g, int* b) {
    *r = static_cast<int>(colour & 0xFF);
    *g = static_cast<int>((colour >> 8) & 0xFF);
    *b = static_cast<int>((colour >> 16) & 0xFF);
}

} // namespace kalvot
