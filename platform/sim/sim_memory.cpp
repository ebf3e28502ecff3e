// The simulated conventional memory: one arena of 16-byte paragraphs shared by the DOS memory
// blocks and the program's heap, handed out first-fit, so that a test that shrinks the free
// memory makes both kinds of allocation fail.
#include <new>
#include <stdexcept>

#include "platform/dos_error.h"
#include "platform/sim/sim_pc.h"

namespace sim {

namespace {
// The most paragraphs a 16-bit DOS size can name; the arena is that big and a test chooses
// how much of it is free.
constexpr uint32_t kArenaParagraphs = 0x10000;
constexpr uint32_t kFreshFreeParagraphs = 600 * 1024 / 16;
constexpr uint8_t kFreshMemoryByte = 0xCD;  // what a new block holds: not zeros the logic could rely on

// A fully free arena of 0x10000 paragraphs is reported as 0xFFFF; a plain cast would turn it into
// 0.
uint16_t Clamp16(uint32_t value) { return static_cast<uint16_t>(value > 0xFFFF ? 0xFFFF : value); }
}  // namespace

SimMemory::SimMemory()
    : arena_(static_cast<uint8_t*>(::operator new (kArenaParagraphs * 16, std::align_val_t{16}))),
      limit_(kFreshFreeParagraphs) {}

SimMemory::~SimMemory() { ::operator delete (arena_, std::align_val_t{16}); }

// Walks the blocks in ascending start order and returns the first gap that fits, or UINT32_MAX.
// With blocks over paragraphs 0-3 and 10-11, a request for 5 gets 4, the start of the gap 4-9.
uint32_t SimMemory::FirstFit(uint32_t size) const {
    uint32_t at = 0;
    for (const auto& [start, block] : blocks_) {
        if (start >= at && start - at >= size) return at;
        at = start + Footprint(block.size);
    }
    // The comparison comes first because the subtraction is unsigned and would wrap to a huge size
    // if limit_ lay below at.
    return limit_ >= at && limit_ - at >= size ? at : UINT32_MAX;
}

uint32_t SimMemory::LargestFree() const {
    uint32_t at = 0, largest = 0;
    for (const auto& [start, block] : blocks_) {
        if (start > at && start - at > largest) largest = start - at;
        at = start + Footprint(block.size);
    }
    if (limit_ > at && limit_ - at > largest) largest = limit_ - at;
    return largest;
}

// Sums every gap, so the result can exceed LargestFree and an allocation of this size can still
// fail.
uint32_t SimMemory::FreeParagraphs() const {
    uint32_t used = 0;
    for (const auto& entry : blocks_) used += Footprint(entry.second.size);
    return limit_ > used ? limit_ - used : 0;
}

int SimMemory::BlocksHeld(bool heap) const {
    int count = 0;
    for (const auto& entry : blocks_) count += entry.second.heap == heap;
    return count;
}

// Gaps between held blocks count as free. With footprints 100 at 0 and 50 at 200, asking for 20
// gives a limit of 170, which is raised to the last block's end, 250.
void SimMemory::SetFree(uint32_t paragraphs) {
    uint32_t used = 0, end = 0;
    for (const auto& [start, block] : blocks_) {
        used += Footprint(block.size);
        end = start + Footprint(block.size);
    }
    uint32_t limit = used + paragraphs;
    if (limit < end) limit = end;  // held blocks stay where they are
    limit_ = limit > kArenaParagraphs ? kArenaParagraphs : limit;
}

uint32_t SimMemory::Place(uint32_t size, bool heap) {
    uint32_t start = FirstFit(Footprint(size));
    if (start == UINT32_MAX) return start;
    blocks_[start] = Block{size, heap};
    std::fill(arena_ + start * 16, arena_ + (start + Footprint(size)) * 16, kFreshMemoryByte);
    return start;
}

uint32_t SimMemory::StartOf(const void* block) const {
    const uint8_t* at = static_cast<const uint8_t*>(block);
    // The remainder test must precede the division, which would round a pointer inside a paragraph
    // down to its start.
    if (at < arena_ || at >= arena_ + kArenaParagraphs * 16 || (at - arena_) % 16) return UINT32_MAX;
    uint32_t start = static_cast<uint32_t>((at - arena_) / 16);
    return blocks_.count(start) ? start : UINT32_MAX;
}

int SimMemory::AllocateBlock(uint16_t paragraphs, void*& block, uint16_t& largest) {
    uint32_t start = Place(paragraphs, false);
    if (start == UINT32_MAX) {
        block = nullptr;
        largest = Clamp16(LargestFree());
        return platform::NotEnoughMemory;
    }
    block = arena_ + start * 16;
    largest = paragraphs;
    return 0;
}

// Resizes in place and never moves the block. A block at 10 with the next at 30 has room for 20,
// so asking for 25 fails, reports 20 and leaves the old size.
int SimMemory::ResizeBlock(void* block, uint16_t paragraphs, uint16_t& largest) {
    uint32_t start = StartOf(block);
    // The UINT32_MAX test must stay first, since indexing the map with an unknown start would
    // insert an entry.
    if (start == UINT32_MAX || blocks_[start].heap) return platform::BadMemoryBlock;
    auto next = blocks_.upper_bound(start);
    uint32_t room = (next == blocks_.end() ? (limit_ > start ? limit_ : start) : next->first) - start;
    if (Footprint(paragraphs) > room) {
        largest = Clamp16(room);
        return platform::NotEnoughMemory;
    }
    blocks_[start].size = paragraphs;
    largest = paragraphs;
    return 0;
}

int SimMemory::FreeBlock(void* block) {
    uint32_t start = StartOf(block);
    if (start == UINT32_MAX || blocks_[start].heap) return platform::BadMemoryBlock;
    blocks_.erase(start);
    return 0;
}

void* SimMemory::HeapAllocate(std::size_t bytes) {
    // The limit also keeps the paragraph count within 32 bits for the cast below, where 17 bytes
    // round up to 2 paragraphs.
    if (bytes > 0xFFFFull * 16) return nullptr;
    uint32_t start = Place(static_cast<uint32_t>((bytes + 15) / 16), true);
    return start == UINT32_MAX ? nullptr : arena_ + start * 16;
}

// Null is ignored. A DOS block, a pointer into the middle of a block or a second free of the same
// block throws.
void SimMemory::HeapFree(void* block) {
    if (!block) return;
    uint32_t start = StartOf(block);
    if (start == UINT32_MAX || !blocks_[start].heap)
        throw std::logic_error("HeapFree of memory the heap did not give out");
    blocks_.erase(start);
}

}  // namespace sim
