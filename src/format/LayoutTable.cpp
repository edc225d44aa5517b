#include "format/LayoutTable.h"

#include <algorithm>
#include <cstring>

#include "base/Trace.h"
#include "format/SnrBuffer.h"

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
    for (const LayoutValue& v : values) format += v.IsText() ? 'S' : 'N';
    mRows.push_back(PlainRow {id, std::move(values), std::move(format)});
    return *this;
}

CLayoutTable& CLayoutTable::Numbers(int32_t id, std::span<int32_t> dest, std::span<const int32_t> defaults) {
    Trace("CLayoutTable::Numbers");
    std::vector<LayoutValue> values;
    for (size_t i = 0; i < dest.size(); ++i) values.emplace_back(&dest[i], i < defaults.size() ? defaults[i] : 0);
    return Row(id, std::move(values));
}

CLayoutTable& CLayoutTable::Text(int32_t id, std::span<char> dest, std::string_view def) {
    Trace("CLayoutTable::Text");
    std::vector<LayoutValue> values;
    values.emplace_back(dest, def);
    return Row(id, std::move(values));
}

CLayoutTable& CLayoutTable::Scan(int32_t first, int32_t last, int count, ScanStore store) {
    Trace("CLayoutTable::Scan");
    mScans.push_back(ScanRow {first, last, count, std::move(store)});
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
    if (!mScans.empty()) ScanFile(file);
}

void CLayoutTable::ReadRow(CSnrBuffer& file, const PlainRow& row) const {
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
    file.SeekBegin(0);
    if (!file.GetSetupParam(mSection, row.id, row.format, std::span<const SnrSetupOut>(outs))) return;
    for (size_t i = 0; i < row.values.size(); ++i) {
        const LayoutValue& v = row.values[i];
        if (v.IsText())
            std::copy(texts[i].begin(), texts[i].end(), v.mText.begin());
        else
            *v.mNumber = numbers[i];
    }
}

void CLayoutTable::ScanFile(CSnrBuffer& file) const {
    Trace("CLayoutTable::ScanFile");
    std::vector<int32_t> values;
    file.SeekBegin(0);
    for (; !file.IsFinish(); file.NextCommand()) {
        if (file.GetCmdID() != SnrCmd("LAYOUT")) continue;
        const int n = file.GetNumParam();
        values.clear();
        bool numbers = true;
        SnrParam p = file.GetParam();
        for (int k = 0; k < n && numbers; ++k, p = file.NextParam(p)) {
            numbers = !file.IsStringParam(p);
            if (numbers) values.push_back(file.GetValueParam(p));
        }
        if (!numbers || n < 2 || values[0] != mSection) continue;
        const int32_t id = values[1];
        for (const ScanRow& scan : mScans)
            if (id >= scan.first && id <= scan.last && n == 2 + scan.count)
                scan.store(id, std::span<const int32_t>(values).subspan(2));
    }
}
