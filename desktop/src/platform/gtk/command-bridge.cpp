// The command bridge: the injected script's `invoke(command, args)` arrives here as one JSON
// text through a script message handler with reply, and the answer goes back as JSON text.
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "window-impl.h"

namespace vespane::desktop::platform {

namespace {

constexpr const char* kHandlerName = "vespane";

struct ReplyUnref {
    void operator()(WebKitScriptMessageReply* reply) const {
        webkit_script_message_reply_unref(reply);
    }
};
using ReplyRef = std::unique_ptr<WebKitScriptMessageReply, ReplyUnref>;

// One page call waiting for its answer. Destroyed on the window thread only: it holds the
// page's JavaScript value and WebKit's reply.
struct PendingReply {
    GObjectPtr<JSCValue> message;  // keeps the page's context alive for the reply value
    ReplyRef reply;
};

// A pending reply on its way to the window thread, with the answer for it (none when the call
// was dropped unanswered: then the reply is only freed there).
struct Answer {
    std::unique_ptr<PendingReply> pending;
    std::optional<Result<std::string>> result;
};

gboolean deliver(gpointer data) {
    const Answer& answer = *static_cast<Answer*>(data);
    if (!answer.result) return G_SOURCE_REMOVE;
    const PendingReply& pending = *answer.pending;
    if (answer.result->ok()) {
        JSCContext* context = jsc_value_get_context(pending.message.get());
        auto value = GObjectPtr<JSCValue>::adopt(
            jsc_value_new_string(context, answer.result->value().c_str()));
        webkit_script_message_reply_return_value(pending.reply.get(), value.get());
    } else {
        webkit_script_message_reply_return_error_message(pending.reply.get(),
                                                         answer.result->error().message.c_str());
    }
    return G_SOURCE_REMOVE;
}

// The idle source's destroy notify, run once on the window thread whether or not `deliver` ran.
void free_answer(gpointer data) { std::unique_ptr<Answer> owned(static_cast<Answer*>(data)); }

void post_to_window_thread(Answer answer) {
    auto owned = std::make_unique<Answer>(std::move(answer));
    g_idle_add_full(G_PRIORITY_DEFAULT, deliver, owned.release(), free_answer);
}

// Shared by every copy of one CommandReply. The first call sends the pending reply with its
// answer to the window thread; a later call finds it gone. When the last copy goes without a
// call, the pending reply still goes to the window thread to be freed there.
class ReplySlot {
public:
    explicit ReplySlot(std::unique_ptr<PendingReply> pending) : m_pending(std::move(pending)) {}
    ~ReplySlot() {
        if (m_pending) post_to_window_thread(Answer{std::move(m_pending), std::nullopt});
    }
    ReplySlot(const ReplySlot&) = delete;
    ReplySlot& operator=(const ReplySlot&) = delete;

    void answer(Result<std::string> result) {
        std::unique_ptr<PendingReply> pending;
        {
            std::lock_guard lock(m_mutex);
            pending = std::move(m_pending);
        }
        if (pending) post_to_window_thread(Answer{std::move(pending), std::move(result)});
    }

private:
    std::mutex m_mutex;  // guards m_pending against calls from two threads
    std::unique_ptr<PendingReply> m_pending;
};

/// A reply callable once from any thread; the answer is delivered on the window thread.
CommandReply make_reply(JSCValue* message, WebKitScriptMessageReply* reply) {
    auto slot = std::make_shared<ReplySlot>(std::make_unique<PendingReply>(PendingReply{
        GObjectPtr<JSCValue>::ref(message), ReplyRef(webkit_script_message_reply_ref(reply))}));
    return [slot](Result<std::string> result) { slot->answer(std::move(result)); };
}

// A call {"command", "args", "id"?} or a cancel {"cancel": id}.
struct Message {
    std::string command;  // empty for a cancel
    nlohmann::json args;
    std::string id;
};

Result<Message> parse_message(JSCValue* message) {
    if (!jsc_value_is_string(message)) return Error{"invalid command message"};
    char* text = jsc_value_to_string(message);
    auto call =
        nlohmann::json::parse(text, text + std::char_traits<char>::length(text), nullptr, false);
    g_free(text);
    if (!call.is_object()) return Error{"invalid command message"};
    const auto id = call.find(call.contains("cancel") ? "cancel" : "id");
    if (id != call.end() && !id->is_string()) return Error{"invalid command message"};
    std::string id_text = id == call.end() ? "" : id->get<std::string>();
    if (call.contains("cancel")) return Message{"", nullptr, std::move(id_text)};
    if (!call.contains("command") || !call["command"].is_string())
        return Error{"invalid command message"};
    nlohmann::json args = call.value("args", nlohmann::json::object());
    return Message{call["command"].get<std::string>(), std::move(args), std::move(id_text)};
}

gboolean on_message(WebKitUserContentManager*, JSCValue* message, WebKitScriptMessageReply* reply,
                    gpointer data) {
    auto& settings = *static_cast<WindowSettings*>(data);
    auto parsed = parse_message(message);
    if (!parsed) {
        webkit_script_message_reply_return_error_message(reply, parsed.error().message.c_str());
        return TRUE;
    }
    Message& call = parsed.value();
    try {
        if (call.command.empty()) {
            if (settings.on_cancel) settings.on_cancel(std::move(call.id));
            auto done =
                GObjectPtr<JSCValue>::adopt(jsc_value_new_null(jsc_value_get_context(message)));
            webkit_script_message_reply_return_value(reply, done.get());
            return TRUE;
        }
        settings.on_command(std::move(call.command), std::move(call.args), std::move(call.id),
                            make_reply(message, reply));
    } catch (const std::exception& error) {
        // A handler that could not even queue the call: the page's promise rejects.
        webkit_script_message_reply_return_error_message(reply, error.what());
    }
    return TRUE;
}

}  // namespace

void install_command_bridge(WebKitUserContentManager* content, std::string_view bridge_script,
                            WindowSettings* settings) {
    const std::string source(bridge_script);
    WebKitUserScript* script =
        webkit_user_script_new(source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                               WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
    webkit_user_content_manager_add_script(content, script);
    webkit_user_script_unref(script);

    g_signal_connect(content, "script-message-with-reply-received::vespane", G_CALLBACK(on_message),
                     settings);
    webkit_user_content_manager_register_script_message_handler_with_reply(content, kHandlerName,
                                                                           nullptr);
}

}  // namespace vespane::desktop::platform
