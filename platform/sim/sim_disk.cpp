// The simulated disks: an in-memory DOS file system per drive, with 8.3 names, attributes,
// packed dates, DOS wildcard searches, handles and the critical-error hook.
#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "platform/dos_error.h"
#include "platform/log_lines.h"
#include "platform/sim/sim_pc.h"

namespace sim {

using platform::kAttrDirectory;
using platform::kAttrHidden;
using platform::kAttrReadOnly;
using platform::kAttrSystem;
using platform::kAttrVolume;

namespace {

// A handler that answers Retry for ever would hang the test; a real user gives up sooner.
constexpr int kMostRetries = 10000;

// Folds ASCII letters only and ignores the locale; other characters pass unchanged.
char Upper(char ch) { return ch >= 'a' && ch <= 'z' ? static_cast<char>(ch - 32) : ch; }
char Lower(char ch) { return ch >= 'A' && ch <= 'Z' ? static_cast<char>(ch + 32) : ch; }
bool IsSeparator(char ch) { return ch == '\\' || ch == '/'; }
bool HasWildcard(const std::string& text) { return text.find_first_of("*?") != std::string::npos; }

std::string UpperText(std::string text) {
    for (char& ch : text) ch = Upper(ch);
    return text;
}

// DOS keeps 8 characters of the name and 3 of the extension and drops the rest.
std::string ShortName(const std::string& name) {
    // The two dot entries would lose their text if they were split at the dot below.
    if (name == "." || name == "..") return name;
    std::string upper = UpperText(name);
    size_t dot = upper.find('.');
    // Without a dot, dot is npos and the minimum is 8. "longfilename.text" gives LONGFILE.TEX, and
    // "a.b.c" gives A.B because the extension ends at the second dot.
    std::string base = upper.substr(0, std::min<size_t>(dot, 8));
    if (dot == std::string::npos) return base;
    std::string extension = upper.substr(dot + 1);
    extension = extension.substr(0, std::min<size_t>(extension.find('.'), 3));
    return extension.empty() ? base : base + "." + extension;
}

// The 11-character FCB form of a name or pattern: name and extension fields padded with
// blanks, a '*' filling the rest of its field with '?'.
std::string FcbForm(const std::string& text) {
    std::string form(11, ' ');
    if (text == "." || text == "..") {
        form.replace(0, text.size(), text);
        return form;
    }
    size_t dot = text.find('.');
    auto fill = [&](const std::string& part, size_t start, size_t width) {
        for (size_t i = 0; i < part.size() && i < width; ++i) {
            // The rest of the field is filled and whatever follows the '*' in it is ignored, so
            // "A*B" acts like "A*".
            if (part[i] == '*') {
                std::fill(form.begin() + start + i, form.begin() + start + width, '?');
                return;
            }
            form[start + i] = Upper(part[i]);
        }
    };
    fill(text.substr(0, dot), 0, 8);
    if (dot != std::string::npos) fill(text.substr(dot + 1), 8, 3);
    return form;
}

bool FcbMatches(const std::string& pattern, const std::string& name) {
    for (size_t i = 0; i < 11; ++i)
        if (pattern[i] != '?' && pattern[i] != name[i]) return false;
    return true;
}

// Normal, read-only and archive entries are always found; hidden, system and directory
// entries only when the mask has their bits; the volume label only with 08h, and a mask of
// exactly 08h finds the label alone.
bool AdmittedBy(uint8_t entry, uint16_t mask) {
    if (entry & kAttrVolume) return (mask & kAttrVolume) != 0;
    if (mask == kAttrVolume) return false;
    // Each special bit of the entry must be in the mask: a hidden directory is refused when the
    // mask has only the directory bit.
    return (entry & (kAttrHidden | kAttrSystem | kAttrDirectory) & ~mask) == 0;
}

bool CopyOut(const std::string& text, char* out, int size) {
    // The NUL must fit as well. On failure nothing is written to out.
    if (static_cast<int>(text.size()) + 1 > size) return false;
    std::memcpy(out, text.c_str(), text.size() + 1);
    return true;
}

// Puts no backslash in front, and the root gives an empty text; callers that want a full path add
// the drive and "\" themselves.
std::string Joined(const std::vector<std::string>& names) {
    std::string text;
    for (size_t i = 0; i < names.size(); ++i) text += (i ? "\\" : "") + names[i];
    return text;
}

// Leaves searchId at its default, so a search has to set it after copying the entry.
platform::FindData EntryOf(const std::string& name, const SimDisk::Node& node) {
    platform::FindData data;
    std::snprintf(data.name, sizeof data.name, "%s", name.c_str());
    data.attributes = node.attributes;
    data.date = node.date;
    data.time = node.time;
    data.size = static_cast<uint32_t>(node.contents.size());
    data.regularFile = (node.attributes & (kAttrDirectory | kAttrVolume)) == 0;
    return data;
}

// Compares exactly, so name must already be folded as Resolve does it. Volume labels are passed
// over, which keeps them from being opened, deleted or entered as if they were files.
SimDisk::Node* ChildNamed(const SimDisk::Node* directory, const std::string& name) {
    for (const auto& child : directory->children)
        if (!(child->attributes & kAttrVolume) && child->name == name) return child.get();
    return nullptr;
}

// Drops the parent's owning pointer. Unless an open handle or another NodePtr still holds the
// node, it is destroyed here, so callers finish with it first. The root has no parent and must not
// be passed.
void Unlink(SimDisk::Node* node) {
    auto& siblings = node->parent->children;
    siblings.erase(
        std::remove_if(siblings.begin(), siblings.end(), [&](const SimDisk::NodePtr& p) { return p.get() == node; }),
        siblings.end());
}

}  // namespace

SimDisk::SimDisk() = default;
SimDisk::~SimDisk() = default;

// ---- Paths -----------------------------------------------------------------------------

SimDisk::Path SimDisk::Resolve(const std::string& path, bool shortenNames) const {
    // Turns a path into a drive index and the names from the root, without looking whether they
    // exist. With C: standing in \DOS, "c:sub\..\x.txt" gives drive 2 and the names DOS, X.TXT.
    Path result;
    size_t i = 0;
    result.drive = currentDrive;
    if (path.size() >= 2 && path[1] == ':') {
        char letter = Upper(path[0]);
        if (letter < 'A' || letter > 'Z') {
            result.error = platform::InvalidDrive;
            return result;
        }
        result.drive = letter - 'A';
        i = 2;
    }
    const Drive& drive = drives[result.drive];
    if (drive.kind == DriveKind::Missing) {
        result.error = platform::InvalidDrive;
        return result;
    }
    // Without a leading separator the path starts from that drive's own current directory; "C:"
    // alone therefore means the current directory of C:.
    if (i >= path.size() || !IsSeparator(path[i])) result.names = drive.current;
    while (i < path.size()) {
        while (i < path.size() && IsSeparator(path[i])) ++i;
        size_t end = i;
        while (end < path.size() && !IsSeparator(path[end])) ++end;
        std::string name = path.substr(i, end - i);
        i = end;
        // Empty names come from doubled or trailing separators and are skipped like ".".
        if (name.empty() || name == ".") continue;
        if (name == "..") {
            // Going above the root is an error, not a stay at the root.
            if (result.names.empty()) {
                result.error = platform::PathNotFound;
                return result;
            }
            result.names.pop_back();
            continue;
        }
        // Search patterns are resolved with shortenNames false, because FcbForm does its own
        // cutting to the field widths and has to see the whole pattern.
        result.names.push_back(shortenNames ? ShortName(name) : UpperText(name));
    }
    return result;
}

// Walks all names but the last, which is not checked at all. An empty list and a single name both
// give the root. Null means that a directory on the way is absent or is a file.
SimDisk::Node* SimDisk::FindParent(const Path& path) const {
    Node* node = drives[path.drive].root.get();
    for (size_t i = 0; i + 1 < path.names.size(); ++i) {
        node = ChildNamed(node, path.names[i]);
        if (!node || !node->IsDirectory()) return nullptr;
    }
    return node;
}

SimDisk::Node* SimDisk::Find(const Path& path) const {
    // The root has no entry in any parent's list, so it is answered directly.
    if (path.names.empty()) return drives[path.drive].root.get();
    Node* parent = FindParent(path);
    return parent ? ChildNamed(parent, path.names.back()) : nullptr;
}

// For the test-side calls of Pc: a wrong path throws instead of giving a DOS error number, and
// Guard is not called, so looking at the disk raises no critical error.
SimDisk::Node* SimDisk::Require(const std::string& path) const {
    Path resolved = Resolve(path);
    Node* node = resolved.error ? nullptr : Find(resolved);
    if (!node) throw std::out_of_range("the simulated disk has no " + path);
    return node;
}

// Walks the first count names and creates those that are absent. AddFile passes one less than the
// number of names, to leave out the file itself; AddDirectory passes them all.
SimDisk::Node* SimDisk::MakeDirectories(const Path& path, size_t count) {
    Node* node = drives[path.drive].root.get();
    for (size_t i = 0; i < count; ++i) {
        Node* child = ChildNamed(node, path.names[i]);
        if (!child) {
            auto made = std::make_shared<Node>();
            made->name = path.names[i];
            made->attributes = kAttrDirectory;
            made->date = Today();
            made->time = PackTime(12, 0, 0);
            made->parent = node;
            child = made.get();
            node->children.push_back(made);
        }
        // This can only throw before anything was created, since a directory made here is still
        // empty.
        if (!child->IsDirectory())
            throw std::invalid_argument("a file stands where a directory should: " + path.names[i]);
        node = child;
    }
    return node;
}

// Finds the owning pointer that belongs to a raw node by searching its siblings. It needs a
// parent, so the root cannot be looked up this way.
SimDisk::NodePtr SimDisk::Shared(Node* node) const {
    for (const auto& sibling : node->parent->children)
        if (sibling.get() == node) return sibling;
    return nullptr;
}

uint16_t SimDisk::Today() const { return PackDate(calendar_->date.year, calendar_->date.month, calendar_->date.day); }

uint16_t SimDisk::Now() const {
    // Widened to 64 bits first, because the product passes 32 bits from 65,536 ticks on. 1092
    // ticks give 59 seconds and 1093 give 60, packed as 0:01:00; the hours wrap at 24.
    uint64_t seconds = static_cast<uint64_t>(clock_->ticks) * 65536 / 1193180;
    return PackTime(static_cast<int>(seconds / 3600 % 24), static_cast<int>(seconds / 60 % 60),
                    static_cast<int>(seconds % 60));
}

// ---- Critical errors -------------------------------------------------------------------

int SimCritical::Ask(uint16_t deviceError, uint16_t errorCode, uint16_t deviceAttributes) {
    ++raised;
    // Without a handler the answer is 0. The ask is recorded before an Abort throws, so a test can
    // still read it after the program has ended. Answers other than Abort and Retry count as Fail.
    int answer = handler ? handler(deviceError, errorCode, deviceAttributes) : 0;
    asks.push_back(CriticalAsk{deviceError, errorCode, deviceAttributes, answer});
    if (answer == platform::kAnswerAbort) throw ProgramEnded{kAbortExitCode, true};
    return answer == platform::kAnswerRetry ? platform::kAnswerRetry : platform::kAnswerFail;
}

int SimDisk::Guard(int drive, FsCall call, bool writing) {
    // An interlude is an action armed to run just before a matching call. The first match runs
    // once per Guard, ahead of the fault check, so what it changes already counts for this call.
    for (size_t i = 0; i < interludes.size(); ++i) {
        if (interludes[i].call != call && interludes[i].call != FsCall::Any) continue;
        // The action is moved out and its entry erased before it runs, because it may use the disk
        // itself and come back into Guard; left in the list it would start again. The loop ends
        // afterwards, as the action may have changed the list.
        std::function<void()> action = std::move(interludes[i].action);
        interludes.erase(interludes.begin() + static_cast<std::ptrdiff_t>(i));
        action();
        break;
    }
    // Each pass is one attempt at the access. A fault with count 3 and a handler that answers
    // Retry asks three times; the fourth pass finds the fault used up and returns 0.
    for (int retries = 0;; ++retries) {
        auto& armed = critical_->armed;
        armed.erase(std::remove_if(armed.begin(), armed.end(), [](const CriticalFault& f) { return f.count <= 0; }),
                    armed.end());
        CriticalFault fault;
        bool raise = false;
        for (CriticalFault& candidate : armed) {
            // Faults are tried in the order they were armed. Drive 0 matches every drive,
            // otherwise the letter must name this one.
            bool driveMatches = candidate.drive == 0 || Upper(candidate.drive) - 'A' == drive;
            if (driveMatches && (candidate.call == FsCall::Any || candidate.call == call)) {
                // Copied, so that the details stay valid below whatever the handler does to the
                // armed list.
                fault = candidate;
                --candidate.count;
                raise = true;
                break;
            }
        }
        // No diskette in a removable drive: DOS meets "not ready" on every access of it.
        if (!raise && drives[drive].kind == DriveKind::Removable && !drives[drive].mediaPresent &&
            call != FsCall::ExpandPath && call != FsCall::GetCurrentDirectory) {
            // A default fault stands for the missing diskette. It is not in the armed list and has
            // no count, so it comes back on each Retry until the handler gives up or the diskette
            // is present.
            fault = CriticalFault{};
            raise = true;
        }
        if (!raise) return 0;

        bool dataArea = call == FsCall::Read || call == FsCall::Write || call == FsCall::Commit;
        // 0xFFFF means that the fault names no device word of its own; one is then built from the
        // drive, the area touched and the direction.
        uint16_t word = fault.deviceError != 0xFFFF
                            ? fault.deviceError
                            : DiskErrorWord(static_cast<char>('A' + drive), dataArea ? 3 : 2, writing);
        ++critical_->raised;
        int answer = critical_->handler ? critical_->handler(word, fault.errorCode, fault.deviceAttributes) : 0;
        critical_->asks.push_back(CriticalAsk{word, fault.errorCode, fault.deviceAttributes, answer});
        if (answer == platform::kAnswerRetry) {
            // Counts from 0, so 10,000 Retry answers are accepted and the next one throws.
            if (retries >= kMostRetries) throw InputExhausted{"the critical-error handler answers Retry for ever"};
            continue;
        }
        if (answer == platform::kAnswerAbort) throw ProgramEnded{kAbortExitCode, true};
        // After Fail the two error numbers differ: extendedError says that a critical error was
        // failed, while the call returns failError or, without one, 19 plus the code, so code 2
        // returns 21.
        extendedError = platform::FailedOnCriticalError;
        return fault.failError ? fault.failError : 19 + fault.errorCode;
    }
}

// ---- Files -----------------------------------------------------------------------------

int SimDisk::NewHandle(const NodePtr& node, int drive, platform::OpenMode mode) {
    int handle = 5;  // 0..4 are the standard devices
    while (handles_.count(handle)) ++handle;
    // The entry owns the node together with its parent. A file that is deleted or replaced while
    // open therefore keeps its contents for this handle until Close.
    handles_[handle] = OpenFile{node, drive, mode, 0};
    return handle;
}

int SimDisk::Open(const char* path, platform::OpenMode mode, int& handle) {
    Path resolved = Resolve(path);
    if (resolved.error) return Fail(platform::PathNotFound);
    // Guard comes before the lookups, so a drive without a diskette raises its critical error even
    // for a file that does not exist. It has set extendedError itself, and its error goes back as
    // it is.
    if (int error = Guard(resolved.drive, FsCall::Open, mode != platform::OpenMode::Read)) return error;
    if (HasWildcard(path)) return Fail(platform::FileNotFound);
    if (resolved.names.empty()) return Fail(platform::AccessDenied);
    if (!FindParent(resolved)) return Fail(platform::PathNotFound);
    Node* node = Find(resolved);
    if (!node) return Fail(platform::FileNotFound);
    if (node->IsDirectory()) return Fail(platform::AccessDenied);
    // A read-only file can still be opened for reading.
    if (mode != platform::OpenMode::Read && (node->attributes & kAttrReadOnly)) return Fail(platform::AccessDenied);
    // Folder locks sit in the same table and use up the limit too.
    if (static_cast<int>(handles_.size()) >= maxOpenFiles) return Fail(platform::TooManyOpenFiles);
    handle = NewHandle(Shared(node), resolved.drive, mode);
    return 0;
}

int SimDisk::Create(const char* path, int& handle) {
    Path resolved = Resolve(path);
    if (resolved.error) return Fail(platform::PathNotFound);
    if (int error = Guard(resolved.drive, FsCall::Create, true)) return error;
    if (HasWildcard(path) || resolved.names.empty()) return Fail(platform::PathNotFound);
    Node* parent = FindParent(resolved);
    if (!parent) return Fail(platform::PathNotFound);
    Node* node = ChildNamed(parent, resolved.names.back());
    if (node && (node->IsDirectory() || (node->attributes & kAttrReadOnly))) return Fail(platform::AccessDenied);
    // Tested before the old contents are cleared, so a Create that finds no free handle leaves the
    // existing file untouched.
    if (static_cast<int>(handles_.size()) >= maxOpenFiles) return Fail(platform::TooManyOpenFiles);
    NodePtr file;
    if (node) {
        file = Shared(node);
        // The size must be given back to the drive before clear() loses it. The node itself is
        // kept, so other handles open on the file see it emptied.
        drives[resolved.drive].freeBytes += file->contents.size();
        file->contents.clear();
    } else {
        file = std::make_shared<Node>();
        file->name = resolved.names.back();
        file->parent = parent;
        parent->children.push_back(file);
    }
    // Set for an existing file as well: a hidden or system file loses those bits when it is
    // created anew.
    file->attributes = platform::kAttrArchive;
    file->date = Today();
    file->time = Now();
    handle = NewHandle(file, resolved.drive, platform::OpenMode::ReadWrite);
    return 0;
}

int SimDisk::Read(int handle, void* buffer, int count, int& done) {
    done = 0;
    auto open = handles_.find(handle);
    if (open == handles_.end()) return Fail(platform::BadHandle);
    OpenFile& file = open->second;
    if (file.mode == platform::OpenMode::Write) return Fail(platform::AccessDenied);
    if (count < 0) return Fail(platform::InvalidArgument);
    if (int error = Guard(file.drive, FsCall::Read, false)) return error;
    const std::string& contents = file.node->contents;
    // The position can lie past the end when another handle has cut the file. At or past the end
    // the call succeeds with done at 0, which is how a caller sees the end of the file.
    size_t available = file.position < contents.size() ? contents.size() - file.position : 0;
    // In a 10-byte file at position 8, a request for 5 bytes takes 2.
    size_t taken = std::min<size_t>(available, static_cast<size_t>(count));
    std::memcpy(buffer, contents.data() + file.position, taken);
    file.position += taken;
    done = static_cast<int>(taken);
    return 0;
}

int SimDisk::Write(int handle, const void* buffer, int count, int& done) {
    done = 0;
    auto open = handles_.find(handle);
    if (open == handles_.end()) return Fail(platform::BadHandle);
    OpenFile& file = open->second;
    if (file.mode == platform::OpenMode::Read) return Fail(platform::AccessDenied);
    if (count < 0) return Fail(platform::InvalidArgument);
    if (int error = Guard(file.drive, FsCall::Write, true)) return error;
    std::string& contents = file.node->contents;
    uint64_t& freeBytes = drives[file.drive].freeBytes;
    size_t end = file.position + static_cast<size_t>(count);
    if (count == 0) {
        // DOS: writing nothing cuts (or extends) the file at the position.
        if (end > contents.size() && end - contents.size() > freeBytes) return Fail(platform::NoSpace);
        // One sum serves both directions: a 100-byte file cut at position 40 gives back 60 bytes.
        // The test above keeps an extension from taking more than is free.
        freeBytes = freeBytes + contents.size() - end;
        contents.resize(end);
    } else {
        // Only bytes beyond the present end need space, so overwriting works on a full disk. With
        // 10 bytes, position 8, count 5 and 1 byte free, the growth is 3, two bytes too many, and
        // 3 bytes are written.
        size_t growth = end > contents.size() ? end - contents.size() : 0;
        size_t fits = static_cast<size_t>(count);
        // A full disk takes what fits: a short write, and error 28 when nothing fits.
        if (growth > freeBytes) fits -= static_cast<size_t>(growth - freeBytes);
        if (fits == 0) return Fail(platform::NoSpace);
        if (file.position + fits > contents.size()) {
            freeBytes -= file.position + fits - contents.size();
            contents.resize(file.position + fits);
        }
        // The resize above must come first: it makes room for the copy, and it may move the
        // contents to another address.
        std::memcpy(contents.data() + file.position, buffer, fits);
        file.position += fits;
        done = static_cast<int>(fits);
    }
    // Reached by a cut as well as by a write, so both mark the file as changed; the error returns
    // above leave the stamp alone.
    file.node->attributes |= platform::kAttrArchive;
    file.node->date = Today();
    file.node->time = Now();
    return 0;
}

int SimDisk::Commit(int handle) {
    auto open = handles_.find(handle);
    if (open == handles_.end()) return Fail(platform::BadHandle);
    if (int error = Guard(open->second.drive, FsCall::Commit, true)) return error;
    // Writes go straight into the node, so there is nothing to flush; the count lets a test see
    // that a commit was asked for.
    ++commits;
    return 0;
}

int SimDisk::Close(int handle) {
    auto open = handles_.find(handle);
    if (open == handles_.end()) return Fail(platform::BadHandle);
    // Read out before the erase, which makes the iterator invalid.
    int drive = open->second.drive;
    handles_.erase(open);
    folderLocks_.erase(handle);
    // The handle and a folder lock tied to it are gone before Guard runs, so they are released
    // even when Close reports an error or the handler aborts.
    return Guard(drive, FsCall::Close, false);
}

int SimDisk::Delete(const char* path) {
    Path resolved = Resolve(path);
    if (resolved.error) return Fail(platform::PathNotFound);
    if (int error = Guard(resolved.drive, FsCall::Delete, true)) return error;
    if (HasWildcard(path) || resolved.names.empty()) return Fail(platform::FileNotFound);
    if (!FindParent(resolved)) return Fail(platform::PathNotFound);
    Node* node = Find(resolved);
    if (!node) return Fail(platform::FileNotFound);
    if (node->IsDirectory() || (node->attributes & kAttrReadOnly)) return Fail(platform::AccessDenied);
    // The size is read and the mark removed while the node still exists. temporaries_ holds bare
    // addresses, and one left behind could later match an unrelated node.
    drives[resolved.drive].freeBytes += node->contents.size();
    temporaries_.erase(node);
    Unlink(node);
    return 0;
}

int SimDisk::Rename(const char* from, const char* to) {
    Path source = Resolve(from);
    Path target = Resolve(to);
    if (source.error || target.error) return Fail(platform::PathNotFound);
    if (source.drive != target.drive) return Fail(platform::NotSameDevice);
    // Both paths are on the same drive by now, so one Guard covers the whole rename.
    if (int error = Guard(source.drive, FsCall::Rename, true)) return error;
    if (HasWildcard(from) || HasWildcard(to)) return Fail(platform::FileNotFound);
    if (source.names.empty() || target.names.empty()) return Fail(platform::AccessDenied);
    if (!FindParent(source)) return Fail(platform::PathNotFound);
    Node* node = Find(source);
    if (!node) return Fail(platform::FileNotFound);
    Node* targetParent = FindParent(target);
    if (!targetParent) return Fail(platform::PathNotFound);
    Node* existing = ChildNamed(targetParent, target.names.back());
    // Source and target are the same entry, for instance when the names differ only in case; going
    // on would unlink the file as its own target.
    if (existing == node) return 0;
    if (existing && (existing->IsDirectory() || (existing->attributes & kAttrReadOnly)))
        return Fail(platform::AccessDenied);
    // DOS renames a directory only where it stands.
    if (node->IsDirectory() && targetParent != node->parent) return Fail(platform::AccessDenied);
    // A writable file that stands under the target name is replaced and its space given back. All
    // refusals come before this point, so a failed rename changes nothing.
    if (existing) {
        drives[target.drive].freeBytes += existing->contents.size();
        Unlink(existing);
    }
    node->name = target.names.back();
    // Under its final name the file is no longer a temporary, so its mark must not protect or
    // describe it further.
    temporaries_.erase(node);
    if (targetParent != node->parent) {
        // The extra owner keeps the node alive between leaving the old directory and joining the
        // new one; without it Unlink would destroy a file that is not open.
        NodePtr moved = Shared(node);
        Unlink(node);
        moved->parent = targetParent;
        targetParent->children.push_back(moved);
    }
    return 0;
}

int SimDisk::CreateTemporary(const char* beside, char* path, int size, int& handle) {
    Path resolved = Resolve(beside);
    if (resolved.error || resolved.names.empty() || HasWildcard(beside)) return Fail(platform::PathNotFound);
    if (int error = Guard(resolved.drive, FsCall::Create, true)) return error;
    Node* parent = FindParent(resolved);
    if (!parent) return Fail(platform::PathNotFound);
    // Plays a folder that accepts no new files. The caller is told to write in place if the file
    // beside it exists and is writable, otherwise access is denied.
    if (newFilesRefused) {
        Node* old = Find(resolved);
        bool writable = old && !old->IsDirectory() && !(old->attributes & kAttrReadOnly);
        return Fail(writable ? platform::WriteInPlace : platform::AccessDenied);
    }
    std::string name = resolved.names.back();
    // For DATA.CAT the prefix is "DATA.$" and the candidates run from DATA.$00 to DATA.$99, which
    // are still valid 8.3 names.
    std::string prefix = name.substr(0, name.find('.')) + ".$";
    auto isTemporary = [&](const NodePtr& child) {
        // Any two characters after the prefix count, not just digits.
        return child->name.size() == prefix.size() + 2 && child->name.compare(0, prefix.size(), prefix) == 0 &&
               !child->IsDirectory();
    };
    bool locked = false;
    // A lock counts only while its handle is open and refers to this very folder, not to one above
    // or below it.
    for (int lock : folderLocks_) locked |= handles_.count(lock) && handles_.at(lock).node.get() == parent;
    if (locked) {
        // Leftovers carry a temporary's name but are not in temporaries_, so no CreateTemporary of
        // this disk still answers for them. They are removed only under the folder lock. They are
        // collected first because Unlink changes the list being walked.
        std::vector<Node*> leftovers;
        for (const NodePtr& child : parent->children)
            if (isTemporary(child) && !temporaries_.count(child.get())) leftovers.push_back(child.get());
        for (Node* leftover : leftovers) {
            drives[resolved.drive].freeBytes += leftover->contents.size();
            Unlink(leftover);
        }
    }
    if (static_cast<int>(handles_.size()) >= maxOpenFiles) return Fail(platform::TooManyOpenFiles);
    for (int n = 0; n < 100; ++n) {
        char digits[3] = {static_cast<char>('0' + n / 10), static_cast<char>('0' + n % 10), '\0'};
        std::string candidate = prefix + digits;
        if (ChildNamed(parent, candidate)) continue;
        std::string full = std::string(1, static_cast<char>('A' + resolved.drive)) + ":";
        for (size_t i = 0; i + 1 < resolved.names.size(); ++i) full += "\\" + resolved.names[i];
        full += "\\" + candidate;
        // Tested before the node is made, so a short buffer leaves no file behind. C:\X\DATA.$00
        // has 13 characters and needs a size of 14.
        if (size <= 0 || full.size() >= static_cast<size_t>(size)) return Fail(platform::InvalidArgument);
        auto file = std::make_shared<Node>();
        file->name = candidate;
        file->parent = parent;
        file->attributes = platform::kAttrArchive;
        file->date = Today();
        file->time = Now();
        parent->children.push_back(file);
        // The mark outlives Close and goes when the file is renamed or deleted, which keeps a
        // finished but not yet renamed file from being cleared away as a leftover.
        temporaries_.insert(file.get());
        std::memcpy(path, full.c_str(), full.size() + 1);
        handle = NewHandle(file, resolved.drive, platform::OpenMode::ReadWrite);
        return 0;
    }
    // All hundred names are taken.
    return Fail(platform::AccessDenied);
}

int SimDisk::LockFolder(const char* path, int& handle) {
    Path resolved = Resolve(path);
    if (resolved.error || resolved.names.empty()) return Fail(platform::PathNotFound);
    // The lock is on the folder that holds path; the last name itself need not exist.
    Node* parent = FindParent(resolved);
    if (!parent) return Fail(platform::PathNotFound);
    // Plays a lock held by another program. Locks taken through this disk do not exclude one
    // another.
    if (folderLockHeldElsewhere) return Fail(platform::DosAccessDenied);
    if (static_cast<int>(handles_.size()) >= maxOpenFiles) return Fail(platform::TooManyOpenFiles);
    // The root is in no parent's list, so Shared cannot find it and its pointer comes from the
    // drive.
    NodePtr folder = parent == drives[resolved.drive].root.get() ? drives[resolved.drive].root : Shared(parent);
    handle = NewHandle(folder, resolved.drive, platform::OpenMode::Read);
    // The lock is an ordinary handle with a mark in folderLocks_; Close on it releases the lock.
    folderLocks_.insert(handle);
    ++folderLocksTaken;
    return 0;
}

int SimDisk::AppendToLog(const char* path, const char* text, int keepLines, int trimAfter) {
    Path resolved = Resolve(path);
    // Guard is not called here: logging raises no critical error, and it takes no handle either,
    // so it works with all handles in use.
    if (resolved.error || resolved.names.empty() || !text || HasWildcard(path)) return Fail(platform::PathNotFound);
    Node* parent = FindParent(resolved);
    if (!parent) return Fail(platform::PathNotFound);
    Node* node = ChildNamed(parent, resolved.names.back());
    if (node && (node->attributes & (kAttrDirectory | kAttrVolume | kAttrReadOnly)))
        return Fail(platform::AccessDenied);
    std::string added = text;
    Drive& drive = drives[resolved.drive];
    // Tested before the file is made, so a full disk does not leave an empty log behind.
    if (drive.freeBytes < added.size()) return Fail(platform::NoSpace);
    if (!node) {
        auto file = std::make_shared<Node>();
        file->name = resolved.names.back();
        file->parent = parent;
        file->attributes = platform::kAttrArchive;
        parent->children.push_back(file);
        node = file.get();
    }
    node->contents += added;
    drive.freeBytes -= added.size();
    node->date = Today();
    node->time = Now();
    std::string_view kept;
    if (platform::TrimmedLog(node->contents, keepLines, trimAfter, kept)) {
        // The new text is charged in full above, and what the trimming drops is given back here,
        // while contents still has its old length.
        drive.freeBytes += node->contents.size() - kept.size();
        // kept points into contents, so it is copied to a string of its own before contents is
        // replaced.
        node->contents = std::string(kept);
    }
    return 0;
}

// ---- Directory search ------------------------------------------------------------------

// A names-first search leaves the details to ReadDetails.
static void KeepNameOnly(platform::FindData& found) {
    found.size = 0;
    found.date = 0;
    found.time = 0;
    // The read-only bit is withheld like the size and date; the directory, hidden and system bits
    // stay, so entries can still be told apart.
    found.attributes &= static_cast<uint8_t>(~kAttrReadOnly);
}

int SimDisk::FindFirstName(const char* pattern, uint16_t attributes, platform::FindData& found) {
    int error = FindFirst(pattern, attributes, found);
    if (error != 0) return error;
    // The flag makes FindNext strip its entries too. The stored entries keep their details; only
    // the copies handed out are reduced.
    searches_[found.searchId].namesOnly = true;
    KeepNameOnly(found);
    return 0;
}

int SimDisk::ReadDetails(const char* path, platform::FindData& found) {
    // The last name stays uncut because FcbForm limits it to the field widths; the directory names
    // are shortened below to match the stored ones.
    Path resolved = Resolve(path, false);
    if (resolved.error || resolved.names.empty()) return platform::PathNotFound;
    std::string wanted = resolved.names.back();
    if (HasWildcard(wanted)) return platform::FileNotFound;
    for (size_t i = 0; i + 1 < resolved.names.size(); ++i) resolved.names[i] = ShortName(resolved.names[i]);
    Node* directory = FindParent(resolved);
    if (!directory) return platform::PathNotFound;
    std::string fcb = FcbForm(wanted);
    for (const auto& child : directory->children) {
        // Comparing FCB forms lets a name that is too long find its file: LONGFILENAME.TEXT and
        // LONGFILE.TEX give the same 11 characters.
        if (!(child->attributes & kAttrVolume) && FcbForm(child->name) == fcb) {
            found = EntryOf(child->name, *child);
            return 0;
        }
    }
    return platform::FileNotFound;
}

int SimDisk::FindFirst(const char* pattern, uint16_t attributes, platform::FindData& found) {
    Path resolved = Resolve(pattern, false);
    if (resolved.error) return Fail(platform::PathNotFound);
    if (int error = Guard(resolved.drive, FsCall::FindFirst, false)) return error;
    if (resolved.names.empty()) return Fail(platform::PathNotFound);
    std::string wanted = resolved.names.back();
    // Only the last name may be a pattern; the directories before it are cut to their stored 8.3
    // form.
    for (size_t i = 0; i + 1 < resolved.names.size(); ++i) resolved.names[i] = ShortName(resolved.names[i]);
    Node* directory = FindParent(resolved);
    if (!directory) return Fail(platform::PathNotFound);

    std::string fcbPattern = FcbForm(wanted);
    // All matches are copied now, so files deleted, renamed or added while the search runs do not
    // disturb it; FindNext just hands out the copies.
    Search search{resolved.drive, {}, 0};
    auto consider = [&](const std::string& name, const Node& node) {
        if (AdmittedBy(node.attributes, attributes) && FcbMatches(fcbPattern, FcbForm(name)))
            search.entries.push_back(EntryOf(name, node));
    };
    // Only subdirectories have the dot entries. They go through the same test as other entries, so
    // they appear only when the mask asks for directories.
    if (directory->parent) {
        consider(".", *directory);
        consider("..", *directory->parent);
    }
    for (const auto& child : directory->children) consider(child->name, *child);
    // A pattern without a match reports that there are no more files, a plain name that the file
    // was not found.
    if (search.entries.empty()) return Fail(HasWildcard(wanted) ? platform::NoMoreFiles : platform::FileNotFound);

    int id = nextSearch_++;
    found = search.entries[0];
    // Set after the copy, which would overwrite it. Each search has its own number, so several can
    // run at once, as in a walk through nested directories.
    found.searchId = id;
    search.next = 1;
    searches_[id] = std::move(search);
    return 0;
}

int SimDisk::FindNext(platform::FindData& found) {
    auto running = searches_.find(found.searchId);
    // A finished search has been erased, so asking again with its number gives the same end
    // result.
    if (running == searches_.end()) return Fail(platform::NoMoreFiles);
    Search& search = running->second;
    if (int error = Guard(search.drive, FsCall::FindNext, false)) return error;
    if (search.next >= search.entries.size()) {
        searches_.erase(running);
        return Fail(platform::NoMoreFiles);
    }
    // The copy below overwrites all of found, the number included, so it is saved and put back.
    int id = found.searchId;
    found = search.entries[search.next++];
    found.searchId = id;
    if (search.namesOnly) KeepNameOnly(found);
    return 0;
}

// ---- Drives ----------------------------------------------------------------------------

void SimDisk::SelectDrive(int drive) {
    // Drives count from 0 for A: here. An unknown or missing drive is ignored without an error and
    // the current drive stays.
    if (drive >= 0 && drive < 26 && drives[drive].kind != DriveKind::Missing) currentDrive = drive;
}

int SimDisk::GetCurrentDirectory(int drive, char* out, int size) {
    // Here 0 means the current drive and 1 is A:, unlike SelectDrive. The root comes back as an
    // empty text, without drive or backslash.
    int index = drive == 0 ? currentDrive : drive - 1;
    if (index < 0 || index >= 26 || drives[index].kind == DriveKind::Missing) return Fail(platform::InvalidDrive);
    if (int error = Guard(index, FsCall::GetCurrentDirectory, false)) return error;
    if (!CopyOut(Joined(drives[index].current), out, size)) return Fail(platform::InvalidArgument);
    return 0;
}

int SimDisk::ChangeDirectory(const char* path) {
    Path resolved = Resolve(path);
    if (resolved.error || !*path) return Fail(platform::PathNotFound);
    if (int error = Guard(resolved.drive, FsCall::ChangeDirectory, false)) return error;
    Node* node = Find(resolved);
    if (!node || !node->IsDirectory()) return Fail(platform::PathNotFound);
    // Changes the directory of the drive named in the path; the current drive stays the same.
    drives[resolved.drive].current = resolved.names;
    return 0;
}

int SimDisk::ExpandPath(const char* path, char* out, int size) {
    if (!*path) return Fail(platform::PathNotFound);
    // Names are upper-cased but not cut to 8.3, and nothing is looked up, so the result may name
    // something that does not exist.
    Path resolved = Resolve(path, false);
    if (resolved.error) return Fail(resolved.error);
    if (int error = Guard(resolved.drive, FsCall::ExpandPath, false)) return error;
    std::string full = std::string(1, static_cast<char>('A' + resolved.drive)) + ":\\" + Joined(resolved.names);
    if (!CopyOut(full, out, size)) return Fail(platform::InvalidArgument);
    return 0;
}

int SimDisk::IsRemovable(int drive, int& answer) {
    int index = drive == 0 ? currentDrive : drive - 1;
    if (index < 0 || index >= 26 || drives[index].kind == DriveKind::Missing) return Fail(platform::InvalidDrive);
    // The answer is inverted against the method's name: 0 for a removable drive, 1 for a fixed
    // one.
    answer = drives[index].kind == DriveKind::Removable ? 0 : 1;
    return 0;
}

int SimDisk::LogicalDriveMap(int drive, int& map) {
    int index = drive == 0 ? currentDrive : drive - 1;
    if (index < 0 || index >= 26 || drives[index].kind == DriveKind::Missing) return Fail(platform::InvalidDrive);
    // A test can set an error for the drive, which then replaces the map.
    if (drives[index].mapError) return Fail(drives[index].mapError);
    // One floppy drive serves as A: and B:; the map names the letter it is now (1 = A:).
    map = floppies == 1 && index <= 1 ? (singleFloppy == 1 ? 2 : 1) : 0;
    return 0;
}

uint8_t SimDisk::VerifySector(int unit) {
    if (unit < 0 || unit >= 4) return 0x01;  // bad command
    ++verifyCalls[unit];
    // Queued answers are used first, one per call, even for a unit beyond the installed ones. When
    // the queue is empty, the drive's own state decides.
    if (!verifyAnswers[unit].empty()) {
        uint8_t status = verifyAnswers[unit].front();
        verifyAnswers[unit].pop_front();
        return status;
    }
    if (unit >= floppies) return 0x80;  // time-out: no such unit
    return drives[unit].mediaPresent ? 0 : 0x80;
}

uint16_t SimDisk::EquipmentWord() {
    uint16_t word = 0x0020;  // 80 x 25 colour
    // The count less one goes into two bits, hence the limit of 4. Two drives give 0x20 + 0x01 +
    // 0x40 = 0x61, and none leaves 0x20.
    if (floppies > 0) word |= static_cast<uint16_t>(0x0001 | ((std::min(floppies, 4) - 1) << 6));
    return word;
}

void SimDisk::FoldToUpper(char* text) {
    for (; *text; ++text) *text = Upper(*text);
}

void SimDisk::FoldToLower(char* text) {
    for (; *text; ++text) *text = Lower(*text);
}

void SimDisk::SetFloppies(int count) {
    bool wasPhantom = floppies == 1;
    floppies = count;
    DriveKind kind = count > 0 ? DriveKind::Removable : DriveKind::Missing;
    // With one drive, B: shared A:'s tree. The pointer is dropped so that the loop below gives B:
    // an empty diskette of its own.
    if (wasPhantom && count != 1) drives[1].root = nullptr;
    for (int index = 0; index < 2; ++index) {
        drives[index].kind = kind;
        // Existing trees are kept even when the drives go missing, so their files are back when
        // the count rises again.
        if (!drives[index].root) {
            drives[index].root = std::make_shared<Node>();
            drives[index].root->attributes = kAttrDirectory;
        }
    }
    // One floppy drive serves as A: and B:: both letters read the same diskette.
    if (count == 1) {
        // Whatever B: held before is replaced, and a file written through one letter is found
        // through the other.
        drives[1].root = drives[0].root;
        drives[1].mediaPresent = drives[0].mediaPresent;
    }
}

// ---- The machine's disk set-up ---------------------------------------------------------

namespace {
int DriveIndex(char letter) {
    int index = Upper(letter) - 'A';
    // A wrong letter in a test's set-up throws here, before it can index past the 26 drives.
    if (index < 0 || index >= 26) throw std::invalid_argument("no such drive letter");
    return index;
}
}  // namespace

void Pc::SetDrive(char letter, DriveKind kind) {
    SimDisk::Drive& drive = disk_.drives[DriveIndex(letter)];
    drive.kind = kind;
    // An existing tree is kept, so changing the kind of a drive does not lose its files.
    if (!drive.root) {
        drive.root = std::make_shared<SimDisk::Node>();
        drive.root->attributes = kAttrDirectory;
    }
}

void Pc::SetMediaPresent(char letter, bool present) {
    int index = DriveIndex(letter);
    disk_.drives[index].mediaPresent = present;
    // One floppy drive is both A: and B:.
    if (disk_.floppies == 1 && index <= 1) disk_.drives[1 - index].mediaPresent = present;
}

void Pc::SetFloppyCount(int count) { disk_.SetFloppies(count); }

void Pc::SetVerifyStatuses(int unit, std::initializer_list<uint8_t> statuses) {
    // Replaces the answers still waiting, so an empty list returns the unit to its normal state.
    disk_.verifyAnswers[unit].assign(statuses.begin(), statuses.end());
}

int Pc::VerifyCalls(int unit) const { return disk_.verifyCalls[unit]; }

void Pc::SetDriveMapError(char letter, int error) { disk_.drives[DriveIndex(letter)].mapError = error; }

void Pc::AddFile(const std::string& dosPath, const std::string& contents, uint8_t attributes, uint16_t date,
                 uint16_t time) {
    SimDisk::Path path = disk_.Resolve(dosPath);
    if (path.error || path.names.empty()) throw std::invalid_argument("not a file path: " + dosPath);
    // Missing directories are created on the way. Neither Guard nor freeBytes is involved, so
    // files can be set up on a drive without a diskette or without space.
    SimDisk::Node* parent = disk_.MakeDirectories(path, path.names.size() - 1);
    SimDisk::Node* node = ChildNamed(parent, path.names.back());
    if (node && node->IsDirectory()) throw std::invalid_argument("a directory stands there: " + dosPath);
    if (!node) {
        auto made = std::make_shared<SimDisk::Node>();
        made->name = path.names.back();
        made->parent = parent;
        node = made.get();
        parent->children.push_back(made);
    }
    node->contents = contents;
    // The directory and volume bits are taken out, because other code decides by them what kind of
    // entry a node is. A file already there is overwritten, even a read-only one.
    node->attributes = static_cast<uint8_t>(attributes & ~(kAttrDirectory | kAttrVolume));
    // A date or time of 0 asks for the default: today and 12:00:00.
    node->date = date ? date : disk_.Today();
    node->time = time ? time : PackTime(12, 0, 0);
}

void Pc::AddDirectory(const std::string& dosPath, uint8_t attributes) {
    SimDisk::Path path = disk_.Resolve(dosPath);
    if (path.error || path.names.empty()) throw std::invalid_argument("not a directory path: " + dosPath);
    SimDisk::Node* node = disk_.MakeDirectories(path, path.names.size());
    // Only the last directory gets the attributes; one that already exists has its own replaced
    // and keeps its contents.
    node->attributes = static_cast<uint8_t>((attributes | kAttrDirectory) & ~kAttrVolume);
}

void Pc::SetVolumeLabel(char letter, const std::string& name) {
    SimDisk::Drive& drive = disk_.drives[DriveIndex(letter)];
    // A letter without a tree becomes a fixed drive first, so that there is a root to hold the
    // label.
    if (!drive.root) SetDrive(letter, DriveKind::Fixed);
    auto& entries = drive.root->children;
    // A drive has one label at most, so the old one goes first; with an empty name the work ends
    // there.
    entries.erase(std::remove_if(entries.begin(), entries.end(),
                                 [](const SimDisk::NodePtr& p) { return (p->attributes & kAttrVolume) != 0; }),
                  entries.end());
    if (name.empty()) return;
    auto label = std::make_shared<SimDisk::Node>();
    std::string upper = UpperText(name.substr(0, 11));
    // The label is stored as an 8.3 name so that it fits the FCB search: "BACKUPDISK" becomes
    // BACKUPDI.SK.
    label->name = upper.size() > 8 ? upper.substr(0, 8) + "." + upper.substr(8) : upper;
    label->attributes = kAttrVolume;
    label->date = disk_.Today();
    label->parent = drive.root.get();
    // Put in front, so a search that admits labels meets it before the root's files.
    entries.insert(entries.begin(), label);
}

void Pc::SetFileAttributes(const std::string& dosPath, uint8_t attributes) {
    SimDisk::Node* node = disk_.Require(dosPath);
    // The directory bit comes from the node and not from the argument, so a file cannot turn into
    // a directory or the reverse.
    node->attributes = static_cast<uint8_t>((attributes & ~kAttrDirectory) | (node->attributes & kAttrDirectory));
}

void Pc::RemoveFile(const std::string& dosPath) {
    SimDisk::Node* node = disk_.Require(dosPath);
    // The root has no parent and is left alone. A directory goes with everything below it, and
    // read-only files are removed too.
    if (node->parent) Unlink(node);
}

bool Pc::FileExists(const std::string& dosPath) {
    SimDisk::Path path = disk_.Resolve(dosPath);
    // True for directories as well, the root included; a bad path gives false and does not throw.
    return !path.error && disk_.Find(path) != nullptr;
}

std::string Pc::FileContents(const std::string& dosPath) {
    SimDisk::Node* node = disk_.Require(dosPath);
    if (node->IsDirectory()) throw std::out_of_range(dosPath + " is a directory");
    return node->contents;
}

uint8_t Pc::FileAttributes(const std::string& dosPath) { return disk_.Require(dosPath)->attributes; }

uint16_t Pc::FileDate(const std::string& dosPath) { return disk_.Require(dosPath)->date; }

std::vector<std::string> Pc::DirectoryNames(const std::string& dosPath) {
    std::vector<std::string> names;
    // The names come in stored order, not sorted, and include the volume label; a path to a file
    // gives an empty list.
    for (const auto& child : disk_.Require(dosPath)->children) names.push_back(child->name);
    return names;
}

std::string Pc::CurrentDirectory(char letter) {
    int index = DriveIndex(letter);
    return std::string(1, static_cast<char>('A' + index)) + ":\\" + Joined(disk_.drives[index].current);
}

void Pc::SetCurrentDirectory(const std::string& dosPath) {
    SimDisk::Path path = disk_.Resolve(dosPath);
    SimDisk::Node* node = path.error ? nullptr : disk_.Find(path);
    if (!node || !node->IsDirectory()) throw std::invalid_argument("no such directory: " + dosPath);
    disk_.drives[path.drive].current = path.names;
    // Unlike ChangeDirectory, this also makes the drive of the path the current one.
    disk_.currentDrive = path.drive;
}

void Pc::SetFreeBytes(char letter, uint64_t bytes) { disk_.drives[DriveIndex(letter)].freeBytes = bytes; }

uint64_t Pc::FreeBytes(char letter) const { return disk_.drives[DriveIndex(letter)].freeBytes; }

void Pc::SetMaxOpenFiles(int count) { disk_.maxOpenFiles = count; }

int Pc::OpenHandles() const { return disk_.OpenHandleCount(); }

// Added at the end, and Guard takes the first match, so faults armed earlier are used up first.
void Pc::ArmCriticalError(const CriticalFault& fault) { critical_.armed.push_back(fault); }

void Pc::ArmCriticalError(char drive, int count, uint16_t errorCode, FsCall call) {
    // Fields not set here keep the defaults of CriticalFault.
    CriticalFault fault;
    fault.drive = drive;
    fault.call = call;
    fault.count = count;
    fault.errorCode = errorCode;
    critical_.armed.push_back(fault);
}

}  // namespace sim
