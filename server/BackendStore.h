// The stores behind the local backend, as one bundle handed to the server: users and tokens,
// boards, used nonces. One implementation may serve all three (SQLite), or each may sit on
// another server (PostgreSQL and Redis); the server never knows which.
#pragma once

#include "server/BoardStore.h"
#include "server/NonceStore.h"
#include "server/UserStore.h"

namespace Server {

struct BackendStore final {
    UserStore& users;
    BoardStore& boards;
    NonceStore& nonces;
    /// Whether this process is the only writer, so that a first page kept in its memory stays
    /// right until its own uploads change it.
    bool singleProcess = true;
};

}  // namespace Server
