// Nonce and budget are recorded only after the signature holds, so forged requests use up nobody's values; a
// store that throws answers 503 and the next request simply tries it again.
#include "server/BackendServer.h"

#include <charconv>
#include <cstdio>
#include <map>
#include <string_view>

#include <nlohmann/json.hpp>

#include "platform/Clock.h"
#include "platform/DateTime.h"
#include "platform/net/Crypto.h"
#include "platform/net/RequestSignature.h"

namespace Server {

using Json = nlohmann::ordered_json;
using Platform::Net::Crypto;
using Platform::Net::RequestSignature;

// One request's working state, made by the lambda in Route and gone when it returns. Check fills
// params and, except at login, user; it refuses any non-login request without a user, which is why
// those handlers dereference user without testing it.
struct BackendServer::Context final {
    std::map<std::string, std::string> params;
    std::optional<UserRecord> user;
    std::string pathUid;  // users/{uid} only
    std::string client;   // the client address budgets count against
    // The first page a rank request reads, named with its token lookup.
    std::optional<PageAhead> page;
};

namespace {

// Check demands that each of these is present, not that it has a value: a login can send an empty
// token, while on other routes an empty token ends as an unknown one.
constexpr const char* COMMON_PARAMS[] = {"token",       "timestamp",   "random_str",
                                         "mac",         "device_id",   "shumei_device_id",
                                         "app_channel", "app_version", "device_country"};
// The "today_" prefix is what makes a board daily in PageOf and RankPage, and UploadScores builds
// its cache keys from the same four names, so a renamed key has to change in all of them.
constexpr const char* RANK_KEYS[] = {"history_high_score", "history_sum_score", "today_high_score",
                                     "today_sum_score"};

// The replace handler swaps malformed UTF-8 for U+FFFD. With the default handler dump would throw,
// and some refusals quote a parameter name just as the client sent it.
void Reply(HttpResponse& response, int status, const Json& body) {
    response.status = status;
    response.SetContent(body.dump(-1, ' ', false, Json::error_handler_t::replace), "application/json");
}

void Refuse(HttpResponse& response, int status, const std::string& message) {
    Json body = Json::object();
    body["error"] = message;
    Reply(response, status, body);
}

// Accepts a whole decimal number and nothing else: "-5" parses, while "", "+5", " 5", "12a" and
// values beyond 64 bits give nullopt. The end pointer must reach the end of the text, since
// from_chars by itself would take the 12 of "12a".
std::optional<std::int64_t> ParseInt(const std::string& text) {
    std::int64_t value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

/// Well-formed UTF-8 without control characters.
bool IsCleanText(const std::string& text) {
    std::size_t i = 0;
    while (i < text.size()) {
        const auto c = static_cast<unsigned char>(text[i]);
        int extra = 0;
        std::uint32_t point = 0;
        if (c < 0x80) {
            if (c < 0x20 || c == 0x7F) return false;
            ++i;
            continue;
        }
        // The high bits of the lead byte say how many continuation bytes follow, and the rest are
        // the top bits of the code point. A stray continuation byte (10xxxxxx) or a lead of 0xF8
        // and above matches no pattern and is refused.
        if ((c & 0xE0) == 0xC0)
            extra = 1, point = c & 0x1F;
        else if ((c & 0xF0) == 0xE0)
            extra = 2, point = c & 0x0F;
        else if ((c & 0xF8) == 0xF0)
            extra = 3, point = c & 0x07;
        else
            return false;
        // i + extra is the index of the sequence's last byte, so this refuses a text cut off in
        // mid-character before the loop below reads past the end. For "E2 82" alone, 0 + 2 >= 2
        // fails it.
        if (i + static_cast<std::size_t>(extra) >= text.size()) return false;
        for (int k = 1; k <= extra; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80) return false;
            // Each continuation byte adds six bits: E2 82 AC starts at 0x2, becomes 0x82, then
            // 0x20AC.
            point = (point << 6) | (next & 0x3F);
        }
        // The smallest code point that needs each length, indexed by extra. It refuses overlong
        // forms, such as C0 80, which decodes to 0 although two bytes must hold at least 0x80; the
        // next line also refuses surrogates and anything past U+10FFFF.
        const std::uint32_t least[] = {0, 0x80, 0x800, 0x10000};
        if (point < least[extra] || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF)) return false;
        i += static_cast<std::size_t>(extra) + 1;
    }
    return true;
}

/// "Basic base64(user:password)" split into its pair.
bool ReadBasicAuth(const HttpRequest& request, std::string& user, std::string& password) {
    // False when the header lacks the exact "Basic " prefix, is not valid base64 or holds no
    // colon; the two outputs are written only on success.
    const std::string header = request.Header("Authorization");
    if (header.rfind("Basic ", 0) != 0) return false;
    const auto decoded = Crypto::Base64Decode(header.substr(6));
    if (!decoded) return false;
    // Split at the first colon, so a password may contain colons but a user name may not.
    const auto colon = decoded->find(':');
    if (colon == std::string::npos) return false;
    user = decoded->substr(0, colon);
    password = decoded->substr(colon + 1);
    return true;
}

}  // namespace

