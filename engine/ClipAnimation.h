// Simple keyframed animations (the effects' scale, move, fade and rotate clips): each clip has
// tracks that set one channel of the object or of a child at a path, interpolating linearly
// between keys. A clip plays once or loops, at `speed` (0.5 is half speed); with
// playAutomatically the first clip restarts whenever the object becomes active, so switching an
// effect off and on replays it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/Component.h"

namespace Platform {

struct AnimationClip {
    enum class Channel { SCALE, SCALE_X, SCALE_Y, POSITION_X, POSITION_Y, ROTATION, ALPHA };
    struct Key {
        float time;  // seconds from the clip's start
        float value;
    };
    struct Track {
        Channel channel;
        std::string path;       // child path from the animated object, "" for the object itself
        std::vector<Key> keys;  // in time order
    };
    std::string name;
    float length = 1.0f;
    bool loop = false;
    std::vector<Track> tracks;

    /// The track's value at time t (held before the first key and after the last).
    static float Sample(const Track& track, float t);
};

class ClipAnimation final : public Component {
public:
    std::vector<AnimationClip> clips;
    float speed = 1.0f;
    bool playAutomatically = true;

    /// Plays the named clip from its start ("" the first); false when there is no such clip.
    bool Play(std::string_view name = {});
    void Stop() { _playing = false; }
    bool isPlaying() const { return _playing; }
    const AnimationClip* current() const;
    /// Shows the current clip at time seconds (also when stopped).
    void Sample(float time);

    std::unique_ptr<Component> Clone() const override;

protected:
    void OnEnable() override;
    void Update() override;

private:
    int _clip = -1;
    float _time = 0.0f;
    bool _playing = false;
};

}  // namespace Platform
