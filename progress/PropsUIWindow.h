// The props window: takes rotate props out of the day's allowance. The first of each game-clock
// day is free; each prop taken starts a one-hour countdown during which the next one costs a
// rewarded video ("tarn_prop"); once it has run out the next is free again, up to the day's
// maximum. The countdown text runs every frame while the window is open in that state.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/SceneSingleton.h"
#include "engine/SpriteAtlas.h"
#include "platform/ui/BaseBehaviour.h"

namespace Platform {
class Button;
class GameObject;
class Image;
class Text;
}  // namespace Platform

namespace Main {

/// Runs after a prop has been taken in the props window.
using PropsUIWindowCallback = std::function<void()>;

enum class ObtainBtnStatus { GetFree = 0, GetNow = 1, Collected = 2 };

/// The faces a button shows while highlighted, pressed, selected and disabled.
struct SpriteState {
    Platform::Sprite highlightedSprite;
    Platform::Sprite pressedSprite;
    Platform::Sprite selectedSprite;
    Platform::Sprite disabledSprite;
};

class PropsUIWindow final : public BaseBehaviour, public Platform::SceneSingleton<PropsUIWindow> {
public:
    static inline PropsUIWindow*& Instance = instance;
    /// Raised after each prop taken; its controller points it at the prop counter.
    static inline PropsUIWindowCallback propsUIWindowCallback = [] {};

    Platform::Sprite getFreeSprite, getFreePressSprite;
    Platform::Sprite getNowSprite, getNowPressSprite;
    Platform::Sprite collectedSprite;
    Platform::Image* Btn_ObtainSprite = nullptr;
    Platform::Button* Btn_Obtain = nullptr;
    /// The obtain button's caption, which names what a press gives.
    Platform::Text* Txt_Obtain = nullptr;
    Platform::Text* Txt_PropsCount = nullptr;
    Platform::Text* Txt_Tick = nullptr;
    Platform::Button* Btn_Close = nullptr;
    Platform::GameObject* defaultCountLabel = nullptr;
    Platform::GameObject* remainingCountLabel = nullptr;
    Platform::Image* singleFreeCountImage = nullptr;
    /// Indexed by the number of props left today: at least max + 1 pictures.
    std::vector<Platform::Sprite> SpriteFreeCount;
    Platform::GameObject* attentionEffect = nullptr;
    Platform::GameObject* main = nullptr;

    ObtainBtnStatus currentObtainBtnStatus() const { return _currentObtainBtnStatus; }
    int countDownTime() const { return _countDownTime; }

    void OnShow();
    void SetContent();
    /// The obtain button.
    void Obtain();
    /// One prop taken: the countdown restarts and the counters follow.
    void RefreshProps();
    /// The close button: saves the archive and hides.
    void Close();

    static std::int32_t GetRotatePropsCount();
    /// One more prop owned.
    static void SetRotatePropsCount();
    static std::int32_t GetMaxFreePropsCount();
    static std::int32_t GetObtainDayFreePropsCount();
    /// One more prop owned and one more taken today.
    static void SetObtainDayFreePropsCount();
    static void ResetGetDayFreePropsCount();
    /// "HH:MM:SS" of the seconds left, hours within a day.
    static std::string TickText(std::int32_t remaining);

protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    void ApplyObtainState();

    ObtainBtnStatus _currentObtainBtnStatus = ObtainBtnStatus::GetFree;
    SpriteState _obtainstate;
    Platform::Sprite _obtainFace;
    int _countDownTime = 0;
};

}  // namespace Main
