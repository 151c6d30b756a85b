// Values passed in by the build as compile definitions.
#include "build-settings.h"

#ifndef VESPANE_SERVICE_URL
#error "VESPANE_SERVICE_URL must be defined by the build"
#endif
#ifndef VESPANE_UPDATE_PUBLIC_KEY
#define VESPANE_UPDATE_PUBLIC_KEY ""
#endif

namespace vespane::desktop {

std::string_view built_in_service_url() { return VESPANE_SERVICE_URL; }

std::string_view built_in_update_public_key() { return VESPANE_UPDATE_PUBLIC_KEY; }

}  // namespace vespane::desktop
