// The update task's dialogs and restart, shown by the main window.
#pragma once

#include <atomic>
#include <string>

#include "platform/shell-window.h"
#include "update/updater.h"

namespace vespane::desktop {

/// Shows the update boxes on the window thread while the calling worker waits; `restart`
/// closes the window and leaves the restart itself to start-up, once the workers are joined.
class WindowUpdateUi final : public UpdateUi {
public:
    explicit WindowUpdateUi(platform::ShellWindow& window) : m_window(window) {}

    bool offer(const std::string& message) override;
    void done(const std::string& message) override;
    void restart() override;

    /// True once the task asked for a restart (read after the event loop ended).
    bool restart_requested() const { return m_restart_requested.load(); }

private:
    platform::ShellWindow& m_window;
    std::atomic<bool> m_restart_requested{false};
};

}  // namespace vespane::desktop
