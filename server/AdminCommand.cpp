// Every change is recorded only once the store has made it, so the record never claims what did not
// happen; a store failure reaches the caller as StoreError.
#include "server/AdminCommand.h"

#include <charconv>
#include <cstdio>

#include "platform/DateTime.h"
#include "server/BackendServer.h"
#include "server/GameDay.h"

namespace Server {

namespace {

// Carries out one operator command given as a list of words and returns an exit code: 0 for done,
// 1 for an unknown user, 2 for malformed words. Run keeps the time for the other methods, checks
// the words and passes them to one handler. A handler asks the stores first, then calls Record,
// and only then prints its result to the output stream; complaints and recorded lines go to the
// error stream. Looking at a board or a user is recorded like a change, while reading the log is
// not.
constexpr const char* BOARDS[] = {"history_high_score", "history_sum_score", "today_high_score",
                                  "today_sum_score"};

std::optional<std::int64_t> PositiveNumber(const std::string& text) {
    std::int64_t value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be the number: "12x" stops early, "+5" and " 5" do not parse, and a
    // value too large for 64 bits reports an error. Zero and negative values are refused too.
    if (text.empty() || ec != std::errc() || end != text.data() + text.size() || value <= 0)
        return std::nullopt;
    return value;
}

/// "2027-01-04 08:00:00 UTC", or "never" for 0.
std::string Moment(std::int64_t unixSeconds) {
    // Negative times count as never as well, not as dates before 1970.
    if (unixSeconds <= 0) return "never";
    const Platform::DateTime at = Platform::DateTime::FromUnixSeconds(unixSeconds);
    char text[40];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d UTC", at.Year(), at.Month(), at.Day(),
                  at.Hour(), at.Minute(), at.Second());
    return text;
}

/// A name in double quotes, with quotes and backslashes escaped, so that it cannot pass for
/// another column.
std::string Quoted(const std::string& name) {
    std::string text = "\"";
    for (const char c : name) {
        // The backslash needs escaping too, or a name ending in one would seem to escape the
        // closing quote. The name a"b comes out as "a\"b".
        if (c == '"' || c == '\\') text += '\\';
        text += c;
    }
    return text + "\"";
}

}  // namespace

// Both streams are held by reference and must outlive the command.
AdminCommand::AdminCommand(AdminStores stores, std::string operatorName, std::ostream& out, std::ostream& err)
    : _stores(stores), _operator(std::move(operatorName)), _out(out), _err(err) {}

// The limits in this text are written by hand, so a change to DEFAULT_TOP, MOST_TOP or DEFAULT_LOG
// needs a change here.
const char* AdminCommand::Usage() {
    return "  top BOARD [DAY] [--limit N]  the board's first N entries (100; at most 1000). BOARD is\n"
           "                               history_high_score, history_sum_score, today_high_score or\n"
           "                               today_sum_score; DAY (2026-3-7) for the daily ones, today\n"
           "                               on the UTC-8 clock when left out\n"
           "  user UID                     the user and every score the boards hold of them\n"
           "  remove-scores UID            takes the user off every board, the kept days included\n"
           "  ban UID | unban UID          a banned user's logins and requests get 403\n"
           "  rename UID NAME              sets the user's name (1 to 64 bytes of printable UTF-8)\n"
           "  log [N]                      the latest N operator actions (20)\n";
}

// Returns the exit code, so a caller can complain and leave in one statement. Nothing is recorded
// for malformed words.
int AdminCommand::Malformed(const std::string& message) {
    _err << "cubrik-server admin: " << message << "\n";
    return 2;
}

// The store comes first: if it throws, the line is not echoed, and the caller's listing or
// confirmation is not printed either. A change made before this call stays made.
void AdminCommand::Record(const std::string& line) {
    const std::string full = _operator + ": " + line;
    _stores.admin.RecordAction(AdminAction{_now, full});
    _err << "cubrik-server admin: " << full << "\n";
}

