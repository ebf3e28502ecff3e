/*
 * Turns the error number of a settings load or save into a help topic and shows that topic's
 * notice; success shows nothing.
 */
#include "help/settings_notices.h"

#include "help/help_topics.h"
#include "settings/settings.h"

namespace {

struct SettingsErrorTopic {
    int error;
    Topic topic;
};
constexpr SettingsErrorTopic kErrorTopics[] = {
    {2, Topic::KelvarinDatMissing},    {9, Topic::ErrorInKelvarinDat}, {22, Topic::ErrorInKelvarinDat},
    {13, Topic::CannotSaveParameters}, {24, Topic::TooManyOpenFiles},  {28, Topic::NoRoomToSave},
    {86, Topic::IncorrectVersion},
};

}  // namespace

void ReportSettingsError(int error) {
    // This topic stands when no row matches, so a number outside the table still gets a notice: 28
    // gives NoRoomToSave, 5 stays UnrecognizedError.
    Topic topic = Topic::UnrecognizedError;
    for (const SettingsErrorTopic& entry : kErrorTopics)
        if (entry.error == error) topic = entry.topic;
    ShowTopicNotice(topic);
}

void LoadSettingsShowingErrors() {
    int error = LoadSettings();
    if (error != platform::NoError) ReportSettingsError(error);
}

void SaveSettingsShowingErrors() {
    int error = SaveSettings();
    if (error != platform::NoError) ReportSettingsError(error);
}
