#include "appointments/message_program.h"

#include <cstdio>
#include <cstring>

#include "appointments/scan.h"
#include "dialogs/editor_viewer_dialog.h"
#include "frame/screen_frame.h"
#include "help/help_topics.h"
#include "help/settings_notices.h"
#include "platform/dos_error.h"
#include "platform/platform.h"
#include "platform/program_folder.h"
#include "settings/settings.h"
#include "tui/events.h"
#include "tui/screen_writing.h"
#include "tui/windows.h"

namespace {

constexpr uint16_t kEveryAttribute = 0x3F;

constexpr int kGreen = 2, kCyan = 3, kYellow = 14, kBlack = 0;

struct KindTexts {
    const char* label;  // header row 1
    Topic setName;
};
constexpr KindTexts kKinds[2] = {
    {"Viewer:", Topic::SetViewerName},
    {"Editor:", Topic::SetEditorName},
};

const KindTexts& TextsOf(ProgramKind kind) { return kKinds[kind == ProgramKind::Editor ? 1 : 0]; }

// The settings' fields may lack their NUL; the copies never do.
struct ProgramChoice {
    char name[kProgramNameMax + 1];
    char options[kOptionsMax + 1];
};

void TakeChoice(ProgramKind kind, ProgramChoice& choice) {
    if (kind == ProgramKind::Editor) {
        CopyFieldText(session::settings.editorName, choice.name, sizeof choice.name);
        CopyFieldText(session::settings.editorOptions, choice.options, sizeof choice.options);
    } else {
        CopyFieldText(session::settings.viewerName, choice.name, sizeof choice.name);
        CopyFieldText(session::settings.viewerOptions, choice.options, sizeof choice.options);
    }
}

// Asks for the program's name and opens the settings dialog on Ok: 1 a new choice was
// taken, 0 the user gave up or left the dialog for another command.
int AskForProgram(ProgramKind kind, ProgramChoice& choice) {
    if (AskTopic(TextsOf(kind).setName) != KeyEnter) return 0;
    if (EditorViewerDialog(kind == ProgramKind::Editor ? 1 : 0) == 0) return 0;
    TakeChoice(kind, choice);
    return 1;
}

void DrawHeader(ProgramKind kind, const ProgramChoice& choice, const char* name) {
    ClearArea(1, 1, 25, 80, kBlack);
    WriteText(1, 1, kGreen, kBlack, TextsOf(kind).label);
    WriteText(1, 9, kYellow, kBlack, choice.name);
    WriteText(2, 1, kGreen, kBlack, "File: ");
    WriteText(2, 9, kYellow, kBlack, ProgramFile(name));
    WriteText(3, 1, kGreen, kBlack, "Options: ");
    WriteText(3, 10, kYellow, kBlack, choice.options);
    // The line feed leaves the cursor on row 6, where the program's own output begins.
    WriteText(5, 1, kCyan, kBlack, "Loading ...");
    OutputText("\n");
}

int StartProgram(ProgramKind kind, const ProgramChoice& choice, const char* name) {
    DrawHeader(kind, choice, name);
    if (session::screen.snapshot.mousePresent != 0) {
        HidePointer();
        RemoveMouseHandler();
    }
    SetCursorShape(session::screen.snapshot.cursorShape);
    const char* messagePath = ProgramFile(name);
    // The path is one word whatever it holds; the options are split into words as a command
    // line would be. Nothing goes through a shell.
    const platform::ProgramArgument arguments[2] = {{messagePath, false}, {choice.options, true}};
    int exitCode = 0;  // the program's own exit code is not looked at
    int error = ProgramStarter().Run(choice.name, arguments, 2, exitCode);

    session::screen.snapshot.cursorShape = HideCursor();
    session::screen.snapshot.mousePresent = MouseReset();
    if (session::screen.snapshot.mousePresent != 0) {
        InstallMouseHandler(kMouseHandlerEvents, MouseHandler);
        ShowPointer();
    }
    DrawMainScreen();
    return error;
}

Topic StartFailure(int error) {
    switch (error) {
    case platform::FileNotFound:
    case platform::NotExecutable:
    case platform::AccessDenied:  // a program on a file system that runs none
    case platform::InvalidArgument: return Topic::CantExecute;
    case platform::ArgumentListTooLong: return Topic::CommandTooLong;
    case platform::NoMemory: return Topic::NotEnoughMemoryToRun;
    default: return Topic::UnrecognizedError;
    }
}

int DeleteFile(const char* path) {
    int error = FileSystem().Delete(path);
    if (error == 0) return 1;
    switch (error) {
    case platform::FileNotFound: ShowTopicNotice(Topic::FileDoesntExist); break;
    // A refusal may arrive as DOS's 5 as well as the C library's 13: the same read-only file.
    case platform::AccessDenied:
    case platform::DosAccessDenied: ShowTopicNotice(Topic::FileCantBeDeleted); break;
    default: ShowTopicNotice(Topic::UnrecognizedError); break;
    }
    return 0;
}

int AfterViewing(const char* name, uint8_t attributes) {
    if (attributes & platform::kAttrReadOnly) {
        ShowTopicNotice(Topic::FileCantBeDeleted);
        return 0;
    }
    if (AskTopic(Topic::DeleteThisFile) != KeyEnter) return 1;
    return DeleteFile(ProgramFile(name));
}

int AfterEditing(const char* name) {
    // The backup an editor leaves: the same name with the extension BAK.
    char backup[kAppointmentNameLength + 1];
    std::snprintf(backup, sizeof backup, "%.*s", kAppointmentNameLength, name);
    char* dot = std::strrchr(backup, '.');
    if (dot == nullptr || std::strlen(dot) != 4) return 1;
    std::memcpy(dot + 1, "BAK", 3);
    const char* path = ProgramFile(backup);
    platform::FindData found;
    if (DirSearch().FindFirst(path, kEveryAttribute, found) != 0) return 1;
    // A read-only backup is kept as a read-only message is: the file system would let the
    // folder's owner delete it all the same.
    if (found.attributes & platform::kAttrReadOnly) {
        ShowTopicNotice(Topic::FileCantBeDeleted);
        return 0;
    }
    if (AskTopic(Topic::DeleteBakFile) != KeyEnter) return 1;
    return DeleteFile(ProgramFile(backup));
}

}  // namespace

int RunMessageProgram(const char* name, uint8_t attributes, ProgramKind kind) {
    // The caller's name may be the template the dialogs compose into; keep a copy.
    char message[kAppointmentNameLength + 1];
    std::snprintf(message, sizeof message, "%.*s", kAppointmentNameLength, name);

    // Their memory is the external program's while it runs.
    ReleaseCatalogues();
    ProgramChoice choice;
    TakeChoice(kind, choice);
    SaveSettingsShowingErrors();
    ProgramFile(message);
    for (;;) {
        while (choice.name[0] == '\0') {
            if (AskForProgram(kind, choice) == 0) return 0;
        }
        int error = StartProgram(kind, choice, message);
        if (error == 0) break;
        Topic failure = StartFailure(error);
        ShowTopicNotice(failure);
        if (failure == Topic::UnrecognizedError) return 0;
        if (AskForProgram(kind, choice) == 0) return 0;
    }
    return kind == ProgramKind::Viewer ? AfterViewing(message, attributes) : AfterEditing(message);
}
