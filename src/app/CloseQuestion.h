#pragma once

namespace platform {
class Window;
}

// The question both the launcher's close button and the game window's close ask before the
// client ends ("正在游戏中，确定退出游戏?", Yes / No): true when the player answers Yes.
bool AskCloseQuestion(platform::Window* owner);
