// SMTP delivery through libcurl.
#include "mail/smtp-mailer.h"

#include <curl/curl.h>

#include <boost/asio/ip/address.hpp>
#include <cstring>
#include <memory>

#include "domain/support/secrets.h"

namespace vespane::server {

namespace {
struct CurlDeleter {
    void operator()(CURL* curl) const { curl_easy_cleanup(curl); }
};
struct SlistDeleter {
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};

// Holds a reference, so the text must outlive the transfer; offset counts the bytes already handed
// to libcurl.
struct Upload {
    const std::string& data;
    size_t offset = 0;
};

// libcurl calls this repeatedly for the next piece of the mail. Each call copies at most size *
// count bytes and moves offset on; once nothing is left it returns 0, which libcurl takes as the
// end of the upload.
size_t read_upload(char* buffer, size_t size, size_t count, void* user) {
    auto* upload = static_cast<Upload*>(user);
    size_t room = size * count;
    size_t left = upload->data.size() - upload->offset;
    size_t n = left < room ? left : room;
    std::memcpy(buffer, upload->data.data() + upload->offset, n);
    upload->offset += n;
    return n;
}
}  // namespace

bool requires_tls(const std::string& url) {
    size_t start = url.find("://");
    // A URL without a scheme cannot be judged, so it falls on the strict side.
    if (start == std::string::npos) return true;
    start += 3;
    if (size_t at = url.find('@', start); at != std::string::npos && at < url.find('/', start))
        start = at + 1;
    std::string host = url.substr(start, url.find_first_of("/?#", start) - start);
    // An IPv6 host has colons of its own, so it ends at the bracket and not at the first colon:
    // "[::1]:25" gives "::1".
    if (host.starts_with("["))
        host = host.substr(1, host.find(']') - 1);
    else
        host = host.substr(0, host.find(':'));
    if (host == "localhost") return false;
    boost::system::error_code ec;
    auto address = boost::asio::ip::make_address(host, ec);
    // A name that is not an IP address sets ec and needs TLS, so "127.0.0.1.evil.example" does not
    // pass as loopback. No name is looked up.
    return ec || !address.is_loopback();
}

std::string envelope_address(const std::string& from) {
    size_t open = from.rfind('<');
    size_t close = from.rfind('>');
    if (open == std::string::npos || close == std::string::npos || close < open) return from;
    return from.substr(open + 1, close - open - 1);
}

Result<void> SmtpMailer::send(const MailMessage& message) {
    std::unique_ptr<CURL, CurlDeleter> curl(curl_easy_init());
    if (!curl) return Error{"Could not start the mail client"};
    std::string text = render_mail(message, m_settings.from, m_clock.now_ms(),
                                   random_token().substr(0, 16) + "@vespane");
    Upload upload{text};
    std::string from = "<" + envelope_address(m_settings.from) + ">";
    std::string to = "<" + message.to + ">";
    // libcurl does not copy the recipient list or the upload state, so both must live until
    // curl_easy_perform returns; string options such as the URL are copied.
    std::unique_ptr<curl_slist, SlistDeleter> rcpt(curl_slist_append(nullptr, to.c_str()));

    CURL* c = curl.get();
    curl_easy_setopt(c, CURLOPT_URL, m_settings.url.c_str());
    curl_easy_setopt(c, CURLOPT_MAIL_FROM, from.c_str());
    curl_easy_setopt(c, CURLOPT_MAIL_RCPT, rcpt.get());
    curl_easy_setopt(c, CURLOPT_READFUNCTION, read_upload);
    curl_easy_setopt(c, CURLOPT_READDATA, &upload);
    curl_easy_setopt(c, CURLOPT_UPLOAD, 1L);
    // Keeps libcurl from using signals for its timeouts, which is unsuitable outside a
    // single-threaded program.
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_TIMEOUT, 60L);
    if (!m_settings.user.empty()) {
        curl_easy_setopt(c, CURLOPT_USERNAME, m_settings.user.c_str());
        curl_easy_setopt(c, CURLOPT_PASSWORD, m_settings.password.c_str());
    }
    // CURLUSESSL_ALL makes the transfer fail when the server offers no TLS; CURLUSESSL_TRY goes on
    // in plain text, which only a loopback host gets.
    curl_easy_setopt(c, CURLOPT_USE_SSL,
                     requires_tls(m_settings.url) ? long(CURLUSESSL_ALL) : long(CURLUSESSL_TRY));
    CURLcode rc = curl_easy_perform(c);
    if (rc != CURLE_OK)
        return Error{std::string("SMTP delivery failed: ") + curl_easy_strerror(rc)};
    return {};
}

}  // namespace vespane::server
