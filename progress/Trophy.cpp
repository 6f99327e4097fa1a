// The stars hang under the cup so the empty place never shows a previous level's stars; every redraw stops
// the pops still pending from an earlier animated set, so the stars end up matching the last level.
#include "progress/Trophy.h"

#include <algorithm>
#include <cmath>

#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/Scene.h"
#include "engine/Tweens.h"
#include "engine/UIResourceLoadManager.h"
#include "platform/ui/UiFactory.h"

namespace Modules::Achievement::Scripts {

using namespace Platform;

int Trophy::Tier(int level) {
    if (level < 1) return 0;
    // Levels past the last table line still show the top cup rather than a missing sprite.
    return std::min((level + 4) / 5, TIERS);
}

int Trophy::Stars(int level) {
    if (level < 1) return 0;
    return (level - 1) % 5 + 1;
}

Trophy& Trophy::Build(Scene& scene, GameObject& parent, const std::string& name, Vector2 centre, float size) {
    auto& cache = UIResourceLoadManager::Instance(scene);
    const auto atlas = cache.GetSpriteAtlas("trophy");
    const auto ui = cache.GetSpriteAtlas("ui");
    GameObject& root = parent.CreateChild(name);
    root.SetLocalPosition({centre.x, centre.y, 0});
    root.SetSize({size, size});
    auto& trophy = root.AddComponent<Trophy>();
    trophy.atlasTrophies = atlas;
    trophy.imageTrophyShadow = &Main::UiFactory::Image(
        root, "ImageTrophyShadow", Sprite::Of(atlas, "TrophyShadow"), {0, 0}, {size, size});
    trophy.imageTrophy =
        &Main::UiFactory::Image(root, "ImageTrophy", Sprite::Of(atlas, "Trophy_1"), {0, 0}, {size, size});
    // Five stars in a shallow arc under the cup's foot, the middle one highest. They hang under
    // the cup so that the empty place never shows the stars of a level drawn before it.
    GameObject& cup = trophy.imageTrophy->gameObject();
    const float star = size * 0.2f;
    trophy._starStep = star * 0.92f;
    trophy._starY = -size * 0.45f;
    trophy._starArc = star * 0.12f;
    for (int i = 0; i < STARS; ++i) {
        GameObject& s = Main::UiFactory::Image(cup, "Star" + std::to_string(i + 1), Sprite::Of(ui, "star"),
                                               {0, 0}, {star, star})
                            .gameObject();
        s.SetActive(false);
        trophy.listStar.push_back(&s);
    }
    trophy.LayStars(STARS);
    for (Image* image : {trophy.imageTrophyShadow, trophy.imageTrophy}) image->raycastTarget = false;
    trophy.imageTrophy->gameObject().SetActive(false);
    return trophy;
}

void Trophy::SetTrophy(int newLevel, bool anima, bool setNativeSize) {
    level = newLevel;
    if (imageTrophyShadow) imageTrophyShadow->gameObject().SetActive(level == 0);
    if (imageTrophy) imageTrophy->gameObject().SetActive(level > 0);
    if (level < 1) return;
    if (imageTrophy) {
        imageTrophy->SetSprite(Sprite::Of(atlasTrophies, "Trophy_" + std::to_string(Tier(level))));
        if (setNativeSize) imageTrophy->SetNativeSize();
    }
    // A redraw stops pops still pending from an earlier animated call, so the stars always
    // end up matching the level last set.
    StopStars();
    const int k = Stars(level) - 1;
    LayStars(k + 1);
    for (int i = 0; i < static_cast<int>(listStar.size()); ++i) {
        GameObject* star = listStar[i];
        if (!star) continue;
        star->SetLocalScale({1, 1, 1});
        star->SetActive(!anima && i <= k);
        if (!anima || i > k || !scene()) continue;
        _popping = true;
        scene()->timers().After(
            STAR_DELAY + STAR_STEP * i,
            [star] {
                star->SetLocalScale({2, 2, 2});
                star->SetActive(true);
                Tweens::Scale(*star, 1.0f, STAR_POP);
            },
            this);
    }
}

void Trophy::LayStars(int lit) {
    // The lit stars sit centred under the cup, so one star reads as well as five.
    if (_starStep <= 0) return;
    for (int i = 0; i < static_cast<int>(listStar.size()); ++i) {
        if (!listStar[i]) continue;
        const float from = i - (lit - 1) * 0.5f;
        listStar[i]->SetLocalPosition({from * _starStep, _starY - std::abs(from) * _starArc, 0});
    }
}

int Trophy::LitStars() const {
    if (level < 1) return 0;
    return static_cast<int>(std::count_if(listStar.begin(), listStar.end(),
                                          [](const GameObject* s) { return s && s->activeSelf(); }));
}

void Trophy::StopStars() {
    Scene* s = scene();
    // Rows redraw every trophy every frame: only a trophy with pops in flight has work here.
    if (!s || !_popping) return;
    _popping = false;
    s->timers().CancelOwner(this);
    for (GameObject* star : listStar)
        if (star) s->KillTweens(*star);
}

void Trophy::OnDestroy() {
    if (Scene* s = scene()) s->timers().CancelOwner(this);
}

}  // namespace Modules::Achievement::Scripts
