// Owns every running tween and steps them once per frame on game time. Tweens are made here and
// handed back by reference for configuring in the same statement; keep a TweenHandle, not the
// reference, to reach a tween in a later frame (it may have finished and been freed).
// Tweens made during an Update start stepping on the next one.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/Sequence.h"
#include "engine/Tween.h"
#include "engine/Tweener.h"

namespace Platform {

class TweenManager;

/// A weak reference to a tween: empty once the tween is killed or freed.
class TweenHandle final {
public:
    TweenHandle() = default;
    TweenHandle(TweenManager& manager, TweenId id) : _manager(&manager), _id(id) {}
    explicit TweenHandle(Tween& tween);
    Tween* Get() const;
    explicit operator bool() const { return Get() != nullptr; }
    void Pause() const;
    void Play() const;
    void Kill(bool complete = false) const;

private:
    TweenManager* _manager = nullptr;
    TweenId _id = 0;
};

class TweenManager final {
public:
    TweenManager() = default;
    /// Frees every tween without firing callbacks: their targets may already be gone.
    ~TweenManager();
    TweenManager(const TweenManager&) = delete;
    TweenManager& operator=(const TweenManager&) = delete;

    /// Tweens a value read by getter and written by setter to end over duration seconds.
    template <typename T>
    Tweener<T>& To(std::function<T()> getter, std::function<void(const T&)> setter, T end, float duration) {
        auto tween = std::make_unique<Tweener<T>>(std::move(getter), std::move(setter), end, duration);
        Tweener<T>& ref = *tween;
        Add(std::move(tween));
        return ref;
    }
    /// A value tween: onStep gets the eased value from `from` to `to` on every step.
    Tweener<float>& Value(float from, float to, float duration, std::function<void(float)> onStep);
    Sequence& CreateSequence();

    /// Steps every tween by deltaSeconds of game time (the clock's scaled frame time).
    void Update(float deltaSeconds);

    /// Kills the top-level tweens whose target is target, and the sequences holding a tween of
    /// it; returns how many.
    int Kill(const void* target, bool complete = false);
    int Pause(const void* target);
    int Play(const void* target);
    bool IsTweening(const void* target) const;
    void KillAll();
    /// A live tween by id, top-level or nested; null once killed or freed.
    Tween* Find(TweenId id) const;
    /// Live top-level tweens.
    std::size_t count() const;

private:
    friend class Sequence;
    void Add(std::unique_ptr<Tween> tween);
    /// Takes a top-level tween out of the list, for a sequence to own.
    std::unique_ptr<Tween> Adopt(Tween& tween);
    void Reap();

    std::vector<std::unique_ptr<Tween>> _tweens;
    void Forget(TweenId id) { _all.erase(id); }
    friend class Tween;
    std::unordered_map<TweenId, Tween*> _all;  // every tween including nested ones, for Find
    TweenId _nextId = 1;
};

}  // namespace Platform
