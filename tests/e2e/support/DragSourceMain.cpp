// e2e-drag-source: a small undecorated GTK window at the top left of the screen that a test
// drags files from, as a file manager would: a press on it and a move away start a drag
// offering the files as text/uri-list. It reports on stdout, one line each:
//   ready X Y W H        once mapped, its place on the screen
//   drag-begin           a drag started
//   drag-end             the drag ended (dropped or not)
//
// usage: e2e-drag-source FILE...
#include <gtk/gtk.h>

#include <cstdio>
#include <string>
#include <vector>

// GTK keeps its one-time allocations until the end; in a sanitizer build they would turn
// every exit into a leak report and exit code 1.
extern "C" const char* __asan_default_options() { return "detect_leaks=0"; }

namespace {

void Report(const std::string& line) {
    std::fputs((line + "\n").c_str(), stdout);
    std::fflush(stdout);
}

std::vector<std::string> g_uris;

}  // namespace

int main(int argc, char** argv) {
    gtk_init(&argc, &argv);
    for (int i = 1; i < argc; ++i) {
        gchar* uri = g_filename_to_uri(argv[i], nullptr, nullptr);
        if (uri == nullptr) {
            std::fprintf(stderr, "e2e-drag-source: not an absolute path: %s\n", argv[i]);
            return 2;
        }
        g_uris.emplace_back(uri);
        g_free(uri);
    }
    if (g_uris.empty()) {
        std::fprintf(stderr, "usage: e2e-drag-source FILE...\n");
        return 2;
    }

    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_title(GTK_WINDOW(window), "drag source");
    gtk_window_set_decorated(GTK_WINDOW(window), FALSE);
    gtk_window_set_default_size(GTK_WINDOW(window), 120, 80);
    gtk_window_move(GTK_WINDOW(window), 0, 0);
    gtk_window_set_keep_above(GTK_WINDOW(window), TRUE);
    GtkWidget* box = gtk_event_box_new();
    gtk_container_add(GTK_CONTAINER(window), box);
    gtk_container_add(GTK_CONTAINER(box), gtk_label_new("files"));

    static const GtkTargetEntry kTargets[] = {{const_cast<gchar*>("text/uri-list"), 0, 0}};
    gtk_drag_source_set(box, GDK_BUTTON1_MASK, kTargets, 1, GDK_ACTION_COPY);
    g_signal_connect(box, "drag-data-get",
                     G_CALLBACK(+[](GtkWidget*, GdkDragContext*, GtkSelectionData* data, guint, guint, gpointer) {
                         std::vector<gchar*> uris;
                         for (auto& uri : g_uris) uris.push_back(uri.data());
                         uris.push_back(nullptr);
                         gtk_selection_data_set_uris(data, uris.data());
                     }),
                     nullptr);
    g_signal_connect(box, "drag-begin", G_CALLBACK(+[](GtkWidget*, GdkDragContext*, gpointer) { Report("drag-begin"); }),
                     nullptr);
    g_signal_connect(box, "drag-end", G_CALLBACK(+[](GtkWidget*, GdkDragContext*, gpointer) { Report("drag-end"); }),
                     nullptr);
    g_signal_connect(window, "map-event", G_CALLBACK(+[](GtkWidget* widget, GdkEvent*, gpointer) -> gboolean {
                         int x = 0;
                         int y = 0;
                         gdk_window_get_origin(gtk_widget_get_window(widget), &x, &y);
                         Report("ready " + std::to_string(x) + " " + std::to_string(y) + " " +
                                std::to_string(gtk_widget_get_allocated_width(widget)) + " " +
                                std::to_string(gtk_widget_get_allocated_height(widget)));
                         return FALSE;
                     }),
                     nullptr);
    g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
    gtk_widget_show_all(window);
    gtk_main();
    return 0;
}
