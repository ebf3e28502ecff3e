// The simulated program start: the DOS search for the program, the command tail, and a
// recorder in place of the child, answered by the test.
#include "platform/dos_error.h"
#include "platform/sim/sim_pc.h"

namespace sim {

namespace {
constexpr size_t kLongestTail = 125;  // the PSP holds 127 bytes: length, text, carriage return

const char* const kSearchExtensions[] = {".COM", ".EXE", ".BAT"};

// Changes only a to z, so bytes above 127 pass through as they are.
std::string UpperText(std::string text) {
    for (char& ch : text)
        if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 32);
    return text;
}

bool EndsWith(const std::string& text, const char* ending) {
    std::string tail = ending;
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// The words a program's start-up code makes of a piece of command line.
void SplitWords(const std::string& text, std::vector<std::string>& words) {
    size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
        size_t end = i;
        while (end < text.size() && text[end] != ' ' && text[end] != '\t') ++end;
        if (end > i) words.push_back(text.substr(i, end - i));
        i = end;
    }
}
}  // namespace

std::string SimPrograms::Search(const std::string& program) {
    size_t nameStart = program.find_last_of("\\/:");
    nameStart = nameStart == std::string::npos ? 0 : nameStart + 1;
    bool bareName = nameStart == 0;
    // Looking from nameStart keeps a dot in a directory name from counting: "C:\A.B\GO" has no
    // extension.
    bool hasExtension = program.find('.', nameStart) != std::string::npos;

    auto tryIn = [&](const std::string& directoryPart) -> std::string {
        std::vector<std::string> candidates;
        // A name given with an extension is tried only as it stands, whatever the extension is;
        // Locate and Run refuse the unsuitable ones afterwards.
        if (hasExtension)
            candidates.push_back(directoryPart + program.substr(nameStart));
        else
            for (const char* extension : kSearchExtensions)
                candidates.push_back(directoryPart + program.substr(nameStart) + extension);
        for (const std::string& candidate : candidates) {
            SimDisk::Path path = disk_->Resolve(candidate);
            if (path.error || path.names.empty()) continue;
            SimDisk::Node* node = disk_->Find(path);
            if (node && !node->IsDirectory()) {
                // Built from the resolved names, so the result carries drive and directories even
                // when the candidate was relative.
                std::string full = std::string(1, static_cast<char>('A' + path.drive)) + ":";
                for (const std::string& name : path.names) full += "\\" + name;
                return full;
            }
        }
        return "";
    };

    std::string found = tryIn(program.substr(0, nameStart));
    // Only a bare name goes on to PATH; one with a drive or directory, even "C:GO", fails here.
    if (!found.empty() || !bareName) return found;
    const char* pathVariable = environment_->GetVariable("PATH");
    std::string list = pathVariable ? pathVariable : "";
    size_t i = 0;
    // The <= gives an empty list one harmless pass. After the last entry i is list.size() + 1,
    // which ends the loop.
    while (i <= list.size()) {
        size_t end = list.find(';', i);
        if (end == std::string::npos) end = list.size();
        std::string directory = list.substr(i, end - i);
        i = end + 1;
        if (directory.empty()) continue;
        if (directory.back() != '\\' && directory.back() != '/') directory += '\\';
        found = tryIn(directory);
        if (!found.empty()) return found;
    }
    return "";
}

namespace {
struct SignalName {
    int number;
    const char* name;
};
constexpr SignalName kSignalNames[] = {
    {1, "SIGHUP"}, {2, "SIGINT"}, {3, "SIGQUIT"}, {6, "SIGABRT"}, {9, "SIGKILL"}, {11, "SIGSEGV"}, {15, "SIGTERM"},
};
}  // namespace

// Describes the latest Run: nullptr when no signal was recorded, "SIG?" for a number outside the
// table.
const char* SimPrograms::LastEndingSignal() {
    if (lastEndingSignal_ == 0) return nullptr;
    for (const SignalName& signal : kSignalNames)
        if (signal.number == lastEndingSignal_) return signal.name;
    return "SIG?";
}

// Starts and records nothing. It checks neither COMSPEC nor the tail length, so Run can still
// refuse a program that gets 0 here.
int SimPrograms::Locate(const char* program) {
    if (!program || !*program) return platform::FileNotFound;
    std::string found = Search(program);
    if (found.empty()) return platform::FileNotFound;
    std::string name = found.substr(found.find_last_of('\\') + 1);
    size_t dot = name.find('.');
    std::string extension = dot == std::string::npos ? "" : name.substr(dot);
    return extension == ".COM" || extension == ".EXE" || extension == ".BAT" ? 0 : platform::NotExecutable;
}

int SimPrograms::Run(const char* program, const platform::ProgramArgument* arguments, int count, int& exitCode) {
    exitCode = 0;
    // Cleared before any check, so a refused start does not report the previous child's signal.
    lastEndingSignal_ = 0;
    if (!program || !*program || count < 0) return platform::InvalidArgument;
    ProgramRun run;
    run.program = program;
    run.resolvedPath = Search(program);
    if (run.resolvedPath.empty()) return platform::FileNotFound;
    std::string extension = run.resolvedPath.substr(run.resolvedPath.find_last_of("\\") + 1);
    extension = extension.find('.') == std::string::npos ? "" : extension.substr(extension.find('.'));
    if (extension != ".COM" && extension != ".EXE" && extension != ".BAT") return platform::NotExecutable;

    std::vector<std::string> words;
    std::string joined;
    for (int i = 0; i < count; ++i) {
        std::string text = arguments[i].text ? arguments[i].text : "";
        // The tail gets the raw text whether or not it is split: "a b" adds " a b" either way, but
        // makes two words or one in the argument list. A null text adds a lone blank.
        joined += " " + text;
        if (arguments[i].splitWords)
            SplitWords(text, words);
        else
            words.push_back(text);
    }
    if (EndsWith(run.resolvedPath, ".BAT")) {
        const char* comspec = environment_->GetVariable("COMSPEC");
        if (!comspec || !*comspec) return platform::NotExecutable;
        run.throughCommandInterpreter = true;
        run.commandInterpreter = UpperText(comspec);
        words.insert(words.begin(), {"/c", run.resolvedPath});
        joined = " /c " + run.resolvedPath + joined;
    }
    // Checked after the batch prefix is added, since " /c " and the path use up room too. A start
    // refused here or earlier is not recorded in runs and uses up no queued answer.
    if (joined.size() > kLongestTail) return platform::ArgumentListTooLong;
    run.arguments = words;
    run.commandTail = joined;
    run.environment = environment_->variables;
    runs.push_back(run);

    if (script) {
        // A nested Run appends to runs and may move its elements, so a reference into the vector
        // could dangle.
        ProgramRun started = runs.back();  // the child may start programs of its own
        signalForChild = 0;
        int error = script(started, exitCode);
        // The signal counts only when the script reports a successful start, and it replaces the
        // script's exit code: signal 2 gives 130.
        if (error == 0 && signalForChild != 0) {
            lastEndingSignal_ = signalForChild;
            exitCode = 128 + signalForChild;
        }
        signalForChild = 0;
        return error;
    }
    // Reached only without a script; each start takes one answer, and its exit code is stored even
    // beside an error.
    if (!answers.empty()) {
        auto [error, code] = answers.front();
        answers.pop_front();
        exitCode = code;
        return error;
    }
    return 0;
}

}  // namespace sim
