/*
 * Checks that the headless UI's UnusedScripts names each scripted modal run and message-box answer
 * that nothing consumed, citing the file and line where it was scripted.
 */
#include <gtest/gtest.h>

#include "platform/headless/HeadlessUserInterface.h"

namespace {

using platform::MessageBoxResult;

std::string Place(int line) { return "HeadlessScriptsTest.cpp:" + std::to_string(line); }

// What a test scripted and nothing used is named, with where it was scripted; what was used
// is not.
TEST(HeadlessScripts, NamesEveryScriptNothingUsed) {
    platform::headless::HeadlessUserInterface ui;
    ui.ScriptModalRun([](platform::headless::HeadlessWindow&) {});
    // Minus one because the ScriptModalRun call sits on the line above; Place turns that line into
    // the "file:line" the message cites.
    const int runLine = __LINE__ - 1;
    ui.AnswerNextMessageBox(MessageBoxResult::Yes);
    ui.AnswerNextMessageBox(MessageBoxResult::No);
    const int secondAnswerLine = __LINE__ - 1;

    EXPECT_EQ(ui.ShowMessageBox(nullptr, "text", "caption", platform::MessageBoxButtons::YesNo,
                                platform::MessageBoxIcon::None),
              MessageBoxResult::Yes);

    // The one message box consumed the Yes answer. Still left, in the order they were scripted
    // here, are the modal run and the No answer.
    EXPECT_EQ(ui.UnusedScripts(),
              (std::vector<std::string>{
                  "modal run scripted at " + Place(runLine) + " never ran",
                  "message box answer No scripted at " + Place(secondAnswerLine) + ": no message box asked for it"}));
}

}  // namespace
