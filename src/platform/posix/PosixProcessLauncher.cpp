#include "PosixProcessLauncher.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include "EngineOnlyEnvironment.h"

namespace platform::posix {

bool PosixProcessLauncher::Spawn(const std::string& path, const std::vector<std::string>& argv) {
    if (path.empty() || ::access(path.c_str(), X_OK) != 0) {
        return false;
    }
    std::vector<char*> arguments;
    arguments.reserve(argv.size() + 1);
    for (const std::string& argument : argv) {
        arguments.push_back(const_cast<char*>(argument.c_str()));
    }
    arguments.push_back(nullptr);
    // The player's environment, without what the client set for the web engine alone.
    std::vector<std::string> environment = EngineOnlyEnvironment::ForPlayersPrograms();
    std::vector<char*> entries;
    entries.reserve(environment.size() + 1);
    for (std::string& entry : environment) {
        entries.push_back(entry.data());
    }
    entries.push_back(nullptr);

    // The started program lives on its own: new session, so our exit or a terminal
    // hang-up does not take it down.
    posix_spawnattr_t attributes;
    if (posix_spawnattr_init(&attributes) != 0) {
        return false;
    }
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK);
    sigset_t empty;
    sigemptyset(&empty);
    posix_spawnattr_setsigmask(&attributes, &empty);
    // Nothing but the standard streams reaches the program: libraries open descriptors
    // without close-on-exec, and other threads may open more while we spawn, so the child
    // closes everything above 2 itself.
    posix_spawn_file_actions_t fileActions;
    if (posix_spawn_file_actions_init(&fileActions) != 0) {
        posix_spawnattr_destroy(&attributes);
        return false;
    }
    int error = posix_spawn_file_actions_addclosefrom_np(&fileActions, STDERR_FILENO + 1);
    if (error == 0) {
        pid_t child = 0;
        error = posix_spawn(&child, path.c_str(), &fileActions, &attributes, arguments.data(), entries.data());
    }
    posix_spawn_file_actions_destroy(&fileActions);
    posix_spawnattr_destroy(&attributes);
    return error == 0;
}

}  // namespace platform::posix
