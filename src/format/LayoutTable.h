#pragma once
// A screen's layout table: the rows of its layout file (one section of layout
// records) with the kind, default and destination of every value. The table
// sets the defaults and reads a file over them, so a screen describes its
// layout once instead of reading records by hand.
//
// A plain row is one record id: its values are read with GetSetupParam into
// scratch copies and taken only when the whole record reads, so a short or
// mistyped record leaves every value of the row at what it was. A scan row
// covers a range of ids, each of which may appear any number of times in the
// whole file (navigation rows, per-character lines): every record of the
// range with exactly its count of numbers is handed to the row's store
// function, in file order; a text scan row takes records of its count of
// numbers followed by one text.
//
// A number may be a coordinate (a position, a size, an offset or a spacing
// on the screen): it is then kept within ±kLayoutCoordLimit when read, far
// outside any screen, so that a coordinate plus a picture's side neither
// overflows nor leaves the 16-bit vertices drawing uses.
//
// A text value may say what kind of file it names (a picture, a hit map, a
// music piece ...): the table then tells tools which names of a layout file
// must exist in the game (FileNames), from the same rows the game reads.

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

class CSnrBuffer;

constexpr int32_t kLayoutCoordLimit = 8192;

// What a text of a layout names; kText names no file.
enum class LayoutName : uint8_t { kText, kPicture, kHitMap, kMusic, kSound, kVoice, kMovie, kScenario };

// One value of a plain row: a number or a text, its destination and default.
class LayoutValue {
public:
    LayoutValue(int32_t* dest, int32_t def) : mNumber(dest), mDefault(def) {}
    // A coordinate: clamped to ±kLayoutCoordLimit when read.
    static LayoutValue Coord(int32_t* dest, int32_t def) {
        LayoutValue v(dest, def);
        v.mCoord = true;
        return v;
    }
    LayoutValue(std::span<char> dest, std::string_view def, LayoutName names = LayoutName::kText)
        : mText(dest), mTextDefault(def), mNames(names) {}

    bool IsText() const { return mNumber == nullptr; }
    void SetDefault() const;

private:
    friend class CLayoutTable;
    int32_t* mNumber = nullptr;
    int32_t mDefault = 0;
    bool mCoord = false;
    std::span<char> mText;
    std::string mTextDefault;
    LayoutName mNames = LayoutName::kText;
};

// A file name a layout file gives: the record it is in (its position in the
// file), the row id and what it names.
struct LayoutFileName {
    uint32_t pos = 0;
    int32_t id = 0;
    LayoutName names = LayoutName::kText;
    std::string name;
};

class CLayoutTable {
public:
    // Records of a scan row: the id and the numbers after it.
    using ScanStore = std::function<void(int32_t id, std::span<const int32_t> values)>;
    // Records of a text scan row: the id, the numbers after it and the text.
    using ScanTextStore = std::function<void(int32_t id, std::span<const int32_t> values, const char* text)>;

    explicit CLayoutTable(int32_t section) : mSection(section) {}

    // A plain row: record `id` with `values` in file order.
    CLayoutTable& Row(int32_t id, std::vector<LayoutValue> values);
    // A plain row of numbers into `dest`, with one default per number.
    CLayoutTable& Numbers(int32_t id, std::span<int32_t> dest, std::span<const int32_t> defaults);
    CLayoutTable& Numbers(int32_t id, std::span<int32_t> dest, std::initializer_list<int32_t> defaults) {
        return Numbers(id, dest, std::span<const int32_t>(defaults.begin(), defaults.size()));
    }
    // A plain row of coordinates (LayoutValue::Coord).
    CLayoutTable& Coords(int32_t id, std::span<int32_t> dest, std::span<const int32_t> defaults);
    CLayoutTable& Coords(int32_t id, std::span<int32_t> dest, std::initializer_list<int32_t> defaults) {
        return Coords(id, dest, std::span<const int32_t>(defaults.begin(), defaults.size()));
    }
    // A plain row of one text.
    CLayoutTable& Text(int32_t id, std::span<char> dest, std::string_view def, LayoutName names = LayoutName::kText);
    // A scan row over ids first..last, records of `count` numbers after the id.
    CLayoutTable& Scan(int32_t first, int32_t last, int count, ScanStore store);
    // A text scan row: records of `count` numbers after the id, then one text.
    CLayoutTable& ScanText(int32_t first, int32_t last, int count, LayoutName names, ScanTextStore store);

    // Every plain row's values to their defaults (scan rows have none: their
    // destinations start as their owner sets them).
    void SetDefaults() const;
    // The rows the file gives, over what the destinations hold; rows the file
    // does not give (or gives short or mistyped) are left alone. Moves the
    // file's read position.
    void Read(CSnrBuffer& file) const;
    // The file names `file` gives in the rows that name files, as Read would
    // take them (a plain row's record only when it reads whole), in file
    // order. Moves the file's read position.
    std::vector<LayoutFileName> FileNames(CSnrBuffer& file) const;
    int32_t Section() const { return mSection; }

private:
    struct PlainRow {
        int32_t id;
        std::vector<LayoutValue> values;
        std::string format;  // one letter per value: N or S
    };
    struct ScanRow {
        int32_t first, last;
        int count;
        ScanStore store;
        ScanTextStore textStore;  // set for a text scan row
        LayoutName names = LayoutName::kText;
    };
    // Reads the row's record into `row`'s destinations; false when the file
    // has none that reads whole. Its position (when found) in `pos`.
    bool ReadRow(CSnrBuffer& file, const PlainRow& row, uint32_t* pos = nullptr) const;
    // Every LAYOUT record of the section that a scan row takes, in file order.
    void ScanFile(CSnrBuffer& file, const std::function<void(const ScanRow&, int32_t id, std::span<const int32_t>,
                                                             const char* text)>& take) const;

    int32_t mSection;
    std::vector<PlainRow> mRows;
    std::vector<ScanRow> mScans;
};
