#pragma once

// Starts a new instance of the client with no arguments; failures are ignored. The file at
// the path the running executable was started from is preferred (an update may have put a
// newer build there); only when nothing can be started there does the running image serve.
void RestartLauncher();
