#pragma once
// The simulated PC: one deterministic, in-memory machine behind every platform interface,
// set up and read by tests. Nothing here touches the real terminal, clock or file system.
//
//   sim::Pc pc;            // a fresh machine (15 March 1993, C: fixed, 600 KiB free, ...)
//   pc.Install();          // the logic's Screen(), Keys(), FileSystem() ... now reach it
//   pc.AddFile("C:\\KELVARIN\\03-15-93.APT", "Dentist");
//   pc.PushKey(0x1C0D);
//   ... run the logic ...
//   EXPECT_EQ(pc.RowText(1), "...");
//
// Rows and columns of the test helpers are 1-based screen positions, as the logic counts them.
//
// The fresh machine: 15 March 1993 (a Monday), country order 0 (MDY), ticks 1000, a mouse
// with 2 buttons, 600 KiB (38,400 paragraphs) free, drive C: fixed and current at its root,
// no floppy drive, single-floppy byte FFh, COMSPEC=C:\COMMAND.COM, no PATH, program path
// C:\KELVARIN\KEL_MAIN.EXE; on C: the files COMMAND.COM, KELVARIN\KELVARIN.EXE and
// KELVARIN\KEL_MAIN.EXE.
//
// Time stands still unless the logic waits (WaitUntilTick, WaitForInput, a ReadKey with
// nothing in the buffer) or the test advances it; scripted keys and mouse events arrive when
// the clock reaches their tick. A wait that nothing can ever end, or a loop that polls the
// keyboard, mouse buttons or ticks many times without waiting, throws InputExhausted.
//
// DOS answers worth knowing: Find First gives 2 for a missing name without wildcards, 18 for a
// pattern that matches nothing, 3 for a missing directory or drive. A write that the disk
// cannot hold whole writes what fits (a short write) and 28 when nothing fits. Programs: a
// batch file runs as COMSPEC with the tail " /c C:\DIR\FILE.BAT" and the arguments.
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

#include "platform/sim/sim_services.h"

namespace sim {

// Process().Terminate(code) ends the simulated program by throwing this; Abort in the
// critical-error handler throws it with aborted = true.
struct ProgramEnded {
    int exitCode = 0;
    bool aborted = false;
};

// Thrown when the logic waits for input that can never come (no key, no scripted mouse
// event, no deadline), or polls without waiting: the test forgot some input.
struct InputExhausted {
    const char* reason = "no input left";
};

// The exit code an Abort in the critical-error dialog ends the program with (the host's too).
constexpr int kAbortExitCode = 255;
// An interrupt request with no handler registered ends the program as the host's SIGINT
// would: the launcher sees 128 + 2.
constexpr int kInterruptExitCode = 130;

// A few BIOS key codes tests use again and again.
constexpr uint16_t kKeyEnter = 0x1C0D;
constexpr uint16_t kKeyEsc = 0x011B;
constexpr uint16_t kKeyTab = 0x0F09;
constexpr uint16_t kKeyShiftTab = 0x0F00;
constexpr uint16_t kKeyBackspace = 0x0E08;
constexpr uint16_t kKeyF1 = 0x3B00;
constexpr uint16_t kKeyUp = 0x48E0;
constexpr uint16_t kKeyDown = 0x50E0;
constexpr uint16_t kKeyLeft = 0x4BE0;
constexpr uint16_t kKeyRight = 0x4DE0;
constexpr uint16_t kKeyHome = 0x47E0;
constexpr uint16_t kKeyEnd = 0x4FE0;
constexpr uint16_t kKeyPageUp = 0x49E0;
constexpr uint16_t kKeyPageDown = 0x51E0;
constexpr uint16_t kKeyInsert = 0x52E0;
constexpr uint16_t kKeyDelete = 0x53E0;

// The BIOS code a US keyboard gives for an ASCII character ('a' 1E61h, 'A' 1E41h, ' ' 3920h,
// '\n' Enter, '\t' Tab, '\b' Backspace); other characters get scan code 0.
uint16_t KeyCodeOf(char ch);

// The DOS packed date and time of file entries.
uint16_t PackDate(int year, int month, int day);
uint16_t PackTime(int hour, int minute, int second);

// The device-error word of a disk error: AH bit 0 write, bits 1-2 the area
// (0 system, 1 FAT, 2 directory, 3 data), AL the drive (0 = A:).
uint16_t DiskErrorWord(char driveLetter, int area, bool writing);
// The attribute word of a block device's header that the simulated disks have.
constexpr uint16_t kDiskDeviceAttributes = 0x0840;

class Pc {
public:
    Pc();
    ~Pc();
    Pc(const Pc&) = delete;
    Pc& operator=(const Pc&) = delete;

    // Makes this machine the one the logic's short forms (Screen(), Keys(), ...) reach.
    void Install();
    platform::Services Services();

