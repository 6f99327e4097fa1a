// The one failure every store reports: the storage itself could not answer (unreachable, timed
// out, full, or broken). The server turns it into 503 for the request at hand; the next request
// tries the store again, so a store that comes back is used again without a restart.
#pragma once

#include <stdexcept>

namespace Server {

struct StoreError final : std::runtime_error {
    using std::runtime_error::runtime_error;
};

}  // namespace Server
