// Any DOS-view path and current directory: the host path never leaves the root by "..", and
// host paths without a backslash of their own come back from the DOS view as they went in.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/host/dos_view.h"
#include "tests/fuzz/fuzz_check.h"

namespace {

using namespace platform::host;

// "/" or "/a/b": no empty, "." or ".." part, no "/" at the end.
bool IsNormal(std::string_view path) {
    if (path == "/") return true;
    if (path.empty() || path[0] != '/' || path.back() == '/') return false;
    size_t at = 1;
    while (at <= path.size()) {
        size_t end = path.find('/', at);
        if (end == std::string_view::npos) end = path.size();
        std::string_view part = path.substr(at, end - at);
        if (part.empty() || part == "." || part == "..") return false;
        at = end + 1;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // A NUL splits the input into the path and the current directory.
    std::string_view input(reinterpret_cast<const char*>(data), size);
    size_t split = input.find('\0');
    std::string_view dos = input.substr(0, split);
    std::string cwd = split == std::string_view::npos ? "/" : std::string(input.substr(split + 1));
    if (cwd.find('\0') != std::string::npos) return 0;
    cwd = NormalizeHostPath("/" + cwd);
    FUZZ_CHECK(IsNormal(cwd));

    std::string host;
    bool otherDrive = dos.size() >= 2 && dos[1] == ':' && dos[0] != 'C' && dos[0] != 'c' &&
                      ((dos[0] >= 'A' && dos[0] <= 'Z') || (dos[0] >= 'a' && dos[0] <= 'z'));
    FUZZ_CHECK(DosToHost(dos, host) == !otherDrive);
    if (otherDrive) return 0;
    FUZZ_CHECK(host.find('\\') == std::string::npos);

    std::string absolute = !host.empty() && host[0] == '/' ? host : cwd + "/" + host;
    std::string normal = NormalizeHostPath(absolute);
    FUZZ_CHECK(IsNormal(normal));
    FUZZ_CHECK(NormalizeHostPath(normal) == normal);

    std::string back = HostToDos(host, cwd);
    FUZZ_CHECK(back.compare(0, 3, "C:\\") == 0 && back.find('/') == std::string::npos);
    std::string again;
    FUZZ_CHECK(DosToHost(back, again));
    // A host name with a backslash of its own has no DOS-view name that comes back to it.
    if (cwd.find('\\') == std::string::npos) {
        FUZZ_CHECK(again == normal);
        FUZZ_CHECK(HostToDos(again, "/") == back);
    }

    // A word that names a DOS path becomes its host path; any other stays as it is.
    std::string word = HostWord(dos);
    FUZZ_CHECK(word == std::string(dos) || word == host);
    for (const std::string& piece : SplitWords(dos))
        FUZZ_CHECK(!piece.empty() && piece.find_first_of(" \t") == std::string::npos);
    FUZZ_CHECK(DosPattern(dos).Matches(cwd) == MatchesDosPattern(dos, cwd));
    if (dos.find_first_of("*?") == std::string_view::npos) FUZZ_CHECK(MatchesDosPattern(dos, dos));
    return 0;
}
