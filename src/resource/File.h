#pragma once
// A plain file: a thin wrapper around one operating-system file, used where a
// real file is read or written (the save files). Reads and writes report a
// short transfer as 0.

#include <cstdint>

#include "platform/File.h"

class CFile {
public:
    // Access rights (may be combined).
    static constexpr uint32_t kRead = 0x80000000u;
    static constexpr uint32_t kWrite = 0x40000000u;
    // Creation dispositions.
    enum Disposition : uint32_t {
        kCreateNew = 1,        // fails if the file exists
        kCreateAlways = 2,     // creates or truncates
        kOpenExisting = 3,     // fails if the file is missing
        kOpenAlways = 4,       // opens or creates
        kTruncateExisting = 5  // truncates; fails if the file is missing
    };
    enum Origin : uint32_t { kBegin = 0, kCurrent = 1, kEnd = 2 };

    CFile() = default;
    virtual ~CFile();
    CFile(const CFile&) = delete;
    CFile& operator=(const CFile&) = delete;

    // Closes any open file, then opens `name`; true on success.
    virtual bool Open(const char* name, uint32_t access, uint32_t disposition);
    virtual void Close();
    // `count` if exactly that many bytes were transferred, else 0.
    virtual uint32_t Read(void* buffer, uint32_t count);
    virtual uint32_t Write(const void* buffer, uint32_t count);
    // The new position, or -1 on failure.
    virtual int64_t Seek(int64_t distance, uint32_t origin);
    // The file's size (32-bit; 0 when nothing is open).
    virtual uint32_t Size();

    bool IsOpen() const { return mHandle.IsOpen(); }

private:
    plat::File mHandle;
};
