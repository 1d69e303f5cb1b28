/*
 * Hands the global application object and the command line to the GTK runner and returns its
 * result.
 */
#include "app/COrvexClientApp.h"
#include "platform/gtk/GtkClientMain.h"

COrvexClientApp theApp;

int main(int argc, char** argv) { return platform::gtk::RunClient(theApp, argc, argv); }
