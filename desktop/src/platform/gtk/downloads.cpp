// Downloads made by the pages (backup, CSV, chart image) are saved where the user chooses in
// the native save dialog, which proposes the file's name in the Downloads folder.
#include <string>

#include "window-impl.h"

namespace vespane::desktop::platform {

namespace {

/// The user's Downloads folder; without a user-dirs setting, ~/Downloads when it exists.
std::string downloads_folder() {
    if (const char* folder = g_get_user_special_dir(G_USER_DIRECTORY_DOWNLOAD)) return folder;
    char* fallback = g_build_filename(g_get_home_dir(), "Downloads", nullptr);
    std::string folder = g_file_test(fallback, G_FILE_TEST_IS_DIR) ? fallback : g_get_home_dir();
    g_free(fallback);
    return folder;
}

/// The chosen file, or "" when the user cancelled.
std::string ask_where_to_save(GtkWindow* parent, const char* suggested_name) {
    GtkFileChooserNative* chooser = gtk_file_chooser_native_new(
        "Save File", parent, GTK_FILE_CHOOSER_ACTION_SAVE, "_Save", "_Cancel");
    auto* file_chooser = GTK_FILE_CHOOSER(chooser);
    gtk_file_chooser_set_do_overwrite_confirmation(file_chooser, TRUE);
    gtk_file_chooser_set_current_folder(file_chooser, downloads_folder().c_str());
    gtk_file_chooser_set_current_name(file_chooser, suggested_name ? suggested_name : "download");
    std::string chosen;
    if (gtk_native_dialog_run(GTK_NATIVE_DIALOG(chooser)) == GTK_RESPONSE_ACCEPT) {
        char* file = gtk_file_chooser_get_filename(file_chooser);
        if (file) chosen = file;
        g_free(file);
    }
    g_object_unref(chooser);
    return chosen;
}

gboolean on_decide_destination(WebKitDownload* download, const char* suggested_name,
                               gpointer parent) {
    const std::string file = ask_where_to_save(GTK_WINDOW(parent), suggested_name);
    if (file.empty()) {
        webkit_download_cancel(download);
        return TRUE;
    }
    char* uri = g_filename_to_uri(file.c_str(), nullptr, nullptr);
    if (!uri) {
        webkit_download_cancel(download);
        return TRUE;
    }
    webkit_download_set_allow_overwrite(download, TRUE);  // the dialog already asked
    webkit_download_set_destination(download, uri);
    g_free(uri);
    return TRUE;
}

void on_download_started(WebKitWebContext*, WebKitDownload* download, gpointer parent) {
    g_signal_connect(download, "decide-destination", G_CALLBACK(on_decide_destination), parent);
}

}  // namespace

void install_download_handler(WebKitWebContext* context, GtkWindow* parent) {
    g_signal_connect(context, "download-started", G_CALLBACK(on_download_started), parent);
}

}  // namespace vespane::desktop::platform
