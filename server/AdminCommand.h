// cubrik-server admin: an operator's commands on the stores of either deployment, run while the
// servers serve. Lists a board's top and a user's records, takes a user's scores off the boards,
// bans and unbans, renames; every command but the listing of the record itself is written to
// the store's record of actions with the operator's name, and to the error stream.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "server/AdminStore.h"
#include "server/BoardStore.h"
#include "server/UserStore.h"

namespace Server {

struct AdminStores final {
    UserStore& users;
    BoardStore& boards;
    AdminStore& admin;
};

class AdminCommand final {
public:
    static constexpr int DEFAULT_TOP = 100;
    static constexpr int MOST_TOP = 1000;
    static constexpr int DEFAULT_LOG = 20;

    /// operatorName: who runs the command, for the record.
    AdminCommand(AdminStores stores, std::string operatorName, std::ostream& out, std::ostream& err);

    /// Runs one command (the words after "admin") at nowSeconds; the exit status: 0 done, 1 it
    /// could not be done (no such user, a store failure), 2 the command was malformed.
    int Run(const std::vector<std::string>& words, std::int64_t nowSeconds);

    /// The commands and their arguments, for the usage text.
    static const char* Usage();

private:
    int Top(const std::vector<std::string>& words);
    int ShowUser(std::int64_t uid);
    int RemoveScores(std::int64_t uid);
    int SetBanned(std::int64_t uid, bool banned);
    int Rename(std::int64_t uid, const std::string& username);
    int ShowLog(const std::vector<std::string>& words);
    /// Writes the action to the store's record and the error stream.
    void Record(const std::string& line);
    int Malformed(const std::string& message);

    AdminStores _stores;
    std::string _operator;
    std::ostream& _out;
    std::ostream& _err;
    std::int64_t _now = 0;
};

}  // namespace Server