// Starts from the caller's transport budgets and then overwrites host, port, threads, log and
// verbose, so values for those five set inside options.http have no effect. A thread count of zero
// or less becomes 8.
HttpServerOptions BackendServer::TransportOptions(const ServerOptions& options) {
    HttpServerOptions http = options.http;
    http.host = options.host;
    http.port = options.port;
    http.handlerThreads = options.threads > 0 ? options.threads : 8;
    http.log = options.log;
    http.verbose = options.verbose;
    return http;
}

// Members are initialised in the order the class declares them, and the later ones read _options,
// since the options parameter has already been moved from. _http is declared last and therefore
// destroyed first, while the members its handlers use still exist.
BackendServer::BackendServer(BackendStore store, ServerOptions options)
    : _store(store),
      _options(std::move(options)),
      _replays(store.nonces, TIMESTAMP_WINDOW_SECONDS, _options.requestsPerUser),
      _addressRequests(ADDRESS_WINDOW_SECONDS, _options.requestsPerAddress),
      _addressLogins(ADDRESS_WINDOW_SECONDS, _options.loginsPerAddress),
      _refusals([this](const std::string& line) { Log(line); }),
      _http(std::make_unique<HttpServer>(TransportOptions(_options))) {
    // The only route signed with the Basic-auth pair instead of a user's key, because a device has
    // no token or mac key before it logs in.
    Route("POST", "/tokens/device", true, [this](Context& c, HttpResponse& r) { Login(c, r); });
    Route("PATCH", "/users/*", false, [this](Context& c, HttpResponse& r) { UpdateUser(c, r); });
    Route("POST", "/scores", false, [this](Context& c, HttpResponse& r) { UploadScores(c, r); });
    Route("GET", "/scores/rank", false, [this](Context& c, HttpResponse& r) { RankPage(c, r); });
    // These routes still pass through Check, so the 404 is given only to a properly signed
    // request, and that request uses up its random_str and budget like any other.
    const auto notOffered = [](Context&, HttpResponse& r) { Refuse(r, 404, "rewards are not offered"); };
    Route("POST", "/ad/receive_screen_reward", false, notOffered);
    Route("POST", "/sandbox_games/*/receive_special_newb_reward", false, notOffered);
    Route("POST", "/sandbox_games/peak_trial/*/rewards", false, notOffered);
    Route("GET", "/bonus_cash/balance", false, notOffered);
    // The page's files beside the API, so page and backend are one origin.
    if (!_options.webRoot.empty()) _http->MountFolder("/", _options.webRoot);

    // Gives errors raised by the transport the same JSON shape as the handlers' refusals. The
    // status is kept and only the text is chosen from it; statuses not named here read "bad
    // request".
    _http->SetErrorBody([](HttpResponse& response) {
        const int status = response.status;
        Refuse(response, status,
               status == 404   ? "no such endpoint"
               : status == 408 ? "request too slow"
               : status == 413 ? "request too large"
               : status == 431 ? "request head too large"
               : status == 500 ? "server failure"
               : status == 503 ? "too many connections"
                               : "bad request");
    });
}

