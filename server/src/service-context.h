// What every domain operation works with: the store, the clock, mail, rate limits, settings.
#pragma once

#include "domain/support/clock.h"
#include "domain/support/rate-limiter.h"
#include "mail/mail-queue.h"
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
