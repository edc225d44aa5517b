/*
 * Wraps one platform file for save data. Open maps the Windows-style access flags and creation
 * dispositions onto the platform's open modes, and each Open first closes any earlier handle. Read
 * and Write report a partial transfer as 0, and Size clamps to 32 bits.
 */
#include "resource/File.h"

#include <algorithm>

#include "base/Trace.h"

CFile::~CFile() {
    Trace("CFile::~CFile");
    mHandle.Close();
}

bool CFile::Open(const char* name, uint32_t access, uint32_t disposition) {
    Trace("CFile::Open");
    // Closing first means a failed Open leaves no file open, not the previous one.
    mHandle.Close();
    if (!name || !*name) return false;
    // Whether the file exists is checked here, before the open and as a separate step; kCreateNew
    // and kTruncateExisting depend on this answer.
    const bool exists = plat::GetPathKind(name) == plat::PathKind::File;
    const bool write = (access & kWrite) != 0;
    plat::File::Mode mode = plat::File::Mode::Read;
    switch (disposition) {
        case kCreateNew:
            if (exists) return false;
            mode = plat::File::Mode::CreateAlways;
            break;
        case kCreateAlways: mode = plat::File::Mode::CreateAlways; break;
        case kOpenExisting:
            mode = write ? plat::File::Mode::ReadWrite : plat::File::Mode::Read;
            break;
        case kOpenAlways: mode = plat::File::Mode::OpenAlways; break;
        case kTruncateExisting:
            if (!exists) return false;
            mode = plat::File::Mode::CreateAlways;
            break;
        default: return false;
    }
    // Without write access only reading is allowed. kOpenAlways on an existing file opens it for
    // reading, but on a missing file it fails. kCreateAlways fails outright.
    if (!write && mode != plat::File::Mode::Read) {
        // Creating a file needs write access; a read-only request may only open.
        if (disposition != kOpenAlways || !exists) return false;
        mode = plat::File::Mode::Read;
    }
    return mHandle.Open(name, mode);
}

void CFile::Close() {
    Trace("CFile::Close");
    mHandle.Close();
}

uint32_t CFile::Read(void* buffer, uint32_t count) {
    Trace("CFile::Read");
    if (!buffer && count) return 0;
    // A short read returns 0, so the caller learns only that fewer than count bytes arrived, not
    // how many.
    return mHandle.Read(buffer, count) == count ? count : 0;
}

uint32_t CFile::Write(const void* buffer, uint32_t count) {
    Trace("CFile::Write");
    if (!buffer && count) return 0;
    return mHandle.Write(buffer, count) == count ? count : 0;
}

int64_t CFile::Seek(int64_t distance, uint32_t origin) {
    Trace("CFile::Seek");
    // Any origin value other than kCurrent or kEnd is treated as kBegin.
    plat::File::Origin o = origin == kCurrent ? plat::File::Origin::Current
                           : origin == kEnd   ? plat::File::Origin::End
                                              : plat::File::Origin::Begin;
    return mHandle.Seek(distance, o);
}

uint32_t CFile::Size() {
    Trace("CFile::Size");
    const int64_t size = mHandle.Size();
    // A negative or zero platform size gives 0, and a 5 GiB file reports 0xFFFFFFFF.
    return size <= 0 ? 0 : uint32_t(std::min<int64_t>(size, 0xFFFFFFFF));
}
