// The heap a drawing's objects come from. Reading a large drawing makes
// hundreds of thousands of small objects, and each fresh 4 KiB page they
// land on costs a page fault, which on a virtual machine is dearer than
// making the objects. So the heap grows in one large step advised for huge
// pages; the parts of it never touched take no memory.
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>

namespace arxsim {

namespace {
constexpr size_t kStep = size_t{512} << 20;
constexpr int kMaxBlocks = 64;
}  // namespace

void StartHeap() {
    // The heap grows by a step at a time and gives memory back only when a
    // step of it at the top is free.
    mallopt(M_TOP_PAD, static_cast<int>(kStep));
    mallopt(M_TRIM_THRESHOLD, static_cast<int>(2 * kStep));
    // Large blocks too (a growing list, a file's text): each of its own
    // mapping would pay its page faults again every time it grows.
    mallopt(M_MMAP_THRESHOLD, static_cast<int>(kStep / 8));
    // Small blocks until the break moves make the heap take its step now,
    // so the step is one region. An allocator that keeps no break (a
    // sanitizer's) never moves it: nothing is advised then.
    auto* before = static_cast<char*>(sbrk(0));
    void* blocks[kMaxBlocks];
    int taken = 0;
    while (taken < kMaxBlocks && static_cast<char*>(sbrk(0)) == before) blocks[taken++] = std::malloc(4096);
    for (int k = 0; k < taken; ++k) std::free(blocks[k]);
    auto* after = static_cast<char*>(sbrk(0));
    auto page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
    auto from = (reinterpret_cast<uintptr_t>(before) + page - 1) & ~(page - 1);
    if (reinterpret_cast<uintptr_t>(after) > from)
        madvise(reinterpret_cast<void*>(from), reinterpret_cast<uintptr_t>(after) - from, MADV_HUGEPAGE);
}

}  // namespace arxsim
