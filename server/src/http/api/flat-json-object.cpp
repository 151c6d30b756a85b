// A JSON object of unescaped strings, read in one pass without building a document: a 1 MB
// upload costs a scan of its bytes instead of a character-by-character copy through the parser.
#include "http/api/flat-json-object.h"

#include "domain/support/verbatim-json-text.h"

namespace vespane::server {

namespace {
class Cursor {
public:
    explicit Cursor(std::string_view text) : m_text(text) {}

    bool take(char c) {
        skip_space();
        if (m_at >= m_text.size() || m_text[m_at] != c) return false;
        ++m_at;
        return true;
    }

    std::optional<std::string_view> verbatim_string() {
        if (!take('"')) return std::nullopt;
        size_t end = m_text.find('"', m_at);
        if (end == std::string_view::npos) return std::nullopt;
        std::string_view value = m_text.substr(m_at, end - m_at);
        // An escape (and so a quote inside), a control character or non-ASCII text: not ours.
        if (!is_verbatim_json_text(value)) return std::nullopt;
        m_at = end + 1;
        return value;
    }

    bool at_end() {
        skip_space();
        return m_at == m_text.size();
    }

private:
    void skip_space() {
        while (m_at < m_text.size() && (m_text[m_at] == ' ' || m_text[m_at] == '\t' ||
                                        m_text[m_at] == '\n' || m_text[m_at] == '\r'))
            ++m_at;
    }

    std::string_view m_text;
    size_t m_at = 0;
};

bool has_key(const FlatTextObject& members, std::string_view key) {
    for (const auto& member : members)
        if (member.first == key) return true;
    return false;
}
}  // namespace

std::optional<FlatTextObject> read_flat_text_object(std::string_view body) {
    Cursor cursor(body);
    if (!cursor.take('{')) return std::nullopt;
    FlatTextObject members;
    if (!cursor.take('}')) {
        do {
            auto key = cursor.verbatim_string();
            if (!key || !cursor.take(':')) return std::nullopt;
            auto value = cursor.verbatim_string();
            if (!value || has_key(members, *key)) return std::nullopt;
            members.emplace_back(*key, *value);
        } while (cursor.take(','));
        if (!cursor.take('}')) return std::nullopt;
    }
    if (!cursor.at_end()) return std::nullopt;
    return members;
}

}  // namespace vespane::server
