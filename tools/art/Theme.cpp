/*
 * Reads a theme text into a Theme and turns its few base colours into the button, window and plate
 * looks. ReadTheme starts from Theme::Classic, overwrites colours, numbers, font and captions line
 * by line, and calls Derive only after the whole text parses, so every look comes from the final
 * colours. Classic's hand-picked looks therefore never survive a successful ReadTheme. Scale,
 * Saturate and Blend work channel by channel on 0xRRGGBB, and each clamps every channel to 0..255,
 * which keeps the derived looks in range.
 */
#include "art/Theme.h"

#include <algorithm>
#include <cmath>
#include <sstream>

namespace art {

namespace {

// Strips spaces, tabs and carriage returns at both ends, so CRLF lines parse the same as LF lines;
// a line of blanks only becomes empty.
std::string Trim(const std::string& s) {
    const size_t a = s.find_first_not_of(" \t\r");
    if (a == std::string::npos) return "";
    const size_t b = s.find_last_not_of(" \t\r");
    return s.substr(a, b - a + 1);
}

// "#RRGGBB" or "RRGGBB".
bool ParseColour(std::string v, uint32_t& out) {
    // The '#' is optional; after it exactly six hex digits are required, so "#FFF" or a value with
    // trailing text fails instead of half-parsing.
    if (!v.empty() && v[0] == '#') v.erase(0, 1);
    if (v.size() != 6 || !std::all_of(v.begin(), v.end(), [](unsigned char c) { return std::isxdigit(c); }))
        return false;
    // Six hex digits fit in 24 bits, so stoul cannot overflow here.
    out = uint32_t(std::stoul(v, nullptr, 16));
    return true;
}

// Only plain decimal digits pass, so a sign or a negative number fails; at most six digits keeps
// stoi from overflowing; `out` is left untouched on any failure.
bool ParseInt(const std::string& v, int lo, int hi, int& out) {
    if (v.empty() || v.size() > 6 || !std::all_of(v.begin(), v.end(), [](unsigned char c) { return std::isdigit(c); }))
        return false;
    const int n = std::stoi(v);
    if (n < lo || n > hi) return false;
    out = n;
    return true;
}

}  // namespace

// Multiplies each of the three channels by f and rounds; above 1 it brightens and stops at 255 per
// channel, e.g. Scale(0x2C3A5C, 2.5) gives 44×2.5, 58×2.5, 92×2.5 = 0x6E91E6. Bits above the low
// 24 are dropped.
uint32_t Scale(uint32_t rgb, float f) {
    uint32_t out = 0;
    for (int sh = 0; sh < 24; sh += 8)
        out |= uint32_t(std::clamp(std::lround(float((rgb >> sh) & 255) * f), 0L, 255L)) << sh;
    return out;
}

// f above 1 pushes each channel away from the mean of the three, below 1 pulls it towards it, and
// 0 gives pure grey; overshoots are clamped per channel.
uint32_t Saturate(uint32_t rgb, float f) {
    const float mean = (float(rgb >> 16 & 255) + float(rgb >> 8 & 255) + float(rgb & 255)) / 3.0f;
    uint32_t out = 0;
    for (int sh = 0; sh < 24; sh += 8) {
        const float c = mean + (float((rgb >> sh) & 255) - mean) * f;
        out |= uint32_t(std::clamp(std::lround(c), 0L, 255L)) << sh;
    }
    return out;
}

uint32_t Blend(uint32_t a, uint32_t b, float t) {
    uint32_t out = 0;
    for (int sh = 0; sh < 24; sh += 8) {
        const float x = float((a >> sh) & 255), y = float((b >> sh) & 255);
        out |= uint32_t(std::clamp(std::lround(x + (y - x) * t), 0L, 255L)) << sh;
    }
    return out;
}

// A key present with an empty value returns the empty text, not the fallback.
std::string Theme::Caption(const std::string& key, const std::string& fallback) const {
    const auto it = captions.find(key);
    return it == captions.end() ? fallback : it->second;
}

void Theme::Derive() {
    const uint32_t b = button, a = accent, t = text;
    // Normal state: the button colour fading to a darker bottom, with the rim a little past
    // halfway to the text colour.
    looks[0] = {b, Scale(b, 0.63f), Blend(b, t, 0.55f), t};
    // Focused and pushed brighten the face in two steps and take the accent as rim; pushed also
    // gets a white label.
    looks[1] = {Scale(b, 1.7f), Scale(b, 1.08f), a, t};
    looks[2] = {Scale(b, 2.5f), Scale(b, 1.55f), a, 0xFFFFFF};
    // The disabled states 3 and 4 use a grey three quarters of the way from the button colour to a
    // fixed dark grey, with dimmed labels.
    const uint32_t grey = Blend(b, 0x303238, 0.75f);
    looks[3] = {grey, Scale(grey, 0.78f), Blend(grey, t, 0.3f), Blend(grey, t, 0.4f)};
    looks[4] = {Scale(grey, 1.2f), Scale(grey, 0.95f), Blend(grey, t, 0.5f), Blend(grey, t, 0.5f)};
    // The chosen look: the accent, deeper and more vivid.
    const uint32_t deep = Saturate(Scale(a, 0.78f), 1.8f);
    chosen = {deep, Scale(deep, 0.66f), a, Blend(t, 0xFFFFFF, 0.5f)};
    // Checked looks keep each state's rim and label but take a face from the deep accent; choice
    // looks start as copies of the plain looks.
    for (size_t s = 0; s < 5; ++s) {
        checked[s] = looks[s];
        checked[s].top = Scale(deep, 0.85f);
        checked[s].bottom = Scale(deep, 0.56f);
        choice[s] = looks[s];
    }
    choice[4] = chosen;
    // Window and plate are derived from the panel colour, not from the button colour.
    window = {panel, Scale(panel, 0.5f), Blend(panel, t, 0.55f), t};
    plate = {Scale(panel, 1.4f), Scale(panel, 0.8f), Blend(panel, t, 0.75f), 0xFFFFFF};
    wait = Blend(a, 0xFFFFFF, 0.3f);
}

// Fills only the looks; the base colours keep their member defaults. Any successful ReadTheme
// replaces these looks through Derive.
Theme Theme::Classic() {
    Theme th;
    th.looks = {Look {0x2C3A5C, 0x1C2640, 0x8A9CC0, 0xF0F4FF}, Look {0x4C6AA8, 0x30487C, 0xFFE9A8, 0xF0F4FF},
                Look {0x7090D0, 0x4060A0, 0xFFE9A8, 0xF0F4FF}, Look {0x30323A, 0x24262C, 0x8A9CC0, 0x7C808C},
                Look {0x3A3C46, 0x2C2E36, 0x8A9CC0, 0x7C808C}};
    th.checked = th.looks;
    // Every checked state gets the same gold face.
    for (Look& l : th.checked) l.top = 0xA07830, l.bottom = 0x6A4A18;
    th.chosen = {0xC09040, 0x805818, 0xFFE0A0, 0xFFF8E8};
    th.window = {0x182440, 0x0C1224, 0x90A4C8, 0xF0F4FF};
    th.choice = {Look {0x2A3550, 0x1A2238, 0xAFC0E0, 0xFFFFFF}, Look {0x4A68A8, 0x2E4478, 0xFFE9A8, 0xFFFFFF},
                 Look {0x6A88C8, 0x3A5898, 0xFFE9A8, 0xFFFFFF}, Look {0x3A3A40, 0x2A2A30, 0xAFC0E0, 0x80808A},
                 Look {0x8A6A38, 0x5A4420, 0xAFC0E0, 0xFFFFFF}};
    th.plate = {0x2A3E6C, 0x16223E, 0xC8D4F0, 0xFFFFFF};
    return th;
}

bool ReadTheme(const std::string& text, const std::string& shown, Theme& theme, std::string& error) {
    // Keys the text leaves out keep the classic colours; on a failure `theme` stays partly
    // overwritten.
    theme = Theme::Classic();
    std::istringstream in(text);
    std::string section;
    int number = 0;
    // `number` counts every raw line, blanks and comments included, so error positions match the
    // file's lines.
    for (std::string raw; std::getline(in, raw);) {
        ++number;
        const std::string line = Trim(raw);
        const auto fail = [&](const std::string& why) {
            error = shown + ":" + std::to_string(number) + ": " + why;
            return false;
        };
        if (line.empty() || line[0] == ';' || line[0] == '#') continue;
        if (line[0] == '[') {
            // `line` is non-empty here, so back() is valid; "[]" gives an empty section name,
            // which the next check rejects as unknown.
            if (line.back() != ']') return fail("a section line is \"[Name]\"");
            section = Trim(line.substr(1, line.size() - 2));
            if (section != "Theme" && section != "Captions") return fail("unknown section [" + section + "] (Theme, Captions)");
            continue;
        }
        const size_t eq = line.find('=');
        // A setting outside any section is reported before a missing '=' is.
        if (section.empty()) return fail("a setting before the first [section]");
        if (eq == std::string::npos) return fail("expected KEY=VALUE");
        const std::string key = Trim(line.substr(0, eq)), value = Trim(line.substr(eq + 1));
        // Any key is accepted in [Captions]; a repeated key keeps its last value.
        if (section == "Captions") {
            theme.captions[key] = value;
            continue;
        }
        // Points at the colour member the key overwrites; null sends the key on to the other
        // settings.
        uint32_t* colour = key == "Accent"       ? &theme.accent
                           : key == "Button"     ? &theme.button
                           : key == "Text"       ? &theme.text
                           : key == "Background" ? &theme.background
                           : key == "Panel"      ? &theme.panel
                                                 : nullptr;
        if (colour) {
            if (!ParseColour(value, *colour)) return fail(key + " is a colour #RRGGBB");
        } else if (key == "WindowOpacity") {
            if (!ParseInt(value, 0, 255, theme.windowOpacity)) return fail("WindowOpacity is 0 to 255");
        } else if (key == "Radius") {
            int r = 0;
            if (!ParseInt(value, 0, 16, r)) return fail("Radius is 0 to 16");
            // The radius is read as a whole number and stored as float.
            theme.radius = float(r);
        } else if (key == "Font") {
            if (value.empty()) return fail("Font names a font face");
            theme.font = value;
        } else if (key == "Title") {
            theme.title = value;
        } else if (key == "Subtitle") {
            theme.subtitle = value;
        } else {
            return fail("unknown setting \"" + key +
                        "\" in [Theme] (Accent, Button, Text, Background, Panel, WindowOpacity, Radius, Font, Title, "
                        "Subtitle)");
        }
    }
    // Runs even when the text sets nothing, so the looks always follow the colours.
    theme.Derive();
    return true;
}

}  // namespace art