int AdminCommand::Run(const std::vector<std::string>& words, std::int64_t nowSeconds) {
    _now = nowSeconds;
    if (words.empty()) return Malformed("no command given");
    const std::string& command = words[0];
    // These two take optional words and count them themselves, so they leave before the fixed
    // count below.
    if (command == "top") return Top(words);
    if (command == "log") return ShowLog(words);
    const bool takesName = command == "rename";
    const bool known = takesName || command == "user" || command == "remove-scores" || command == "ban" ||
                       command == "unban";
    if (!known) return Malformed("unknown command: " + command);
    // The count includes the command itself: rename, uid and name make 3. A name with spaces has
    // to arrive as one word.
    const std::size_t expected = takesName ? 3 : 2;
    if (words.size() != expected)
        return Malformed(command + (takesName ? " takes a uid and a name" : " takes one uid"));
    const auto uid = PositiveNumber(words[1]);
    if (!uid) return Malformed("not a uid: " + words[1]);
    if (command == "user") return ShowUser(*uid);
    if (command == "remove-scores") return RemoveScores(*uid);
    if (command == "ban" || command == "unban") return SetBanned(*uid, command == "ban");
    return Rename(*uid, words[2]);
}

int AdminCommand::Top(const std::vector<std::string>& words) {
    std::string board, day;
    int limit = DEFAULT_TOP;
    bool dayGiven = false;
    for (std::size_t i = 1; i < words.size(); ++i) {
        if (words[i] == "--limit") {
            // A missing value and a bad one get the same answer. The upper bound is checked before
            // the cast to int, so a huge number cannot wrap into a valid limit.
            const auto number = i + 1 < words.size() ? PositiveNumber(words[i + 1]) : std::nullopt;
            if (!number || *number > MOST_TOP)
                return Malformed("--limit takes a number from 1 to " + std::to_string(MOST_TOP));
            limit = static_cast<int>(*number);
            // Steps over the value, which would otherwise be read as the board or the day. The
            // option may stand anywhere after the command.
            ++i;
        } else if (board.empty()) {
            board = words[i];
        } else if (!dayGiven) {
            day = words[i];
            // Kept apart from the text, so that a day given as an empty word is refused and not
            // taken for today.
            dayGiven = true;
        } else {
            return Malformed("top takes a board, a day and --limit N");
        }
    }
    bool knownBoard = false;
    for (const char* name : BOARDS) knownBoard = knownBoard || board == name;
    if (!knownBoard) {
        return Malformed((board.empty() ? std::string("top needs a board") : "unknown board: " + board) +
                         " (history_high_score, history_sum_score, today_high_score or today_sum_score)");
    }
    // Matches only at the start of the name; the check above has already limited it to the four
    // boards.
    const bool daily = board.rfind("today_", 0) == 0;
    if (!daily && dayGiven) return Malformed(board + " is an all-time board: it takes no day");
    if (daily && !dayGiven) day = BackendServer::DayKey("", _now);
    // The day must come back unchanged from being read and written again. The store is asked with
    // this very text, so another spelling such as 2026-03-07 must not pass and look like an empty
    // board.
    if (daily && (!GameDay::Number(day) || GameDay::Key(*GameDay::Number(day)) != day))
        return Malformed("not a day: " + day + " (write it like 2026-3-7)");
    const std::vector<RankEntry> entries = _stores.boards.TopPage(board, daily ? day : "", limit);
    Record("listed the top " + std::to_string(limit) + " of " + board + (daily ? " " + day : ""));
    _out << board << (daily ? " " + day : " (all time)") << ": " << entries.size() << " entries\n";
    _out << "rank\tuid\tscore\tname\n";
    for (std::size_t i = 0; i < entries.size(); ++i) {
        // Entries carry the internal id, so the uid takes one lookup per row; a user no longer
        // found shows as "?" and the row stays. Rank is the position in the list, so equal scores
        // get different ranks.
        const auto user = _stores.admin.FindById(entries[i].userId);
        _out << i + 1 << "\t" << (user ? std::to_string(user->user.uid) : "?") << "\t" << entries[i].score
             << "\t" << Quoted(entries[i].username) << "\n";
    }
    return 0;
}