// Runs Stop even if the owner already called it, so Stop has to tolerate a second call.
BackendServer::~BackendServer() {
    Stop();
}

void BackendServer::Log(const std::string& line) const {
    if (_options.log) {
        _options.log(line);
    } else {
        std::fprintf(stderr, "cubrik-server: %s\n", line.c_str());
    }
}

std::int64_t BackendServer::Now() const {
    if (_options.now) return _options.now();
    return Platform::Clock::Current().UnixSeconds();
}

int BackendServer::Bind() {
    return _http->Bind();
}

bool BackendServer::Serve() {
    return _http->Serve();
}

void BackendServer::Start() {
    _http->Start();
}

// The refusal counts are flushed after the transport is told to stop, so that those gathered up to
// then still reach the log.
void BackendServer::Stop() {
    if (_http) _http->Stop();
    _refusals.Flush();
}

// Shifts the moment by the country's offset and reads the calendar date of the result, without
// zero padding. At Unix second 0, "cn" gives "1970-1-1" and any other country "1969-12-31". The
// text is part of board and cache keys, so its form must not vary.
std::string BackendServer::DayKey(const std::string& country, std::int64_t unixSeconds) {
    const Platform::DateTime day =
        Platform::DateTime::FromUnixSeconds(unixSeconds).AddHours(country == "cn" ? 8 : -8);
    return std::to_string(day.Year()) + "-" + std::to_string(day.Month()) + "-" + std::to_string(day.Day());
}

// Wraps a handler in the steps common to the API: address budget, Check, then the handler, with a
// StoreError from either of the last two turned into a 503. Other exceptions are not caught here.
void BackendServer::Route(const char* method, const char* pattern, bool basicAuthSigned, Handler handler) {
    // Compared as a string_view because pattern is a plain pointer, and == on two pointers would
    // compare addresses, not text.
    const bool readsPage = std::string_view(pattern) == "/scores/rank";
    _http->Route(method, pattern,
                 [this, basicAuthSigned, readsPage, handler = std::move(handler)](const HttpRequest& request,
                                                                                  HttpResponse& response) {
                     Context context;
                     // An empty page marks the request as one that reads a board; Check then fills
                     // it in and lets the token lookup read ahead.
                     if (readsPage) context.page.emplace();
                     // The text matched by the pattern's "*", which UpdateUser takes as the uid.
                     if (request.matches.size() > 1) context.pathUid = request.matches[1];
                     context.client = ClientAddress(request, _options.trustedProxies);
                     // Before anything else, so that a flood costs no store a thing.
                     if (!_addressRequests.Spend(context.client, Now())) {
                         return Refuse(response, 429,
                                       "too many requests from this address; try again in a few minutes");
                     }
                     try {
                         if (Check(request, response, basicAuthSigned, context)) handler(context, response);
                     } catch (const StoreError& failure) {
                         // The next request tries the store again, so the server recovers when it
                         // is back.
                         // Counted: an outage would otherwise write a line per request.
                         _refusals.Count("store unavailable",
                                         HttpServer::CleanRequestLine(request.method, request.path) + ": " +
                                             failure.what());
                         Refuse(response, 503, "the store is unavailable; try again later");
                     }
                 });
}

