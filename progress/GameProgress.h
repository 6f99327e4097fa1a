// The round's progress on the game screen and the one entry point for every score change of a
// round: the scoring step adds a move's points here, undo takes them back. It forwards each
// change to the round score display and remembers when and on which day the round began.
#pragma once

#include <cstdint>
#include <string>

#include "platform/engine/Component.h"

namespace Main {

class GameProgress final : public Platform::Component {
public:
    static inline GameProgress* instance = nullptr;

    /// The day key of the round's start; "0-0" until the first round starts.
    std::string roundDate = "0-0";
    /// The day total shown for the round: the stored day total at its start plus its score.
    float roundScoreDayTotal = 0;
    /// Unix seconds (UTC) when this object was made; the round's duration counts from here.
    std::int64_t startTimestamp = 0;
    std::int64_t scoreDayHighest = 0;
    std::int64_t scoreHighest = 0;
    /// Sixtieths of a second since the last celebration, counted per frame; starts at 60.
    float flushTimeout = 60;

    /// A new round: its day, the day total so far, and the round score back to 0.
    void Initialize();
    /// A scoring move's points, or minus an undone move's points.
    void IncrScore(std::int32_t incrBy);

protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;
};

}  // namespace Main
