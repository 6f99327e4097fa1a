// The run mode and link are written once at start, then only read from the main and the host's UI thread;
// outside the hosted mode each call is dropped here, in one place, not at every caller.
#include "online/ZolvoAppInteraction.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <charconv>
#include <limits>
#include <optional>
#include <utility>
#include <vector>

#include "platform/Accessibility.h"
#include "platform/Log.h"

namespace ZolvoAppSDK::ZolvoAppBase::Scripts {

namespace {

using Json = nlohmann::ordered_json;

// Written once at start, read from the main thread and the host's UI thread.
std::atomic<ZolvoRunMode> runMode{ZolvoRunMode::UNHOSTED};
std::atomic<Platform::HostLink*> hostLink{nullptr};
Platform::ShareSheet* shareSheet = nullptr;

bool Hosted() {
    return runMode.load() == ZolvoRunMode::HOSTED;
}

std::string Compact(const Json& value) {
    // The replace handler keeps invalid UTF-8 in a channel or share text from throwing out of a
    // host call.
    return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

void CallIfHosted(const char* method, const Json& args) {
    // The test comes before CallNative, so a dropped call leaves no "CallNative_" log line either.
    if (Hosted()) ZolvoAppInteraction::CallNative(method, args);
}

Json StatusChannel(int status, const std::string& channel) {
    // ordered_json keeps insertion order, so the text reads {"status":1,"channel":"x"} with status
    // first.
    Json object = Json::object();
    object["status"] = status;
    object["channel"] = channel;
    return object;
}

Json Channel(const std::string& channel) {
    Json object = Json::object();
    object["channel"] = channel;
    return object;
}

std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

}  // namespace

void ZolvoAppInteraction::SetRunMode(ZolvoRunMode mode, Platform::HostLink* link) {
    // The link is stored before the mode, so a thread that already sees HOSTED also sees the link
    // that belongs to it. Reversed, a call in between could pass the mode test and find a null or
    // earlier link.
    hostLink.store(link);
    runMode.store(mode);
}

ZolvoRunMode ZolvoAppInteraction::RunMode() {
    return runMode.load();
}

void ZolvoAppInteraction::CallNative(const std::string& methodName, const Json& args) {
    Platform::Log::Write("CallNative_" + methodName);
    // The pointer is loaded once, so the null test and the call use the same link even if
    // SetRunMode runs meanwhile.
    if (Platform::HostLink* link = hostLink.load()) link->CallNative(methodName, args);
}

void ZolvoAppInteraction::ShowRewardedVideo(const std::string& channel) {
    // The host receives one string argument holding JSON text, not a nested object; the banner,
    // mrec, lucky bag and share calls use the same form.
    CallIfHosted("gameShowRewardVideoAd", Json::array({Compact(Channel(channel))}));
}

void ZolvoAppInteraction::ShowInterstitialAd(const std::string& channel) {
    CallIfHosted("gameShowInterstitialAd", Json::array({Compact(Channel(channel))}));
}

void ZolvoAppInteraction::ToggleBanner(int status, const std::string& channel) {
    CallIfHosted("gameToggleBanner", Json::array({Compact(StatusChannel(status, channel))}));
}

void ZolvoAppInteraction::ToggleMrec(int status, const std::string& channel) {
    CallIfHosted("gameToggleMrec", Json::array({Compact(StatusChannel(status, channel))}));
}

void ZolvoAppInteraction::GameInitCompleted() {
    CallIfHosted("gameInitCompleted", Json::array());
}

void ZolvoAppInteraction::OpenAppPage(APP_PAGE_TYPE appPageType) {
    // The page name is sent in lower case and as a bare string, without a JSON object around it.
    CallIfHosted("gameOpenAppPage", Json::array({Lower(AppPageTypeName(appPageType))}));
}

void ZolvoAppInteraction::GameLogEvent(const std::string& key, const std::string& json) {
    Platform::Log::Write("GameLogEvent:" + key + ":" + json);
    // Key and json travel as two separate string arguments; json is passed on as text and is not
    // parsed here.
    CallIfHosted("gameLogEvent", Json::array({key, json}));
}

void ZolvoAppInteraction::GameToggleLuckyBag(int status, float rowPercent, float columnPercent) {
    Json object = Json::object();
    object["status"] = status;
    // The library stores floats as doubles, so 0.1f is written as 0.10000000149011612, while 0.5f
    // stays 0.5.
    object["rowPercent"] = rowPercent;
    object["columnPercent"] = columnPercent;
    CallIfHosted("gameToggleLuckyBag", Json::array({Compact(object)}));
}

void ZolvoAppInteraction::GameEnterLevel(int level) {
    // The level is passed as a number, not as text; the exit and complete calls do the same.
    CallIfHosted("gameEnterLevel", Json::array({level}));
}

void ZolvoAppInteraction::GameExitLevel(int level) {
    CallIfHosted("gameExitLevel", Json::array({level}));
}

void ZolvoAppInteraction::GameCompleteLevel(int level) {
    CallIfHosted("gameCompleteLevel", Json::array({level}));
}

namespace {
// These two are plain variables, unlike the atomics above, so noting, taking and GameVibrator
// belong on one thread.
bool notingVibrations = false;
std::vector<std::int64_t> notedVibrations;
}  // namespace

void ZolvoAppInteraction::GameVibrator(std::int64_t duration) {
    if (notingVibrations) notedVibrations.push_back(duration);
    // A page on its own vibrates through the browser; a host vibrates its device.
    if (!Hosted() && Platform::Accessibility::Vibrate(static_cast<int>(duration))) return;
    CallIfHosted("gameVibrator", Json::array({duration}));
}

void ZolvoAppInteraction::NoteVibrations(bool on) {
    notingVibrations = on;
    // The list is cleared on switching either way, so durations not yet taken are lost when noting
    // is turned off.
    notedVibrations.clear();
}

std::vector<std::int64_t> ZolvoAppInteraction::TakeNotedVibrations() {
    // The exchange hands over the list and leaves an empty one, so no duration is returned twice.
    return std::exchange(notedVibrations, {});
}

void ZolvoAppInteraction::GameShare(const std::string& content, const std::string& url,
                                    const std::string& title, const std::string& thumbUrl,
                                    const std::string& packageName, Platform::ShareDone done) {
    if (!Hosted()) {
        if (shareSheet) {
            shareSheet->Share(content, url, std::move(done));
        } else if (done) {
            done(Platform::ShareOutcome::FAILED);
        }
        return;
    }
    Json object = Json::object();
    object["content"] = content;
    object["title"] = title;
    object["thumb_url"] = thumbUrl;
    object["url"] = url;
    object["package_name"] = packageName;
    CallNative("gameShare", Json::array({Compact(object)}));
    if (done) done(Platform::ShareOutcome::SHOWN);
}

void ZolvoAppInteraction::UseShareSheet(Platform::ShareSheet* sheet) {
    shareSheet = sheet;
}

void ZolvoAppInteraction::GetRemoteConfig(const std::string& key, RemoteConfigCallback callback) {
    Platform::HostLink* link = hostLink.load();
    // Outside the hosted mode, or without a link, the callback is never run, so a caller must
    // already hold a usable default.
    if (!Hosted() || link == nullptr) return;
    link->ObtainRemoteConfig(key, [callback = std::move(callback)](std::optional<std::string> text) {
        const auto value = ParseRemoteConfig(text);
        // The optional is tested, not the number, so a configured 0 still reaches the callback
        // while unreadable text does not.
        if (value && callback) callback(*value);
    });
}

// GCC 12 warns falsely that the optional's string may be read uninitialised once this is inlined
// into the host callback; every read is behind the has-value test.
#if defined(__GNUC__) && !defined(__clang__) && __GNUC__ == 12
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
std::optional<std::int16_t> ZolvoAppInteraction::ParseRemoteConfig(const std::optional<std::string>& text) {
    // An absent answer counts as 0, whereas text that is present but empty fails below.
    if (!text) return std::int16_t{0};
    std::string_view digits = *text;
    // std::from_chars accepts a minus but no plus, so one plus is removed by hand: "+5" gives 5.
    // The second test stops "+-5" from then being read as -5, and "++5" fails in the parse.
    if (!digits.empty() && digits.front() == '+') {
        digits.remove_prefix(1);
        if (!digits.empty() && digits.front() == '-') return std::nullopt;
    }
    if (digits.empty()) return std::nullopt;
    // Parse wide and check the range here: a narrowing conversion would wrap 40000 to -25536.
    long long wide = 0;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), wide);
    // The end check rejects trailing text: "12abc" parses as 12 but stops after two characters. A
    // number too large even for long long is reported through ec.
    if (ec != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
    if (wide < std::numeric_limits<std::int16_t>::min() || wide > std::numeric_limits<std::int16_t>::max()) {
        return std::nullopt;
    }
    // The range test makes this cast exact: 32767 passes, 32768 was already refused.
    return static_cast<std::int16_t>(wide);
}
#if defined(__GNUC__) && !defined(__clang__) && __GNUC__ == 12
#pragma GCC diagnostic pop
#endif

}  // namespace ZolvoAppSDK::ZolvoAppBase::Scripts