// Runs from the cheap tests to the ones that need the store, and on false the response already
// holds the refusal. On true, params is filled and, on routes other than login, context.user is
// set and not banned.
bool BackendServer::Check(const HttpRequest& request, HttpResponse& response, bool basicAuthSigned,
                          Context& context) {
    std::string user, password;
    // The single & is deliberate: both comparisons run even when the first fails, so the response
    // time does not tell which half of the pair was wrong.
    if (!ReadBasicAuth(request, user, password) ||
        !(Crypto::ConstantTimeEquals(user, _options.basicAuthUser) &
          Crypto::ConstantTimeEquals(password, _options.basicAuthPassword))) {
        response.SetHeader("WWW-Authenticate", "Basic realm=\"cubrik\"");
        Refuse(response, 401, "basic authentication failed");
        return false;
    }
    if (request.query.size() > 32) return Refuse(response, 400, "too many parameters"), false;
    for (const auto& [key, value] : request.query) {
        if (value.size() > MAX_VALUE_BYTES) return Refuse(response, 400, "parameter too long: " + key), false;
        // emplace does not replace an existing entry and reports false for a repeated name, so a
        // request can never carry two readings of one parameter.
        if (!context.params.emplace(key, value).second) {
            return Refuse(response, 400, "parameter given twice: " + key), false;
        }
    }
    // Once this has passed, the operator[] lookups of these names below and in the handlers find
    // an entry and do not insert an empty one.
    for (const char* name : COMMON_PARAMS) {
        if (!context.params.contains(name))
            return Refuse(response, 400, std::string("missing ") + name), false;
    }
    const auto timestamp = ParseInt(context.params["timestamp"]);
    const std::int64_t now = Now();
    // Both ends are included: with now at 1000, timestamps 700 to 1300 pass. The sent value is
    // only compared, never used in arithmetic, so an extreme one cannot overflow.
    if (!timestamp || *timestamp < now - TIMESTAMP_WINDOW_SECONDS ||
        *timestamp > now + TIMESTAMP_WINDOW_SECONDS) {
        return Refuse(response, 401, "timestamp outside the allowed window"), false;
    }
    // References into params stay valid if entries are added later, as std::map does not move its
    // elements.
    const std::string& token = context.params["token"];
    const std::string& randomStr = context.params["random_str"];
    std::string prefix;
    std::string macKey;
    const std::string deviceHash = Crypto::Sha256Hex(context.params["device_id"]);
    // At login there is no user yet, so the prefix stays empty and the key comes from the
    // configured pair; otherwise both come from the token and the user it belongs to.
    if (basicAuthSigned) {
        macKey = RequestSignature::BasicAuthMacKey(_options.basicAuthUser, _options.basicAuthPassword);
    } else {
        // PageOf is false for a missing or unknown rank_key, and the plain lookup below then runs.
        // The request is still authenticated, and RankPage is left to answer 400 for the key.
        if (!token.empty() && context.page && PageOf(context, now, *context.page)) {
            context.user = _store.users.FindByTokenHashReadingAhead(Crypto::Sha256Hex(token), *context.page);
        } else if (!token.empty()) {
            context.user = _store.users.FindByTokenHash(Crypto::Sha256Hex(token));
        }
        // Covers an empty token too, since neither lookup runs for one.
        if (!context.user) return Refuse(response, 401, "unknown token"), false;
        prefix = RequestSignature::UserPrefix(token);
        macKey = context.user->macKey;
    }
    const std::string expected = RequestSignature::Compute(prefix, *timestamp, randomStr, macKey);
    if (!Crypto::ConstantTimeEquals(expected, context.params["mac"])) {
        return Refuse(response, 401, "signature mismatch"), false;
    }
    // A token seen on the way (a log, a proxy) is no use without the device id it was issued to.
    if (context.user && !Crypto::ConstantTimeEquals(deviceHash, context.user->deviceHash)) {
        return Refuse(response, 401, "the token was issued to another device"), false;
    }
    // Spent after the signature check, so a login with a wrong signature counts against the
    // address's request budget but not against its login budget.
    if (basicAuthSigned && !_addressLogins.Spend(context.client, now)) {
        return Refuse(response, 429, "too many logins from this address; try again in a few minutes"), false;
    }
    // Recorded only after the signature holds, so forged requests cannot use up anyone's values
    // or budget. A login's budget is its device's, since the login key is no secret of a user.
    const std::string owner =
        basicAuthSigned ? "device:" + deviceHash : "user:" + std::to_string(context.user->id);
    // The "device:" and "user:" prefixes keep the two kinds of owner apart, so a login's count
    // never mixes with that of a user's requests.
    switch (_replays.Admit(randomStr, owner, *timestamp, now)) {
        case NonceStore::Verdict::FRESH:
            // Tested only after Admit, so a banned user's request is still recorded and counted,
            // and the ban is disclosed only to a sender who passed the signature and device
            // checks.
            if (context.user && context.user->banned)
                return Refuse(response, 403, "this user is banned"), false;
            return true;
        case NonceStore::Verdict::REPLAYED:
            return Refuse(response, 409, "random_str already used"), false;
        case NonceStore::Verdict::OVER_BUDGET:
            return Refuse(response, 429, "too many requests from this user; try again in a few minutes"),
                   false;
    }
    return false;
}

