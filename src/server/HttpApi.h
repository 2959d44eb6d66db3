#pragma once

#include <functional>
#include <string>

#include "server/RunStore.h"
#include "server/ServerOptions.h"
#include "server/SubmitLimit.h"

namespace httplib {
class Server;
}

namespace varkelo::server {

// Puts the hall of fame's routes on the HTTP server: the API, the
// recordings, the page and the web build, with the limits every request
// is held to. queued() is called after a new run is stored.
void addRoutes(httplib::Server& http, RunStore& store, SubmitLimit& limit,
               const ServerOptions& options, std::function<void()> queued);

// The request's time-outs, body limit and threads.
void setLimits(httplib::Server& http, const ServerOptions& options);

}  // namespace varkelo::server
