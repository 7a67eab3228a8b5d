/*
 * Normalises colour text to HTML form, formats RGB fractions as hex digits, parses colour values
 * and maps point sizes to HTML font sizes and back. NormaliseHTMLColour is the core:
 * ParseColourValue turns a comma triple into "#RRGGBB" through FormatRGBColour and then normalises
 * it. IsWritableColour accepts whatever normalises, plus any text made only of ASCII letters,
 * digits and '#'. A hex value equal to one of the sixteen named colours comes out as that colour's
 * name.
 */
#include "policies/colour_values.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <string_view>

namespace {

struct NamedColour {
    const char* name;
    const char* value;
};

// The sixteen HTML colour names, in the order in which names are recognised.
// clang-format off
constexpr NamedColour kNamedColours[] = {
    {"Black", "#000000"}, {"Silver", "#c0c0c0"}, {"Gray", "#808080"},   {"White", "#ffffff"},
    {"Maroon", "#800000"}, {"Red", "#ff0000"},   {"Purple", "#800080"}, {"Fuchsia", "#ff00ff"},
    {"Green", "#008000"}, {"Lime", "#00ff00"},   {"Olive", "#808000"},  {"Yellow", "#ffff00"},
    {"Navy", "#000080"},  {"Blue", "#0000ff"},   {"Teal", "#008080"},   {"Aqua", "#00ffff"},
};
// clang-format on

bool IsUpperHexDigit(char c) { return IsAsciiDigit(static_cast<unsigned char>(c)) || (c >= 'A' && c <= 'F'); }

// Scales a fraction to a byte by multiplying by 256, truncating and clamping to 0..255: 0.5 gives
// 128, 0.999 gives 255, and 1.0 gives 256, which is clamped to 255.
int ColourByte(double fraction) {
    double scaled = std::trunc(fraction * 256.0);
    if (!(scaled > 0.0)) return 0;  // also catches NaN
    if (scaled > 255.0) return 255;
    return static_cast<int>(scaled);
}

}  // namespace

// The text is read in place, and the upper-cased copy made only for a text
// that is not a colour's name (colours are given for many cells).
int NormaliseHTMLColour(const TextString& in, TextString* out) {
    const std::string_view colour = in.view();
    const auto sameNoCase = [](std::string_view text, std::string_view name) {
        return text.size() == name.size() && std::equal(text.begin(), text.end(), name.begin(), [](char a, char b) {
                   return ToUpperAscii(a) == ToUpperAscii(b);
               });
    };
    // An empty colour counts as valid and gives an empty result.
    if (colour.empty()) {
        out->MakeEmpty();
        return 1;
    }
    // A recognised name in any letter case is returned with the input's own spelling, so "red"
    // stays "red". "Magenta" is accepted here although the table has no entry for it.
    if (colour[0] != '#') {
        bool named = sameNoCase(colour, "Magenta");
        for (const NamedColour& entry : kNamedColours) named = named || sameNoCase(colour, entry.name);
        if (named) {
            // `out` may be `in`.
            if (out != &in) out->AssignChars(in.buffer, in.length);
            return 1;
        }
    }
    std::string normalised(colour);
    for (char& c : normalised) c = ToUpperAscii(c);
    const auto allHex = [&normalised](size_t first, size_t n) {
        return std::all_of(normalised.begin() + static_cast<std::ptrdiff_t>(first),
                           normalised.begin() + static_cast<std::ptrdiff_t>(first + n), IsUpperHexDigit);
    };
    // "#abc123" becomes "#ABC123", and six hex digits without '#' get one, so "abc123" also gives
    // "#ABC123". Anything else returns 0 but still writes the upper-cased text to out, so "Purpl"
    // gives "PURPL".
    int valid = 0;
    if (colour[0] == '#') {
        valid = (normalised.size() == 7 && allHex(1, 6)) ? 1 : 0;
    } else if (normalised.size() == 6 && allHex(0, 6)) {
        valid = 1;
        normalised.insert(normalised.begin(), '#');
    }
    // A valid hex value equal to a table value is written as that colour's name: "#ff0000" comes
    // out as "Red", and "#FF00FF" as "Fuchsia".
    if (valid && normalised.size() == 7 && normalised[0] == '#') {
        for (const NamedColour& entry : kNamedColours) {
            if (sameNoCase(normalised, entry.value)) {
                normalised = entry.name;
                break;
            }
        }
    }
    out->AssignChars(normalised.data(), static_cast<int>(normalised.size()));
    return valid;
}

// True for any colour that normalises, an empty one included. Otherwise true only for text made of
// ASCII letters, digits and '#', such as "Purpl"; a space or any punctuation refuses it.
bool IsWritableColour(const TextString& colour) {
    TextString normalised;
    if (NormaliseHTMLColour(colour, &normalised)) return true;
    for (int i = 0; i < colour.length; ++i) {
        const unsigned char c = static_cast<unsigned char>(colour.buffer[i]);
        if (!IsAsciiAlnum(c) && c != '#') return false;
    }
    return true;
}

// Writes two upper-case hex digits per channel and no '#': (1, 0.5, 0) gives "FF8000".
TextString* FormatRGBColour(TextString* out, double red, double green, double blue) {
    char text[16];
    std::snprintf(text, sizeof text, "%02X%02X%02X", ColourByte(red), ColourByte(green), ColourByte(blue));
    out->Assign(text);
    return out;
}

int ParseColourValue(const TextString& text, TextString* out) {
    TextString colour;
    // A text with commas must hold exactly two of them, and each of the three fields is trimmed of
    // spaces and must read as a real number. "1,0,0" becomes "#FF0000", which normalisation turns
    // into "Red". On any failure out is left unchanged and 0 is returned.
    if (text.CountChar(',') > 0) {
        // Exactly three numbers: "1,1,0" or "0.5, 0.5, 0.5".
        if (text.CountChar(',') != 2) return 0;
        double parts[3] = {0, 0, 0};
        int position = 0;
        for (double& part : parts) {
            int comma = -1;
            // The last field has no comma after it and runs to the end of the text.
            int end = text.FindChar(position, ',', &comma, 1) ? comma : text.length;
            TextString field;
            field.AssignSubstring(text.buffer, position, end - position);
            field.Trim(0, " ");
            if (field.length == 0 || !field.ToReal(&part)) return 0;
            position = end + 1;
        }
        TextString digits;
        FormatRGBColour(&digits, parts[0], parts[1], parts[2]);
        colour = "#" + digits;
    } else {
        colour = text;
    }
    TextString normalised;
    if (!NormaliseHTMLColour(colour, &normalised)) return 0;
    *out = normalised;
    return 1;
}

// Thresholds in points: 8 or less gives 1, 12 gives 3, 17 to 22 give 5, and 23 and up give 6.
int PointSizeToHTMLSize(int points) {
    if (points <= 8) return 1;
    if (points <= 11) return 2;
    if (points <= 13) return 3;
    if (points <= 16) return 4;
    if (points <= 22) return 5;
    return 6;
}

// Inverse of PointSizeToHTMLSize for sizes 1 to 6, so 12 points round-trips through size 3 back to
// 12. Sizes below 1 give 8 and sizes above 6 give 28.
int HTMLSizeToPointSize(int size) {
    switch (size) {
        case 2: return 10;
        case 3: return 12;
        case 4: return 14;
        case 5: return 18;
        case 6: return 24;
        default: return size <= 1 ? 8 : 28;
    }
}
