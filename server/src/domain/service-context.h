// What every domain operation works with: the store, the clock, mail, rate limits, settings.
#pragma once

#include "domain/outgoing-mail.h"
#include "domain/support/clock.h"
#include "domain/support/rate-limiter.h"
#include "settings.h"
#include "store/store.h"

namespace vespane::server {

struct ServiceContext {
    Store& store;
    const Clock& clock;
    OutgoingMail& mail;
    RateLimiter& limits;
    const Settings& settings;
};

}  // namespace vespane::server