    // ---- Video ------------------------------------------------------------------------
    struct CellView {
        uint8_t character;
        int fg;      // attribute & 15
        int bg;      // 0..7 while blinking is on, else 0..15
        bool blink;  // attribute bit 7 while blinking is on
        uint8_t attribute;
    };
    std::string RowText(int row1);                     // 80 cells as UTF-8
    std::string Text(int row1, int col1, int length);  // cells as UTF-8
    CellView CellAt(int row1, int col1);
    platform::CellScreen& Screen() { return screen_; }
    platform::TextOutput& Output() { return text_; }
    bool CursorHidden() const { return (screen_.CursorShape() & platform::kCursorHiddenBit) != 0; }

    // ---- Keyboard ---------------------------------------------------------------------
    void PushKey(uint16_t biosCode);
    void PushKeys(std::initializer_list<uint16_t> codes);
    void TypeText(const std::string& text);            // UTF-8; non-ASCII as code page 437
    void PushKeyAt(uint32_t tick, uint16_t biosCode);  // arrives when the clock reaches tick
    void SetShiftFlags(uint8_t flags);
    void SendInterruptKey();  // the host's Ctrl+C, to the hook
    // The host's Ctrl+C to the program itself: an interrupt request, delivered to the handler
    // the program registered when it next looks for a key or waits (the first at once, the
    // second when the clock reaches tick). With no handler it ends the program with
    // kInterruptExitCode.
    void RequestInterrupt() { environment_.interruptPending = true; }
    void RequestInterruptAt(uint32_t tick) { clock_.ScheduleInterrupt(tick); }
    int InterruptsDelivered() const { return environment_.interruptsDelivered; }
    platform::InterruptRequestHandler InterruptHandler() const { return environment_.interruptHandler; }
    platform::KeyboardHook KeyboardHookInstalled() const { return keyboard_.Hook(); }
    bool KeysLeft() { return keyboard_.KeyWaiting(); }

    // ---- Mouse ------------------------------------------------------------------------
    void SetMouseButtons(int count);  // 0 = no driver
    // button: 0 left, 1 right, 2 middle. Delivered when the clock reaches atTick.
    void MousePress(int row1, int col1, int button, uint32_t atTick);
    void MouseRelease(int row1, int col1, int button, uint32_t atTick);
    void Click(int row1, int col1, uint32_t atTick);  // left press and release, one tick
    // Wheel steps with the pointer at the cell: negative up (away from the user), positive down.
    void MouseWheel(int row1, int col1, int steps, uint32_t atTick);
    bool PointerShown() const { return mouse_.pointerLevel >= 0; }
    int ShowPointerCalls() const { return mouse_.showCalls; }
    int HidePointerCalls() const { return mouse_.hideCalls; }
    platform::MouseHandlerFn MouseHandler() const { return mouse_.handler; }
    uint16_t MouseHandlerMask() const { return mouse_.mask; }
    bool MouseEventsLeft() const { return clock_.EventsScheduled(); }

    // ---- Clock ------------------------------------------------------------------------
    void SetTicks(uint32_t ticks);      // delivers nothing
    void AdvanceTicks(uint32_t count);  // delivers the events that fall due
    uint32_t Ticks() const { return clock_.ticks; }
    int TickWaits() const { return clock_.tickWaits; }  // WaitUntilTick calls that advanced
    int BeepCount() const { return clock_.beeps; }

    // ---- Calendar ---------------------------------------------------------------------
    void SetDate(int year, int month, int day);  // the weekday follows
    void SetCountryOrder(int order);             // 0 MDY, 1 DMY, 2 YMD, -1 unreadable

