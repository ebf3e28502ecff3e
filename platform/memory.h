#pragma once
// DOS memory blocks in 16-byte paragraphs, and the program's general (far) heap.
#include <cstddef>
#include <cstdint>

namespace platform {

class Memory {
public:
    virtual ~Memory() = default;
    // 0 and the block, or 8 with the largest block that could be had, in paragraphs.
    virtual int AllocateBlock(uint16_t paragraphs, void*& block, uint16_t& largest) = 0;  // DOS 48h
    virtual int ResizeBlock(void* block, uint16_t paragraphs, uint16_t& largest) = 0;     // DOS 4Ah, in place
    virtual int FreeBlock(void* block) = 0;                                               // DOS 49h
    virtual void* HeapAllocate(std::size_t bytes) = 0;  // nullptr when memory is short
    virtual void HeapFree(void* block) = 0;
    virtual void ReleaseFreeHeap() = 0;  // give free heap memory back to the system
};

}  // namespace platform