int AdminCommand::ShowUser(std::int64_t uid) {
    const auto found = _stores.admin.FindByUid(uid);
    if (!found) {
        _err << "cubrik-server admin: no user has uid " << uid << "\n";
        return 1;
    }
    // Read before recording, so a failed read leaves no record of a look.
    const std::vector<ScoreRecord> scores = _stores.admin.ScoresOf(found->user.id);
    Record("looked at uid " + std::to_string(uid));
    _out << "uid " << uid << " (id " << found->user.id << ") " << Quoted(found->user.username) << ", "
         << (found->user.banned ? "banned" : "not banned") << ", created " << Moment(found->createdAt)
         << ", scores last changed " << Moment(found->scoresAt) << "\n";
    _out << scores.size() << " scores\n";
    for (const ScoreRecord& record : scores)
        _out << record.board << "\t" << (record.day.empty() ? "all time" : record.day) << "\t" << record.score
             << "\n";
    return 0;
}

int AdminCommand::RemoveScores(std::int64_t uid) {
    const auto found = _stores.admin.FindByUid(uid);
    if (!found) {
        _err << "cubrik-server admin: no user has uid " << uid << "\n";
        return 1;
    }
    // The store removes by internal id, hence the lookup first. A user without scores is no error:
    // 0 removed is recorded and the exit code is 0.
    const std::int64_t removed = _stores.admin.RemoveScores(found->user.id, _now);
    Record("removed " + std::to_string(removed) + " scores of uid " + std::to_string(uid));
    _out << "removed " << removed << " scores of uid " << uid << "\n";
    return 0;
}

int AdminCommand::SetBanned(std::int64_t uid, bool banned) {
    // The store's answer tells whether the uid exists, so no lookup is needed, and a failed
    // attempt is not recorded.
    if (!_stores.admin.SetBanned(uid, banned)) {
        _err << "cubrik-server admin: no user has uid " << uid << "\n";
        return 1;
    }
    Record(std::string(banned ? "banned" : "unbanned") + " uid " + std::to_string(uid));
    _out << (banned ? "banned" : "unbanned") << " uid " << uid << "\n";
    return 0;
}

int AdminCommand::Rename(std::int64_t uid, const std::string& username) {
    // Checked before any lookup, so a bad name gives 2 even when the uid is unknown.
    if (!BackendServer::IsValidUsername(username))
        return Malformed("a name must be 1 to 64 bytes of printable UTF-8");
    // Looked up before the change for two reasons: the record names the old name, and the boards
    // need the internal id.
    const auto found = _stores.admin.FindByUid(uid);
    // The store can still refuse after a successful lookup; the answer is then the same, and
    // neither the boards nor the record are touched.
    if (!found || !_stores.users.SetUsername(uid, username)) {
        _err << "cubrik-server admin: no user has uid " << uid << "\n";
        return 1;
    }
    // Top prints the names that board entries carry, so the boards have to be told of the new one.
    _stores.boards.UsernameChanged(found->user.id, username);
    Record("renamed uid " + std::to_string(uid) + " from " + Quoted(found->user.username) + " to " +
           Quoted(username));
    _out << "renamed uid " << uid << " to " << Quoted(username) << "\n";
    return 0;
}

int AdminCommand::ShowLog(const std::vector<std::string>& words) {
    // The command word counts, so 2 words mean one number was given.
    if (words.size() > 2) return Malformed("log takes at most a number");
    int limit = DEFAULT_LOG;
    if (words.size() == 2) {
        const auto number = PositiveNumber(words[1]);
        // Shares its upper bound with top, again checked before the cast.
        if (!number || *number > MOST_TOP)
            return Malformed("log takes a number from 1 to " + std::to_string(MOST_TOP));
        limit = static_cast<int>(*number);
    }
    for (const AdminAction& action : _stores.admin.RecentActions(limit))
        _out << Moment(action.at) << "\t" << action.line << "\n";
    return 0;
}

}  // namespace Server
