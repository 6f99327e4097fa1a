// The guide's state is read straight from the archive, not through the game's own test, which would write the
// archive when the count is reached.
#include "play/GuideScript.h"

#include "engine/GameObject.h"
#include "engine/Text.h"
#include "play/Guide4.h"
#include "play/NewbGuideManager.h"
#include "play/RoundScreen.h"
#include "progress/ArchiveValue.h"

namespace {

nlohmann::ordered_json Hint(const Platform::Text* text) {
    if (!text || text->text().empty()) return nullptr;
    return text->text();
}

}  // namespace

nlohmann::ordered_json GuideScript::Dump() {
    using Main::ArchiveValue;
    const int count = ArchiveValue::GetInt({"newbie", "force_guide_count"});
    // Read without the game's own test, which writes the archive when the count is reached.
    const bool finished = ArchiveValue::GetBool({"newbie", "force_guide_finished"}) ||
                          count >= ArchiveValue::GetInt({"newbie", "max_force_guide_count"});
    RoundScreen* screen = RoundScreen::Current();
    const NewbGuideManager* guide = NewbGuideManager::Instance;
    nlohmann::ordered_json out;
    out["step"] = screen ? nlohmann::ordered_json(screen->forceGuideStep()) : nlohmann::ordered_json(nullptr);
    out["count"] = count;
    out["finished"] = finished;
    const bool shown = guide && guide->gameObject().activeInHierarchy();
    auto visible = [shown](const Platform::GameObject* o) { return shown && NewbGuideManager::Visible(o); };
    out["mask"] = guide && visible(guide->mask);
    out["fingers"] = {{"force", guide && visible(guide->guideForceFinger)},
                      {"setting", guide && visible(guide->guideSettingFinger)},
                      {"savebox", guide && visible(guide->guideSaveBoxFinger)},
                      {"rotate", guide && visible(guide->guideRotateFinger)}};
    out["hints"] = {{"force_or_setting", shown ? Hint(guide->forceOrSettingText) : nullptr},
                    {"savebox", shown ? Hint(guide->saveBoxText) : nullptr},
                    {"rotate", shown ? Hint(guide->rotateText) : nullptr}};
    out["skip"] = guide && visible(guide->skipButton);
    out["window"] = Guide4::instance && Guide4::instance->gameObject().activeSelf();
    return out;
}
