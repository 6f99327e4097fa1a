// The flash over cleared lines and squares. Four effect types: 0 one line, 1 several lines,
// 2 squares only, 3 squares together with lines (one small burst per cleared cell). Effect
// objects are pooled by key (type, or type + 4 for vertical lines) and reused by index; they
// live as long as this shared object.
#pragma once

#include <array>
#include <map>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/SceneSingleton.h"
#include "engine/Vector3.h"

namespace Platform {
class GameObject;
}

class EliminateEffect final : public Platform::Component, public Platform::SceneSingleton<EliminateEffect> {
public:
    /// Template names by effect type.
    std::array<std::string, 4> effectTemplates{"EliminateEffectLine", "EliminateEffectLines",
                                               "EliminateEffectSudoku", "EliminateEffectSudokuLine"};

    /// Starts count effects of effectType at vecPos[0 .. count-1]; isRotate turns them upright
    /// for columns (types 0 and 1 only).
    void OnShow(int effectType, int count, const std::vector<Platform::Vector3>& vecPos, bool isRotate);
    /// The template name of the last effect started with a count above 0, empty before any.
    const std::string& lastKind() const { return _lastKind; }
    /// The pool of a key 0..5, for tests and the dump.
    const std::vector<Platform::GameObject*>& Pool(int key) const;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    Platform::GameObject* MakeEffect(int effectType, bool isRotate);

    int _showFxEffectType = 0;
    std::string _showFxEffect;
    std::string _lastKind;
    std::map<int, std::vector<Platform::GameObject*>> _pools;
};
