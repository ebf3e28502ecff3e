#pragma once
// Drives, current directories, path expansion, removable and verify tests, the single-floppy
// byte, the equipment word, and the letter-case policy for names.
// Drive numbers: 0 = A: for CurrentDrive/SelectDrive, 1 = A: (0 = default) for the others.
#include <cstdint>

namespace platform {

class Drives {
public:
    virtual ~Drives() = default;
    virtual int CurrentDrive() = 0;           // DOS 19h
    virtual void SelectDrive(int drive) = 0;  // DOS 0Eh
    // DOS 47h: the directory without drive and leading backslash ("" at the root); 0 or 15.
    virtual int GetCurrentDirectory(int drive, char* out, int size) = 0;
    virtual int ChangeDirectory(const char* path) = 0;  // 0 or 3
    // Full path (drive, colon, backslash, directories) of a relative or absolute path; 0 or an error.
    virtual int ExpandPath(const char* path, char* out, int size) = 0;
    // IOCTL 4408h: 0 and answer 0 removable / 1 fixed, or 15 for an invalid drive.
    virtual int IsRemovable(int drive, int& answer) = 0;
    // IOCTL 440Eh: 0 and the logical drive that refers to the unit now (0: only one), or an error.
    virtual int LogicalDriveMap(int drive, int& map) = 0;
    virtual uint8_t VerifySector(int unit) = 0;  // BIOS 13h/04h status of one sector at 0/0/1
    virtual void ResetDiskSystem() = 0;          // BIOS 13h/00h
    virtual void FlushDiskBuffers() = 0;         // DOS 0Dh
    virtual uint8_t SingleFloppyByte() = 0;      // 0000:0504
    virtual void SetSingleFloppyByte(uint8_t value) = 0;
    virtual uint16_t EquipmentWord() = 0;  // INT 11h; bits 6-7 floppy count - 1, bit 0 floppies present
    virtual int ExtendedError() = 0;       // DOS 59h: 83 after a Fail in the critical-error dialog
    // Where the design changes the case of a name, path or typed file specification it asks
    // here: DOS folds, the host leaves the text as it is (Linux names are case-sensitive).
    virtual void FoldToUpper(char* text) = 0;
    virtual void FoldToLower(char* text) = 0;
};

}  // namespace platform
