// The list of top-level tweens. Removal is deferred to the end of Update so callbacks can kill,
// create and nest tweens while the list is being walked.
#include "engine/TweenManager.h"

#include <algorithm>

namespace Platform {

TweenHandle::TweenHandle(Tween& tween) : _manager(tween._manager), _id(tween.id()) {}

Tween* TweenHandle::Get() const {
    return _manager ? _manager->Find(_id) : nullptr;
}

void TweenHandle::Pause() const {
    if (Tween* t = Get()) t->Pause();
}

void TweenHandle::Play() const {
    if (Tween* t = Get()) t->Play();
}

void TweenHandle::Kill(bool complete) const {
    if (Tween* t = Get()) t->Kill(complete);
}

TweenManager::~TweenManager() {
    // Tweens unregister themselves as they go; detach them first so none reaches back in here.
    for (auto& [id, t] : _all) t->_manager = nullptr;
    _tweens.clear();
}

void TweenManager::Add(std::unique_ptr<Tween> tween) {
    tween->_manager = this;
    tween->_id = _nextId++;
    _all.emplace(tween->_id, tween.get());
    _tweens.push_back(std::move(tween));
}

Tweener<float>& TweenManager::Value(float from, float to, float duration, std::function<void(float)> onStep) {
    auto setter = [onStep = std::move(onStep)](const float& v) {
        if (onStep) onStep(v);
    };
    return To<float>(nullptr, std::move(setter), to, duration).From(from);
}

Sequence& TweenManager::CreateSequence() {
    auto sequence = std::make_unique<Sequence>();
    Sequence& ref = *sequence;
    Add(std::move(sequence));
    return ref;
}

std::unique_ptr<Tween> TweenManager::Adopt(Tween& tween) {
    for (auto& slot : _tweens)
        if (slot.get() == &tween) return std::move(slot);  // the empty slot is reaped later
    return nullptr;
}

void TweenManager::Update(float deltaSeconds) {
    const std::size_t n = _tweens.size();
    for (std::size_t i = 0; i < n; ++i) {
        if (Tween* t = _tweens[i].get()) t->Advance(deltaSeconds);
    }
    Reap();
}

void TweenManager::Reap() {
    std::vector<std::unique_ptr<Tween>> dead;
    for (auto& slot : _tweens)
        if (slot && slot->_killed) dead.push_back(std::move(slot));
    std::erase_if(_tweens, [](const std::unique_ptr<Tween>& t) { return !t; });
    for (auto& t : dead)
        if (t->_onKill) t->_onKill();
}

int TweenManager::Kill(const void* target, bool complete) {
    int n = 0;
    for (auto& t : _tweens) {
        // A sequence holding a tween of the target dies whole: its steps would reach the target.
        if (t && !t->_killed && t->Animates(target)) {
            t->Kill(complete);
            ++n;
        }
    }
    return n;
}

int TweenManager::Pause(const void* target) {
    int n = 0;
    for (auto& t : _tweens)
        if (t && !t->_killed && t->_target == target) t->Pause(), ++n;
    return n;
}

int TweenManager::Play(const void* target) {
    int n = 0;
    for (auto& t : _tweens)
        if (t && !t->_killed && t->_target == target) t->Play(), ++n;
    return n;
}

bool TweenManager::IsTweening(const void* target) const {
    return std::any_of(_tweens.begin(), _tweens.end(), [&](const std::unique_ptr<Tween>& t) {
        return t && !t->_killed && !t->_complete && t->_target == target;
    });
}

void TweenManager::KillAll() {
    for (auto& t : _tweens)
        if (t) t->Kill();
}

Tween* TweenManager::Find(TweenId id) const {
    const auto it = _all.find(id);
    return it != _all.end() && !it->second->_killed ? it->second : nullptr;
}

std::size_t TweenManager::count() const {
    return static_cast<std::size_t>(std::count_if(
        _tweens.begin(), _tweens.end(), [](const std::unique_ptr<Tween>& t) { return t && !t->_killed; }));
}

}  // namespace Platform
