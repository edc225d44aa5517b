#pragma once
// Writes for a fault handler, where the heap and its locks may be broken:
// plain system calls only, nothing allocated, nothing locked.

#include <cstddef>

namespace plat {

// Replaces any file at `path` (a link or a FIFO there is refused); its
// descriptor, or -1.
int RawCreate(const char* path);
void RawWrite(int fd, const void* data, size_t size);
void RawClose(int fd);

}  // namespace plat
