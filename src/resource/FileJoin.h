#pragma once
// Reader of one joined data file: a packed archive in one of three formats
// ("FJSYS", "SM2MPX10", "MGCFILE"), or a folder of loose files with the same
// name. Whole entries are read with Open, GetSize, Read, Close; streaming
// readers use the multi-open calls, which give them handles of their own.
//
// The archive is outside data: the header, the table and the names block are
// checked completely when the archive is opened, so that every later lookup
// and read stays inside the file. In folder mode, names that would leave the
// folder are refused.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/File.h"

class CFileJoin {
public:
    // One table entry as the tools show it.
    struct EntryInfo {
        std::string name;
        uint32_t size = 0;
        uint64_t offset = 0;
    };

    CFileJoin();
    virtual ~CFileJoin();
    CFileJoin(const CFileJoin&) = delete;
    CFileJoin& operator=(const CFileJoin&) = delete;

    // folder ends in a path separator; ext like ".DAT", may be null or empty.
    bool Initialize(const char* folder, const char* name, const char* ext);
    // Opens an entry (default extension added to names without a dot); the
    // data is then read from the entry's first byte. Replaces an open entry.
    bool Open(const char* name);
    // Size of the open entry; 0 when nothing is open.
    uint32_t GetSize();
    // Up to `count` bytes from the current position; callers read exactly
    // GetSize bytes. 0 when nothing is open or the read fails.
    uint32_t Read(void* buffer, uint32_t count);
    void Close();

    // Convenience for whole-file readers: Open, GetSize, Read, Close.
    bool ReadWhole(const char* name, std::vector<uint8_t>& out);

    // Multi-open: a token for the entry (0 if not found). Tokens stay valid for
    // the life of the object and never disturb the entry opened with Open.
    uint32_t OpenMulti(const char* name);
    // A new read handle for the caller, positioned nowhere in particular: the
    // caller reads at GetBeginOffsetMulti64 + its own position. Null on failure.
    std::unique_ptr<plat::File> GetHandleMulti(uint32_t token);
    uint32_t GetSizeMulti(uint32_t token);
    // Offset of the entry's first byte within the handle's file (0 in folder mode).
    uint64_t GetBeginOffsetMulti64(uint32_t token);

    // Entries in table order (archive) or sorted by name (folder: regular
    // files only, offset 0). For the inspection tools.
    std::vector<EntryInfo> ListEntries();

    int32_t GetMode() const { return mMode; }
    int32_t GetFormat() const { return mFormat; }
    int32_t GetCount() const { return mCount; }

private:
    int32_t GetFileVersion();
    bool ReadHeader();
    bool CheckTable();
    void FreeTable();
    // Binary search; -1 when not found. Unless keepCurrent, the entry becomes
    // the current one.
    int32_t FileSearch(std::string_view key, bool keepCurrent);
    // The key an entry name is looked up or opened under; false if unusable.
    bool MakeKey(const char* name, std::string& key) const;
    // Folder mode: the path of a loose file inside the folder, matched without
    // case; false for names that would leave the folder or do not exist.
    bool ResolveLoose(const std::string& key, std::string& path) const;

    std::string_view EntryName(int32_t index) const;
    uint32_t EntrySize(int32_t index) const;
    uint64_t EntryOffset(int32_t index) const;
    int32_t EntryAt(int32_t position) const;  // table index at a sorted position

    plat::File mHandle;
    std::unique_ptr<uint8_t[]> mpTable;
    std::unique_ptr<uint8_t[]> mpNames;
    uint64_t mEntryStart = 0;
    int32_t mCount = 0;
    int32_t mCurrent = -1;
    int32_t mMode = 0;    // 0 unusable, 1 folder, 2 archive
    int32_t mFormat = 0;  // 0 unknown, 2 SM2MPX10, 3 MGCFILE, 4 FJSYS
    std::string mPath;
    std::string mDefaultExt;
    bool mIsOpen = false;

    uint32_t mNamesSize = 0;
    uint64_t mArchiveSize = 0;
    // Lookup order when a writer sorted the table by another collation:
    // table indices sorted by our name order. Empty when the table is sorted.
    std::vector<int32_t> mOrder;
    // Folder mode: resolved paths of the loose files handed out as tokens.
    std::vector<std::string> mMultiPaths;
};
