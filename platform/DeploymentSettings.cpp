// Every value passes through Set, whether from the file or the environment, and is refused with a message
// naming the setting: unknown names, addresses that are not http or https, ports and counts out of range.
#include "platform/DeploymentSettings.h"

#include <algorithm>
#include <cassert>
#include <charconv>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

namespace Platform {

namespace {

// DEFAULTS is the single list of valid names: an entry added there is accepted here, given a value
// by the constructor and looked up by ApplyEnvironment.
bool IsKnown(std::string_view name) {
    for (const auto& [key, value] : DeploymentSettings::DEFAULTS) {
        if (key == name) return true;
    }
    return false;
}

// Writes port only on success, so a caller can preset a fallback, as Port does.
bool ParsePort(std::string_view text, int& port) {
    int value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The end check refuses trailing characters: "8787x" parses as 8787 but stops before the x.
    // Empty text and numbers too large for an int come back as an error code, while 70000 parses
    // and fails the range.
    if (ec != std::errc() || end != text.data() + text.size() || value < 1 || value > 65535) return false;
    port = value;
    return true;
}

bool StartsWith(std::string_view text, std::string_view prefix) {
    // substr clamps the count, so a text shorter than the prefix simply compares unequal.
    return text.substr(0, prefix.size()) == prefix;
}

// As a browser writes an origin: scheme, host and an optional port, nothing after them.
bool IsOrigin(std::string_view origin) {
    std::string_view rest;
    if (StartsWith(origin, "https://")) {
        rest = origin.substr(8);
    } else if (StartsWith(origin, "http://")) {
        rest = origin.substr(7);
    } else {
        return false;
    }
    if (rest.empty() || rest.front() == ':') return false;
    for (const char c : rest) {
        const bool fine = (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == '-' ||
                          c == ':' || c == '[' || c == ']';
        if (!fine) return false;
    }
    return true;
}

}  // namespace

std::vector<std::string> DeploymentSettings::SplitOrigins(std::string_view list) {
    std::vector<std::string> origins;
    std::size_t at = 0;
    while (at < list.size()) {
        // With no separator left, find_first_of gives npos, which min turns into the end of the
        // list.
        const std::size_t end = std::min(list.find_first_of(" ,\t\n", at), list.size());
        // Adjacent separators give an empty piece, which is skipped: in "a, b" the pieces are
        // [0,1), then the empty [2,2) between comma and space, then [3,4), giving "a" and "b".
        if (end > at) origins.emplace_back(list.substr(at, end - at));
        at = end + 1;
    }
    return origins;
}

DeploymentSettings::DeploymentSettings() {
    // Every known name has a value from here on, which is what lets Get treat a failed lookup as a
    // programming error.
    for (const auto& [key, value] : DEFAULTS) _values.emplace(std::string(key), std::string(value));
}

std::string_view DeploymentSettings::Default(std::string_view name) {
    for (const auto& [key, value] : DEFAULTS) {
        if (key == name) return value;
    }
    assert(false && "unknown setting");
    return {};
}

const std::string& DeploymentSettings::Get(std::string_view name) const {
    // The map's transparent comparator (std::less<>) finds a string_view without building a
    // string.
    const auto it = _values.find(name);
    assert(it != _values.end() && "unknown setting");
    // The reference points into the map, so it must not be kept across a successful LoadFile or
    // ApplyEnvironment, which replace the map.
    return it->second;
}

int DeploymentSettings::Port() const {
    // Set refuses an invalid port, so the stored text parses and replaces this value.
    int port = 8787;
    ParsePort(Get("SERVER_PORT"), port);
    return port;
}

// The value is stored only after all checks pass; a refusal leaves the old one in place and writes
// error, which is otherwise left alone.
bool DeploymentSettings::Set(std::string_view name, std::string value, std::string& error) {
    if (!IsKnown(name)) {
        error = "unknown setting " + std::string(name);
        return false;
    }
    if (StartsWith(name, "BASE_API_") || StartsWith(name, "SHARE_LINK")) {
        if (!StartsWith(value, "http://") && !StartsWith(value, "https://")) {
            error = std::string(name) + " must be an http:// or https:// address";
            return false;
        }
        if (StartsWith(name, "BASE_API_") && value.back() != '/') value.push_back('/');
    } else if (name == "SERVER_PORT") {
        int port = 0;
        if (!ParsePort(value, port)) {
            error = "SERVER_PORT must be a number from 1 to 65535";
            return false;
        }
    } else if (name == "RUN_MODE") {
        if (value != "desktop" && value != "hosted" && value != "unhosted") {
            error = "RUN_MODE must be desktop, hosted or unhosted";
            return false;
        }
    } else if (name == "DESKTOP_ENVIRONMENT") {
        if (value != "debug" && value != "staging" && value != "production") {
            error = "DESKTOP_ENVIRONMENT must be debug, staging or production";
            return false;
        }
    } else if (name == "HOST_ORIGINS") {
        // An empty list has no origins to check and is accepted. The list is stored as written, so
        // readers split it again.
        for (const std::string& origin : SplitOrigins(value)) {
            if (!IsOrigin(origin)) {
                error = "HOST_ORIGINS takes origins such as https://host.example, not '" +
                        origin.substr(0, 80) + "'";
                return false;
            }
        }
    } else if (name == "SERVER_STORE") {
        if (value != "sqlite" && value != "scale") {
            error = "SERVER_STORE must be sqlite or scale";
            return false;
        }
    } else if (name == "SERVER_RETENTION_DAYS" || name == "SERVER_REQUESTS_PER_USER" ||
               name == "SERVER_STORE_TIMEOUT_MS" || name == "SERVER_REQUESTS_PER_ADDRESS" ||
               name == "SERVER_LOGINS_PER_ADDRESS" || name == "SERVER_ACCOUNTS_PER_ADDRESS") {
        // Parsed only for the check; the map keeps the text.
        int number = 0;
        const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), number);
        if (ec != std::errc() || end != value.data() + value.size() || number < 1) {
            error = std::string(name) + " must be a whole number of at least 1";
            return false;
        }
    } else if (value.empty() && name != "SERVER_DATABASE" && name != "HOST_SOCKET" &&
               name != "HOST_ORIGINS" && name != "SERVER_POSTGRES" && name != "SERVER_REDIS" &&
               name != "SERVER_REDIS_PASSWORD" && name != "SERVER_TRUSTED_PROXIES") {
        error = std::string(name) + " must not be empty";
        return false;
    }
    // The prefix takes 7 characters and the suffix 12, so more than 19 means something stands
    // between them. It also refuses "remote_show_banner", 18 characters, where both would share an
    // underscore, and keeps size() - 12 from wrapping.
    if (name == "BANNER_SWITCH_KEY" && !(StartsWith(value, "remote_") && value.size() > 19 &&
                                         value.compare(value.size() - 12, 12, "_show_banner") == 0)) {
        error = "BANNER_SWITCH_KEY must begin with remote_ and end with _show_banner";
        return false;
    }
    _values[std::string(name)] = std::move(value);
    return true;
}

