#pragma once
// The date and the country's date order, memory blocks, and the process itself.
#include <map>
#include <string>

#include "platform/calendar.h"
#include "platform/environment.h"
#include "platform/host/locale.h"
#include "platform/memory.h"

namespace platform::host {

class HostCalendar : public Calendar {
public:
    HostCalendar() = default;
    explicit HostCalendar(TakenLocale locale) : datesPending_(locale.datesFromEnvironment) {}
    SystemDate GetDate() override;
    SystemTime GetDateAndTime() override;
    int CountryDateFormat() override;

private:
    bool datesPending_ = false;  // LC_TIME is still to be set from the environment
};

// DOS blocks on the heap. A block is never larger than a real-mode segment, 65,520 bytes
// (4095 paragraphs), so each is allocated at that size and resizes in place.
class HostMemory : public Memory {
public:
    ~HostMemory() override;
    int AllocateBlock(uint16_t paragraphs, void*& block, uint16_t& largest) override;
    int ResizeBlock(void* block, uint16_t paragraphs, uint16_t& largest) override;
    int FreeBlock(void* block) override;
    void* HeapAllocate(std::size_t bytes) override;
    void HeapFree(void* block) override;
    void ReleaseFreeHeap() override;

private:
    std::map<void*, uint16_t> blocks_;
};

// The most one block holds: a catalogue of 8,190 records with their names (196,560 bytes)
// fits, with room to spare.
constexpr uint16_t kHostBlockParagraphs = 0x4000;

class HostEnvironment : public Environment {
public:
    // programPath: the DOS view of the running program's real path; restore: puts the
    // terminal back before the program ends (nullptr for the launcher).
    HostEnvironment(std::string programPath, void (*restore)())
        : programPath_(std::move(programPath)), restore_(restore) {}
    const char* GetVariable(const char* name) override;
    const char* ProgramPath() override { return programPath_.c_str(); }
    void WriteStandardOutput(const char* text) override;
    void WriteStandardOutputPlain(const char* text) override;
    [[noreturn]] void Terminate(int exitCode) override;
    bool HasTerminal() override;
    int AcquireRunLock() override;
    // Only the main program's terminal takes requests; the launcher keeps its own Ctrl+C rule.
    void SetInterruptRequestHandler(InterruptRequestHandler handler) override;

private:
    std::string programPath_;
    void (*restore_)();
    int lockFd_ = -1;
};

// Argument zero as the real path of the program (realpath; /proc/self/exe when argument zero
// names no directory), in the DOS view.
std::string ResolveProgramPath(const char* argv0);

}  // namespace platform::host
