/*
 * Checks the built-in help texts as data, without opening a window. A topic is a pointer into an
 * array of C strings: its title, then its body lines, then an empty string that ends it. The tests
 * walk that layout and hold it to a table of titles and line counts, to the 47-column text width
 * and to the order of the topics in memory. The last two look for wording in one topic and check
 * the header lines.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "help/help_topics.h"
#include "platform/version.h"

namespace {

struct TopicRule {
    Topic topic;
    const char* title;
    // Counts neither the title nor the empty string that ends the topic. A blank row in the text
    // does count.
    int bodyLines;
};
// The counts are written out by hand, so a body line added to or dropped from a help text needs
// its number changed here. A new topic is held to the line rules only once it has a row.
const TopicRule kTopics[] = {
    {Topic::SystemDateWrong, " SYSTEM DATE IS WRONG. QUIT. ", 6},
    {Topic::UnexpectedArguments, " UNEXPECTED COMMAND STRING ARGUMENTS ", 7},
    {Topic::SetNameAndOption, " SET THE NAME AND THE OPTION ", 30},
    {Topic::ConfirmDate, " CONFIRM THE DATE ", 2},
    {Topic::MakeFile, " MAKE FILE ", 12},
    {Topic::Colors, " COLORS ", 14},
    {Topic::MainMenu, " KELVARIN MANAGER MAIN MENU ", 28},
    {Topic::DeleteBakFile, " DO YOU NEED TO DELETE .BAK FILE? ", 9},
    {Topic::DeleteThisFile, " DO YOU NEED TO DELETE THIS FILE? ", 8},
    {Topic::SetEditorName, " SET THE EDITOR'S NAME! ", 5},
    {Topic::SetViewerName, " SET THE VIEWER'S NAME! ", 5},
    {Topic::CantExecute, " CAN'T EXECUTE THE SPECIFIED FILE ", 3},
    {Topic::NoAppointmentMessages, " NO APPOINTMENT MESSAGES ", 2},
    {Topic::NoAppointmentsToday, " NO APPOINTMENTS TO VIEW FOR TODAY ", 3},
    {Topic::FileDoesntExist, " THE FILE DOESN'T EXIST ", 8},
    {Topic::FileCantBeDeleted, " THIS FILE CAN'T BE DELETED ", 10},
    {Topic::CommandTooLong, " COMMAND STRING IS TOO LONG ", 9},
    {Topic::ListOfAppointmentsMenu, " LIST OF APPOINTMENTS MENU ", 26},
    {Topic::TodaysMessagesMenu, " TODAY'S MESSAGES MENU ", 38},
    {Topic::NotEnoughMemoryToRun, " NOT ENOUGH MEMORY TO RUN THE PROGRAM ", 10},
    {Topic::NotEnoughMemory, " NOT ENOUGH MEMORY ", 10},
    {Topic::CannotSaveParameters, " CANNOT SAVE PARAMETERS. PERMISSION DENIED. ", 21},
    {Topic::TooManyOpenFiles, " TOO MANY OPEN FILES ", 8},
    {Topic::ErrorInKelvarinDat, " ERROR IN KELVARIN.DAT FILE ", 3},
    {Topic::IncorrectVersion, " INCORRECT VERSION IN KELVARIN.DAT ", 7},
    {Topic::KelvarinDatMissing, " KELVARIN.DAT FILE DOESN'T EXIST ", 11},
    {Topic::NoRoomToSave, " NOT ENOUGH ROOM TO SAVE KELVARIN.DAT ", 6},
    {Topic::UnrecognizedError, " UNRECOGNIZED ERROR ", 2},
    {Topic::CriticalDosError, " CRITICAL DOS ERROR ", 18},
    {Topic::DosPhantomDrive, " DOS PHANTOM DRIVE ", 11},
};

// Columns a line takes on the screen: carets are marks in the text and take none, so "^Esc^" is 5
// characters but 3 columns.
int Visible(const char* line) {
    int count = 0;
    for (; *line; ++line) count += *line != '^';
    return count;
}

TEST(HelpTopics, EveryTopicKeepsTheLineRules) {
    for (const TopicRule& rule : kTopics) {
        HelpTopic topic = TopicOf(rule.topic);
        SCOPED_TRACE(rule.title);
        EXPECT_STREQ(TitleOf(rule.topic), rule.title);
        // Compares addresses, not text: the title must be the topic's own first entry, and an
        // equal string elsewhere fails.
        EXPECT_EQ(topic[0], TitleOf(rule.topic));
        int length = static_cast<int>(std::strlen(rule.title));
        // The table touches both limits: " COLORS " has 8 characters, and the title about saving
        // parameters has 44.
        EXPECT_GE(length, 8);
        EXPECT_LE(length, 44);
        int lines = 0;
        while (topic[1 + lines][0] != '\0') ++lines;
        EXPECT_EQ(lines, rule.bodyLines);
        EXPECT_EQ(std::string(topic[1]).substr(0, 4), "    ") << "the first paragraph starts with four blanks";
        for (int i = 1; i <= lines; ++i) {
            std::string line = topic[i];
            SCOPED_TRACE(line);
            EXPECT_LE(Visible(topic[i]), 47);
            EXPECT_EQ(std::count(line.begin(), line.end(), '^') % 2, 0) << "carets come in pairs";
            // A blank row has to be a single space, because an empty string would end the topic
            // there.
            if (line != " ") {
                EXPECT_NE(line.back(), ' ') << "no trailing blanks";
                EXPECT_NE(line.find_first_not_of(' '), std::string::npos);
            }
            // A paragraph starts with four blanks, never fewer.
            size_t blanks = line.find_first_not_of(' ');
            // A line without leading blanks carries on its paragraph.
            if (line != " " && blanks != 0) {
                EXPECT_GE(blanks, 4u);
            }
        }
    }
}

TEST(HelpTopics, TheSeparateTopicsAndTheMainArrayDoNotOverlap) {
    EXPECT_EQ(TopicOf(Topic::CriticalDosError), CriticalDosErrorTopic);
    EXPECT_EQ(TopicOf(Topic::DosPhantomDrive), DosPhantomDriveTopic);
    EXPECT_EQ(TopicOf(Topic::SystemDateWrong), HelpTopics);
    // The topics lie one after another: each title follows the previous topic's end.
    for (int t = 1; t < static_cast<int>(Topic::CriticalDosError); ++t) {
        HelpTopic previous = TopicOf(static_cast<Topic>(t - 1));
        int lines = 0;
        while (previous[1 + lines][0] != '\0') ++lines;
        // The 2 stands for the title and the end mark: a topic with 6 body lines fills 8 entries,
        // so the next title lies 8 further on. This needs the enum in the same order as the array.
        // The loop stops before CriticalDosError, whose text is a separate array.
        EXPECT_EQ(TopicOf(static_cast<Topic>(t)), previous + lines + 2) << t;
    }
}

// At a login this notice means that the launcher handed over a code the main program does not
// know: two programs of different builds. The help must say how to get out of that.
TEST(HelpTopics, TheCommandLineNoticeSaysToInstallBothProgramsFromOneBuild) {
    HelpTopic topic = TopicOf(Topic::UnexpectedArguments);
    std::string body;
    // The added blank lets a phrase match when it wraps onto the next line. Carets stay in, so
    // marking a word inside a searched phrase breaks the match.
    for (int i = 1; topic[i][0] != '\0'; ++i) body += std::string(topic[i]) + " ";
    EXPECT_NE(body.find("Install both again from one build, into the same folder"), std::string::npos) << body;
    EXPECT_NE(body.find("the same version"), std::string::npos) << body;
    EXPECT_EQ(body.find("profile"), std::string::npos) << "the launcher reads no arguments from there";
}

TEST(HelpTopics, TheHeaderLines) {
    // The name and the version of the build, centred on the 47 columns.
    std::string title = std::string("KELVARIN MANAGER v") + kKelvarinVersion;
    std::string first = StandardHelpHeader[0];
    ASSERT_EQ(first.size(), 47u);
    // Rounds down, so an odd blank goes to the right: a 22-character title gets 12 blanks before
    // it and 13 after.
    size_t left = (47 - title.size()) / 2;
    EXPECT_EQ(first, std::string(left, ' ') + title + std::string(47 - left - title.size(), ' '));
    EXPECT_EQ(std::strlen(StandardHelpHeader[1]), 47u);
    // The header ends with an empty string, as a topic does.
    EXPECT_STREQ(StandardHelpHeader[2], "");
}

}  // namespace