// Fills page with the board and day the token lookup may read ahead; on false, page is left
// untouched. RankPage works out the same two values again and uses the early read only if they
// agree.
bool BackendServer::PageOf(Context& context, std::int64_t now, PageAhead& page) {
    const auto key = context.params.find("rank_key");
    if (key == context.params.end()) return false;
    bool known = false;
    for (const char* rankKey : RANK_KEYS) known = known || key->second == rankKey;
    if (!known) return false;
    page.board = key->second;
    // "today_high_score" gets the day of the sender's country, while the history boards get an
    // empty day.
    page.day = key->second.rfind("today_", 0) == 0 ? DayKey(context.params["device_country"], now) : "";
    return true;
}

bool BackendServer::IsGuessable(const std::string& deviceId) {
    // The length test comes first, so front() is never called on an empty string. Sixteen times
    // "a" is guessable because no character differs from the first.
    return deviceId.size() < MIN_NEW_DEVICE_ID_BYTES ||
           deviceId.find_first_not_of(deviceId.front()) == std::string::npos;
}

bool BackendServer::IsValidUsername(const std::string& username) {
    // The limit counts bytes, not characters: 64 bytes hold 64 ASCII letters but only 21
    // characters of three bytes each.
    return !username.empty() && username.size() <= MAX_USERNAME_BYTES && IsCleanText(username);
}

// Tries the store twice: first without a creation time, which finds only an existing device, then
// with one, which makes the account. The rules for new accounts sit between the two calls, so they
// never lock out a device that already has one.
void BackendServer::Login(Context& context, HttpResponse& response) {
    const std::string& deviceId = context.params["device_id"];
    if (deviceId.empty() || !IsCleanText(deviceId))
        return Refuse(response, 400, "device_id is empty or invalid");
    const std::string deviceHash = Crypto::Sha256Hex(deviceId);
    // A new token is drawn at each login. The store is handed only its hash, so the reply below is
    // the one place the token itself leaves this method.
    const std::string token = Crypto::RandomGuid();
    const std::string tokenHash = Crypto::Sha256Hex(token);
    const std::string macKey = Crypto::RandomGuid();
    // Whoever knows a device id logs in as its user, so an existing device keeps logging in, but
    // a new account needs an id that cannot be guessed.
    std::optional<UserRecord> user = _store.users.LoginDevice(deviceHash, tokenHash, macKey, std::nullopt);
    if (!user) {
        if (IsGuessable(deviceId)) {
            return Refuse(response, 400,
                          "a new account needs a device_id of at least 16 characters that is not one "
                          "character repeated (a random GUID, for example)");
        }
        // Spent only when an account is really about to be made; refused ids and returning devices
        // cost the address nothing here.
        if (!_store.users.SpendBudget("accounts:" + context.client, Now(), ACCOUNT_WINDOW_SECONDS,
                                      _options.accountsPerAddress)) {
            return Refuse(response, 429, "too many new accounts from this address; try again later");
        }
        user = _store.users.LoginDevice(deviceHash, tokenHash, macKey, Now());
        // Caught in Route, so the client sees a 503 and may try again.
        if (!user) throw StoreError("the new account could not be stored");
    }
    // Check cannot test the ban at login, as it has no user then, so it is done here, before the
    // token is sent.
    if (user->banned) return Refuse(response, 403, "this user is banned");
    Json body = Json::object();
    body["id"] = user->id;
    body["uid"] = user->uid;
    body["username"] = user->username;
    body["token"] = token;
    // The key in the store's record, not the local one drawn above: Check verifies later
    // signatures against the record.
    body["mac_key"] = user->macKey;
    Reply(response, 200, body);
}

