// What every domain operation works with: the store, the clock, mail, rate limits, settings.
#pragma once

#include "clock.h"
#include "mail-queue.h"
#include "rate-limiter.h"
#include "settings.h"
#include "store/store.h"

namespace vespane::server {

struct ServiceContext {
    Store& store;
    const Clock& clock;
    MailQueue& mail;
    RateLimiter& limits;
    const Settings& settings;
};

}  // namespace vespane::server
