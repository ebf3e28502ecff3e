// The memory arena: DOS blocks and the heap share the paragraphs a test leaves free.
#include <gtest/gtest.h>

#include <cstdint>

#include "platform/platform.h"
#include "platform/sim/sim_pc.h"

namespace {

TEST(Memory, AllocationLargerThanTheLargestBlockGivesItsSize) {
    sim::Pc pc;
    pc.Install();
    pc.SetFreeParagraphs(1000);
    void* first = nullptr;
    void* second = nullptr;
    void* none = nullptr;
    uint16_t largest = 0;
    // A block starts on a paragraph boundary, 16 bytes. Of the 1000 paragraphs this one takes 600,
    // so the request for 500 returns 8 and puts the 400 still free in largest; asking for exactly
    // 400 then empties the arena.
    ASSERT_EQ(MemoryArena().AllocateBlock(600, first, largest), 0);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(first) % 16, 0u);
    EXPECT_EQ(MemoryArena().AllocateBlock(500, none, largest), 8);
    EXPECT_EQ(largest, 400);
    ASSERT_EQ(MemoryArena().AllocateBlock(400, second, largest), 0);
    EXPECT_EQ(pc.FreeParagraphs(), 0u);
    EXPECT_EQ(pc.BlocksHeld(), 2);

    ASSERT_EQ(MemoryArena().FreeBlock(first), 0);
    // The free 600 paragraphs lie in front of second, which still holds the last 400, so 700
    // cannot be had in one piece.
    EXPECT_EQ(MemoryArena().AllocateBlock(700, none, largest), 8);
    EXPECT_EQ(largest, 600);
    // The block is grown in place only into the room after it.
    EXPECT_EQ(MemoryArena().ResizeBlock(second, 500, largest), 8);
    EXPECT_EQ(largest, 400);
    ASSERT_EQ(MemoryArena().ResizeBlock(second, 100, largest), 0);
    // Shrinking second from 400 to 100 frees 300 behind it. With the 600 in front that makes 900,
    // but in two pieces, so the largest stays 600.
    EXPECT_EQ(pc.FreeParagraphs(), 900u);
    EXPECT_EQ(pc.LargestFreeParagraphs(), 600u);
    ASSERT_EQ(MemoryArena().FreeBlock(second), 0);
    EXPECT_EQ(MemoryArena().FreeBlock(second), 9);
    EXPECT_EQ(pc.FreeParagraphs(), 1000u);
}

TEST(Memory, BlocksAreRealMemoryOfTheirSize) {
    sim::Pc pc;
    pc.Install();
    void* block = nullptr;
    uint16_t largest = 0;
    ASSERT_EQ(MemoryArena().AllocateBlock(0xFFF, block, largest), 0);
    auto* bytes = static_cast<uint8_t*>(block);
    // 0xFFF paragraphs are 65520 bytes. Writing each of them shows that the block has real storage
    // behind it up to its last byte.
    for (int i = 0; i < 0xFFF * 16; ++i) bytes[i] = static_cast<uint8_t>(i);
    void* next = nullptr;
    ASSERT_EQ(MemoryArena().AllocateBlock(1, next, largest), 0);
    EXPECT_GE(static_cast<uint8_t*>(next), bytes + 0xFFF * 16);
    EXPECT_EQ(bytes[0xFFF * 16 - 1], static_cast<uint8_t>(0xFFF * 16 - 1));
}

TEST(Memory, TheHeapTakesFromTheSameArena) {
    sim::Pc pc;
    pc.Install();
    pc.SetFreeParagraphs(100);
    void* heap = MemoryArena().HeapAllocate(1000);  // 63 paragraphs
    ASSERT_NE(heap, nullptr);
    EXPECT_EQ(pc.FreeParagraphs(), 37u);
    EXPECT_EQ(MemoryArena().HeapAllocate(1000), nullptr);
    void* block = nullptr;
    uint16_t largest = 0;
    EXPECT_EQ(MemoryArena().AllocateBlock(40, block, largest), 8);
    EXPECT_EQ(largest, 37);
    MemoryArena().HeapFree(heap);
    EXPECT_EQ(pc.HeapBlocksHeld(), 0);
    // One block of all 100 paragraphs fits only if HeapFree gave back its 63. HeapFree throws for
    // this block because it came from AllocateBlock, not from the heap.
    EXPECT_EQ(MemoryArena().AllocateBlock(100, block, largest), 0);
    EXPECT_THROW(MemoryArena().HeapFree(block), std::logic_error);
}

}  // namespace
