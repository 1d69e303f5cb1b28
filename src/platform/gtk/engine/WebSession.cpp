#include "WebSession.h"

#include "../../Timeline.h"

#include <cstdlib>
#include <memory>

namespace platform::gtk {

namespace {
constexpr const char* kDataFolder = "varnholt";

// The engine's feature that slows the timers of a page nobody sees to one a second.
constexpr const char* kHiddenPageTimerThrottling = "HiddenPageDOMTimerThrottling";

std::string UnderDirectory(const gchar* base, const char* leaf) {
    GCharPtr path(g_build_filename(base, kDataFolder, leaf, nullptr));
    return path.get();
}

using FeatureListPtr = std::unique_ptr<WebKitFeatureList, decltype(&webkit_feature_list_unref)>;

// False when the engine has no such feature.
bool TurnOffFeature(WebKitSettings* settings, const char* identifier) {
    const FeatureListPtr features(webkit_settings_get_all_features(), webkit_feature_list_unref);
    for (gsize i = 0; i < webkit_feature_list_get_length(features.get()); ++i) {
        WebKitFeature* feature = webkit_feature_list_get(features.get(), i);
        if (g_strcmp0(webkit_feature_get_identifier(feature), identifier) == 0) {
            webkit_settings_set_feature_enabled(settings, feature, FALSE);
            return true;
        }
    }
    return false;
}
}  // namespace

WebSession::WebSession(Log& log, GDBusConnection* desktopBus)
    : m_log(log),
      m_desktopBus(desktopBus != nullptr ? G_DBUS_CONNECTION(g_object_ref(desktopBus)) : nullptr),
      m_drawing(log) {}

WebSession::~WebSession() {
    if (m_prepared) {
        gtk_widget_destroy(m_prepared.get());
    }
}

void WebSession::Create() {
    const std::string dataDirectory = UnderDirectory(g_get_user_data_dir(), "web");
    GCharPtr ownFolder(g_build_filename(g_get_user_data_dir(), kDataFolder, nullptr));
    g_mkdir_with_parents(ownFolder.get(), 0700);
    const std::string cacheDirectory = UnderDirectory(g_get_user_cache_dir(), "web");
    m_dataManager = AdoptObject(webkit_website_data_manager_new("base-data-directory", dataDirectory.c_str(),
                                                                "base-cache-directory", cacheDirectory.c_str(),
                                                                nullptr));
    m_context = AdoptObject(webkit_web_context_new_with_website_data_manager(m_dataManager.get()));

    // The web process is confined unless the machine cannot run the confinement at all
    // (some containers forbid user namespaces); VARNHOLT_WEB_SANDBOX=0 says so.
    const char* sandbox = std::getenv("VARNHOLT_WEB_SANDBOX");
    const bool sandboxed = sandbox == nullptr || std::string(sandbox) != "0";
    webkit_web_context_set_sandbox_enabled(m_context.get(), sandboxed ? TRUE : FALSE);
    webkit_web_context_set_cache_model(m_context.get(), WEBKIT_CACHE_MODEL_WEB_BROWSER);

    WebKitCookieManager* cookies = webkit_website_data_manager_get_cookie_manager(m_dataManager.get());
    const std::string cookieFile = UnderDirectory(g_get_user_data_dir(), "cookies.sqlite");
    webkit_cookie_manager_set_persistent_storage(cookies, cookieFile.c_str(), WEBKIT_COOKIE_PERSISTENT_STORAGE_SQLITE);
    webkit_cookie_manager_set_accept_policy(cookies, WEBKIT_COOKIE_POLICY_ACCEPT_NO_THIRD_PARTY);
    Milestone("web context created");
}

WebKitWebContext* WebSession::Context() {
    if (!m_context) {
        Create();
    }
    return m_context.get();
}

WebKitWebsiteDataManager* WebSession::DataManager() {
    if (!m_context) {
        Create();
    }
    return m_dataManager.get();
}

GObjectPtr<GtkWidget> WebSession::NewView() { return MakeView(nullptr); }

void WebSession::PrepareViewBeside(WebKitWebView* related) {
    if (m_preparedOnce) {
        return;
    }
    m_preparedOnce = true;
    m_prepared = MakeView(related);
    Milestone("next web view prepared");
}

GObjectPtr<GtkWidget> WebSession::TakePreparedView() { return std::move(m_prepared); }

GObjectPtr<GtkWidget> WebSession::MakeView(WebKitWebView* related) {
    GObjectPtr<WebKitUserContentManager> content = AdoptObject(webkit_user_content_manager_new());
    GObjectPtr<WebKitSettings> settings = AdoptObject(webkit_settings_new());
    webkit_settings_set_enable_developer_extras(settings.get(), FALSE);
    webkit_settings_set_allow_file_access_from_file_urls(settings.get(), FALSE);
    webkit_settings_set_allow_universal_access_from_file_urls(settings.get(), FALSE);
    // Every request of a page for a new window, with or without a click, reaches the view's
    // owner, which decides (a game entry, the player's browser, or nothing); the view itself
    // never opens a window, and the owner bounds how many leave.
    webkit_settings_set_javascript_can_open_windows_automatically(settings.get(), TRUE);
    // A game left in the tray plays on for hours (battles, timers, chat): its page keeps its
    // timers' pace while it draws nothing. The engine slowed a hidden page's timers to one a
    // second.
    if (!TurnOffFeature(settings.get(), kHiddenPageTimerThrottling)) {
        m_log.Write(LogLevel::Warning, std::string("the web engine has no feature ") + kHiddenPageTimerThrottling +
                                           ": pages out of sight may run their timers slowly");
    }
    if (related != nullptr) {
        // The prepared view is the game window's, which asks for the GPU where there is one.
        // Its drawing and WebGL are settled before the engine makes its page in the shared web
        // process: that process died when the drawing changed later.
        ApplyDrawing(settings.get(), PageDrawing::Accelerated);
    }
    // A page's sound (an AudioContext, a video's) starts when the page starts it, as in the
    // design's browser control. The engine started it only inside a click of the player's, and
    // a page asking for notifications in that click used the click up: the game stayed silent.
    const GObjectPtr<WebKitWebsitePolicies> policies =
        AdoptObject(webkit_website_policies_new_with_policies("autoplay", WEBKIT_AUTOPLAY_ALLOW, nullptr));
    // A related view shares its relative's context and web process.
    GtkWidget* view = related != nullptr
                          ? GTK_WIDGET(g_object_new(WEBKIT_TYPE_WEB_VIEW, "related-view", related, "user-content-manager",
                                                    content.get(), "settings", settings.get(), "website-policies",
                                                    policies.get(), nullptr))
                          : GTK_WIDGET(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", Context(),
                                                    "user-content-manager", content.get(), "settings", settings.get(),
                                                    "website-policies", policies.get(), nullptr));
    return RetainObject(view);
}

}  // namespace platform::gtk