bool DeploymentSettings::LoadFile(const std::string& path, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return true;
    std::stringstream text;
    text << in.rdbuf();
    // With exceptions turned off, bad JSON comes back as a discarded value.
    const auto document = nlohmann::json::parse(text.str(), nullptr, false);
    if (document.is_discarded() || !document.is_object()) {
        error = path + " is not a JSON object";
        return false;
    }
    // Changes go to a copy that replaces this object only at the end, so an error halfway through
    // leaves none of the earlier members applied.
    DeploymentSettings next = *this;
    for (const auto& [key, value] : document.items()) {
        if (!value.is_string()) {
            error = path + ": " + key + " must be a string";
            return false;
        }
        if (!next.Set(key, value.get<std::string>(), error)) {
            error = path + ": " + error;
            return false;
        }
    }
    *this = std::move(next);
    return true;
}

bool DeploymentSettings::ApplyEnvironment(std::string& error,
                                          const std::function<const char*(const char*)>& lookup) {
    DeploymentSettings next = *this;
    // Going by known names rather than scanning the environment leaves other CUBRIK_ variables
    // alone, such as the CUBRIK_DATA_DIR that DataFolder reads.
    for (const auto& [key, value] : DEFAULTS) {
        const std::string variable = std::string(ENVIRONMENT_PREFIX) + std::string(key);
        const char* found = lookup ? lookup(variable.c_str()) : std::getenv(variable.c_str());
        // Only an unset variable is skipped. One set to empty goes through Set, which can clear
        // HOST_SOCKET but fails for RUN_MODE.
        if (found == nullptr) continue;
        if (!next.Set(key, found, error)) {
            error = variable + ": " + error;
            return false;
        }
    }
    *this = std::move(next);
    return true;
}

}  // namespace Platform
