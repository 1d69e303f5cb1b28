#include "PageDrops.h"

#include <algorithm>

#include "../../AddressForLog.h"
#include "../../DroppedFiles.h"
#include "../../Platform.h"
#include "../controls/ControlLayer.h"
#include "../panels/DropNotice.h"
#include "PageScripts.h"

namespace platform::gtk {

namespace {

// What is at a dropped path, looked up without opening it (so a pipe is never waited on).
DroppedPath LookAt(const std::string& path) {
    DroppedPath found{path};
    const GObjectPtr<GFile> file = AdoptObject(g_file_new_for_path(path.c_str()));
    const GObjectPtr<GFileInfo> info = AdoptObject(g_file_query_info(
        file.get(), "standard::type,standard::size,time::modified,time::modified-usec,access::can-read,unix::mode", G_FILE_QUERY_INFO_NONE,
        nullptr, nullptr));
    if (!info) {
        return found;
    }
    switch (g_file_info_get_file_type(info.get())) {
        case G_FILE_TYPE_REGULAR: found.kind = DroppedPath::Kind::RegularFile; break;
        case G_FILE_TYPE_DIRECTORY: found.kind = DroppedPath::Kind::Folder; break;
        default: found.kind = DroppedPath::Kind::Other; break;
    }
    // Permission bits hold even for root: a file nobody may read is not handed over.
    found.readable = g_file_info_get_attribute_boolean(info.get(), G_FILE_ATTRIBUTE_ACCESS_CAN_READ) &&
                     (g_file_info_get_attribute_uint32(info.get(), G_FILE_ATTRIBUTE_UNIX_MODE) & 0444) != 0;
    found.size = static_cast<std::uint64_t>(g_file_info_get_size(info.get()));
    if (GDateTime* modified = g_file_info_get_modification_date_time(info.get())) {
        found.modifiedMs = g_date_time_to_unix(modified) * 1000 + g_date_time_get_microsecond(modified) / 1000;
        g_date_time_unref(modified);
    }
    return found;
}

// By the name alone, as browsers type a dropped file; nothing when the name says nothing sure.
std::string MimeTypeOf(const std::string& name) {
    gboolean uncertain = FALSE;
    const GCharPtr contentType(g_content_type_guess(name.c_str(), nullptr, 0, &uncertain));
    const GCharPtr mime(contentType && !uncertain ? g_content_type_get_mime_type(contentType.get()) : nullptr);
    return mime ? mime.get() : "";
}

// The engine reads "%xx" in the paths it is given as an escape: a file named "50%41.sav"
// would be looked for as "50A.sav".
std::string PathForEngine(const std::string& path) {
    std::string escaped;
    for (const char c : path) {
        escaped += c == '%' ? std::string("%25") : std::string(1, c);
    }
    return escaped;
}

std::string ReasonForLog(LeftOutReason reason) {
    switch (reason) {
        case LeftOutReason::Folder: return "a folder";
        case LeftOutReason::NotAFile: return "not a regular file";
        case LeftOutReason::Unreadable: return "unreadable";
        case LeftOutReason::UnusableName: return "its path is not UTF-8";
        case LeftOutReason::TooMany: return "past the drop's number of files";
    }
    return {};
}

}  // namespace

UserScriptPtr PageDrops::PageScript() {
    return PageUserScript("drops.js", WEBKIT_USER_CONTENT_INJECT_TOP_FRAME, WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START,
                          nullptr);
}

PageDrops::PageDrops(WebKitWebView* view, std::shared_ptr<ControlLayer> layer) : m_view(view), m_layer(std::move(layer)) {
    // Before the engine's own handlers (these signals run the class's last), so that the files
    // are asked for before the engine tells the page of the drag, and so before any drop.
    m_signals.Connect(view, "drag-data-received",
                      +[](GtkWidget*, GdkDragContext* context, gint, gint, GtkSelectionData* data, guint, guint,
                          gpointer self) { static_cast<PageDrops*>(self)->OnDataReceived(context, data); },
                      this);
    m_signals.Connect(view, "drag-drop",
                      +[](GtkWidget*, GdkDragContext*, gint, gint, guint, gpointer self) -> gboolean {
                          static_cast<PageDrops*>(self)->OnDrop();
                          return FALSE;
                      }, this);
    m_signals.Connect(view, "drag-leave", +[](GtkWidget*, GdkDragContext*, guint, gpointer self) {
        static_cast<PageDrops*>(self)->OnLeave();
    }, this);
    m_signals.Connect(view, "run-file-chooser",
                      +[](WebKitWebView*, WebKitFileChooserRequest* request, gpointer self) -> gboolean {
                          return static_cast<PageDrops*>(self)->OnFileRequest(request);
                      }, this);
    // The files were for the document the drag was over: another one gets none of them.
    m_signals.Connect(view, "load-changed", +[](WebKitWebView*, WebKitLoadEvent event, gpointer self) {
        if (event == WEBKIT_LOAD_COMMITTED) {
            static_cast<PageDrops*>(self)->m_handover.Revoke();
        }
    }, this);
}

PageDrops::~PageDrops() = default;

void PageDrops::OnDataReceived(GdkDragContext* context, GtkSelectionData* data) {
    const auto note = [this](std::string address) {
        if (!address.empty() && std::find(m_addresses.begin(), m_addresses.end(), address) == m_addresses.end()) {
            m_addresses.push_back(std::move(address));
        }
    };
    // A drag from this client is a page's own, whose data the page wrote: its file names grant
    // nothing. Only another program's drag hands files over.
    const bool fromAnotherProgram = gtk_drag_get_source_widget(context) == nullptr;
    const bool hadFiles = !m_files.empty();
    if (gchar** uris = gtk_selection_data_get_uris(data)) {
        for (gchar** uri = uris; *uri != nullptr; ++uri) {
            note(*uri);
            GCharPtr path(fromAnotherProgram ? g_filename_from_uri(*uri, nullptr, nullptr) : nullptr);
            if (path && std::find(m_files.begin(), m_files.end(), path.get()) == m_files.end()) {
                m_files.emplace_back(path.get());
            }
        }
        g_strfreev(uris);
    }
    if (const GCharPtr text{reinterpret_cast<gchar*>(gtk_selection_data_get_text(data))}) {
        note(g_strstrip(text.get()));
    }
    if (!hadFiles && !m_files.empty() && !m_dropped) {
        OfferFilesToPage();
    }
    if (m_dropped) {
        HandFilesToPage();
    }
}

void PageDrops::OfferFilesToPage() {
    // A look at each path, and no byte read: the engine reads a file when the page does.
    DropPlan plan = PlanDrop(m_files, LookAt);
    m_leftOut = std::move(plan.leftOut);
    if (plan.files.empty()) {
        StepInPage("over");
        return;
    }
    // Array-like, as the engine takes no arrays into a page.
    GVariantBuilder files;
    g_variant_builder_init(&files, G_VARIANT_TYPE_VARDICT);
    for (std::size_t i = 0; i < plan.files.size(); ++i) {
        const DroppedFile& file = plan.files[i];
        GVariantBuilder meta;
        g_variant_builder_init(&meta, G_VARIANT_TYPE_VARDICT);
        g_variant_builder_add(&meta, "{sv}", "name", g_variant_new_string(file.name.c_str()));
        g_variant_builder_add(&meta, "{sv}", "type", g_variant_new_string(MimeTypeOf(file.name).c_str()));
        g_variant_builder_add(&meta, "{sv}", "lastModified", g_variant_new_double(static_cast<double>(file.modifiedMs)));
        g_variant_builder_add(&files, "{sv}", std::to_string(i).c_str(), g_variant_builder_end(&meta));
    }
    g_variant_builder_add(&files, "{sv}", "length", g_variant_new_double(static_cast<double>(plan.files.size())));
    const std::string token = m_handover.Begin(std::move(plan.files));
    StepInPage("prepare", token, g_variant_builder_end(&files));
}

gboolean PageDrops::OnFileRequest(WebKitFileChooserRequest* request) {
    std::vector<std::string> accepted;
    if (const gchar* const* types = webkit_file_chooser_request_get_mime_types(request)) {
        for (const gchar* const* type = types; *type != nullptr; ++type) {
            accepted.emplace_back(*type);
        }
    }
    const std::optional<std::vector<DroppedFile>> files = m_handover.Claim(accepted);
    if (!files) {
        // A request that names a drop token it may not have (a drag that ended, another
        // document's) is answered with nothing; any other is the page's own, for the player.
        if (!DropHandover::NamesAToken(accepted)) {
            return FALSE;
        }
        Current().Logger().Write(LogLevel::Debug, "a request for dropped files without a valid token got none");
        webkit_file_chooser_request_cancel(request);
        return TRUE;
    }
    std::vector<std::string> paths;
    for (const DroppedFile& file : *files) {
        paths.push_back(PathForEngine(file.path));
    }
    std::vector<const gchar*> selected;
    for (const std::string& path : paths) {
        selected.push_back(path.c_str());
    }
    selected.push_back(nullptr);
    webkit_file_chooser_request_select_files(request, selected.data());
    return TRUE;
}

void PageDrops::OnDrop() {
    m_dropped = true;
    if (!m_addresses.empty()) {
        HandFilesToPage();
    }
}

void PageDrops::OnLeave() {
    // GTK leaves a view right before a drop on it too: only once the drop had its chance is
    // the drag over. Forgetting twice forgets nothing more.
    m_forget.Post([this] { ForgetDrag(); });
}

void PageDrops::HandFilesToPage() {
    for (const std::string& address : m_addresses) {
        m_droppedAddresses.Add(address);
    }
    if (m_filesHandedOver || m_files.empty()) {
        return;
    }
    m_filesHandedOver = true;
    if (m_handover.Pending()) {
        // The page asks a moment later; its drop waits for the files.
        Current().Logger().Write(LogLevel::Debug, "files dropped before the page asked for them");
    }
    TellWhatWasLeftOut();
}

void PageDrops::TellWhatWasLeftOut() {
    if (m_leftOut.empty()) {
        return;
    }
    for (const LeftOutFile& file : m_leftOut) {
        Current().Logger().Write(LogLevel::Warning, "a dropped file was not handed to the page (" +
                                                        ReasonForLog(file.reason) +
                                                        "): " + AddressForLog("file://" + file.path));
    }
    int x = 0;
    int y = 0;
    GtkWidget* view = GTK_WIDGET(m_view);
    if (!gtk_widget_translate_coordinates(view, m_layer->Widget(), 0, 0, &x, &y)) {
        Current().Logger().Write(LogLevel::Debug, "the view is not in its window; the player is not shown the notice");
        return;
    }
    if (!m_notice) {
        m_notice = std::make_unique<DropNotice>(m_layer);
    }
    m_notice->Show(LeftOutNotice(m_leftOut),
                   Rect::FromPointSize({x, y}, {gtk_widget_get_allocated_width(view), gtk_widget_get_allocated_height(view)}));
}

void PageDrops::ForgetDrag() {
    if (!m_files.empty()) {
        StepInPage("left");
    }
    // A drop the page has not asked for the files of yet keeps its token: the request is on
    // its way, and the page's drop waits for it.
    if (!m_dropped) {
        m_handover.Revoke();
    }
    m_addresses.clear();
    m_files.clear();
    m_leftOut.clear();
    m_dropped = false;
    m_filesHandedOver = false;
}

void PageDrops::StepInPage(const char* step, const std::string& token, GVariant* files) {
    GVariantBuilder arguments;
    g_variant_builder_init(&arguments, G_VARIANT_TYPE_VARDICT);
    g_variant_builder_add(&arguments, "{sv}", "step", g_variant_new_string(step));
    g_variant_builder_add(&arguments, "{sv}", "token", g_variant_new_string(token.c_str()));
    g_variant_builder_add(&arguments, "{sv}", "files",
                          files != nullptr ? files : g_variant_new_array(G_VARIANT_TYPE("{sv}"), nullptr, 0));
    CallInPage(m_view, "drops-step.js", g_variant_builder_end(&arguments), nullptr);
}

bool PageDrops::TakesDropLoad(WebKitNavigationAction* action, const std::string& address) {
    // The engine's load of a drop comes as no link, no form and no gesture of the page's.
    if (webkit_navigation_action_get_navigation_type(action) != WEBKIT_NAVIGATION_TYPE_OTHER ||
        webkit_navigation_action_is_user_gesture(action)) {
        return false;
    }
    return m_droppedAddresses.Take(address).has_value();
}

}  // namespace platform::gtk
