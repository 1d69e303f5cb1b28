/*
 * Opens a connection of its own to the display GTK uses, gets an EGL platform display on it,
 * initialises that display, and reads GL's renderer string from a context that has no surface. Ask
 * picks the opener by display kind. Each opener keeps its handles in Handles and returns a report
 * only on failure, so eglInitialize and ReadRenderer run only once an EGL display exists. A report
 * is NoGl where EGL shows there is no GL, Unknown where the question cannot be asked, and Renderer
 * with the string otherwise.
 */
#include "EglRendererQuery.h"

#include <cstdio>
#include <cstring>

// Without Xlib's types: this speaks XCB, which is safe beside GTK's own Xlib connection.
#define EGL_NO_X11
#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <wayland-client.h>
#include <xcb/xcb.h>

namespace platform::gtk {

namespace {

using Kind = GlRendererReport::Kind;

constexpr unsigned kGlRenderer = 0x1F01;  // GL_RENDERER, the same in GL and GL ES

// Must run right after the failing EGL call, since eglGetError returns the thread's last error.
// snprintf truncates text longer than the buffer.
std::string EglFailure(const char* what) {
    char text[80];
    std::snprintf(text, sizeof text, "%s failed, EGL error 0x%04x", what, static_cast<unsigned>(eglGetError()));
    return text;
}

// Matches whole space-separated names only. Looking for "EGL_KHR_platform_x11" in
// "EGL_KHR_platform_x11_a EGL_KHR_platform_x11", the first hit is rejected because '_' follows it,
// the search resumes past it, and the second hit matches. A null list counts as no extensions.
bool HasExtension(const char* list, const char* name) {
    if (list == nullptr) {
        return false;
    }
    const std::size_t length = std::strlen(name);
    for (const char* at = std::strstr(list, name); at != nullptr; at = std::strstr(at + length, name)) {
        if ((at == list || at[-1] == ' ') && (at[length] == ' ' || at[length] == '\0')) {
            return true;
        }
    }
    return false;
}

}  // namespace

// Every handle stays null until it is opened, so the destructor releases only what exists.
struct EglRendererQuery::Handles {
    xcb_connection_t* xcb = nullptr;
    wl_display* wayland = nullptr;
    EGLDisplay egl = EGL_NO_DISPLAY;
    // Set only after eglInitialize succeeds, so eglTerminate runs only for an initialised display.
    bool initialised = false;
};

// Called right after eglGetPlatformDisplay, so the error it formats is that call's own.
std::optional<GlRendererReport> EglRendererQuery::DisplayFailure() const {
    if (m_handles->egl != EGL_NO_DISPLAY) {
        return std::nullopt;
    }
    return GlRendererReport{Kind::NoGl, EglFailure("eglGetPlatformDisplay")};
}

EglRendererQuery::EglRendererQuery() : m_handles(std::make_unique<Handles>()) {}

EglRendererQuery::~EglRendererQuery() {
    if (m_handles->initialised) {
        eglTerminate(m_handles->egl);
    }
    if (m_handles->xcb != nullptr) {
        xcb_disconnect(m_handles->xcb);
    }
    if (m_handles->wayland != nullptr) {
        wl_display_disconnect(m_handles->wayland);
    }
}

// Other kinds return before anything is opened.
GlRendererReport EglRendererQuery::Ask(DisplayKind kind, const std::string& name) {
    std::optional<GlRendererReport> failure;
    switch (kind) {
        case DisplayKind::X11: failure = OpenX11(name); break;
        case DisplayKind::Wayland: failure = OpenWayland(name); break;
        case DisplayKind::Other: return {Kind::Unknown, "a display that is neither X11 nor Wayland"};
    }
    if (failure) {
        return *failure;
    }
    EGLint major = 0;
    EGLint minor = 0;
    if (eglInitialize(m_handles->egl, &major, &minor) != EGL_TRUE) {
        return {Kind::NoGl, EglFailure("eglInitialize")};
    }
    m_handles->initialised = true;
    return ReadRenderer();
}

std::optional<GlRendererReport> EglRendererQuery::OpenX11(const std::string& name) {
    const char* clientExtensions = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
    if (!HasExtension(clientExtensions, "EGL_EXT_platform_xcb")) {
        // An EGL that serves X11 through Xlib alone has GL all the same; one with no X11
        // platform at all has none for this display.
        if (HasExtension(clientExtensions, "EGL_KHR_platform_x11") ||
            HasExtension(clientExtensions, "EGL_EXT_platform_x11")) {
            return GlRendererReport{Kind::Unknown, "this EGL takes no XCB connection"};
        }
        return GlRendererReport{Kind::NoGl, "no EGL for X11"};
    }
    int screen = 0;
    // xcb_connect returns a connection object even when it fails. That object is kept, so the
    // destructor still disconnects it.
    m_handles->xcb = xcb_connect(name.c_str(), &screen);
    if (xcb_connection_has_error(m_handles->xcb) != 0) {
        return GlRendererReport{Kind::Unknown, "cannot connect to the X display"};
    }
    // `screen` is the screen number that xcb_connect parsed from the name, so EGL uses that same
    // screen.
    const EGLAttrib attributes[] = {EGL_PLATFORM_XCB_SCREEN_EXT, screen, EGL_NONE};
    m_handles->egl = eglGetPlatformDisplay(EGL_PLATFORM_XCB_EXT, m_handles->xcb, attributes);
    return DisplayFailure();
}

std::optional<GlRendererReport> EglRendererQuery::OpenWayland(const std::string& name) {
    // An empty name passes null, and libwayland then takes the display from WAYLAND_DISPLAY.
    m_handles->wayland = wl_display_connect(name.empty() ? nullptr : name.c_str());
    if (m_handles->wayland == nullptr) {
        return GlRendererReport{Kind::Unknown, "cannot connect to the Wayland compositor"};
    }
    m_handles->egl = eglGetPlatformDisplay(EGL_PLATFORM_WAYLAND_KHR, m_handles->wayland, nullptr);
    return DisplayFailure();
}

// From a context current on no surface: GL ES first (what the web engine draws with), then
// desktop GL. The context is gone again before this returns.
GlRendererReport EglRendererQuery::ReadRenderer() {
    EGLDisplay egl = m_handles->egl;
    const char* extensions = eglQueryString(egl, EGL_EXTENSIONS);
    // Both extensions are needed, because the context is made with EGL_NO_CONFIG_KHR and made
    // current with no surface.
    if (!HasExtension(extensions, "EGL_KHR_surfaceless_context") ||
        !HasExtension(extensions, "EGL_KHR_no_config_context")) {
        const char* vendor = eglQueryString(egl, EGL_VENDOR);
        return {Kind::Unknown, std::string("the EGL of ") + (vendor != nullptr ? vendor : "an unnamed vendor") +
                                   " makes no context without a surface"};
    }
    using GetString = const unsigned char* (*)(unsigned);
    // Looked up through EGL, so no GL library or header is linked in.
    const auto getString = reinterpret_cast<GetString>(eglGetProcAddress("glGetString"));
    if (getString == nullptr) {
        return {Kind::Unknown, "no glGetString"};
    }
    const struct {
        EGLenum api;
        EGLint attributes[3];
    } attempts[] = {{EGL_OPENGL_ES_API, {EGL_CONTEXT_MAJOR_VERSION, 2, EGL_NONE}}, {EGL_OPENGL_API, {EGL_NONE}}};
    // Holds the latest failing step, which is what a NoGl report names.
    std::string failure = "no GL context";
    for (const auto& attempt : attempts) {
        if (eglBindAPI(attempt.api) != EGL_TRUE) {
            continue;
        }
        const EGLContext context = eglCreateContext(egl, EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT, attempt.attributes);
        if (context == EGL_NO_CONTEXT) {
            failure = EglFailure("eglCreateContext");
            continue;
        }
        std::string renderer;
        if (eglMakeCurrent(egl, EGL_NO_SURFACE, EGL_NO_SURFACE, context) == EGL_TRUE) {
            const unsigned char* text = getString(kGlRenderer);
            renderer = text != nullptr ? reinterpret_cast<const char*>(text) : "";
            // The context is released before it is destroyed. eglReleaseThread then drops the
            // thread's EGL state.
            eglMakeCurrent(egl, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        } else {
            failure = EglFailure("eglMakeCurrent");
        }
        eglDestroyContext(egl, context);
        eglReleaseThread();
        // An empty or null renderer string moves on to the next API.
        if (!renderer.empty()) {
            return {Kind::Renderer, renderer};
        }
    }
    return {Kind::NoGl, failure};
}

}  // namespace platform::gtk
