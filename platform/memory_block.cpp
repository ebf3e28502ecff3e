/*
 * Takes, resizes and frees blocks through MemoryArena(), keeping each descriptor's address and
 * size in step with what was granted.
 */
#include "platform/memory_block.h"

#include "platform/platform.h"

namespace {

constexpr uint16_t kAskForEverything = 0xFFFF;  // paragraphs: fails and reports the largest block
constexpr int kParagraph = 16;

}  // namespace

void* ObtainLargestBlock(MemoryBlock& block, uint16_t mostParagraphs) {
    void* address = nullptr;
    uint16_t largest = 0;
    if (MemoryArena().AllocateBlock(kAskForEverything, address, largest) == 0) {
        // More than a DOS machine could ever have free: give it back and take the most the
        // caller may use.
        MemoryArena().FreeBlock(address);
        largest = kAskForEverything;
    }
    // The failed request has left the largest free size in largest, so this second request should
    // fit.
    uint16_t paragraphs = largest < mostParagraphs ? largest : mostParagraphs;
    address = nullptr;
    if (MemoryArena().AllocateBlock(paragraphs, address, largest) != 0 || address == nullptr) {
        block.address = nullptr;
        block.size = 0;
        return nullptr;
    }
    block.address = address;
    block.size = static_cast<uint32_t>(paragraphs) * kParagraph;
    return address;
}

int ResizeBlock(MemoryBlock& block, uint32_t bytes) {
    if (block.address == nullptr) return 1;
    // Rounds up to whole paragraphs: 33 bytes give (33 + 15) / 16 = 3, stored as 48 bytes.
    uint32_t paragraphs = (bytes + kParagraph - 1) / kParagraph;
    // Without this check the cast below would cut the count to 16 bits and ask for a far smaller
    // block.
    if (paragraphs > kAskForEverything) return 1;
    uint16_t largest = 0;
    if (MemoryArena().ResizeBlock(block.address, static_cast<uint16_t>(paragraphs), largest) != 0) return 1;
    block.size = paragraphs * kParagraph;
    return 0;
}

void ReleaseBlock(MemoryBlock& block) {
    if (block.address != nullptr) MemoryArena().FreeBlock(block.address);
    block.address = nullptr;
    block.size = 0;
}