// The uid in the path must be the token's own user, so a user can rename only themselves. A path
// that is not a number is a 404, another user's uid a 403.
void BackendServer::UpdateUser(Context& context, HttpResponse& response) {
    const auto uid = ParseInt(context.pathUid);
    if (!uid) return Refuse(response, 404, "no such user");
    if (*uid != context.user->uid) return Refuse(response, 403, "the token belongs to another user");
    const auto it = context.params.find("username");
    if (it == context.params.end()) return Refuse(response, 400, "missing username");
    const std::string& username = it->second;
    if (!IsValidUsername(username))
        return Refuse(response, 400, "username must be 1 to 64 bytes of printable UTF-8");
    if (!_store.users.SetUsername(*uid, username)) return Refuse(response, 404, "no such user");
    // Boards know users by the store's id, not by the uid of the path, hence the different
    // argument from SetUsername.
    _store.boards.UsernameChanged(context.user->id, username);
    // Cached pages hold user names inside finished JSON text, so they cannot be patched and are
    // all dropped. This follows the two store calls, so that a page built afterwards reads the new
    // name.
    _pages.Clear();
    Json body = Json::object();
    body["uid"] = *uid;
    body["username"] = username;
    Reply(response, 200, body);
}

void BackendServer::UploadScores(Context& context, HttpResponse& response) {
    // Reads one score parameter. An absent optional score passes and leaves out empty, which later
    // means that board is not touched; a score that is present but malformed or negative fails
    // whether or not it is required.
    const auto score = [&](const char* name, bool required, std::optional<std::int64_t>& out) {
        const auto it = context.params.find(name);
        if (it == context.params.end()) return !required;
        out = ParseInt(it->second);
        return out.has_value() && *out >= 0;
    };
    std::optional<std::int64_t> todaySum, historySum;
    ScoreUpload upload;
    if (!score("today_sum_score", true, todaySum) || !score("history_sum_score", true, historySum) ||
        !score("today_high_score", false, upload.todayHigh) ||
        !score("history_high_score", false, upload.historyHigh)) {
        return Refuse(response, 400, "scores must be non-negative integers; the two sums are required");
    }
    upload.todaySum = *todaySum;
    upload.historySum = *historySum;
    // Redis keeps a board's scores as doubles: beyond 2^53 - 1 a score would not come back as sent,
    // and the two stores would show different boards.
    for (const std::optional<std::int64_t>& value :
         {todaySum, historySum, upload.todayHigh, upload.historyHigh}) {
        // 9007199254740991 passes and 9007199254740992 is refused. All four values are tested
        // before anything is stored, so no upload is half applied.
        if (value && *value > MAX_SCORE) {
            return Refuse(
                response, 422,
                "a score may be at most " + std::to_string(MAX_SCORE) + "; the upload changed nothing");
        }
    }
    const std::int64_t now = Now();
    const std::string day = DayKey(context.params["device_country"], now);
    // The server's clock, never the phone's: a phone set ahead buys no time.
    if (!_store.boards.StoreScores(context.user->id, day, upload, RiseBound{now, MAX_RISE_PER_SECOND})) {
        return Refuse(response, 422,
                      "the totals rose faster than the game allows (" + std::to_string(MAX_RISE_PER_SECOND) +
                          " points a second at most); the upload changed nothing");
    }
    const std::int64_t userId = context.user->id;
    // Reached only after the store has accepted the upload. These keys must match the cacheKey of
    // RankPage, board, "|" and day, so a history board's key ends in a bare "|".
    _pages.ScoreChanged("today_sum_score|" + day, userId, upload.todaySum, PAGE_SIZE);
    _pages.ScoreChanged("history_sum_score|", userId, upload.historySum, PAGE_SIZE);
    if (upload.todayHigh)
        _pages.ScoreChanged("today_high_score|" + day, userId, *upload.todayHigh, PAGE_SIZE);
    if (upload.historyHigh)
        _pages.ScoreChanged("history_high_score|", userId, *upload.historyHigh, PAGE_SIZE);
    Json body = Json::object();
    body["result"] = "ok";
    Reply(response, 200, body);
}

