// Values passed in by the build as compile definitions.
#include "app/build-settings.h"

#ifndef VESPANE_VERSION
#error "VESPANE_VERSION must be defined by the build"
#endif
#ifndef VESPANE_SERVICE_URL
#error "VESPANE_SERVICE_URL must be defined by the build"
#endif

namespace vespane::desktop {

std::string_view product_version() { return VESPANE_VERSION; }

std::string_view built_in_service_url() { return VESPANE_SERVICE_URL; }

}  // namespace vespane::desktop
