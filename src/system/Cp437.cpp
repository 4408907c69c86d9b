#include "system/Cp437.h"

#include <array>

namespace {
// clang-format off
constexpr std::array<char32_t, 256> Unicode = {
    // 0: a blank; 1..31: the pictures of the control codes
    U' ',    U'\u263A', U'\u263B', U'\u2665', U'\u2666', U'\u2663', U'\u2660', U'\u2022',
    U'\u25D8', U'\u25CB', U'\u25D9', U'\u2642', U'\u2640', U'\u266A', U'\u266B', U'\u263C',
    U'\u25BA', U'\u25C4', U'\u2195', U'\u203C', U'\u00B6', U'\u00A7', U'\u25AC', U'\u21A8',
    U'\u2191', U'\u2193', U'\u2192', U'\u2190', U'\u221F', U'\u2194', U'\u25B2', U'\u25BC',
    // 32..126: ASCII
    U' ', U'!', U'"', U'#', U'$', U'%', U'&', U'\'', U'(', U')', U'*', U'+', U',', U'-', U'.', U'/',
    U'0', U'1', U'2', U'3', U'4', U'5', U'6', U'7', U'8', U'9', U':', U';', U'<', U'=', U'>', U'?',
    U'@', U'A', U'B', U'C', U'D', U'E', U'F', U'G', U'H', U'I', U'J', U'K', U'L', U'M', U'N', U'O',
    U'P', U'Q', U'R', U'S', U'T', U'U', U'V', U'W', U'X', U'Y', U'Z', U'[', U'\\', U']', U'^', U'_',
    U'`', U'a', U'b', U'c', U'd', U'e', U'f', U'g', U'h', U'i', U'j', U'k', U'l', U'm', U'n', U'o',
    U'p', U'q', U'r', U's', U't', U'u', U'v', U'w', U'x', U'y', U'z', U'{', U'|', U'}', U'~',
    U'\u2302', // 127: the house
    // 128..255
    U'\u00C7', U'\u00FC', U'\u00E9', U'\u00E2', U'\u00E4', U'\u00E0', U'\u00E5', U'\u00E7',
    U'\u00EA', U'\u00EB', U'\u00E8', U'\u00EF', U'\u00EE', U'\u00EC', U'\u00C4', U'\u00C5',
    U'\u00C9', U'\u00E6', U'\u00C6', U'\u00F4', U'\u00F6', U'\u00F2', U'\u00FB', U'\u00F9',
    U'\u00FF', U'\u00D6', U'\u00DC', U'\u00A2', U'\u00A3', U'\u00A5', U'\u20A7', U'\u0192',
    U'\u00E1', U'\u00ED', U'\u00F3', U'\u00FA', U'\u00F1', U'\u00D1', U'\u00AA', U'\u00BA',
    U'\u00BF', U'\u2310', U'\u00AC', U'\u00BD', U'\u00BC', U'\u00A1', U'\u00AB', U'\u00BB',
    U'\u2591', U'\u2592', U'\u2593', U'\u2502', U'\u2524', U'\u2561', U'\u2562', U'\u2556',
    U'\u2555', U'\u2563', U'\u2551', U'\u2557', U'\u255D', U'\u255C', U'\u255B', U'\u2510',
    U'\u2514', U'\u2534', U'\u252C', U'\u251C', U'\u2500', U'\u253C', U'\u255E', U'\u255F',
    U'\u255A', U'\u2554', U'\u2569', U'\u2566', U'\u2560', U'\u2550', U'\u256C', U'\u2567',
    U'\u2568', U'\u2564', U'\u2565', U'\u2559', U'\u2558', U'\u2552', U'\u2553', U'\u256B',
    U'\u256A', U'\u2518', U'\u250C', U'\u2588', U'\u2584', U'\u258C', U'\u2590', U'\u2580',
    U'\u03B1', U'\u00DF', U'\u0393', U'\u03C0', U'\u03A3', U'\u03C3', U'\u00B5', U'\u03C4',
    U'\u03A6', U'\u0398', U'\u03A9', U'\u03B4', U'\u221E', U'\u03C6', U'\u03B5', U'\u2229',
    U'\u2261', U'\u00B1', U'\u2265', U'\u2264', U'\u2320', U'\u2321', U'\u00F7', U'\u2248',
    U'\u00B0', U'\u2219', U'\u00B7', U'\u221A', U'\u207F', U'\u00B2', U'\u25A0', U'\u00A0',
};

// For terminals that cannot show Unicode. Letters lose their accents, symbols become the ASCII character
// they look most like; frame pieces are drawn through the line-drawing set where the terminal has one.
constexpr std::array<char, 256> Ascii = {
    ' ', 'o', 'o', 'v', 'o', '+', '+', '*', '*', 'o', 'o', 'm', 'f', 'd', 'd', '*',
    '>', '<', '|', '!', 'P', 'S', '-', '|', '^', 'v', '>', '<', 'L', '-', '^', 'v',
    ' ', '!', '"', '#', '$', '%', '&', '\'', '(', ')', '*', '+', ',', '-', '.', '/',
    '0', '1', '2', '3', '4', '5', '6', '7', '8', '9', ':', ';', '<', '=', '>', '?',
    '@', 'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 'I', 'J', 'K', 'L', 'M', 'N', 'O',
    'P', 'Q', 'R', 'S', 'T', 'U', 'V', 'W', 'X', 'Y', 'Z', '[', '\\', ']', '^', '_',
    '`', 'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h', 'i', 'j', 'k', 'l', 'm', 'n', 'o',
    'p', 'q', 'r', 's', 't', 'u', 'v', 'w', 'x', 'y', 'z', '{', '|', '}', '~', '^',
    'C', 'u', 'e', 'a', 'a', 'a', 'a', 'c', 'e', 'e', 'e', 'i', 'i', 'i', 'A', 'A',
    'E', 'a', 'A', 'o', 'o', 'o', 'u', 'u', 'y', 'O', 'U', 'c', 'L', 'Y', 'P', 'f',
    'a', 'i', 'o', 'u', 'n', 'N', 'a', 'o', '?', '-', '-', '%', '%', '!', '<', '>',
    '#', '#', '#', '|', '+', '+', '+', '+', '+', '+', '|', '+', '+', '+', '+', '+',
    '+', '+', '+', '+', '-', '+', '+', '+', '+', '+', '+', '+', '+', '-', '+', '+',
    '+', '+', '+', '+', '+', '+', '+', '+', '+', '+', '+', '#', '#', '#', '#', '#',
    'a', 'B', 'G', 'p', 'S', 's', 'u', 't', 'F', 'O', 'O', 'd', '8', 'f', 'e', 'n',
    '=', '+', '>', '<', '(', ')', '/', '~', 'o', '.', '.', 'v', 'n', '2', '#', ' ',
};
// clang-format on
} // namespace

