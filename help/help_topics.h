#pragma once
// Every help topic of the program, and the notices shown by a topic's title.
#include "help/message_box.h"

enum class Topic {
    SystemDateWrong,
    UnexpectedArguments,
    SetNameAndOption,
    ConfirmDate,
    MakeFile,
    Colors,
    MainMenu,
    DeleteBakFile,
    DeleteThisFile,
    SetEditorName,
    SetViewerName,
    CantExecute,
    NoAppointmentMessages,
    NoAppointmentsToday,
    FileDoesntExist,
    FileCantBeDeleted,
    CommandTooLong,
    ListOfAppointmentsMenu,
    TodaysMessagesMenu,
    NotEnoughMemoryToRun,
    NotEnoughMemory,
    CannotSaveParameters,
    TooManyOpenFiles,
    ErrorInKelvarinDat,
    IncorrectVersion,
    KelvarinDatMissing,
    NoRoomToSave,
    UnrecognizedError,
    CriticalDosError,
    DosPhantomDrive,
};

// The main topics one after another, each title, body and empty line; a topic is the position
// of its title in this array.
extern const char* const HelpTopics[];
// The two topics kept apart, for the critical-error dialog and the single-floppy prompt.
extern const char* const CriticalDosErrorTopic[];
extern const char* const DosPhantomDriveTopic[];

HelpTopic TopicOf(Topic topic);
const char* TitleOf(Topic topic);
// ShowPointer, CurrentHelpTopic = topic, ShowNotice(title).
void ShowTopicNotice(Topic topic);
// CurrentHelpTopic = topic, AskOkCancel(title): 13 Ok, 27 Cancel.
int AskTopic(Topic topic);
