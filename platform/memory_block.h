#pragma once
// Blocks of conventional memory for the catalogues and the selector's directory lists.
#include <cstdint>

struct MemoryBlock {
    void* address = nullptr;  // null: no block
    uint32_t size = 0;        // bytes, a multiple of 16
};

constexpr uint16_t kLargestBlockParagraphs = 4095;  // 65,520 bytes, the most a listing's block holds

// Takes the largest free block, but at most mostParagraphs; its address, or null when no
// memory could be had.
void* ObtainLargestBlock(MemoryBlock& block, uint16_t mostParagraphs = kLargestBlockParagraphs);
// Shrinks or grows the block in place to hold `bytes`; 0 on success, non-zero on failure
// (also when the descriptor holds no block).
int ResizeBlock(MemoryBlock& block, uint32_t bytes);
// Frees the block if there is one and always clears the descriptor.
void ReleaseBlock(MemoryBlock& block);
