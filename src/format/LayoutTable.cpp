/*
 * Describes a screen's layout rows and applies them to a scenario buffer. Row and its helpers
 * store each plain row with a format string of N and S letters, and Scan and ScanText store id
 * ranges with store callbacks. SetDefaults writes every plain value's default. Read then has
 * ReadRow look up each plain row from the start of the file, reading into scratch and committing
 * only on success, and finishes with one ScanFile pass over the whole file for the scan rows.
 * FileNames goes through the same ReadRow and ScanFile paths on scratch destinations, so it
 * reports names without touching the table's own values.
 */
#include "format/LayoutTable.h"

#include <algorithm>
#include <cstring>

#include "base/Trace.h"
#include "format/SnrBuffer.h"

// A number gets its default directly. A text is cleared in full and receives at most size minus
// one bytes of its default, so the last byte stays zero: a 4-byte destination with default "title"
// ends up holding "tit" and a terminator. An empty text destination is left alone.
void LayoutValue::SetDefault() const {
    Trace("LayoutValue::SetDefault");
    if (mNumber) {
        *mNumber = mDefault;
        return;
    }
    if (mText.empty()) return;
    std::fill(mText.begin(), mText.end(), '\0');
    std::memcpy(mText.data(), mTextDefault.data(), std::min(mTextDefault.size(), mText.size() - 1));
}

CLayoutTable& CLayoutTable::Row(int32_t id, std::vector<LayoutValue> values) {
    Trace("CLayoutTable::Row");
    std::string format;
    // The letters follow the value order, so a number, a text and a number give "NSN", which
    // GetSetupParam matches parameter by parameter.
    for (const LayoutValue& v : values) format += v.IsText() ? 'S' : 'N';
    mRows.push_back(PlainRow {id, std::move(values), std::move(format)});
    return *this;
}

CLayoutTable& CLayoutTable::Numbers(int32_t id, std::span<int32_t> dest, std::span<const int32_t> defaults) {
    Trace("CLayoutTable::Numbers");
    std::vector<LayoutValue> values;
    // Missing defaults become 0 and extra defaults are ignored: dest of 3 with defaults {5} gives
    // 5, 0, 0.
    for (size_t i = 0; i < dest.size(); ++i) values.emplace_back(&dest[i], i < defaults.size() ? defaults[i] : 0);
    return Row(id, std::move(values));
}

CLayoutTable& CLayoutTable::Coords(int32_t id, std::span<int32_t> dest, std::span<const int32_t> defaults) {
    Trace("CLayoutTable::Coords");
    std::vector<LayoutValue> values;
    for (size_t i = 0; i < dest.size(); ++i)
        values.push_back(LayoutValue::Coord(&dest[i], i < defaults.size() ? defaults[i] : 0));
    return Row(id, std::move(values));
}

CLayoutTable& CLayoutTable::Text(int32_t id, std::span<char> dest, std::string_view def, LayoutName names) {
    Trace("CLayoutTable::Text");
    std::vector<LayoutValue> values;
    values.emplace_back(dest, def, names);
    return Row(id, std::move(values));
}

CLayoutTable& CLayoutTable::Scan(int32_t first, int32_t last, int count, ScanStore store) {
    Trace("CLayoutTable::Scan");
    // A number scan row fills store and leaves textStore empty; Read and ScanFile tell the two
    // kinds apart by that.
    mScans.push_back(ScanRow {first, last, count, std::move(store), nullptr, LayoutName::kText});
    return *this;
}

CLayoutTable& CLayoutTable::ScanText(int32_t first, int32_t last, int count, LayoutName names, ScanTextStore store) {
    Trace("CLayoutTable::ScanText");
    mScans.push_back(ScanRow {first, last, count, nullptr, std::move(store), names});
    return *this;
}

void CLayoutTable::SetDefaults() const {
    Trace("CLayoutTable::SetDefaults");
    for (const PlainRow& row : mRows)
        for (const LayoutValue& v : row.values) v.SetDefault();
}

void CLayoutTable::Read(CSnrBuffer& file) const {
    Trace("CLayoutTable::Read");
    for (const PlainRow& row : mRows) ReadRow(file, row);
    if (mScans.empty()) return;
    // Each record a scan row takes goes to textStore when the row has one, otherwise to store.
    ScanFile(file, [](const ScanRow& scan, int32_t id, std::span<const int32_t> values, const char* text) {
        if (scan.textStore)
            scan.textStore(id, values, text);
        else
            scan.store(id, values);
    });
}

