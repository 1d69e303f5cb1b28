#include "PageDrops.h"

#include <algorithm>

#include "../../AddressForLog.h"
#include "../../DroppedFiles.h"
#include "../../Platform.h"
#include "../controls/ControlLayer.h"
#include "../panels/DropNotice.h"
#include "ScriptText.h"

namespace platform::gtk {

namespace {

// The page's side. prepare() asks the engine for the files of the drag over the page with a
// file input of its own that accepts the drag's token alone, clicked from the client's call
// (which counts as the player's gesture); the engine sets the input's files once the view has
// answered. The first listener of all, on the window in the capture phase, gives them to the
// engine's drop event that ends the drag, read as its DataTransfer's `files`, each with the
// name, type and time the client found (the engine's sandbox keeps it from looking). A drop
// that comes before the engine has set them (a moment after the answer) waits for them and
// is dispatched again with them. A drop the page makes itself (dispatchEvent) gets nothing,
// and a drag that leaves without a drop leaves its files to nobody. The page's own scripts
// run later and may replace any method: what runs before a drop uses the originals, so that
// nothing of a drag the player did not drop reaches them. While files from another program
// are over the page, its `types` include "Files", as pages check in their dragover handlers.
constexpr const char* kScript = R"JS((function () {
  if (typeof DataTransfer === 'undefined' || typeof File === 'undefined' || window.__varnholtDrops) return;
  var uncurry = Function.prototype.bind.bind(Function.prototype.call);
  function getter(proto, name) {
    var d = Object.getOwnPropertyDescriptor(proto, name);
    return d && d.get ? uncurry(d.get) : null;
  }
  var filesOf = getter(DataTransfer.prototype, 'files'), typesOf = getter(DataTransfer.prototype, 'types'),
      chosenOf = getter(HTMLInputElement.prototype, 'files');
  if (!filesOf || !typesOf || !chosenOf) return;
  var newElement = Document.prototype.createElement.bind(document), setAttribute = uncurry(Element.prototype.setAttribute),
      click = uncurry(HTMLElement.prototype.click), listen = uncurry(EventTarget.prototype.addEventListener),
      mapGet = uncurry(WeakMap.prototype.get), mapSet = uncurry(WeakMap.prototype.set),
      mapHas = uncurry(WeakMap.prototype.has), defineProperty = Object.defineProperty, freeze = Object.freeze,
      NativeFile = File, NativeDataTransfer = DataTransfer, NativeDragEvent = DragEvent;
  var given = new WeakMap(), over = false, drag = null, held = null;
  function transferOf(state) {
    var own = chosenOf(state.input), meta = state.meta, transfer = new NativeDataTransfer();
    for (var i = 0; i < own.length; ++i) {
      var m = own.length === meta.length ? meta[i] : null;
      transfer.items.add(m ? new NativeFile([own[i]], m.name, {type: m.type, lastModified: m.lastModified}) : own[i]);
    }
    return transfer;
  }
  function release() {
    var h = held;
    held = null;
    if (!h) return;
    clearTimeout(h.timer);
    var transfer = h.state.ready ? transferOf(h.state) : new NativeDataTransfer();
    for (var i = 0; i < h.strings.length; ++i) transfer.setData(h.strings[i][0], h.strings[i][1]);
    h.init.dataTransfer = transfer;
    h.target.dispatchEvent(new NativeDragEvent('drop', h.init));
  }
  function hold(event, state) {
    event.stopImmediatePropagation();
    event.preventDefault();
    var transfer = event.dataTransfer, types = typesOf(transfer), strings = [];
    for (var i = 0; i < types.length; ++i) {
      if (types[i] !== 'Files') strings.push([types[i], transfer.getData(types[i])]);
    }
    var init = {bubbles: true, cancelable: true, composed: true}, copied = ['clientX', 'clientY', 'screenX', 'screenY',
        'ctrlKey', 'shiftKey', 'altKey', 'metaKey', 'button', 'buttons'];
    for (var k = 0; k < copied.length; ++k) init[copied[k]] = event[copied[k]];
    held = {state: state, target: event.composedPath()[0] || event.target, init: init, strings: strings,
            timer: setTimeout(release, 10000)};
  }
  function prepare(token, meta) {
    var input = newElement('input'), state = {input: input, meta: meta, ready: false};
    setAttribute(input, 'type', 'file');
    setAttribute(input, 'multiple', '');
    setAttribute(input, 'accept', token);
    listen(input, 'change', function () {
      state.ready = true;
      if (held && held.state === state) release();
    });
    drag = state;
    over = true;
    click(input);
  }
  defineProperty(DataTransfer.prototype, 'files', {configurable: true, enumerable: true, get: function () {
    var own = filesOf(this);
    return own.length === 0 && mapHas(given, this) ? mapGet(given, this) : own;
  }});
  defineProperty(DataTransfer.prototype, 'types', {configurable: true, enumerable: true, get: function () {
    var own = typesOf(this);
    if ((over || mapHas(given, this)) && Array.prototype.indexOf.call(own, 'Files') < 0) {
      return freeze(Array.prototype.concat.call(Array.prototype.slice.call(own), ['Files']));
    }
    return own;
  }});
  listen(window, 'drop', function (event) {
    if (!event.isTrusted) return;
    var state = drag;
    drag = null;
    over = false;
    if (!state || !event.dataTransfer) return;
    if (state.ready) {
      mapSet(given, event.dataTransfer, filesOf(transferOf(state)));
    } else {
      hold(event, state);
    }
  }, true);
  defineProperty(window, '__varnholtDrops', {value: freeze({
    over: function () { over = true; },
    left: function () { over = false; drag = null; },
    prepare: prepare
  })});
})();)JS";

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

const char* const PageDrops::kPageScript = kScript;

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
        RunInPage("over()");
        return;
    }
    std::string meta;
    for (const DroppedFile& file : plan.files) {
        meta += (meta.empty() ? "" : ",") + std::string("{name:") + ScriptString(file.name) +
                ",type:" + ScriptString(MimeTypeOf(file.name)) + ",lastModified:" + std::to_string(file.modifiedMs) + "}";
    }
    const std::string token = m_handover.Begin(std::move(plan.files));
    RunInPage("prepare(" + ScriptString(token) + ",[" + meta + "])");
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
        RunInPage("left()");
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
