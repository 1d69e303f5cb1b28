#include "RestartLauncher.h"

#include "../platform/Platform.h"

void RestartLauncher() {
    platform::ProcessInfo& process = platform::Current().Process();
    platform::ProcessLauncher& launcher = platform::Current().Launcher();
    const std::string installedPath = process.ExecutablePath();
    platform::Current().Ui().LetAnotherInstanceStart();
    // argv[0] is the installed path either way, so the new instance finds its folder.
    if (launcher.Spawn(installedPath, {installedPath})) {
        return;
    }
    (void)launcher.Spawn(process.ExecutableImagePath(), {installedPath});
}
