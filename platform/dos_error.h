#pragma once
// The error numbers every service returns, host and simulated PC alike. They are DOS's numbers,
// which for files and programs are also those of the classic C library (ENOENT 2, E2BIG 7,
// ENOEXEC 8, EBADF 9, ENOMEM 12, EACCES 13, EINVAL 22, EMFILE 24, ENOSPC 28); where DOS and the
// C library give one number two meanings, both names are here. 0 is no error.

namespace platform {

// Unscoped on purpose: the numbers travel as int through every service call, are stored in
// records and are compared with what a DOS program would see.
enum DosErrorCode : int {
    NoError = 0,
    FileNotFound = 2,
    PathNotFound = 3,
    DosAccessDenied = 5,      // DOS's own number; the C library says 13
    ArgumentListTooLong = 7,  // a program's command tail
    NotExecutable = 8,        // starting a program
    NotEnoughMemory = 8,      // the memory services
    BadHandle = 9,
    BadMemoryBlock = 9,  // the memory services
    BadFile = 9,         // a short read or write, a bad checksum
    NoMemory = 12,       // starting a program
    AccessDenied = 13,
    InvalidDrive = 15,
    NotSameDevice = 17,
    NoMoreFiles = 18,
    InvalidArgument = 22,
    TooManyOpenFiles = 24,
    NoSpace = 28,
    FailedOnCriticalError = 83,  // extended error: the critical-error dialog was answered Fail
    IncorrectVersion = 86,       // the program's own: a settings file of another version
    // The program's own: a new file cannot be what the old one is (its owner, group or mode),
    // or the folder takes no new file while the old one may be written; the caller writes the
    // old file in place instead.
    WriteInPlace = 99,
};

}  // namespace platform