char32_t Cp437ToUnicode(std::uint8_t ch) {
    return Unicode[ch];
}

std::optional<std::uint8_t> UnicodeToCp437(char32_t ch) {
    if (ch >= U' ' && ch <= U'~') return static_cast<std::uint8_t>(ch);
    for (std::size_t byte = 128; byte < Unicode.size(); ++byte)
        if (Unicode[byte] == ch) return static_cast<std::uint8_t>(byte);
    return std::nullopt;
}

std::string Cp437ToUtf8(std::string_view bytes) {
    std::string text;
    text.reserve(bytes.size());
    for (const char byte : bytes) {
        const char32_t ch = Cp437ToUnicode(static_cast<std::uint8_t>(byte));
        // Every character of the code page lies below U+10000: one to three bytes.
        if (ch < 0x80) {
            text.push_back(static_cast<char>(ch));
        } else if (ch < 0x800) {
            text.push_back(static_cast<char>(0xC0 | ch >> 6));
            text.push_back(static_cast<char>(0x80 | (ch & 0x3F)));
        } else {
            text.push_back(static_cast<char>(0xE0 | ch >> 12));
            text.push_back(static_cast<char>(0x80 | (ch >> 6 & 0x3F)));
            text.push_back(static_cast<char>(0x80 | (ch & 0x3F)));
        }
    }
    return text;
}

std::optional<Utf8Char> Utf8CharAt(std::string_view text, std::size_t at) {
    if (at >= text.size()) return std::nullopt;
    const auto lead = static_cast<std::uint8_t>(text[at]);
    const std::size_t length = lead < 0x80             ? 1
                               : (lead & 0xE0) == 0xC0 ? 2
                               : (lead & 0xF0) == 0xE0 ? 3
                               : (lead & 0xF8) == 0xF0 ? 4
                                                       : 0;
    if (length == 0 || at + length > text.size()) return std::nullopt;
    char32_t ch = length == 1 ? lead : length == 2 ? lead & 0x1F : length == 3 ? lead & 0x0F : lead & 0x07;
    for (std::size_t k = 1; k < length; ++k) {
        const auto next = static_cast<std::uint8_t>(text[at + k]);
        if ((next & 0xC0) != 0x80) return std::nullopt;
        ch = ch << 6 | (next & 0x3F);
    }
    // Overlong forms and surrogates are not UTF-8 either.
    constexpr char32_t Smallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (ch < Smallest[length] || ch > 0x10FFFF || (ch >= 0xD800 && ch <= 0xDFFF)) return std::nullopt;
    return Utf8Char{ch, length};
}

std::string Utf8ToCp437(std::string_view text) {
    std::string bytes;
    std::size_t i = 0;
    while (i < text.size()) {
        const auto ch = Utf8CharAt(text, i);
        const auto byte = ch ? UnicodeToCp437(ch->Code) : std::nullopt;
        bytes.push_back(byte ? static_cast<char>(*byte) : '?');
        i += ch ? ch->Length : 1;
    }
    return bytes;
}

// clang-format off
LineDrawing LineDrawingOf(std::uint8_t ch) {
    switch (ch) {
    case 196: case 205: return LineDrawing::Horizontal;                           // ─ ═
    case 179: case 186: return LineDrawing::Vertical;                             // │ ║
    case 218: case 201: case 213: case 214: return LineDrawing::TopLeft;          // ┌ ╔ ╒ ╓
    case 191: case 187: case 184: case 183: return LineDrawing::TopRight;         // ┐ ╗ ╕ ╖
    case 192: case 200: case 212: case 211: return LineDrawing::BottomLeft;       // └ ╚ ╘ ╙
    case 217: case 188: case 190: case 189: return LineDrawing::BottomRight;      // ┘ ╝ ╛ ╜
    case 195: case 204: case 198: case 199: return LineDrawing::TeeLeft;          // ├ ╠ ╞ ╟
    case 180: case 185: case 181: case 182: return LineDrawing::TeeRight;         // ┤ ╣ ╡ ╢
    case 194: case 203: case 209: case 210: return LineDrawing::TeeTop;           // ┬ ╦ ╤ ╥
    case 193: case 202: case 207: case 208: return LineDrawing::TeeBottom;        // ┴ ╩ ╧ ╨
    case 197: case 206: case 216: case 215: return LineDrawing::Cross;            // ┼ ╬ ╪ ╫
    default: return LineDrawing::None;
    }
}
// clang-format on

char AsciiStandIn(std::uint8_t ch) {
    return Ascii[ch];
}
