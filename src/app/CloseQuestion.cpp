/*
 * Shows a Yes/No box with the translated question and title and no icon, owned by the given
 * window; any result other than Yes gives false.
 */
#include "CloseQuestion.h"

#include "../platform/Platform.h"
#include "../platform/Translation.h"

bool AskCloseQuestion(platform::Window* owner) {
    return platform::Current().Ui().ShowMessageBox(owner, platform::Tr("A game is in progress. Quit the game?"),
                                                   platform::Tr("Close the Game"),
                                                   platform::MessageBoxButtons::YesNo,
                                                   platform::MessageBoxIcon::None) == platform::MessageBoxResult::Yes;
}
