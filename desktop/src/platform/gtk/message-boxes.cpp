// Native information message boxes for the update task, which waits for them on a worker.
#include "message-boxes.h"

#include <future>

namespace vespane::desktop::platform {

// Lets a worker thread show a GTK dialog and block until it is answered. show registers a Waiter,
// posts the dialog's creation and waits on the future, which the response signal or release_all
// fulfils. m_mutex guards the waiter list, the closed flag and the answered flags.
struct MessageBoxes::Waiter {
    std::promise<bool> promise;
    // Set along with the promise, since a second set_value would throw.
    bool answered = false;
};

namespace {

constexpr int kAccept = GTK_RESPONSE_ACCEPT;

struct OpenBox {
    MessageBoxes* boxes;
    std::function<void(bool)> answer;
};

void on_response(GtkDialog* dialog, int response, gpointer data) {
    auto* open = static_cast<OpenBox*>(data);
    // Other responses, such as closing the dialog, count as a refusal.
    open->answer(response == kAccept || response == GTK_RESPONSE_OK);
    gtk_widget_destroy(GTK_WIDGET(dialog));
}

// Tied to the signal's closure, so the OpenBox is freed even if the dialog is destroyed without a
// response.
void free_open_box(gpointer data, GClosure*) { delete static_cast<OpenBox*>(data); }

}  // namespace

bool MessageBoxes::show(MessageBox box) {
    auto waiter = std::make_shared<Waiter>();
    auto answer = waiter->promise.get_future();
    {
        std::lock_guard lock(m_mutex);
        // Shares one lock with the push, so release_all either finds this waiter or has already
        // closed the boxes.
        if (m_closed) return false;
        m_waiting.push_back(waiter);
    }
    m_post([this, waiter, box = std::move(box)] { open_on_window_thread(waiter, box); });
    // Waits with the mutex free, because answer and release_all take it to set the promise.
    const bool accepted = answer.get();
    std::lock_guard lock(m_mutex);
    std::erase(m_waiting, waiter);
    return accepted;
}

void MessageBoxes::release_all() {
    std::lock_guard lock(m_mutex);
    m_closed = true;
    for (auto& waiter : m_waiting) {
        if (!waiter->answered) {
            waiter->answered = true;
            waiter->promise.set_value(false);
        }
    }
}

void MessageBoxes::answer(Waiter& waiter, bool accepted) {
    std::lock_guard lock(m_mutex);
    if (waiter.answered) return;
    waiter.answered = true;
    waiter.promise.set_value(accepted);
}

void MessageBoxes::open_on_window_thread(std::shared_ptr<Waiter> waiter, const MessageBox& box) {
    GtkWindow* parent = m_parent();
    GtkWidget* dialog = gtk_message_dialog_new(
        parent, static_cast<GtkDialogFlags>(GTK_DIALOG_MODAL | GTK_DIALOG_DESTROY_WITH_PARENT),
        GTK_MESSAGE_INFO, GTK_BUTTONS_NONE, "%s", box.message.c_str());
    gtk_window_set_title(GTK_WINDOW(dialog), box.title.c_str());
    if (box.accept.empty()) {
        gtk_dialog_add_button(GTK_DIALOG(dialog), "_OK", GTK_RESPONSE_OK);
    } else {
        gtk_dialog_add_button(GTK_DIALOG(dialog), box.decline.c_str(), GTK_RESPONSE_REJECT);
        gtk_dialog_add_button(GTK_DIALOG(dialog), box.accept.c_str(), kAccept);
        gtk_dialog_set_default_response(GTK_DIALOG(dialog), kAccept);
    }
    // The captured shared_ptr keeps the waiter alive for a click that comes after show has
    // returned.
    auto* open = new OpenBox{this, [this, waiter](bool accepted) { answer(*waiter, accepted); }};
    g_signal_connect_data(dialog, "response", G_CALLBACK(on_response), open, free_open_box,
                          GConnectFlags{});
    gtk_widget_show(dialog);
}

}  // namespace vespane::desktop::platform
