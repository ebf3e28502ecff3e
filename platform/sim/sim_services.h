#pragma once
// The simulated PC's services, one class per platform interface. sim::Pc (sim_pc.h) owns and
// wires them; tests normally talk to the Pc, not to these.
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace sim {

class SimClock;
class SimKeyboard;
class SimMouse;
class SimCalendar;
class SimCritical;
class SimDisk;
class SimEnvironment;

enum class DriveKind { Missing, Fixed, Removable };

// The file-system calls a critical error can be armed on.
enum class FsCall {
    Any,
    Open,
    Create,
    Read,
    Write,
    Commit,
    Close,
    Delete,
    Rename,
    FindFirst,
    FindNext,
    ChangeDirectory,
    ExpandPath,
    GetCurrentDirectory
};

struct CriticalFault {
    char drive = 0;  // 'A'..'Z', or 0 for any drive
    FsCall call = FsCall::Any;
    int count = 1;                  // how many times it is raised
    uint16_t deviceError = 0xFFFF;  // FFFFh: DiskErrorWord(the call's drive, 3, writing)
    uint16_t errorCode = 2;         // 0 write-protect, 2 not ready, 12 general failure ...
    uint16_t deviceAttributes = 0x0840;
    int failError = 0;  // what the call returns on Fail; 0: 19 + errorCode
};

// One question put to the installed handler, with its answer.
struct CriticalAsk {
    uint16_t deviceError;
    uint16_t errorCode;
    uint16_t deviceAttributes;
    int answer;  // 1 Retry, 2 Abort, 3 Fail; 0 when no handler was installed
};

// What a program start would have run.
struct ProgramRun {
    std::string program;                 // as the caller named it
    std::string resolvedPath;            // the file the search found (the .BAT for a batch file)
    std::vector<std::string> arguments;  // the words the child gets
    std::string commandTail;             // as DOS passes it: "" or a blank and the words
    bool throughCommandInterpreter = false;
    std::string commandInterpreter;  // COMSPEC for a batch file
    std::map<std::string, std::string> environment;
};

// ---- Keyboard ------------------------------------------------------------------------
class SimKeyboard : public platform::KeyBuffer {
public:
    void Connect(SimClock* clock) { clock_ = clock; }
    platform::KeyboardHook Hook() const { return hook_; }
    void Interrupt() {
        if (hook_) hook_(ShiftFlags(), true);
    }
    uint16_t ReadKey() override;

protected:
    void Pump() override;
    bool WaitForKey() override;

private:
    SimClock* clock_ = nullptr;
};

// ---- Mouse ---------------------------------------------------------------------------
class SimMouse : public platform::Mouse {
public:
    int Reset() override;
    void ShowPointer() override;
    void HidePointer() override;
    uint16_t ButtonStatus() override;
    void SetHandler(uint16_t mask, platform::MouseHandlerFn handler) override;

    void Connect(SimClock* clock) { clock_ = clock; }
    // A press or release the driver sees now: updates the buttons and calls the handler.
    void Deliver(uint16_t conditions, int row1, int col1);

    int buttons = 2;
    int pointerLevel = -1;  // the driver's show counter: shown when 0
    int showCalls = 0, hideCalls = 0, resets = 0;
    uint16_t mask = 0;
    platform::MouseHandlerFn handler = nullptr;
    uint16_t held = 0;       // bit 0 left, 1 right, 2 middle
    int row1 = 1, col1 = 1;  // where the pointer is
    bool deliveredSinceWait = false;

private:
    SimClock* clock_ = nullptr;
};

// ---- Clock ---------------------------------------------------------------------------
class SimClock : public platform::Clock {
public:
    uint32_t ReadTicks() override;
    // The ticks since the machine started, in milliseconds: time runs as the clock is moved.
    uint64_t ElapsedMilliseconds() override;
    void Beep() override { ++beeps; }
    void WaitUntilTick(uint32_t tick) override;
    void WaitForInput(uint32_t deadline) override;
    // kPassesPerTick passes make a tick: the clock moves on with every tenth.
    void WaitOnePass() override;

    void Connect(SimKeyboard* keyboard, SimMouse* mouse, SimEnvironment* environment) {
        keyboard_ = keyboard;
        mouse_ = mouse;
        environment_ = environment;
    }

    struct Scheduled {
        uint32_t tick;
        uint64_t order;
        bool isKey;
        uint16_t code;  // key code, or mouse condition bits
        int row1, col1;
        bool isInterrupt = false;  // the host's Ctrl+C: an interrupt request
    };
    void Schedule(uint32_t tick, bool isKey, uint16_t code, int row1, int col1);
    void ScheduleInterrupt(uint32_t tick);
    // Hands a pending interrupt request to the program's handler, where the host's input
    // pump would: whenever the program looks for a key or waits.
    void DeliverInterrupt();
    bool EventsScheduled() const { return !scheduled_.empty(); }
    // Moves the clock forward to tick, handing over every event that falls due on the way.
    void AdvanceTo(uint32_t tick);
    void AdvanceToNextEvent();
    // Counts a poll of the keyboard, ticks or buttons; many in a row without any wait or
    // input mean the logic spins where it should wait.
    void Poll();
    void Progress() { polls_ = 0; }

    uint32_t ticks = 1000;
    int tickWaits = 0;
    int inputWaits = 0;
    int passWaits = 0;
    int beeps = 0;

private:
    // A key waiting, or a mouse event handed to the handler since the last wait.
    bool InputArrived();
    SimKeyboard* keyboard_ = nullptr;
    SimMouse* mouse_ = nullptr;
    SimEnvironment* environment_ = nullptr;
    std::vector<Scheduled> scheduled_;
    uint64_t nextOrder_ = 0;
    int polls_ = 0;
    uint32_t passTick_ = 0;  // the tick the passes of passesInTick_ were made in
    int passesInTick_ = 0;
};

// ---- Calendar ------------------------------------------------------------------------
class SimCalendar : public platform::Calendar {
public:
    platform::SystemDate GetDate() override { return date; }
    // The date, and the time of day the ticks since midnight make.
    platform::SystemTime GetDateAndTime() override;
    int CountryDateFormat() override { return countryOrder; }
    void Connect(const SimClock* clock) { clock_ = clock; }

    platform::SystemDate date{1993, 3, 15, 1};
    int countryOrder = 0;

private:
    const SimClock* clock_ = nullptr;
};

// ---- Critical errors -----------------------------------------------------------------
class SimCritical : public platform::CriticalErrors {
public:
    platform::CriticalErrorHandler Install(platform::CriticalErrorHandler installed) override {
        platform::CriticalErrorHandler previous = handler;
        handler = installed;
        return previous;
    }
    // As a failing call asks: the question is kept among the asks, Abort ends the program.
    int Ask(uint16_t deviceError, uint16_t errorCode, uint16_t deviceAttributes) override;
    platform::CriticalErrorHandler handler = nullptr;
    std::vector<CriticalFault> armed;
    std::vector<CriticalAsk> asks;
    int raised = 0;
};

// ---- Disks: files, directory search and drives ---------------------------------------
class SimDisk : public platform::Files, public platform::DirectorySearch, public platform::Drives {
public:
    SimDisk();
    ~SimDisk() override;
    void Connect(SimCritical* critical, SimCalendar* calendar, SimClock* clock) {
        critical_ = critical;
        calendar_ = calendar;
        clock_ = clock;
    }

    // Files
    int Open(const char* path, platform::OpenMode mode, int& handle) override;
    int Create(const char* path, int& handle) override;
    int Read(int handle, void* buffer, int count, int& done) override;
    int Write(int handle, const void* buffer, int count, int& done) override;
    int Commit(int handle) override;
    int Close(int handle) override;
    int Delete(const char* path) override;
    int Rename(const char* from, const char* to) override;
    // The temporary is "<name>.$nn" (nn 00..99, the first name free) beside `beside`, as a
    // DOS program makes its own; with the folder's lock held, those of earlier runs are
    // removed first. The lock fails with 5 while folderLockHeldElsewhere is set. While
    // newFilesRefused is set the folder takes no new file, as another user's folder would:
    // WriteInPlace when the file at `beside` exists and may be written, 13 otherwise.
    int CreateTemporary(const char* beside, char* path, int size, int& handle) override;
    int LockFolder(const char* path, int& handle) override;
    // A directory, the volume label or a read-only file under the name is refused (13).
    int AppendToLog(const char* path, const char* text, int keepLines, int trimAfter) override;
    // Directory search
    int FindFirst(const char* pattern, uint16_t attributes, platform::FindData& found) override;
    int FindNext(platform::FindData& found) override;
    int FindFirstName(const char* pattern, uint16_t attributes, platform::FindData& found) override;
    int ReadDetails(const char* path, platform::FindData& found) override;
    // Drives
    int CurrentDrive() override { return currentDrive; }
    void SelectDrive(int drive) override;
    int GetCurrentDirectory(int drive, char* out, int size) override;
    int ChangeDirectory(const char* path) override;
    int ExpandPath(const char* path, char* out, int size) override;
    int IsRemovable(int drive, int& answer) override;
    int LogicalDriveMap(int drive, int& map) override;
    uint8_t VerifySector(int unit) override;
    void ResetDiskSystem() override { ++diskResets; }
    void FlushDiskBuffers() override { ++bufferFlushes; }
    uint8_t SingleFloppyByte() override { return singleFloppy; }
    void SetSingleFloppyByte(uint8_t value) override { singleFloppy = value; }
    uint16_t EquipmentWord() override;
    int ExtendedError() override { return extendedError; }
    void FoldToUpper(char* text) override;
    void FoldToLower(char* text) override;

    struct Node;
    using NodePtr = std::shared_ptr<Node>;
    struct Node {
        std::string name;  // 8.3, upper case
        uint8_t attributes = 0;
        uint16_t date = 0, time = 0;
        std::string contents;
        std::vector<NodePtr> children;  // in directory order
        Node* parent = nullptr;
        bool IsDirectory() const { return (attributes & platform::kAttrDirectory) != 0; }
    };
    struct Drive {
        DriveKind kind = DriveKind::Missing;
        bool mediaPresent = true;
        NodePtr root;
        std::vector<std::string> current;  // current directory, from the root
        uint64_t freeBytes = 20u * 1024 * 1024;
        int mapError = 0;
    };
    // A path taken apart: the drive (0 = A:) and the names from the root, 8.3 and upper case.
    struct Path {
        int error = 0;
        int drive = 0;
        std::vector<std::string> names;
    };

    Path Resolve(const std::string& path, bool shortenNames = true) const;
    Node* Find(const Path& path) const;            // nullptr when there is no such entry
    Node* FindParent(const Path& path) const;      // the directory the last name is in
    Node* Require(const std::string& path) const;  // for the test set-up: throws when missing
    Node* MakeDirectories(const Path& path, size_t count);
    uint16_t Today() const;
    uint16_t Now() const;
    int FloppyCount() const { return floppies; }
    void SetFloppies(int count);
    int OpenHandleCount() const { return static_cast<int>(handles_.size()); }

    Drive drives[26];
    int currentDrive = 2;
    int floppies = 0;
    uint8_t singleFloppy = 0xFF;
    std::deque<uint8_t> verifyAnswers[4];
    int verifyCalls[4] = {};
    int diskResets = 0, bufferFlushes = 0, commits = 0;
    int extendedError = 0;
    int maxOpenFiles = 15;
    bool folderLockHeldElsewhere = false;
    int folderLocksTaken = 0;
    bool newFilesRefused = false;
    // Run once, just before the next call of its kind (what another program does meanwhile).
    struct Interlude {
        FsCall call;
        std::function<void()> action;
    };
    std::vector<Interlude> interludes;

private:
    struct OpenFile {
        NodePtr node;
        int drive;
        platform::OpenMode mode;
        size_t position = 0;
    };
    struct Search {
        int drive;
        std::vector<platform::FindData> entries;
        size_t next = 0;
        bool namesOnly = false;
    };
    // Asks the critical-error handler while a failure is armed on the call; 0 when the call
    // may go on, else the error the call returns after Fail.
    int Guard(int drive, FsCall call, bool writing);
    int Fail(int error) {
        extendedError = error;
        return error;
    }
    int NewHandle(const NodePtr& node, int drive, platform::OpenMode mode);
    NodePtr Shared(Node* node) const;

    SimCritical* critical_ = nullptr;
    SimCalendar* calendar_ = nullptr;
    SimClock* clock_ = nullptr;
    std::map<int, OpenFile> handles_;
    std::set<int> folderLocks_;          // handles of held folder locks
    std::set<const Node*> temporaries_;  // temporaries this run made and still holds
    std::map<int, Search> searches_;
    int nextSearch_ = 1;
};

// ---- Memory --------------------------------------------------------------------------
class SimMemory : public platform::Memory {
public:
    SimMemory();
    ~SimMemory() override;
    int AllocateBlock(uint16_t paragraphs, void*& block, uint16_t& largest) override;
    int ResizeBlock(void* block, uint16_t paragraphs, uint16_t& largest) override;
    int FreeBlock(void* block) override;
    void* HeapAllocate(std::size_t bytes) override;
    void HeapFree(void* block) override;
    void ReleaseFreeHeap() override { ++heapReleases; }

    void SetFree(uint32_t paragraphs);
    uint32_t FreeParagraphs() const;
    uint32_t LargestFree() const;
    int BlocksHeld(bool heap) const;
    int heapReleases = 0;

private:
    struct Block {
        uint32_t size;  // paragraphs asked for
        bool heap;
    };
    static uint32_t Footprint(uint32_t size) { return size ? size : 1; }
    // The first gap of at least `size` paragraphs, or UINT32_MAX.
    uint32_t FirstFit(uint32_t size) const;
    uint32_t Place(uint32_t size, bool heap);
    uint32_t StartOf(const void* block) const;

    uint8_t* arena_;
    uint32_t limit_ = 0;  // paragraphs in use by the machine
    std::map<uint32_t, Block> blocks_;
};

// ---- Environment ---------------------------------------------------------------------
class SimEnvironment : public platform::Environment {
public:
    const char* GetVariable(const char* name) override;
    const char* ProgramPath() override { return programPath.c_str(); }
    void WriteStandardOutput(const char* text) override { standardOutput += text; }
    void WriteStandardOutputPlain(const char* text) override {
        standardOutput += text;
        plainOutput += text;
    }
    [[noreturn]] void Terminate(int exitCode) override;
    bool HasTerminal() override { return hasTerminal; }
    int AcquireRunLock() override;
    void SetInterruptRequestHandler(platform::InterruptRequestHandler handler) override { interruptHandler = handler; }

    std::map<std::string, std::string> variables;
    std::string programPath;
    std::string standardOutput;
    std::string plainOutput;  // what of it was written in the terminal's own colours
    bool hasTerminal = true;
    bool runLockHeldElsewhere = false;
    int runLockTaken = 0;
    platform::InterruptRequestHandler interruptHandler = nullptr;
    bool interruptPending = false;
    int interruptsDelivered = 0;
};

// ---- Programs ------------------------------------------------------------------------
class SimPrograms : public platform::Programs {
public:
    int Run(const char* program, const platform::ProgramArgument* arguments, int count, int& exitCode) override;
    const char* LastEndingSignal() override;
    int Locate(const char* program) override;
    void Connect(SimDisk* disk, SimEnvironment* environment) {
        disk_ = disk;
        environment_ = environment;
    }

    std::vector<ProgramRun> runs;
    std::function<int(const ProgramRun&, int&)> script;
    std::deque<std::pair<int, int>> answers;
    // Set while a child runs (by the test's script): the child ends by this signal, and Run
    // gives 128 + it as the exit code, as the host does.
    int signalForChild = 0;

private:
    int lastEndingSignal_ = 0;
    // The full path of the file the DOS search finds, or "".
    std::string Search(const std::string& program);
    SimDisk* disk_ = nullptr;
    SimEnvironment* environment_ = nullptr;
};

}  // namespace sim
