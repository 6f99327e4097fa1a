// Sampling writes the channel straight into the transform or the renderers' alpha; the clip's
// values are absolute, so a replayed clip always starts from the same look.
#include "engine/ClipAnimation.h"

#include <cmath>

#include "engine/CanvasGroup.h"
#include "engine/GameObject.h"
#include "engine/Graphic.h"
#include "engine/Scene.h"
#include "engine/SpriteRenderer.h"

namespace Platform {

// Evaluates keyframe tracks and writes the results into game objects. Play selects a clip and
// shows its first pose; Update then advances _time, wraps or stops it, and calls the member
// Sample, which finds each track's target and passes the interpolated value to Apply. Keys must be
// in time order, because the static Sample takes the first key at or after t as the end of the
// segment.
float AnimationClip::Sample(const Track& track, float t) {
    const auto& k = track.keys;
    if (k.empty()) return 0.0f;
    if (t <= k.front().time) return k.front().value;
    for (std::size_t i = 1; i < k.size(); ++i) {
        if (t <= k[i].time) {
            const float span = k[i].time - k[i - 1].time;
            // Keys (1 s, 10) and (3 s, 20) at t = 1.5 give f = 0.25 and the value 12.5.
            const float f = span > 0.0f ? (t - k[i - 1].time) / span : 1.0f;
            return k[i - 1].value + (k[i].value - k[i - 1].value) * f;
        }
    }
    return k.back().value;
}

namespace {

void Apply(GameObject& o, AnimationClip::Channel channel, float v) {
    using C = AnimationClip::Channel;
    // The setters take whole vectors, so the axes a channel does not drive are read back first;
    // this lets POSITION_X and POSITION_Y tracks on one object combine.
    Vector3 p = o.localPosition(), s = o.localScale();
    switch (channel) {
        case C::SCALE:
            o.SetLocalScale({v, v, s.z});
            break;
        case C::SCALE_X:
            o.SetLocalScale({v, s.y, s.z});
            break;
        case C::SCALE_Y:
            o.SetLocalScale({s.x, v, s.z});
            break;
        case C::POSITION_X:
            o.SetLocalPosition({v, p.y, p.z});
            break;
        case C::POSITION_Y:
            o.SetLocalPosition({p.x, v, p.z});
            break;
        case C::ROTATION:
            o.SetLocalRotation(v);
            break;
        case C::ALPHA:
            if (auto* r = o.GetComponent<SpriteRenderer>()) r->SetAlpha(v);
            if (auto* g = o.GetComponent<Graphic>()) g->SetAlpha(v);
            if (auto* cg = o.GetComponent<CanvasGroup>()) cg->alpha = v;
            break;
    }
}

}  // namespace

const AnimationClip* ClipAnimation::current() const {
    // The index is checked on each call because clips is public and may shrink after Play. The
    // pointer refers into that vector, so do not keep it across changes to clips.
    return _clip >= 0 && static_cast<std::size_t>(_clip) < clips.size() ? &clips[_clip] : nullptr;
}

bool ClipAnimation::Play(std::string_view name) {
    for (std::size_t i = 0; i < clips.size(); ++i) {
        // With duplicate names the first clip wins. When nothing matches, whatever was playing
        // carries on untouched.
        if (name.empty() || clips[i].name == name) {
            _clip = static_cast<int>(i);
            _time = 0.0f;
            _playing = true;
            Sample(0.0f);
            return true;
        }
    }
    return false;
}

void ClipAnimation::Sample(float time) {
    const AnimationClip* clip = current();
    if (!clip) return;
    for (const auto& track : clip->tracks) {
        // A track whose target is not found is skipped; the others still apply.
        GameObject* target = track.path.empty() ? &gameObject() : gameObject().Find(track.path);
        if (target) Apply(*target, track.channel, AnimationClip::Sample(track, time));
    }
}

void ClipAnimation::OnEnable() {
    if (playAutomatically && !clips.empty()) Play();
}

void ClipAnimation::Update() {
    const AnimationClip* clip = current();
    if (!_playing || !clip || !scene()) return;
    _time += scene()->deltaTime() * speed;
    if (_time >= clip->length) {
        if (clip->loop && clip->length > 0.0f) {
            // The overrun carries into the next round, so a loop keeps its pace: length 1 and
            // _time 1.05 continue at 0.05. The length test above keeps fmod from dividing by zero,
            // which would give NaN.
            _time = std::fmod(_time, clip->length);
        } else {
            // Pinned to the end so that the Sample below still shows the exact final pose before
            // updates stop.
            _time = clip->length;
            _playing = false;
        }
    }
    Sample(_time);
}

std::unique_ptr<Component> ClipAnimation::Clone() const {
    // Playback state is not copied: the clone has no current clip until Play runs on it.
    auto c = std::make_unique<ClipAnimation>();
    c->clips = clips;
    c->speed = speed;
    c->playAutomatically = playAutomatically;
    return c;
}

}  // namespace Platform