    // ---- Drives and files -------------------------------------------------------------
    void SetDrive(char letter, DriveKind kind);
    void SetMediaPresent(char letter, bool present);  // no diskette: every access is "not ready"
    void SetFloppyCount(int count);                   // A: (and B:) removable, equipment word
    void SetVerifyStatuses(int unit, std::initializer_list<uint8_t> statuses);
    int VerifyCalls(int unit) const;
    int DiskResets() const { return disk_.diskResets; }
    uint8_t SingleFloppy() const { return disk_.singleFloppy; }
    void SetSingleFloppy(uint8_t value) { disk_.singleFloppy = value; }
    void SetDriveMapError(char letter, int error);  // LogicalDriveMap fails with error
    // Parent directories are made as needed. Date and time 0: the simulated date, 12:00.
    void AddFile(const std::string& dosPath, const std::string& contents, uint8_t attributes = platform::kAttrArchive,
                 uint16_t date = 0, uint16_t time = 0);
    void AddDirectory(const std::string& dosPath, uint8_t attributes = platform::kAttrDirectory);
    void SetVolumeLabel(char letter, const std::string& name);
    void SetFileAttributes(const std::string& dosPath, uint8_t attributes);
    void RemoveFile(const std::string& dosPath);
    bool FileExists(const std::string& dosPath);           // a file or a directory
    std::string FileContents(const std::string& dosPath);  // throws when there is no such file
    uint8_t FileAttributes(const std::string& dosPath);    // throws when there is no such entry
    uint16_t FileDate(const std::string& dosPath);
    // The entry names of a directory in directory order (without "." and "..").
    std::vector<std::string> DirectoryNames(const std::string& dosPath);
    std::string CurrentDirectory(char letter);             // "C:\KELVARIN"
    void SetCurrentDirectory(const std::string& dosPath);  // that drive's directory and current drive
    void SetFreeBytes(char letter, uint64_t bytes);
    uint64_t FreeBytes(char letter) const;
    void SetMaxOpenFiles(int count);  // one more Open / Create gives 24
    int OpenHandles() const;
    int Commits() const { return disk_.commits; }
    // The update lock of the folders (LockFolder): how often it was taken, and another
    // program holding it (every LockFolder then fails).
    int FolderLocksTaken() const { return disk_.folderLocksTaken; }
    void HoldFolderLockElsewhere(bool held) { disk_.folderLockHeldElsewhere = held; }
    // The folders take no new file (another user's folder): a save writes its file in place.
    void RefuseNewFiles(bool refused) { disk_.newFilesRefused = refused; }
    // Runs action once, just before the next file-system call of that kind: what another
    // program does in the middle of this one's work.
    void BeforeNextCall(FsCall call, std::function<void()> action) {
        disk_.interludes.push_back(SimDisk::Interlude{call, std::move(action)});
    }

    // ---- Critical errors --------------------------------------------------------------
    // The next `count` calls of `call` (Any: every file-system call) on `drive` (0: any drive)
    // meet a device failure: the installed handler is asked each time. Retry repeats the call
    // (and uses up one of the count), Fail returns failError (default: 19 + errorCode, the
    // DOS error of the failure) with ExtendedError() 83, Abort ends the program.
    void ArmCriticalError(const CriticalFault& fault);
    void ArmCriticalError(char drive, int count, uint16_t errorCode, FsCall call = FsCall::Any);
    platform::CriticalErrorHandler CriticalHandler() const { return critical_.handler; }
    int CriticalErrorsRaised() const { return critical_.raised; }
    const std::vector<CriticalAsk>& CriticalAsks() const { return critical_.asks; }

    // ---- Memory -----------------------------------------------------------------------
    void SetFreeParagraphs(uint32_t paragraphs);
    uint32_t FreeParagraphs() const { return memory_.FreeParagraphs(); }
    uint32_t LargestFreeParagraphs() const { return memory_.LargestFree(); }
    int BlocksHeld() const { return memory_.BlocksHeld(false); }
    int HeapBlocksHeld() const { return memory_.BlocksHeld(true); }

    // ---- Programs ---------------------------------------------------------------------
    const std::vector<ProgramRun>& Runs() const { return programs_.runs; }
    // Answers every start while the "child" runs: returns 0 and sets exitCode, or returns an
    // error number (12 no memory, ...). Replaces the queued answers.
    void ScriptProgram(std::function<int(const ProgramRun&, int& exitCode)> answer);
    void QueueProgramAnswer(int error, int exitCode);  // used in turn, then 0 / exit code 0
    // Called by a script while its child runs: the child ends by the signal (2 SIGINT, 9
    // SIGKILL, 15 SIGTERM ...), its exit code 128 + signal.
    void EndChildBySignal(int signal);

    // ---- Environment ------------------------------------------------------------------
    void SetVariable(const std::string& name, const std::string& value);
    void UnsetVariable(const std::string& name);
    void SetProgramPath(const std::string& dosPath);
    const std::string& StandardOutput() const { return environment_.standardOutput; }
    // The part of it written in the terminal's own colours (WriteStandardOutputPlain).
    const std::string& PlainOutput() const { return environment_.plainOutput; }
    void SetHasTerminal(bool present) { environment_.hasTerminal = present; }
    void SetRunLockHeld(bool held) { environment_.runLockHeldElsewhere = held; }
    int RunLockTaken() const { return environment_.runLockTaken; }

    // The services themselves, for tests that call an interface directly.
    SimKeyboard& Keyboard() { return keyboard_; }
    SimClock& ClockService() { return clock_; }
    SimDisk& Disk() { return disk_; }

private:
    platform::CellScreen screen_;
    platform::TextOutput text_;
    SimKeyboard keyboard_;
    SimMouse mouse_;
    SimClock clock_;
    SimCalendar calendar_;
    SimCritical critical_;
    SimDisk disk_;
    SimMemory memory_;
    SimPrograms programs_;
    SimEnvironment environment_;
};

}  // namespace sim
