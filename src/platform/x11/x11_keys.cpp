// X key symbols as Windows virtual keys and typed characters.
#include "platform/x11/x11_presenter.h"

#include <X11/keysym.h>

namespace win::x11 {

// Returns 0 for a key without a mapping. Ranges are tested first, then single keys, and the
// default case catches what is left.
int virtualKeyOf(unsigned long keySymbol) {
    const unsigned long k = keySymbol;
    // Both cases of a letter give one virtual key: XK_c and XK_C both become 'A' + 2, which is
    // 'C'.
    if (k >= XK_a && k <= XK_z) return static_cast<int>('A' + (k - XK_a));
    if (k >= XK_A && k <= XK_Z) return static_cast<int>('A' + (k - XK_A));
    if (k >= XK_0 && k <= XK_9) return static_cast<int>('0' + (k - XK_0));
    // Keypad digits become the same keys as the main row, not the VK_NUMPAD ones.
    if (k >= XK_KP_0 && k <= XK_KP_9) return static_cast<int>('0' + (k - XK_KP_0));
    switch (k) {
    case XK_Return:
    case XK_KP_Enter:
        return VK_RETURN;
    case XK_Tab:
    case XK_ISO_Left_Tab:
    case XK_KP_Tab:
        return VK_TAB;
    case XK_BackSpace:
        return VK_BACK;
    case XK_Delete:
    case XK_KP_Delete:
        return VK_DELETE;
    case XK_Escape:
        return VK_ESCAPE;
    case XK_Left:
    case XK_KP_Left:
        return VK_LEFT;
    case XK_Right:
    case XK_KP_Right:
        return VK_RIGHT;
    case XK_Up:
    case XK_KP_Up:
        return VK_UP;
    case XK_Down:
    case XK_KP_Down:
        return VK_DOWN;
    case XK_Home:
    case XK_KP_Home:
        return VK_HOME;
    case XK_End:
    case XK_KP_End:
        return VK_END;
    case XK_Prior:
    case XK_KP_Prior:
        return VK_PRIOR;
    case XK_Next:
    case XK_KP_Next:
        return VK_NEXT;
    case XK_Shift_L:
    case XK_Shift_R:
        return VK_SHIFT;
    case XK_Control_L:
    case XK_Control_R:
        return VK_CONTROL;
    case XK_Alt_L:
    case XK_Alt_R:
    case XK_Meta_L:
    case XK_Meta_R:
        return VK_MENU;
    // Other function keys fall through to the default case and give 0, as their symbols lie above
    // 0xFF without the Unicode prefix.
    case XK_F4:
        return VK_F4;
    case XK_F10:
        return VK_F10;
    case XK_space:
    case XK_KP_Space:
        return VK_SPACE;
    default:
        // Any other key that types a character (punctuation, accented letters, ...).
        if ((k >= 0x20 && k <= 0xFF) || (k & 0xFF000000ul) == 0x01000000ul) return VK_PACKET;
        return 0;
    }
}

// Returns 0 for keys that act instead of typing, even when XLookupString wrote a control character
// for them, as it does for Return. The byte goes through unsigned char so that 0xE9 stays 0xE9
// where char is signed. lookedUp is read only when length is positive.
wchar_t typedCharacterOf(unsigned long keySymbol, const char* lookedUp, int length) {
    switch (virtualKeyOf(keySymbol)) {
    case 0:
    case VK_RETURN:
    case VK_TAB:
    case VK_BACK:
    case VK_ESCAPE:
    case VK_DELETE:
    case VK_LEFT:
    case VK_RIGHT:
    case VK_UP:
    case VK_DOWN:
    case VK_HOME:
    case VK_END:
    case VK_PRIOR:
    case VK_NEXT:
    case VK_SHIFT:
    case VK_CONTROL:
    case VK_MENU:
    case VK_F4:
    case VK_F10:
        return 0;
    default:
        break;
    }
    // XLookupString writes Latin-1; a key of a Unicode symbol that it cannot write is taken
    // from the symbol.
    if (length > 0) return static_cast<wchar_t>(static_cast<unsigned char>(lookedUp[0]));
    // Unicode symbols are 0x01000000 plus the code point: 0x01000416 gives 0x0416.
    if ((keySymbol & 0xFF000000ul) == 0x01000000ul)
        return static_cast<wchar_t>(keySymbol & 0x00FFFFFFul);
    return 0;
}

} // namespace win::x11
