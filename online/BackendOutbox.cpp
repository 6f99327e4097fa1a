// An item leaves the outbox only on an answer to the request that carried its latest change, so an
// upload merged in while an older one was on its way is sent after it. The backend files a day's
// members under the day they arrive on, so an upload kept from an earlier day sends today's day
// total in their place and its all-time members as they were.
#include "online/BackendOutbox.h"

#include <cstdint>
#include <utility>
#include <vector>

#include "online/ZolvoAppApi.h"
#include "online/ZolvoAppEnvironment.h"
#include "online/ZolvoSystem.h"
#include "platform/Clock.h"
#include "platform/Http.h"
#include "platform/Log.h"
#include "platform/PreferenceStore.h"
#include "platform/SecretRedaction.h"
#include "progress/ArchiveManager.h"
#include "progress/ScoreManager.h"

namespace Main {

namespace {

using Json = nlohmann::ordered_json;
using ZolvoAppSDK::ZolvoAppBase::Scripts::ZolvoAppApi;
using ZolvoAppSDK::ZolvoAppBase::Scripts::ZolvoAppEnvironment;
using ZolvoAppSDK::ZolvoAppBase::Scripts::ZolvoSystem;

constexpr const char* SUMS[] = {"today_sum_score", "history_sum_score"};
constexpr const char* HIGHS[] = {"today_high_score", "history_high_score"};

enum class Answer { TAKEN, REFUSED, NOT_REACHED };

Answer Classify(const Platform::HttpReply& reply) {
    // The backend answers what it took with a body; an empty one is nothing received.
    if (reply.status >= 200 && reply.status < 300 && !reply.body.empty()) return Answer::TAKEN;
    // Read and refused for what it says: sending it again would be refused again.
    if (reply.status == 400 || reply.status == 403 || reply.status == 404) return Answer::REFUSED;
    // No answer, a busy or failing backend, a signature outside its time window, a login gone
    // stale, or totals that rose faster than the backend allows for the time since the upload
    // before (it takes them once enough time has passed): the same values may be taken later.
    return Answer::NOT_REACHED;
}

/// One kind of item (the name or the scores) and who waits for its next answer.
struct Slot final {
    explicit Slot(const char* name) : member(name) {}
    const char* member;
    std::uint64_t revision = 0;  // counts changes, so an answer clears only what it carried
    bool inFlight = false;
    std::vector<BackendOutbox::Done> waiting;
};

struct State final {
    bool loaded = false;
    Json items = Json::object();
    Slot name{"username"};
    Slot scores{"scores"};
    bool refetch = false;          // a flush was taken: the boards change once all is answered
    std::uint64_t generation = 0;  // answers of a run before Reset are dropped
};

State& S() {
    static State state;
    return state;
}

std::function<void()>& OnTaken() {
    static std::function<void()> taken;
    return taken;
}

bool LoggedIn() {
    return ZolvoAppEnvironment::uid != -1;
}

bool IsScore(const Json& value) {
    return value.is_number_unsigned() || (value.is_number_integer() && value.get<std::int64_t>() >= 0);
}

bool IsScores(const Json& value) {
    if (!value.is_object()) return false;
    const auto day = value.find("day");
    if (day == value.end() || !day->is_string()) return false;
    for (const char* key : SUMS) {
        const auto it = value.find(key);
        if (it == value.end() || !IsScore(*it)) return false;
    }
    for (const auto& [key, member] : value.items()) {
        const bool known =
            key == "day" || key == SUMS[0] || key == SUMS[1] || key == HIGHS[0] || key == HIGHS[1];
        if (!known || (key != "day" && !IsScore(member))) return false;
    }
    return true;
}

/// The outbox as one store value; absent when nothing waits.
void Persist() {
    Platform::PreferenceStore* store = ArchiveManager::CurrentStore();
    if (!store) return;
    if (S().items.empty()) {
        if (!store->HasKey(BackendOutbox::STORE_KEY)) return;
        store->RemoveKey(BackendOutbox::STORE_KEY);
    } else {
        store->SetString(BackendOutbox::STORE_KEY, S().items.dump());
    }
    // Through the archive's save, so the store is written by one writer, archive and all.
    const bool saved = ArchiveManager::archive.is_null() ? store->Save() : ArchiveManager::SaveArchive();
    if (!saved) Platform::Log::Write("Outbox: not saved; what waits for the backend is kept in memory");
}

void Load() {
    State& s = S();
    if (s.loaded) return;
    s.loaded = true;
    Platform::PreferenceStore* store = ArchiveManager::CurrentStore();
    if (!store || !store->HasKey(BackendOutbox::STORE_KEY)) return;
    const std::string text = store->GetString(BackendOutbox::STORE_KEY);
    const Json read = Json::parse(text, nullptr, false);
    bool damaged = !read.is_object();
    if (!damaged) {
        for (const auto& [key, value] : read.items()) {
            if (key == "username" && value.is_string() && !value.get<std::string>().empty())
                s.items["username"] = value;
            else if (key == "scores" && IsScores(value))
                s.items["scores"] = value;
            else
                damaged = true;
        }
    }
    if (!damaged) return;
    std::string aside = std::string(BackendOutbox::STORE_KEY) + "Unreadable-" +
                        Platform::Clock::Current().UtcNow().CompactText();
    for (int n = 2; store->HasKey(aside); ++n)
        aside = aside.substr(0, aside.rfind('-') + 1) + std::to_string(n);
    store->SetString(aside, text);
    Platform::Log::Write(
        "Outbox: the stored outbox could not be read whole; kept it under the preference key \"" + aside +
        "\" and kept what could be read: " + s.items.dump());
    Persist();
}

void Answered(const std::vector<BackendOutbox::Done>& waiting, bool taken) {
    for (const auto& done : waiting)
        if (done) done(taken);
}

void Send(Slot& slot);

/// Runs once a request of slot came back: clears what it carried, answers its callers, and sends
/// a change made meanwhile, unless the backend was out of reach.
void OnAnswer(Slot& slot, std::uint64_t revision, std::vector<BackendOutbox::Done> waiting, Answer answer,
              int status) {
    State& s = S();
    slot.inFlight = false;
    if (answer != Answer::NOT_REACHED && slot.revision == revision) {
        s.items.erase(slot.member);
        Persist();
    }
    if (answer == Answer::REFUSED) {
        Platform::Log::Write(std::string("Outbox: the backend refused the ") + slot.member + " (status " +
                             std::to_string(status) + "); not sent again");
    }
    if (answer == Answer::TAKEN && waiting.empty()) s.refetch = true;
    Answered(waiting, answer == Answer::TAKEN);
    if (s.items.contains(slot.member)) {
        if (answer != Answer::NOT_REACHED && LoggedIn()) {
            Send(slot);
        } else {
            const std::vector<BackendOutbox::Done> later = std::move(slot.waiting);
            slot.waiting.clear();
            Answered(later, false);
        }
    }
    if (s.refetch && !s.name.inFlight && !s.scores.inFlight) {
        s.refetch = false;
        if (OnTaken()) OnTaken()();
    }
}

Json ScoreParameters(const Json& kept) {
    Json parameters = Json::object();
    const std::string today = ScoreManager::GetCurrentDate();
    const std::string day = kept.at("day").get<std::string>();
    if (day == today) {
        for (const char* key : SUMS) parameters[key] = kept.at(key);
        if (kept.contains(HIGHS[0])) parameters[HIGHS[0]] = kept.at(HIGHS[0]);
    } else {
        parameters[SUMS[0]] = ScoreManager::GetScoreDayTotal();
        parameters[SUMS[1]] = kept.at(SUMS[1]);
        Platform::Log::Write("Outbox: the scores kept from " + day + " go out on " + today +
                             " with today's day total in place of that day's");
    }
    if (kept.contains(HIGHS[1])) parameters[HIGHS[1]] = kept.at(HIGHS[1]);
    return parameters;
}

void Send(Slot& slot) {
    State& s = S();
    const bool scores = &slot == &s.scores;
    const Json parameters = scores ? ScoreParameters(s.items["scores"])
                                   : Json{{"username", s.items["username"].get<std::string>()}};
    std::vector<BackendOutbox::Done> waiting = std::move(slot.waiting);
    slot.waiting.clear();
    slot.inFlight = true;
    auto done = [&slot, parameters, scores, revision = slot.revision, generation = s.generation,
                 waiting = std::move(waiting)](const Platform::HttpReply& reply) mutable {
        if (generation != S().generation) return;
        if (scores) {
            const std::string body = reply.body.empty() ? "" : Platform::SecretRedaction::Redact(reply.body);
            Platform::Log::Write("UpdateMyRankScore:" + parameters.dump() + ":" + body);
        }
        // A token the backend no longer knows: a new login, after which what waits goes again.
        if (reply.status == 401 && ZolvoSystem::instance) ZolvoSystem::instance->LoginAgain();
        OnAnswer(slot, revision, std::move(waiting), Classify(reply), reply.status);
    };
    if (scores) {
        ZolvoAppApi::SendRequest("scores", Platform::HttpMethod::POST, parameters, false, std::move(done));
    } else {
        ZolvoAppApi::SendRequest("users/" + std::to_string(ZolvoAppEnvironment::uid),
                                 Platform::HttpMethod::PATCH, parameters, false, std::move(done));
    }
}

/// The caller's item is stored (and saved); then it goes now, waits behind one on its way, or
/// waits for a login.
void Queue(Slot& slot, BackendOutbox::Done done) {
    ++slot.revision;
    Persist();
    slot.waiting.push_back(std::move(done));
    if (!LoggedIn()) {
        const std::vector<BackendOutbox::Done> now = std::move(slot.waiting);
        slot.waiting.clear();
        Answered(now, false);
        return;
    }
    if (!slot.inFlight) Send(slot);
}

Json Merged(const Json& kept, const Json& fresh) {
    if (!kept.is_object() || kept.at("day") != fresh.at("day")) {
        // Another day's members count for that day only; the all-time ones only grow.
        Json merged = fresh;
        if (kept.is_object())
            for (const char* key : {SUMS[1], HIGHS[1]})
                if (kept.contains(key) && (!merged.contains(key) || kept.at(key) > merged[key]))
                    merged[key] = kept.at(key);
        return merged;
    }
    Json merged = kept;
    for (const auto& [key, value] : fresh.items())
        if (key != "day" && (!merged.contains(key) || value > merged[key])) merged[key] = value;
    return merged;
}

}  // namespace

void BackendOutbox::SendUsername(const std::string& username, Done done) {
    Load();
    S().items["username"] = username;
    Queue(S().name, std::move(done));
}

void BackendOutbox::SendScores(const Json& parameters, Done done) {
    Load();
    Json fresh = Json::object();
    fresh["day"] = ScoreManager::GetCurrentDate();
    for (const char* key : {SUMS[0], SUMS[1], HIGHS[0], HIGHS[1]}) {
        const auto it = parameters.find(key);
        if (it != parameters.end() && IsScore(*it)) fresh[key] = *it;
    }
    for (const char* key : SUMS)
        if (!fresh.contains(key)) fresh[key] = 0;
    State& s = S();
    s.items["scores"] = Merged(s.items.contains("scores") ? s.items["scores"] : Json(), fresh);
    Queue(s.scores, std::move(done));
}

void BackendOutbox::Flush() {
    Load();
    State& s = S();
    if (!LoggedIn()) return;
    for (Slot* slot : {&s.name, &s.scores})
        if (s.items.contains(slot->member) && !slot->inFlight) Send(*slot);
}

const Json& BackendOutbox::Waiting() {
    Load();
    return S().items;
}

void BackendOutbox::SetOnTaken(std::function<void()> taken) {
    OnTaken() = std::move(taken);
}

void BackendOutbox::Reset() {
    State& s = S();
    const std::uint64_t generation = s.generation + 1;
    s = State();
    s.generation = generation;
}

}  // namespace Main
