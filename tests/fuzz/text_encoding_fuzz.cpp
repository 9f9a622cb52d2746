// The widget toolkit's text conversions in every user encoding, the file names between the
// file system and the texts, the bounded wide-text helpers and the verify masks, on any text.
// Input: the user encoding (byte), the mask kind (byte), a bound (byte), then the text: read
// as the program's bytes, and again as wide units of four bytes each.
#include "fuzz_input.h"
#include "kernel/text_routines.h"
#include "platform/file_names.h"
#include "script/script.h"
#include "widgets/text_encoding.h"
#include "widgets/widget_state.h"

#include <array>
#include <clocale>
#include <cwchar>
#include <locale.h>
#include <optional>
#include <string>
#include <vector>

using namespace kalvot;
namespace script = win::script;

namespace {

constexpr int encodings[] = {EncodingAnsi, EncodingUtf8, EncodingRuss, EncodingGree};

// The code points of a text that the C library's UTF-8 decoder accepts whole, up to U+10FFFF;
// nothing when it refuses any of it (it refuses more than the toolkit: overlong forms).
std::optional<std::wstring> strictUtf8(std::string_view bytes) {
    static const locale_t utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", nullptr);
    const locale_t previous = uselocale(utf8);
    std::mbstate_t state{};
    std::wstring out;
    bool whole = true;
    for (size_t i = 0; i < bytes.size();) {
        wchar_t c = 0;
        const size_t n = std::mbrtowc(&c, bytes.data() + i, bytes.size() - i, &state);
        if (n == static_cast<size_t>(-1) || n == static_cast<size_t>(-2)) {
            whole = false;
            break;
        }
        if (c < 0 || c > 0x10FFFF) { // glibc reads the old 5- and 6-byte forms too
            whole = false;
            break;
        }
        out.push_back(c);
        i += n == 0 ? 1 : n; // a NUL byte is one character
    }
    uselocale(previous);
    return whole ? std::optional(out) : std::nullopt;
}

// The 8-bit encodings: one unit per byte, the bytes below the code page as they are, and back
// again, but for the undefined bytes of ISO 8859-7, which read as a blank.
void checkCodePage(int encoding, std::string_view bytes) {
    std::wstring wide;
    FUZZ_CHECK(decodeUserText(encoding, bytes, wide) == ConversionError::None);
    FUZZ_CHECK(wide.size() == bytes.size());
    const unsigned pageStart = encoding == EncodingRuss   ? 0x80
                               : encoding == EncodingGree ? 0xA0
                                                          : 0x100;
    std::string back;
    FUZZ_CHECK(encodeUserText(encoding, wide, back) == ConversionError::None);
    FUZZ_CHECK(back.size() == bytes.size());
    for (size_t i = 0; i < bytes.size(); ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        if (b < pageStart) FUZZ_CHECK(wide[i] == b);
        const bool undefined = encoding == EncodingGree && (b == 0xAE || b == 0xD2 || b == 0xFF);
        FUZZ_CHECK(back[i] == (undefined ? ' ' : bytes[i]));
    }
}

// Wide units into an 8-bit encoding: each becomes the byte that stands for it, a blank when the
// code page lacks it (ANSI: its low byte).
void checkToCodePage(int encoding, std::wstring_view units) {
    static std::array<std::wstring, 4> pages = [] {
        std::array<std::wstring, 4> all;
        std::string bytes;
        for (int b = 0; b < 256; ++b) bytes.push_back(static_cast<char>(b));
        for (int e : encodings)
            if (e != EncodingUtf8) decodeUserText(e, bytes, all[static_cast<size_t>(e)]);
        return all;
    }();
    std::string out;
    FUZZ_CHECK(encodeUserText(encoding, units, out) == ConversionError::None);
    FUZZ_CHECK(out.size() == units.size());
    const std::wstring& page = pages[static_cast<size_t>(encoding)];
    for (size_t i = 0; i < units.size(); ++i) {
        const auto b = static_cast<unsigned char>(out[i]);
        if (encoding == EncodingAnsi)
            FUZZ_CHECK(b == (static_cast<uint32_t>(units[i]) & 0xFF));
        else if (page.find(units[i]) != std::wstring::npos)
            FUZZ_CHECK(page[b] == units[i]);
        else
            FUZZ_CHECK(b == ' ');
    }
}

void checkUtf8(std::string_view bytes) {
    std::wstring wide;
    const ConversionError error = decodeUserText(EncodingUtf8, bytes, wide);
    FUZZ_CHECK(error == ConversionError::None || error == ConversionError::BadUtf8Syntax);
    if (const auto strict = strictUtf8(bytes)) {
        FUZZ_CHECK(error == ConversionError::None && wide == *strict);
        std::string back;
        FUZZ_CHECK(encodeUserText(EncodingUtf8, wide, back) == ConversionError::None);
        FUZZ_CHECK(back == bytes);
    }
    if (error != ConversionError::None) return;
    FUZZ_CHECK(wide.size() <= bytes.size());
    // What was read writes and reads again as the same units.
    std::string back;
    std::wstring again;
    FUZZ_CHECK(encodeUserText(EncodingUtf8, wide, back) == ConversionError::None);
    FUZZ_CHECK(decodeUserText(EncodingUtf8, back, again) == ConversionError::None && again == wide);
}

void checkFromWide(std::wstring_view units) {
    std::string bytes;
    const ConversionError error = encodeUserText(EncodingUtf8, units, bytes);
    bool representable = true;
    for (wchar_t u : units) representable = representable && u >= 0 && u < 0x200000;
    FUZZ_CHECK(error == (representable ? ConversionError::None : ConversionError::TooBigForUtf8));
    if (!representable) return;
    FUZZ_CHECK(bytes.size() <= 4 * units.size());
    std::wstring back;
    FUZZ_CHECK(decodeUserText(EncodingUtf8, bytes, back) == ConversionError::None && back == units);
    // The C library reads the same characters where it knows them all.
    bool standard = true;
    for (wchar_t u : units) standard = standard && u <= 0x10FFFF && (u < 0xD800 || u > 0xDFFF);
    if (standard) FUZZ_CHECK(strictUtf8(bytes) == std::optional<std::wstring>(units));
}

// The toolkit's entries: a refused text gives its box, captioned with the routine, and nothing.
void checkEntries(int encoding, const std::string& bytes, const std::wstring& units) {
    static WidgetState* state = [] {
        static WidgetState s{};
        copyText(s.routineName, "swgtxt", 8);
        return &s;
    }();
    const std::string text(bytes.c_str()); // as a terminated text reaches the toolkit
    std::wstring expectedWide;
    const bool decodes = decodeUserText(encoding, text, expectedWide) == ConversionError::None;
    script::clearJournal();
    script::answerMessageBox();
    const auto wide = toWideString(state, encoding, text.c_str());
    FUZZ_CHECK(wide.has_value() == decodes && (!decodes || *wide == expectedWide));
    FUZZ_CHECK(script::pending() == decodes);
    if (!decodes) {
        const auto boxes = script::events(script::EventKind::MessageBox);
        FUZZ_CHECK(boxes.size() == 1 && boxes[0].caption == L"swgtxt" &&
                   boxes[0].text == L">>>> Syntax error in UTF string!");
    }
    script::clearActions();

    const std::wstring terminated(units.c_str());
    std::string expectedBytes;
    const bool encodes =
        encodeUserText(encoding, terminated, expectedBytes) == ConversionError::None;
    script::clearJournal();
    script::answerMessageBox();
    const auto narrow = fromWideString(state, encoding, terminated.c_str());
    FUZZ_CHECK(narrow.has_value() == encodes && (!encodes || *narrow == expectedBytes));
    FUZZ_CHECK(script::pending() == encodes);
    if (!encodes) {
        const auto boxes = script::events(script::EventKind::MessageBox);
        FUZZ_CHECK(boxes.size() == 1 && boxes[0].caption == L"swgtxt" &&
                   boxes[0].text == L">>>> Number too big for UTF8 conversion!");
    }
    script::clearActions();
}

// Any name the file system holds comes back through its wide name and its Latin-1 text (which
// ends in no blank), and a name of well-formed UTF-8 is read as the C library reads it. Any
// wide name or program's text gives a system name that comes back in its turn.
void checkFileNames(std::string_view bytes, std::wstring_view units) {
    namespace filenames = win::filenames;
    const std::wstring wide = filenames::fromSystem(bytes);
    FUZZ_CHECK(filenames::toSystem(wide) == bytes);
    const auto strict = strictUtf8(bytes);
    if (strict && std::none_of(strict->begin(), strict->end(),
                               [](wchar_t c) { return c >= 0xD800 && c <= 0xDFFF; }))
        FUZZ_CHECK(wide == *strict);
    const std::string text = filenames::toLatin1(wide);
    FUZZ_CHECK(text.empty() || text.back() != ' ');
    FUZZ_CHECK(filenames::fromLatin1(text) == wide);
    FUZZ_CHECK(filenames::systemFromLatin1(text) == bytes);
    for (const std::string& system :
         {filenames::toSystem(units), filenames::systemFromLatin1(bytes)})
        FUZZ_CHECK(filenames::systemFromLatin1(filenames::latin1FromSystem(system)) == system);
    // The toolkit's ANSI file names are those Latin-1 texts.
    std::string ansi;
    std::wstring read;
    FUZZ_CHECK(encodeUserText(EncodingAnsi, wide, ansi, TextKind::FileName) ==
                   ConversionError::None &&
               ansi == text);
    FUZZ_CHECK(decodeUserText(EncodingAnsi, ansi, read, TextKind::FileName) ==
                   ConversionError::None &&
               read == wide);
}

// The characters each mask kind lets through, after "VERI"'s list.
const std::wstring digits = L"0123456789";
const std::wstring letters = L"abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
const std::wstring allowed[] = {
    L"",                        // NONE: everything
    digits + L"+-",             // INTE
    digits + L"+-.",            // FLOA
    digits + L"+-.Dd",          // DLOA
    digits + L"+-.Ee",          // EFLO
    digits,                     // DIGI
    letters + L" ",             // ALPH
    digits + letters + L" ",    // NALP
    digits + letters + L".@-",  // EMAI
    digits + L":",              // TIME
    digits + L"./",             // DATE
    digits + L"- /",            // PHON
    digits + L"ABCDEFabcdefxX", // HEXA
    L"01234567oO",              // OCT
};

void checkMask(int kind, const std::wstring& units) {
    const std::wstring text(units.c_str());
    const bool everything = kind <= 0 || kind > MaskOct;
    const bool passes = everything || text.find_first_not_of(allowed[static_cast<size_t>(kind)]) ==
                                          std::wstring::npos;
    FUZZ_CHECK(verifyMask(kind, text.c_str()) == (passes ? 0 : 1));
}

void checkBoundedHelpers(int max, const std::wstring& units) {
    const std::wstring text(units.c_str());
    // Exactly max + 1 units, so that the sanitizer sees a write past them.
    std::vector<wchar_t> dst(static_cast<size_t>(max) + 1, L'?');
    const int n = copyWide(dst.data(), text.c_str(), max);
    const std::wstring copied = text.substr(0, static_cast<size_t>(max));
    FUZZ_CHECK(n == static_cast<int>(copied.size()) && dst.data() == copied);

    // Onto a first half that the bound may already cut.
    const std::wstring head = text.substr(0, text.size() / 2), tail = text.substr(text.size() / 2);
    std::vector<wchar_t> joined(std::max<size_t>(static_cast<size_t>(max), head.size()) + 1);
    std::copy(head.begin(), head.end(), joined.begin());
    const int m = appendWide(joined.data(), tail.c_str(), max);
    const size_t kept =
        std::max(head.size(), std::min<size_t>(static_cast<size_t>(max), text.size()));
    FUZZ_CHECK(m == static_cast<int>(kept) && joined.data() == text.substr(0, kept));

    std::wstring upper = text;
    upperCaseWide(upper.data());
    for (size_t i = 0; i < text.size(); ++i) {
        const wchar_t c = text[i];
        FUZZ_CHECK(upper[i] == (c >= L'a' && c <= L'z' ? c - L'a' + L'A' : c));
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // Boxes are answered by the script, never waited for. The session lives as long as the
    // process: its end would reset a thread's message queue after that queue is gone.
    static script::Session* session = new script::Session;
    (void)session;
    FUZZ_CHECK(strictUtf8("\xC3\xA9") == std::optional<std::wstring>(L"\u00E9"));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzInput input(data, size);
    const int encoding = input.byte();
    const int kind = input.byte();
    const int max = input.byte();
    const std::string bytes(input.rest());
    std::wstring units;
    for (size_t i = 0; i + 4 <= bytes.size(); i += 4) {
        int32_t u;
        std::memcpy(&u, bytes.data() + i, 4);
        units.push_back(static_cast<wchar_t>(u));
    }
    // Units from the bytes one by one too, so that short texts give characters.
    std::wstring small(bytes.begin(), bytes.end());
    for (wchar_t& u : small) u = static_cast<unsigned char>(u);

    for (int e : encodings) {
        if (e == EncodingUtf8) continue;
        checkCodePage(e, bytes);
        checkToCodePage(e, units);
        checkToCodePage(e, small);
    }
    checkUtf8(bytes);
    checkFromWide(units);
    checkFileNames(bytes, units);
    checkEntries(encoding, bytes, units);
    checkMask(kind, small);
    checkMask(kind, units);
    checkBoundedHelpers(max, units);
    checkBoundedHelpers(max, small);
    return 0;
}
