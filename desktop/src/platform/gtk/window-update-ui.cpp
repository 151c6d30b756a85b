// The update task's dialogs as native information boxes of the main window.
#include "platform/gtk/window-update-ui.h"

namespace vespane::desktop {

bool WindowUpdateUi::offer(const std::string& message) {
    return m_window.ask(std::string(kOfferTitle), message, std::string(kInstallButton),
                        std::string(kLaterButton));
}

void WindowUpdateUi::done(const std::string& message) {
    m_window.tell(std::string(kDoneTitle), message);
}

void WindowUpdateUi::restart() {
    m_restart_requested = true;
    m_window.quit();
}

}  // namespace vespane::desktop
