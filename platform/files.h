#pragma once
// Files by DOS-view path (C:\dir\NAME.EXT; '/' is accepted as a separator too). Every call
// returns 0 or a classic error number: 2 not found, 3 path not found, 5/13 access denied,
// 9 bad handle, 22 invalid argument, 24 too many open files, 28 no space.
#include <cstdint>

namespace platform {

enum class OpenMode { Read = 0, Write = 1, ReadWrite = 2 };

class Files {
public:
    virtual ~Files() = default;
    virtual int Open(const char* path, OpenMode mode, int& handle) = 0;  // existing file, no truncation
    virtual int Create(const char* path, int& handle) = 0;               // create or truncate; normal attributes
    virtual int Read(int handle, void* buffer, int count, int& done) = 0;
    // A write of no bytes ends the file at the handle's position, as DOS cuts it.
    virtual int Write(int handle, const void* buffer, int count, int& done) = 0;
    virtual int Commit(int handle) = 0;  // flush to the disk
    virtual int Close(int handle) = 0;
    virtual int Delete(const char* path) = 0;
    // Replaces `to` with `from` in one step (the file at `to` is always either the old or the new one).
    virtual int Rename(const char* from, const char* to) = 0;

    // Updating a file in place of another (the settings): the new record is written to a
    // temporary file beside the old one and renamed over it, or, where a new file cannot be
    // what the old one is, written over the old one in place.
    //
    // A new file of a unique name beside the file at `beside` (beside the file a link there
    // names), open for writing: never a name that exists, never through a link. It is given
    // the mode, group and owner of the file it is meant to replace; WriteInPlace, and nothing
    // made, when it cannot have them all, or when the folder takes no new file while the old
    // one may be written. Its path goes to path (size bytes). While this program holds the
    // folder's lock (LockFolder), the temporary files that programs killed during a save left
    // there are removed first.
    virtual int CreateTemporary(const char* beside, char* path, int size, int& handle) = 0;
    // The exclusive lock on updates in the folder of path, for one read-merge-write: waits for
    // another program's update to end, up to ten seconds. 0 and a handle that Close gives up,
    // or an error number: the lock cannot be had, and the caller goes on without it.
    virtual int LockFolder(const char* path, int& handle) = 0;

    // A record of what happened, kept short: appends text (whole lines) to the file at path in
    // one write. A missing file is made with the permissions a new file gets (the user's
    // umask); a link, a directory or a device under the name is refused (13), never followed
    // or opened in a way that could wait. Once the file holds more than trimAfter lines it is
    // replaced in one step by its last keepLines. 0, or the error of the append.
    virtual int AppendToLog(const char* path, const char* text, int keepLines, int trimAfter) = 0;
};

}  // namespace platform