std::vector<LayoutFileName> CLayoutTable::FileNames(CSnrBuffer& file) const {
    Trace("CLayoutTable::FileNames");
    std::vector<LayoutFileName> out;
    for (const PlainRow& row : mRows) {
        // Only rows with at least one text that names a file are read here.
        const bool names = std::any_of(row.values.begin(), row.values.end(),
                                       [](const LayoutValue& v) { return v.mNames != LayoutName::kText; });
        if (!names) continue;
        // The row is read into scratch copies: the table's own destinations
        // keep what they hold.
        std::vector<std::vector<char>> texts;
        std::vector<int32_t> numbers(row.values.size());
        PlainRow scratch {row.id, {}, row.format};
        texts.reserve(row.values.size());
        for (size_t i = 0; i < row.values.size(); ++i) {
            const LayoutValue& v = row.values[i];
            if (v.IsText()) {
                texts.emplace_back(v.mText.size(), '\0');
                // Each text gets its own zeroed buffer of the destination's size, so the text is
                // cut exactly as Read would cut it.
                scratch.values.emplace_back(std::span<char>(texts.back()), "", v.mNames);
            } else {
                scratch.values.emplace_back(&numbers[i], 0);
            }
        }
        uint32_t pos = 0;
        // A row whose record is absent or does not read whole gives no names; pos holds the buffer
        // position reached when the record was found.
        if (!ReadRow(file, scratch, &pos)) continue;
        // Empty texts are skipped, so a record giving "" names no file.
        for (const LayoutValue& v : scratch.values)
            if (v.mNames != LayoutName::kText && v.mText[0] != '\0')
                out.push_back({pos, row.id, v.mNames, std::string(v.mText.data())});
    }
    // Scan records are reported at the position of the record being visited, since ScanFile calls
    // take before it moves on.
    ScanFile(file, [&out, &file](const ScanRow& scan, int32_t id, std::span<const int32_t>, const char* text) {
        if (scan.names != LayoutName::kText && text && *text) out.push_back({file.GetPos(), id, scan.names, text});
    });
    // Plain rows are found one by one from the file start and scan records come afterwards, so
    // sorting by position puts every name in file order; the stable sort keeps names of one record
    // in value order.
    std::stable_sort(out.begin(), out.end(), [](const LayoutFileName& a, const LayoutFileName& b) { return a.pos < b.pos; });
    return out;
}

bool CLayoutTable::ReadRow(CSnrBuffer& file, const PlainRow& row, uint32_t* pos) const {
    Trace("CLayoutTable::ReadRow");
    // Scratch copies, taken only when the whole record reads.
    std::vector<int32_t> numbers(row.values.size());
    std::vector<std::vector<char>> texts(row.values.size());
    std::vector<SnrSetupOut> outs;
    outs.reserve(row.values.size());
    for (size_t i = 0; i < row.values.size(); ++i) {
        const LayoutValue& v = row.values[i];
        if (v.IsText()) {
            texts[i].assign(v.mText.size(), '\0');
            outs.emplace_back(std::span<char>(texts[i]));
        } else {
            outs.emplace_back(&numbers[i]);
        }
    }
    // Every row is searched from the start of the file, so the table's row order need not follow
    // the file.
    file.SeekBegin(0);
    // Only the first record carrying this section and id is tried; if it fails, no later one is
    // read.
    if (!file.GetSetupParam(mSection, row.id, row.format, std::span<const SnrSetupOut>(outs))) return false;
    if (pos) *pos = file.GetPos();
    // Copies the scratch values over the destinations; coordinates are clamped on the way, so a
    // file value of 100000 becomes 8192 and -9000 becomes -8192.
    for (size_t i = 0; i < row.values.size(); ++i) {
        const LayoutValue& v = row.values[i];
        if (v.IsText())
            std::copy(texts[i].begin(), texts[i].end(), v.mText.begin());
        else if (v.mCoord)
            *v.mNumber = std::clamp(numbers[i], -kLayoutCoordLimit, kLayoutCoordLimit);
        else
            *v.mNumber = numbers[i];
    }
    return true;
}

void CLayoutTable::ScanFile(CSnrBuffer& file,
                            const std::function<void(const ScanRow&, int32_t id, std::span<const int32_t>,
                                                     const char* text)>& take) const {
    Trace("CLayoutTable::ScanFile");
    std::vector<int32_t> values;
    file.SeekBegin(0);
    // One pass from the file start over every command, so records reach take in file order.
    for (; !file.IsFinish(); file.NextCommand()) {
        if (file.GetCmdID() != SnrCmd("LAYOUT")) continue;
        const int n = file.GetNumParam();
        // The leading numbers, and a text when one follows them last.
        values.clear();
        const char* text = nullptr;
        bool shape = true;
        SnrParam p = file.GetParam();
        // Numbers are collected until a text appears; a text is accepted only as the last
        // parameter and rejects the record anywhere else. For example, 10, 3, 5, "a" gives section
        // 10, id 3, numbers {5} and text "a".
        for (int k = 0; k < n && shape; ++k, p = file.NextParam(p)) {
            if (!file.IsStringParam(p))
                values.push_back(file.GetValueParam(p));
            else if (k == n - 1)
                text = file.GetStringParam(p);
            else
                shape = false;
        }
        // The first two numbers are the section and the id; a record with fewer numbers belongs to
        // no row.
        if (!shape || values.size() < 2 || values[0] != mSection) continue;
        const int32_t id = values[1];
        const std::span<const int32_t> numbers = std::span<const int32_t>(values).subspan(2);
        for (const ScanRow& scan : mScans) {
            // A record is handed to every scan row whose range holds its id, so overlapping ranges
            // each get it. The count must match exactly, so a record with one extra number is
            // skipped.
            if (id < scan.first || id > scan.last || int(numbers.size()) != scan.count) continue;
            // A text scan row takes only records ending in a text, and a number scan row only
            // records without one.
            if ((scan.textStore != nullptr) != (text != nullptr)) continue;
            take(scan, id, numbers, text);
        }
    }
}
