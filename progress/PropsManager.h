// The rotate props of the game screen: the rotate button that switches rotate mode, the prop
// counter with its plus sign that open the props window, and the one place that spends and
// gains props. The counter lives in the archive ("props" → "init_count"), so the counter
// operations are static and work with or without a game screen; rotate mode belongs to the
// screen's PropsManager and dies with it.
#pragma once

#include <cstdint>
#include <functional>

#include "engine/Component.h"
#include "engine/SceneSingleton.h"
#include "engine/SpriteAtlas.h"

namespace Platform {
class Button;
class Text;
}  // namespace Platform

namespace Main {

class PropsManager final : public Platform::Component, public Platform::SceneSingleton<PropsManager> {
public:
    static inline PropsManager*& Instance = instance;

    /// Hands a new rotate mode to the tray; the play session installs it. The tray may refuse
    /// (pieces still sliding in): the mode is the round's.
    static inline std::function<void(bool rotate)> onClickRotate;
    /// Whether the round is in rotate mode; the play session installs it. Unset: off.
    static inline std::function<bool()> rotateModeOn;
    /// Whether the guided first game is over; the game screen installs it. Unset: over.
    static inline std::function<bool()> newbGuideFinished;

    Platform::Button* btnRotate = nullptr;
    Platform::Button* btnProps = nullptr;
    Platform::Button* btnAdd = nullptr;
    Platform::Text* txtPropsCount = nullptr;
    /// The rotate button's faces with rotate mode off and on.
    Platform::Sprite rotateOffSprite, rotateOnSprite;

    /// Rotate mode, in which a tap on a tray piece turns it: the round's, read (false without a
    /// screen or a round).
    static bool RotateModeOn() { return Instance && rotateModeOn && rotateModeOn(); }

    /// Props owned.
    static std::int32_t GetRotatePropsCount();
    /// Refreshes the counter text of the screen's PropsManager, if one exists.
    static void SetRotatePropsCount();
    /// One prop spent (never below 0), with its analytics event.
    static void ConsumeRotatePropsCount();
    /// count props gained or given back.
    static void ObtainOrReturnRotatePropsCount(std::int32_t count);
    /// No prop is owned.
    static bool CheckPropsCount();

    /// Opens the props window, with this counter refreshed after each prop taken in it.
    static void ShowPropsUIWindow();

    /// The rotate button: with no prop the props window opens, otherwise rotate mode flips.
    void OnClickRotate();
    /// The counter and its plus sign.
    void OnClickProps();

protected:
    void Awake() override;
    void LateUpdate() override;
    void OnDestroy() override;
};

}  // namespace Main
