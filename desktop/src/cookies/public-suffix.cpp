// Public suffix checks through libpsl, with the newest list the system has.
#include "cookies/public-suffix.h"

#include <libpsl.h>

#include <memory>
#include <string>

namespace vespane::desktop {
namespace {

struct PslFree {
    void operator()(psl_ctx_t* psl) const { psl_free(psl); }
};

// The newer of libpsl's built-in list and Debian's publicsuffix file, read once.
const psl_ctx_t* suffix_list() {
    static const std::unique_ptr<psl_ctx_t, PslFree> list(psl_latest(nullptr));
    return list.get();
}

}  // namespace

bool is_public_suffix(std::string_view domain) {
    const psl_ctx_t* list = suffix_list();
    if (!list) return domain.find('.') == std::string_view::npos;
    return psl_is_public_suffix2(list, std::string(domain).c_str(), PSL_TYPE_ANY) != 0;
}

}  // namespace vespane::desktop
