#include "PageDrops.h"

#include <algorithm>

#include "../AddressForLog.h"
#include "../DroppedFiles.h"
#include "../Platform.h"
#include "ScriptText.h"

namespace platform::gtk {

namespace {

// The page's side: the files a drop hands over belong to the DataTransfer of the drop event
// that follows (taken by the first listener of all, on the window in the capture phase), and
// read as its `files` wherever the engine's own list is empty; a drop the page does not take
// leaves them to nobody. While files from another program are
// over the page, its `types` include "Files", as pages check in their dragover handlers.
constexpr const char* kScript = R"JS((function () {
  if (typeof DataTransfer === 'undefined' || window.__varnholtDrops) return;
  var filesOf = Object.getOwnPropertyDescriptor(DataTransfer.prototype, 'files');
  var typesOf = Object.getOwnPropertyDescriptor(DataTransfer.prototype, 'types');
  if (!filesOf || !filesOf.get || !typesOf || !typesOf.get) return;
  var given = new WeakMap(), waiting = null, over = false;
  function listOf(files) {
    var list = Object.create(FileList.prototype);
    files.forEach(function (file, i) { Object.defineProperty(list, i, {value: file, enumerable: true}); });
    Object.defineProperty(list, 'length', {value: files.length});
    Object.defineProperty(list, 'item', {value: function (i) { return files[i] || null; }});
    return Object.freeze(list);
  }
  function fileOf(entry) {
    var text = atob(entry.data), bytes = new Uint8Array(text.length);
    for (var i = 0; i < text.length; ++i) bytes[i] = text.charCodeAt(i);
    return new File([bytes], entry.name, {type: entry.type});
  }
  Object.defineProperty(DataTransfer.prototype, 'files', {configurable: true, enumerable: true, get: function () {
    var own = filesOf.get.call(this);
    return own.length === 0 && given.has(this) ? given.get(this) : own;
  }});
  Object.defineProperty(DataTransfer.prototype, 'types', {configurable: true, enumerable: true, get: function () {
    var own = typesOf.get.call(this);
    if ((over || given.has(this)) && Array.prototype.indexOf.call(own, 'Files') < 0) {
      return Object.freeze(Array.prototype.concat.call(Array.prototype.slice.call(own), ['Files']));
    }
    return own;
  }});
  // Handed over after the drag's last move: a drag that enters anything later is another one.
  window.addEventListener('dragenter', function () { waiting = null; }, true);
  window.addEventListener('drop', function (event) {
    if (waiting && event.dataTransfer) given.set(event.dataTransfer, waiting);
    waiting = null;
    over = false;
  }, true);
  Object.defineProperty(window, '__varnholtDrops', {value: Object.freeze({
    over: function () { over = true; },
    left: function () { over = false; },
    dropped: function (entries) { waiting = listOf(entries.map(fileOf)); }
  })});
})();)JS";

std::string Base64(const std::string& bytes) {
    const GCharPtr encoded(g_base64_encode(reinterpret_cast<const guchar*>(bytes.data()), bytes.size()));
    return encoded.get();
}

std::string MimeTypeOf(const DroppedFile& file) {
    const GCharPtr contentType(g_content_type_guess(file.name.c_str(), reinterpret_cast<const guchar*>(file.content.data()),
                                                    std::min<std::size_t>(file.content.size(), 4096), nullptr));
    const GCharPtr mime(contentType ? g_content_type_get_mime_type(contentType.get()) : nullptr);
    return mime ? mime.get() : "";
}

}  // namespace

const char* const PageDrops::kPageScript = kScript;

PageDrops::PageDrops(WebKitWebView* view) : m_view(view) {
    // Before the engine's own handlers (these signals run the class's last), so that the files
    // reach the page ahead of the engine's drop event.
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
}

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
        RunInPage("over()");
    }
    if (m_dropped) {
        HandFilesToPage();
    }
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
    const DroppedFilesRead read = ReadDroppedFiles(Current().Files(), m_files);
    for (const std::string& path : read.leftOut) {
        Current().Logger().Write(LogLevel::Warning,
                                 "a dropped file was not handed to the page (a folder, unreadable or too large): " +
                                     AddressForLog("file://" + path));
    }
    std::string entries;
    for (const DroppedFile& file : read.files) {
        const GCharPtr name(g_filename_display_name(file.name.c_str()));
        entries += (entries.empty() ? "" : ",") + std::string("{name:") + ScriptString(name.get()) +
                   ",type:" + ScriptString(MimeTypeOf(file)) + ",data:\"" + Base64(file.content) + "\"}";
    }
    RunInPage("dropped([" + entries + "])");
}

void PageDrops::ForgetDrag() {
    if (!m_files.empty()) {
        RunInPage("left()");
    }
    m_addresses.clear();
    m_files.clear();
    m_dropped = false;
    m_filesHandedOver = false;
}

void PageDrops::RunInPage(const std::string& call) {
    const std::string script = "window.__varnholtDrops && window.__varnholtDrops." + call + ";";
    webkit_web_view_evaluate_javascript(m_view, script.c_str(), static_cast<gssize>(script.size()), nullptr, nullptr,
                                        nullptr, nullptr, nullptr);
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
