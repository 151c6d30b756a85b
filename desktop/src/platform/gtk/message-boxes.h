// Message boxes asked for by worker threads and shown on the window thread, with a way to
// release every waiting worker when the window goes away.
#pragma once

#include <gtk/gtk.h>

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace vespane::desktop::platform {

struct MessageBox {
    std::string title;
    std::string message;
    std::string accept;  // empty: a single OK button
    std::string decline;
};

class MessageBoxes {
public:
    using Post = std::function<void(std::function<void()>)>;

    using Parent = std::function<GtkWindow*()>;

    /// `post` runs a task on the window thread; `parent` is asked there when a box opens.
    MessageBoxes(Post post, Parent parent) : m_post(std::move(post)), m_parent(std::move(parent)) {}

    /// Shows the box on the window thread and blocks the calling worker until it is answered.
    /// True when the accept (or OK) button was chosen.
    bool show(MessageBox box);

    /// Answers every waiting and future box with false.
    void release_all();

private:
    struct Waiter;
    void answer(Waiter& waiter, bool accepted);
    void open_on_window_thread(std::shared_ptr<Waiter> waiter, const MessageBox& box);

    Post m_post;
    Parent m_parent;
    std::mutex m_mutex;  // guards m_waiting, m_closed and every Waiter's `answered`
    std::vector<std::shared_ptr<Waiter>> m_waiting;
    bool m_closed = false;
};

}  // namespace vespane::desktop::platform