// Builds or reuses the first page of a board, then adds the caller's own rank. The page is the
// same for everyone and can be cached; the rank differs by user and is worked out for each
// request.
void BackendServer::RankPage(Context& context, HttpResponse& response) {
    const std::string key = context.params.contains("rank_key") ? context.params["rank_key"] : "";
    bool known = false;
    for (const char* rankKey : RANK_KEYS) known = known || key == rankKey;
    if (!known) return Refuse(response, 400, "unknown rank_key");
    // Only the first page is offered: it is all the game asks for, and deeper pages cost the
    // stores a walk over every row above them.
    if (context.params.contains("page") && context.params["page"] != "1") {
        return Refuse(response, 400, "only page 1 is offered");
    }
    const bool daily = key.rfind("today_", 0) == 0;
    const std::string day = daily ? DayKey(context.params["device_country"], Now()) : "";
    // Check worked out the day with an earlier reading of the clock. If the day has turned since,
    // the two differ and the page is read afresh with TopPage instead of taken from the wrong day.
    const bool readAhead = context.page && context.page->board == key && context.page->day == day;
    std::shared_ptr<const RankPageCache::Page> cached;
    std::uint64_t version = 0;
    const std::string cacheKey = key + "|" + day;
    // Another process's uploads would not reach this process's cache.
    const std::int64_t now = Now();
    // Find is called before the store is read, and the version it was given goes back to Store
    // along with the page built from that read.
    if (_store.singleProcess) cached = _pages.Find(cacheKey, version);
    // A page built at second 100 is still served at 104 and rebuilt at 105.
    if (cached && now - cached->builtAt >= PAGE_MAX_AGE_SECONDS) cached.reset();
    if (!cached) {
        auto built = std::make_shared<RankPageCache::Page>();
        built->builtAt = now;
        Json rankData = Json::array();
        for (const RankEntry& entry : readAhead ? _store.boards.TopPageReadAhead(*context.page, PAGE_SIZE)
                                                : _store.boards.TopPage(key, day, PAGE_SIZE)) {
            Json user = Json::object();
            user["username"] = entry.username;
            Json item = Json::object();
            item["score"] = entry.score;
            item["user"] = std::move(user);
            rankData.push_back(std::move(item));
            // Ids and scores are kept in page order beside the JSON text; the ids are needed to
            // find a caller's rank and are not sent to clients.
            built->userIds.push_back(entry.userId);
            built->scores.push_back(entry.score);
        }
        built->rankData = rankData.dump(-1, ' ', false, Json::error_handler_t::replace);
        if (_store.singleProcess) _pages.Store(cacheKey, version, built);
        cached = std::move(built);
    }
    // The rank is the position on the page counted from 1, so the entry at index 0 gives 1. A user
    // who is not among the first PAGE_SIZE entries gets 0.
    int userRank = 0;
    for (std::size_t i = 0; i < cached->userIds.size(); ++i) {
        if (cached->userIds[i] == context.user->id) userRank = static_cast<int>(i) + 1;
    }
    response.status = 200;
    // rankData is already serialised JSON, so it is joined in as text, which spares a cached page
    // from being parsed and dumped again for each request.
    response.SetContent(
        "{\"rank_data\":" + cached->rankData + ",\"user_rank\":" + std::to_string(userRank) + "}",
        "application/json");
}

}  // namespace Server
