#pragma once
// One compiled scenario file ("MSCENARIO FILE  "), held whole in memory and
// walked in place: command records, their parameters (immediate numbers,
// value variables, expressions, texts with string variables), jumps to labels
// and load points, the saved read position, and the layout reader
// GetSetupParam used by the screens and the gallery lists.
//
// The file is outside data. Read checks the header and that every table lies
// inside the file; every decoder stays inside the current record's parameter
// bytes; label, load-point and variable numbers are checked where they are
// used, and a record that runs past the end of the file ends the walk.

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "format/SnrCommandList.h"

class CFileJoin;

// A parameter is named by the address of its type byte inside the current
// record. Addresses outside the current record's parameter bytes decode as
// an empty parameter (value 0, no text).
using SnrParam = const uint8_t*;

// One destination of GetSetupParam: a byte ("B"), a number ("N") or a text
// buffer of known size ("S").
struct SnrSetupOut {
    enum Kind { kByte, kBool, kNumber, kText };
    Kind kind;
    void* p;
    size_t size;
    SnrSetupOut(uint8_t* b) : kind(kByte), p(b), size(1) {}
    SnrSetupOut(bool* b) : kind(kBool), p(b), size(1) {}
    SnrSetupOut(int32_t* n) : kind(kNumber), p(n), size(4) {}
    SnrSetupOut(std::span<char> s) : kind(kText), p(s.data()), size(s.size()) {}
    template <size_t N>
    SnrSetupOut(char (&s)[N]) : kind(kText), p(s), size(N) {}
};

class CSnrBuffer {
public:
    static constexpr char kMagic[17] = "MSCENARIO FILE  ";
    static constexpr size_t kMagicSize = 16;
    static constexpr size_t kLabelCountOffset = 20;
    static constexpr size_t kLoadCountOffset = 24;
    static constexpr size_t kTablesOffset = 1112;
    static constexpr int kLoadTableCount = 256;
    static constexpr int kReturnStackSize = 256;
    static constexpr size_t kNameSize = 64;
    static constexpr size_t kStringBufferSize = 512;
    static constexpr int kExprStackSize = 50;
    static constexpr int kValueCount = 2000;
    static constexpr int kStringCount = 256;
    static constexpr size_t kStringSize = 64;
    static constexpr size_t kSaveHeaderSize = 72;  // name, position, count
    static constexpr uint16_t kCmdEnd = SnrCmd("END");

    // Parameter type bytes.
    enum : uint8_t { kTypeValue = 1, kTypeVar = 2, kTypeText = 3, kTypeExpr = 4, kTypeString = 5 };

    CSnrBuffer();
    virtual ~CSnrBuffer();
    CSnrBuffer(const CSnrBuffer&) = delete;
    CSnrBuffer& operator=(const CSnrBuffer&) = delete;

    // Clears name, size, position, return stack and variable attachments. Does
    // not free the file bytes (call Release first).
    void Initialize();
    void Release();

    // Reads the named file from the MSD archive of the main window.
    bool Read(const char* name);
    // Reads the named file from the given archive (tests and tools).
    bool Read(CFileJoin& join, const char* name);
    // Takes the bytes of a file directly (novel-tool, fuzzing). Unscrambles
    // with `key` (the key in force when empty) when the magic is missing.
    bool ReadMemory(const char* name, std::vector<uint8_t> bytes, std::string_view key = {});

    // The current record is missing or runs past the end of the file.
    bool IsFinish() const;
    // Id of the current record; END (10000) once the walk is finished.
    uint16_t GetCmdID() const;
    // First parameter of the current record.
    SnrParam GetParam() const;
    // Number of parameters of the current record.
    int GetNumParam() const;
    bool IsStringParam(SnrParam param) const;
    int32_t GetValueParam(SnrParam param) const;
    // The text of a type 3 or 5 parameter in the 512-byte result buffer; for
    // other types the buffer unchanged.
    const char* GetStringParam(SnrParam param);
    // The parameter after `param` (the end of the parameter bytes at most).
    SnrParam NextParam(SnrParam param) const;
    void NextCommand();

    // Jumps; false (position unchanged) for a number outside its table or a
    // position outside the command area.
    bool JumpToLabel(int32_t label);
    bool JumpToLoadPoint(int32_t table, int32_t number);
    bool SeekBegin(uint32_t position);
    uint32_t GetPos() const { return uint32_t(mPos); }

    void SetValList(std::span<const int32_t> values);
    void SetStrList(int index, const char* text);

    // Saved block: name (64), position (4), return stack count (4), stack.
    // Save gives the end of the block, or null when `dest` is too small.
    uint8_t* Save(std::span<uint8_t> dest) const;
    // Reads the block, reads the named file anew (from the archive the last
    // Read used) and restores position and return stack. Null on failure.
    const uint8_t* Load(std::span<const uint8_t> src);

    // Layout reader: from the current position, the first id 0 record whose
    // first two numbers are `section` and `id`; stores its further parameters
    // by the format letters B/N/S into `outs`.
    bool GetSetupParam(int32_t section, int32_t id, std::string_view format,
                       std::span<const SnrSetupOut> outs);
    template <class... T>
    bool GetSetupParam(int32_t section, int32_t id, std::string_view format, T&&... outs) {
        const SnrSetupOut list[] = {SnrSetupOut(outs)..., SnrSetupOut(static_cast<int32_t*>(nullptr))};
        return GetSetupParam(section, id, format, std::span<const SnrSetupOut>(list, sizeof...(T)));
    }

    // Inspection (novel-tool, tests).
    const char* GetName() const { return mName.data(); }
    std::span<const uint8_t> GetCommandArea() const;
    uint32_t GetLabelCount() const { return mLabelCount; }
    uint32_t GetLabel(uint32_t n) const;
    uint32_t GetLoadPointCount(int table) const;
    uint32_t GetLoadPoint(int table, uint32_t n) const;
    // Parameter bytes of the current record.
    std::span<const uint8_t> GetParamBytes() const;
    const std::vector<uint8_t>& GetFileBytes() const { return mData; }
    int GetReturnCount() const { return mReturnCount; }

private:
    bool Setup(const char* name, std::vector<uint8_t> bytes, std::string_view key);
    // Current record: parameter bytes [begin, end); false when finished.
    bool RecordBounds(const uint8_t*& begin, const uint8_t*& end) const;
    // Parameter extent inside [param, end): the address after it.
    static const uint8_t* ParamEnd(const uint8_t* param, const uint8_t* end);
    bool InRecord(SnrParam param, const uint8_t*& end) const;
    int32_t EvalExpr(const uint8_t* pairs, const uint8_t* end) const;
    int32_t VarValue(uint32_t index) const;
    const char* StrVar(uint32_t index, size_t& length) const;

    std::array<char, kNameSize> mName {};
    std::vector<uint8_t> mData;  // the whole file
    uint32_t mLabelCount = 0;
    size_t mLabelOffset = 0;
    std::array<uint32_t, kLoadTableCount> mLoadCount {};
    std::array<size_t, kLoadTableCount> mLoadOffset {};
    size_t mBase = 0;  // start of the command area
    size_t mPos = 0;   // read position, from the base
    std::array<uint32_t, kReturnStackSize> mReturnStack {};
    int mReturnCount = 0;
    std::array<char, kStringBufferSize> mStrBuf {};
    std::span<const int32_t> mValList;
    std::array<const char*, kStringCount> mStrList {};
    CFileJoin* mpSource = nullptr;  // archive of the last Read, for Load
};
