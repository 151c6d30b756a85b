// The command bridge: the injected script's `invoke(command, args)` arrives here as one JSON
// text through a script message handler with reply, and the answer goes back as JSON text.
#include <string>

#include "window-impl.h"

namespace vespane::desktop::platform {

namespace {

constexpr const char* kHandlerName = "vespane";

// One page call waiting for its answer. Created and destroyed on the window thread.
struct PendingReply {
    GObjectPtr<JSCValue> message;  // keeps the page's context alive for the reply value
    WebKitScriptMessageReply* reply;

    ~PendingReply() { webkit_script_message_reply_unref(reply); }
};

struct Answer {
    PendingReply* pending;
    Result<std::string> result;
};

gboolean deliver(gpointer data) {
    auto* answer = static_cast<Answer*>(data);
    PendingReply& pending = *answer->pending;
    if (answer->result.ok()) {
        JSCContext* context = jsc_value_get_context(pending.message.get());
        auto value = GObjectPtr<JSCValue>::adopt(
            jsc_value_new_string(context, answer->result.value().c_str()));
        webkit_script_message_reply_return_value(pending.reply, value.get());
    } else {
        webkit_script_message_reply_return_error_message(pending.reply,
                                                         answer->result.error().message.c_str());
    }
    return G_SOURCE_REMOVE;
}

void free_answer(gpointer data) {
    auto* answer = static_cast<Answer*>(data);
    delete answer->pending;
    delete answer;
}

/// A reply callable once from any thread; the answer is delivered on the window thread.
CommandReply make_reply(JSCValue* message, WebKitScriptMessageReply* reply) {
    auto* pending = new PendingReply{GObjectPtr<JSCValue>::ref(message),
                                     webkit_script_message_reply_ref(reply)};
    return [pending](Result<std::string> result) {
        auto* answer = new Answer{pending, std::move(result)};
        g_idle_add_full(G_PRIORITY_DEFAULT, deliver, answer, free_answer);
    };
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
