/*
 * Checks submitted names and escapes text for HTML. A name is trimmed, then decoded one code point
 * at a time, and the first one that is malformed, unprintable or over the limit ends the check
 * with its reason. Escaping is separate: an accepted name may still hold < or &.
 */
#include "server/RunName.h"

namespace varkelo::server {

namespace {

// The next code point of valid UTF-8 (no overlong forms, no surrogates), or
// -1 at a bad byte.
long nextCodePoint(const std::string& text, std::size_t& at)
{
    // Where char is signed, bytes from 0x80 up would be negative and miss the range tests below.
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    int length = 0;
    long value = 0;
    long lowest = 0;
    if (lead < 0x80) {
        ++at;
        return lead;
    }
    // 0xc0 and 0xc1 could only start overlong forms. For c3 a9 the lead gives 3, and 3 << 6 | 0x29
    // is 0xe9.
    if (lead >= 0xc2 && lead <= 0xdf) {
        length = 2;
        value = lead & 0x1f;
        lowest = 0x80;
    } else if (lead >= 0xe0 && lead <= 0xef) {
        length = 3;
        value = lead & 0x0f;
        lowest = 0x800;
    } else if (lead >= 0xf0 && lead <= 0xf4) {
        length = 4;
        value = lead & 0x07;
        lowest = 0x10000;
    } else {
        return -1;
    }
    // Checked before the loop reads on, so a sequence cut off by the end of the text is refused.
    if (at + length > text.size()) {
        return -1;
    }
    for (int i = 1; i < length; ++i) {
        const unsigned char next = byte(at + i);
        if ((next & 0xc0) != 0x80) {
            return -1;
        }
        value = (value << 6) | (next & 0x3f);
    }
    // The lead alone doesn't rule out every bad value: e0 80 80 decodes to 0, below 0x800, and f4
    // 90 80 80 to 0x110000.
    if (value < lowest || value > 0x10ffff || (value >= 0xd800 && value <= 0xdfff)) {
        return -1;
    }
    at += length;
    return value;
}

bool isPrintable(long c)
{
    // C0 and C1 controls, DEL, the line and paragraph separators, and the
    // marks that turn the direction of the text around it.
    return !(c < 0x20 || (c >= 0x7f && c < 0xa0) || c == 0x2028 || c == 0x2029 ||
             (c >= 0x202a && c <= 0x202e) || (c >= 0x2066 && c <= 0x2069) || c == 0xfeff);
}

}  // namespace

bool checkRunName(const std::string& submitted, std::string& name, std::string& why)
{
    // Only the space is trimmed; a tab at either end stays and is refused as unprintable.
    const std::size_t first = submitted.find_first_not_of(' ');
    if (first == std::string::npos) {
        why = "the name is empty";
        return false;
    }
    const std::size_t last = submitted.find_last_not_of(' ');
    const std::string trimmed = submitted.substr(first, last - first + 1);
    int characters = 0;
    for (std::size_t at = 0; at < trimmed.size();) {
        const long c = nextCodePoint(trimmed, at);
        if (c < 0) {
            why = "the name is not valid UTF-8";
            return false;
        }
        if (!isPrintable(c)) {
            why = "the name holds a character that is not printable";
            return false;
        }
        // Counts code points, not bytes: 24 two-byte letters pass with 48 bytes.
        if (++characters > kMaxNameCharacters) {
            why = "the name is longer than 24 characters";
            return false;
        }
    }
    name = trimmed;
    return true;
}

std::string escapeHtml(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    // Going byte by byte keeps UTF-8 whole, since multi-byte sequences hold only bytes from 0x80
    // up.
    for (const char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            case '\'':
                out += "&#39;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

}  // namespace varkelo::server
