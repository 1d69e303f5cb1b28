#include "CloseQuestion.h"

#include "../platform/Platform.h"

bool AskCloseQuestion(platform::Window* owner) {
    return platform::Current().Ui().ShowMessageBox(owner, "正在游戏中，确定退出游戏?", "关闭提示",
                                                   platform::MessageBoxButtons::YesNo,
                                                   platform::MessageBoxIcon::None) == platform::MessageBoxResult::Yes;
}
