#include "GtkClientMain.h"

#include <glib/gi18n-lib.h>
#include <gtk/gtk.h>
#ifdef GDK_WINDOWING_WAYLAND
#include <gdk/gdkwayland.h>
#endif

#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "../../app/AppSettings.h"
#include "../../app/COrvexClientApp.h"
#include "../../app/CommandLine.h"
#include "../ProductName.h"
#include "../Translation.h"
#include "../glib/GObjectPtr.h"
#include "GtkPlatform.h"
#include "desktop/GtkSingleInstance.h"
#include "engine/EngineSoundEnvironment.h"
#include "engine/GlRendererProbe.h"
#include "varnholt_app_id.h"

namespace platform::gtk {

namespace {

// Names what the client ignored without what it carried: a platform's switches may hold
// tokens ("-token=…", or the word after a switch).
std::string ArgumentForLog(const std::string& argument) {
    if (argument.size() > 1 && argument.front() == '-') {
        return "'" + argument.substr(0, argument.find('=')) + "'";
    }
    return "a word of " + std::to_string(argument.size()) + " bytes";
}

// Before any window of this start: the player sees why nothing else opens.
void TellRunningClientDoesNotRespond() {
    g_log_structured("varnholt", G_LOG_LEVEL_WARNING, "MESSAGE",
                     "a running client holds the profile but does not answer; not starting a second one");
    GtkWidget* box = gtk_message_dialog_new(nullptr, GTK_DIALOG_MODAL, GTK_MESSAGE_WARNING, GTK_BUTTONS_OK, "%s",
                                            _("The Varnholt client is already running but does not respond."));
    gtk_message_dialog_format_secondary_text(GTK_MESSAGE_DIALOG(box), "%s",
                                             _("Wait for it to recover, or end the running client and try again."));
    gtk_window_set_title(GTK_WINDOW(box), kProductName);
    gtk_window_set_position(GTK_WINDOW(box), GTK_WIN_POS_CENTER);
    gtk_window_set_keep_above(GTK_WINDOW(box), TRUE);
    gtk_dialog_run(GTK_DIALOG(box));
    gtk_widget_destroy(box);
}

// The client as the one instance: the backend lives for this call only.
void RunPrimary(COrvexClientApp& application, int argc, char** argv, const CommandLine& options,
                GtkSingleInstance& instance) {
    GtkPlatform backend(argc, argv, options.verbose ? GLibLog::Verbosity::Verbose : GLibLog::Verbosity::Quiet,
                        instance);
    platform::SetCurrent(&backend);
    for (const std::string& argument : options.ignoredArguments) {
        backend.Logger().Write(LogLevel::Debug, "argument ignored: " + ArgumentForLog(argument));
    }
    application.InitInstance();
    platform::SetCurrent(nullptr);
}

}  // namespace

int RunClient(COrvexClientApp& application, int argc, char** argv) {
    // Logs belong on standard error, debug lines included: standard output is for --help
    // and --version.
    g_log_writer_default_set_use_stderr(TRUE);
    // GTK's own options (--display and the like) go first; this needs no display yet.
    gtk_parse_args(&argc, &argv);
    GCharPtr programName(g_path_get_basename(argc > 0 ? argv[0] : "orvex-client"));
    const CommandLine options = CommandLine::Parse(std::vector<std::string>(argv + std::min(argc, 1), argv + argc));
    switch (options.action) {
        case CommandLineAction::ShowHelp:
            std::fputs(CommandLine::Help(programName.get()).c_str(), stdout);
            return 0;
        case CommandLineAction::ShowVersion:
            std::printf("%s %s\n", programName.get(), AppSettings::FileVersionOf("/proc/self/exe").c_str());
            return 0;
        case CommandLineAction::Run: break;
    }
    // The client's own texts in the player's language, from the catalogues of its installation
    // (GTK has taken the locale from the environment by now). The log and --help stay English.
    const GCharPtr executable(g_file_read_link("/proc/self/exe", nullptr));
    const std::string catalogues = CatalogueDirectory(executable ? executable.get() : "");
    const LanguagePlan language = PlanLanguage(CurrentLocaleVariables(), FindChineseCatalogue(catalogues));
    if (language.asked != language.language) {
        g_log_structured("varnholt", G_LOG_LEVEL_WARNING, "MESSAGE",
                         "no Chinese catalogue at %s: the client's texts stay English, and what it starts keeps "
                         "the session's languages",
                         ChineseCataloguePath(catalogues).c_str());
    }
    OpenCatalogue(catalogues, language);
    // The game's sound, which the web processes play, shows in the desktop's mixer with the
    // client's icon, as a game's. Before any thread or web process: they read the environment.
    EngineSoundEnvironment::Prepare(executable ? executable.get() : "");
    // The desktop entry names the application id as the windows' class.
    gdk_set_program_class(VARNHOLT_APP_ID);
    // What the desktop says a game's notification comes from, rather than the executable's name.
    g_set_application_name(kProductName);
    if (!gtk_init_check(&argc, &argv)) {
        std::fprintf(stderr, "%s: cannot open a display; the client needs a graphical desktop session.\n",
                     programName.get());
        return 1;
    }
#ifdef GDK_WINDOWING_WAYLAND
    // A Wayland compositor knows the windows by their app_id, which comes from the program
    // name; on X11 the class says it and the instance keeps the executable's name.
    if (GDK_IS_WAYLAND_DISPLAY(gdk_display_get_default())) {
        g_set_prgname(VARNHOLT_APP_ID);
    }
#endif
    GtkSingleInstance instance;
    switch (instance.Register()) {
        case GtkSingleInstance::Role::Secondary: return 0;
        case GtkSingleInstance::Role::PrimaryNotResponding: TellRunningClientDoesNotRespond(); return 1;
        case GtkSingleInstance::Role::Primary: break;
    }
    RunPrimary(application, argc, argv, options, instance);
    if (GlRendererProbe::ThreadLeftBehind()) {
        // A thread is still inside the GL driver: the libraries' destructors at exit would
        // free what it may touch when it comes back. The client's own work is done.
        std::fflush(nullptr);
        _exit(0);
    }
    return 0;
}

}  // namespace platform::gtk
