#pragma once

class COrvexClientApp;

namespace platform::gtk {

// The whole run of the client: its options, the display, the backend and the window
// sequence. Returns the process's exit status.
int RunClient(COrvexClientApp& application, int argc, char** argv);

}  // namespace platform::gtk
