#include "GtkUserInterface.h"

#include <glib/gi18n-lib.h>

#include "../cairo/CairoPainter.h"
#include "../glib/GObjectPtr.h"
#include "desktop/GtkSingleInstance.h"
#include "desktop/GtkTrayIcon.h"
#include "dialogs/AnswerDelay.h"
#include "window/GtkOverlayLayer.h"
#include "window/GtkTopLevelWindow.h"

namespace platform::gtk {

GtkUserInterface::GtkUserInterface(WebSession& webSession, GtkResources& resources, GtkSingleInstance& instance)
    : m_webSession(webSession), m_instance(instance), m_resources(resources) {
    m_instance.OnActivate([this] { BringForward(); });
}

std::unique_ptr<Window> GtkUserInterface::CreateTopLevelWindow(const WindowDescription& description,
                                                               WindowEvents& events, Window* owner) {
    auto window = std::make_unique<GtkTopLevelWindow>(*this, m_webSession, m_resources, description, events);
    if (auto* ownerWindow = dynamic_cast<GtkTopLevelWindow*>(owner); ownerWindow != nullptr) {
        window->SetOwner(*ownerWindow);
    }
    // The application's windows carry its id (the Wayland app_id) and are the ones a second
    // start brings forward.
    gtk_window_set_application(window->NativeWindow(), m_instance.Application());
    return window;
}

void GtkUserInterface::BringForward() {
    // The most recently focused of the client's windows: the game window, else the launcher
    // (never both: the launcher is gone before the game window opens).
    GList* windows = gtk_application_get_windows(m_instance.Application());
    if (windows == nullptr) {
        return;
    }
    GtkWindow* window = GTK_WINDOW(windows->data);
    if (!gtk_widget_get_visible(GTK_WIDGET(window))) {
        gtk_window_deiconify(window);
        gtk_widget_show(GTK_WIDGET(window));
    }
    gtk_window_present(window);
}

void GtkUserInterface::LetAnotherInstanceStart() { m_instance.ReleaseName(); }

int GtkUserInterface::TextWidth(const std::string& utf8, const FontSpec& font) {
    return cairo::CairoPainter::TextWidth(utf8, font);
}

namespace {
// What a run ended by a quit request holds; RunNestedLoop answers such a run with nothing.
constexpr int kEndedByQuit = -1;

// A box without an owner belongs to the application's main window, as the framework's
// application message box does: our active toplevel, else one that is shown. Windows that
// belong to another (dialogs, the secondary window) are not main windows.
GtkWindow* ApplicationWindow() {
    GList* toplevels = gtk_window_list_toplevels();
    GtkWindow* active = nullptr;
    GtkWindow* shown = nullptr;
    for (GList* entry = toplevels; entry != nullptr; entry = entry->next) {
        GtkWindow* window = GTK_WINDOW(entry->data);
        if (!GtkTopLevelWindow::IsOwnNativeWindow(window) || gtk_window_get_transient_for(window) != nullptr ||
            !gtk_widget_get_visible(GTK_WIDGET(window))) {
            continue;
        }
        if (gtk_window_is_active(window) && active == nullptr) {
            active = window;
        } else if (shown == nullptr) {
            shown = window;
        }
    }
    g_list_free(toplevels);
    return active != nullptr ? active : shown;
}

// Room beside the title in a window manager's title bar: the icon, three buttons, margins.
constexpr int kTitleBarExtras = 160;

// A short text makes a narrow box whose title bar cuts the caption (the application's name
// for the completion box): the box is made wide enough for the caption in bold.
void FitCaption(GtkWidget* dialog, const std::string& caption) {
    const GObjectPtr<PangoLayout> layout = AdoptObject(gtk_widget_create_pango_layout(dialog, caption.c_str()));
    PangoAttrList* attributes = pango_attr_list_new();
    pango_attr_list_insert(attributes, pango_attr_weight_new(PANGO_WEIGHT_BOLD));
    pango_layout_set_attributes(layout.get(), attributes);
    pango_attr_list_unref(attributes);
    int width = 0;
    pango_layout_get_pixel_size(layout.get(), &width, nullptr);
    gtk_widget_set_size_request(dialog, width + kTitleBarExtras, -1);
}

int ResponseOf(MessageBoxResult answer) {
    switch (answer) {
        case MessageBoxResult::Ok: return GTK_RESPONSE_OK;
        case MessageBoxResult::Yes: return GTK_RESPONSE_YES;
        case MessageBoxResult::No: return GTK_RESPONSE_NO;
        case MessageBoxResult::Save: return GTK_RESPONSE_ACCEPT;
        case MessageBoxResult::Cancel: return GTK_RESPONSE_CANCEL;
    }
    return GTK_RESPONSE_NONE;
}
}  // namespace

MessageBoxResult GtkUserInterface::ShowMessageBox(Window* owner, const std::string& text, const std::string& caption,
                                                  MessageBoxButtons buttons, MessageBoxIcon icon,
                                                  const MessageBoxAnswering& answering) {
    GtkWindow* parent = nullptr;
    if (auto* window = dynamic_cast<GtkTopLevelWindow*>(owner)) {
        parent = window->NativeWindow();
    } else if (auto* layer = dynamic_cast<GtkOverlayLayer*>(owner)) {
        parent = layer->Owner().NativeWindow();
    } else if (owner == nullptr) {
        parent = ApplicationWindow();
    }
    const GtkMessageType type = icon == MessageBoxIcon::Exclamation ? GTK_MESSAGE_WARNING : GTK_MESSAGE_OTHER;
    const GtkButtonsType gtkButtons = buttons == MessageBoxButtons::YesNo ? GTK_BUTTONS_YES_NO
                                      : buttons == MessageBoxButtons::Ok  ? GTK_BUTTONS_OK
                                                                          : GTK_BUTTONS_NONE;
    // Ours until it is done with, whatever happens to its parent meanwhile.
    const GObjectPtr<GtkWidget> box = RetainObject(
        gtk_message_dialog_new(parent, static_cast<GtkDialogFlags>(GTK_DIALOG_MODAL | GTK_DIALOG_DESTROY_WITH_PARENT),
                               type, gtkButtons, "%s", text.c_str()));
    GtkWidget* dialog = box.get();
    if (buttons == MessageBoxButtons::SaveCancel) {
        gtk_dialog_add_buttons(GTK_DIALOG(dialog), _("Cancel"), GTK_RESPONSE_CANCEL, _("Save"), GTK_RESPONSE_ACCEPT,
                               nullptr);
        gtk_dialog_set_default_response(GTK_DIALOG(dialog), GTK_RESPONSE_ACCEPT);
    }
    if (answering.defaultAnswer) {
        gtk_dialog_set_default_response(GTK_DIALOG(dialog), ResponseOf(*answering.defaultAnswer));
    }
    std::optional<AnswerDelay> delay;
    if (answering.input == MessageBoxInput::AfterAMoment) {
        delay.emplace(GTK_DIALOG(dialog), caption);
    }
    gtk_window_set_title(GTK_WINDOW(dialog), caption.c_str());
    FitCaption(dialog, caption);
    if (parent != nullptr) {
        gtk_window_set_position(GTK_WINDOW(dialog), GTK_WIN_POS_CENTER_ON_PARENT);
    } else {
        // With no window of its own to stay above, it must not get lost behind others.
        gtk_window_set_position(GTK_WINDOW(dialog), GTK_WIN_POS_CENTER);
        gtk_window_set_keep_above(GTK_WINDOW(dialog), TRUE);
    }

    // A nested loop of our own, so a quit request ends the box like any modal run.
    ModalRun run;
    run.result = GTK_RESPONSE_DELETE_EVENT;
    struct ResponseContext {
        GtkUserInterface* ui;
        ModalRun* run;
    } context{this, &run};
    SignalConnections signals;
    signals.Connect(dialog, "response", +[](GtkDialog*, gint response, gpointer data) {
        auto* ctx = static_cast<ResponseContext*>(data);
        ctx->ui->End(*ctx->run, response);
    }, &context);
    // Destroyed with its parent: the box is over, unanswered.
    signals.Connect(dialog, "destroy", +[](GtkWidget*, gpointer data) {
        auto* ctx = static_cast<ResponseContext*>(data);
        ctx->ui->End(*ctx->run, GTK_RESPONSE_DELETE_EVENT);
    }, &context);
    gtk_widget_show_all(dialog);
    const int response = RunNestedLoop(run).value_or(GTK_RESPONSE_DELETE_EVENT);
    signals.DisconnectAll();
    delay.reset();
    gtk_widget_destroy(dialog);

    switch (buttons) {
        case MessageBoxButtons::Ok: return MessageBoxResult::Ok;
        case MessageBoxButtons::YesNo: return response == GTK_RESPONSE_YES ? MessageBoxResult::Yes : MessageBoxResult::No;
        case MessageBoxButtons::SaveCancel: break;
    }
    return response == GTK_RESPONSE_ACCEPT ? MessageBoxResult::Save : MessageBoxResult::Cancel;
}

namespace {
// The core's handle on an icon. The core may let go of it from inside the icon's own
// callback (a confirmed "退出" in its menu), so the icon is retired at once and freed later.
class RegisteredTrayIcon final : public TrayIcon {
public:
    RegisteredTrayIcon(GtkUserInterface& ui, std::unique_ptr<GtkTrayIcon> icon) : m_ui(ui), m_icon(std::move(icon)) {}
    ~RegisteredTrayIcon() override { m_ui.RetireTrayIcon(std::move(m_icon)); }
    int Id() const override { return m_icon->Id(); }
    bool IsShown() const override { return m_icon->IsShown(); }

private:
    GtkUserInterface& m_ui;
    std::unique_ptr<GtkTrayIcon> m_icon;
};
}  // namespace

GtkUserInterface::~GtkUserInterface() = default;

std::unique_ptr<TrayIcon> GtkUserInterface::AddTrayIcon(int id, const std::string& tooltip, const TrayMenu& menu,
                                                        TrayEvents& events) {
    auto icon = std::make_unique<GtkTrayIcon>(id, tooltip, menu, events, m_resources);
    return std::make_unique<RegisteredTrayIcon>(*this, std::move(icon));
}

void GtkUserInterface::RetireTrayIcon(std::unique_ptr<GtkTrayIcon> icon) {
    icon->Retire();
    m_retiredTrayIcons.push_back(std::move(icon));
    if (!m_freeRetiredTrayIcons.IsPending()) {
        m_freeRetiredTrayIcons.RunAtIdle([this] { m_retiredTrayIcons.clear(); });
    }
}

void GtkUserInterface::RequestQuit() {
    m_quitRequested = true;
    if (!m_modalStack.empty()) {
        End(*m_modalStack.back(), kEndedByQuit);
    }
}

std::optional<int> GtkUserInterface::RunNestedLoop(ModalRun& run) {
    if (m_quitRequested) {
        return std::nullopt;
    }
    GMainLoopPtr loop(g_main_loop_new(nullptr, FALSE));
    run.loop = loop.get();
    m_modalStack.push_back(&run);
    if (!run.ended) {
        g_main_loop_run(loop.get());
    }
    m_modalStack.pop_back();
    run.loop = nullptr;
    // A quit request seen by an inner loop ends the loops around it as well.
    if (m_quitRequested) {
        if (!m_modalStack.empty()) {
            End(*m_modalStack.back(), kEndedByQuit);
        }
        return std::nullopt;
    }
    return run.result;
}

void GtkUserInterface::End(ModalRun& run, int result) {
    if (run.ended) {
        return;
    }
    run.ended = true;
    run.result = result;
    if (run.loop != nullptr) {
        g_main_loop_quit(run.loop);
    }
}

}  // namespace platform::gtk
