/*
 * Keeps a ring of the last 256 traced names in fixed 1 KB slots and writes it out as a numbered
 * log, oldest first. InitTrace allocates the slots and opens the ring by setting the write index
 * to 0. Trace claims the next slot with a compare-and-swap and copies the name in. DumpTrace and
 * DumpTraceOnFault both stop the ring by swapping the index to -1 before reading, so any later
 * Trace returns at once.
 */
#include "base/Trace.h"
#include "base/TraceFault.h"

#include <atomic>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "platform/File.h"
#include "platform/RawFile.h"

namespace {

constexpr int kSlots = 256;
constexpr size_t kSlotSize = 1024;

// The slot blocks. Allocated once by InitTrace; the pointer array itself is
// published only after every slot exists.
std::atomic<char**> gTable{nullptr};
// -1 while the ring is absent or stopped; otherwise the slot the next Trace takes, which is also
// the oldest entry.
std::atomic<int> gWriteIndex{-1};

// "【実行ログ】\n" in Shift-JIS: the log is written in the engine's text encoding.
const char kHeader[] = "\x81\x79\x8E\xC0\x8D\x73\x83\x8D\x83\x4F\x81\x7A\n";

// "<folder>OVLog.txt", made by SetTraceLogFolder; empty for no log on a fault.
char gFaultLogPath[4096];

void FreeTable() {
    // Exchanged, so a second call finds null and does nothing; slots never allocated are null, and
    // delete[] ignores them.
    char** table = gTable.exchange(nullptr);
    if (!table) return;
    for (int i = 0; i < kSlots; ++i) delete[] table[i];
    delete[] table;
}

}  // namespace

bool InitTrace() {
    // A second call leaves the existing ring alone and reports false.
    if (gTable.load()) return false;
    char** table = new (std::nothrow) char*[kSlots];
    if (!table) return false;
    for (int i = 0; i < kSlots; ++i) table[i] = nullptr;
    gTable.store(table);
    for (int i = 0; i < kSlots; ++i) {
        table[i] = new (std::nothrow) char[kSlotSize];
        if (!table[i]) return false;
        std::memset(table[i], 0, kSlotSize);
    }
    // The ring opens only here, after every slot exists, so Trace never writes to a missing slot.
    gWriteIndex.store(0);
    return true;
}

void Trace(const char* name) {
    int slot = gWriteIndex.load(std::memory_order_relaxed);
    do {
        // Negative means no ring or a stopped one. A failed exchange reloads slot, so two threads
        // never get the same slot.
        if (slot < 0) return;
    } while (!gWriteIndex.compare_exchange_weak(slot, (slot + 1) % kSlots, std::memory_order_acq_rel,
                                                std::memory_order_relaxed));
    char** table = gTable.load(std::memory_order_acquire);
    if (!table || !name) return;
    char* dst = table[slot];
    // At most 1022 bytes, leaving room for the newline and the terminator. A longer name fills
    // bytes 0 to 1021, then the newline goes at 1022 and the terminator at 1023.
    size_t n = strnlen(name, kSlotSize - 2);
    std::memcpy(dst, name, n);
    dst[n] = '\n';
    dst[n + 1] = '\0';
}

bool DumpTrace(const char* folder, bool keepMemory) {
    // Stops the ring first so that no slot changes while it is read; w is then the oldest slot.
    const int w = gWriteIndex.exchange(-1);
    char** table = gTable.load();
    if (folder && w >= 0 && table) {
        std::string text = kHeader;
        text += "Old\n";
        int number = 0;
        for (int i = 0; i < kSlots; ++i) {
            const char* slot = table[(w + i) % kSlots];
            // Slots never written are still zeroed and are skipped, so a ring used fewer than 256
            // times still starts its list at 0001.
            if (!slot || slot[0] == '\0') continue;
            char num[16];
            std::snprintf(num, sizeof num, "%04d:", ++number);
            text += num;
            text.append(slot, strnlen(slot, kSlotSize));
        }
        text += "New\n";
        plat::File f;
        if (f.Open(std::string(folder) + "OVLog.txt", plat::File::Mode::CreateAlways))
            f.Write(text.data(), text.size());
    }
    if (!keepMemory) FreeTable();
    return true;
}

bool SetTraceLogFolder(const char* folder) {
    gFaultLogPath[0] = '\0';
    const size_t n = folder ? std::strlen(folder) : 0;
    const char kName[] = "OVLog.txt";
    // The name takes 10 bytes with its terminator, so a 4086-byte folder just fits. Because the
    // path was cleared first, any failure means no log on a fault.
    if (!folder || n + sizeof kName > sizeof gFaultLogPath) return false;
    std::memcpy(gFaultLogPath, folder, n);
    std::memcpy(gFaultLogPath + n, kName, sizeof kName);
    return true;
}

void DumpTraceOnFault() {
    const int w = gWriteIndex.exchange(-1);
    char** table = gTable.load();
    if (w < 0 || !table || gFaultLogPath[0] == '\0') return;
    const int fd = plat::RawCreate(gFaultLogPath);
    if (fd < 0) return;
    // Minus one leaves out the array's terminator.
    plat::RawWrite(fd, kHeader, sizeof kHeader - 1);
    plat::RawWrite(fd, "Old\n", 4);
    int number = 0;
    for (int i = 0; i < kSlots; ++i) {
        const char* slot = table[(w + i) % kSlots];
        if (!slot || slot[0] == '\0') continue;
        // "%04d:" by hand: the running number never passes 256.
        ++number;
        // The 42nd entry writes 0, 0, 4, 2 and a colon, the same as %04d.
        const char num[5] = {char('0' + number / 1000 % 10), char('0' + number / 100 % 10),
                             char('0' + number / 10 % 10), char('0' + number % 10), ':'};
        plat::RawWrite(fd, num, sizeof num);
        plat::RawWrite(fd, slot, strnlen(slot, kSlotSize));
    }
    plat::RawWrite(fd, "New\n", 4);
    plat::RawClose(fd);
}

int TraceWriteIndex() { return gWriteIndex.load(); }
