// libFuzzer harness: message layout on arbitrary texts, function codes and
// text-area settings. The first bytes set the area, font size and spacing
// (scenarios may set any of them); the rest is split into message items at
// each 0xFF byte, an item starting with 0xFE being a function code.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "message/MesTextBuffer.h"

namespace {

int32_t Signed16(const uint8_t* p) { return int16_t(uint16_t(p[0] | p[1] << 8)); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    constexpr size_t kHeader = 16;
    if (size < kHeader) return 0;
    CMesTextBuffer buf;
    buf.areaLeft = Signed16(data);
    buf.areaTop = Signed16(data + 2);
    buf.areaRight = Signed16(data + 4);
    buf.areaBottom = Signed16(data + 6);
    buf.fontSize = Signed16(data + 8);
    buf.lineSpacing = Signed16(data + 10);
    buf.charSpacing = Signed16(data + 12);
    buf.kinsoku = data[14] & 1;
    buf.down = data[14] & 2;
    buf.bold = data[14] & 4;
    const bool indent = data[14] & 8;
    buf.penX = buf.areaLeft;
    buf.penY = buf.nextLineY = buf.areaTop;

    std::vector<MesItem> items;
    const uint8_t* p = data + kHeader;
    const uint8_t* end = data + size;
    while (p < end && items.size() < 64) {
        const uint8_t* stop = std::find(p, end, uint8_t(0xFF));
        MesItem item;
        if (*p == 0xFE && stop - p >= 5) {
            std::memcpy(&item.code, p + 1, 4);
        } else {
            item.isText = 1;
            const size_t n = std::min(size_t(stop - p), MesItem::kTextSize - 1);
            std::memcpy(item.text.data(), p, n);
        }
        items.push_back(item);
        p = stop == end ? end : stop + 1;
    }

    // A small output forces the cut-off path; a large one lets layout run on.
    std::vector<GlyphRecord> out(size_t(1 + data[15] % 2 * 2047));
    int written = 0;
    buf.Convert(items, out, &written);
    for (const MesItem& item : items)
        if (item.isText) buf.Convert(item.text.data(), out, indent);
    buf.ChangeLine();
    buf.ChangePage(out.data());
    return 0;
}
