// Copies the board's frame and slots and every placed cell with its shadow onto the preview layer while still
// hidden, leaving highlights and markers behind; the round's own objects are never moved.
#include "shell/BoardPreview.h"

#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/SpriteRenderer.h"
#include "engine/Tweens.h"
#include "platform/Accessibility.h"
#include "play/BoardManager.h"
#include "play/SingleBlock.h"
#include "play/TheBlockManager.h"

namespace Modules::Game::Scripts {

namespace {

// Builds a throwaway copy of the board each time the preview is shown and destroys it on hiding.
// Awake registers the instance and leaves its object inactive; OnShow fills two children, board
// and blockGame, then activates the object and scales it in. Without a BoardManager, nothing is
// copied and only an empty blockGame child is made.
constexpr const char* LAYER = "UIWindow2";

// Gives every sprite under root the same order, which is enough for the frame and slots; a cell
// needs its shadow below its sprite, so OnShow sets those orders itself.
void OntoPreviewLayer(Platform::GameObject& root, int order) {
    // The preview is still hidden while it is filled.
    for (auto* r : root.GetComponentsInChildren<Platform::SpriteRenderer>(true)) {
        r->SetSortingLayerName(LAYER);
        r->SetSortingOrder(order);
    }
}

}  // namespace

void BoardPreview::Awake() {
    RegisterInstance(*this);
    gameObject().SetActive(false);
}

void BoardPreview::OnDestroy() {
    UnregisterInstance();
}

void BoardPreview::OnShow() {
    // Clears an earlier preview first: the pointers are overwritten below, so a second show would
    // otherwise leave the old copies in place with nothing to destroy them by.
    OnHide();
    Platform::Scene& s = *scene();
    gameObject().SetLocalScale({1, 1, 1});
    gameObject().SetPosition({0, PREVIEW_Y, 0});
    BoardManager* source = BoardManager::instance;
    if (source) {
        board = &s.CreateObject("Board", &gameObject());
        board->SetPosition(source->gameObject().position());
        // The frame and its empty slots; the round's highlights and markers stay behind.
        for (const char* part : {"Board", "Slots"})
            if (Platform::GameObject* original = source->gameObject().Find(part)) {
                Platform::GameObject& copy = s.Instantiate(*original, board, true);
                OntoPreviewLayer(copy, PREVIEW_ORDER);
            }
    }
    blockGame = &s.CreateObject("BlockGame", &gameObject());
    if (TheBlockManager* manager = TheBlockManager::Instance; manager && source) {
        const auto& at = source->GetConvertPosition();
        for (SingleBlock* cell : manager->fitSingleBlockList) {
            // Skips cells that are not settled on the 9 by 9 board; the range test also keeps the
            // lookup in the position table within 0 to 8.
            if (!cell->isFit || cell->falling || cell->x < 0 || cell->x > 8 || cell->y < 0 || cell->y > 8)
                continue;
            Platform::GameObject& copy = s.Instantiate(cell->gameObject(), blockGame, false);
            // The table is indexed row first: a cell with x 2 and y 5 takes at[5][2].
            copy.SetPosition(at[cell->y][cell->x]);
            copy.SetLocalScale({1, 1, 1});
            // The copy keeps its source's order as an offset, or 0 without a renderer: order 3
            // puts the sprite at 503 and its shadow at 493.
            const int order = cell->spriteRenderer ? cell->spriteRenderer->sortingOrder() : 0;
            if (auto* sprite = copy.GetComponent<Platform::SpriteRenderer>()) {
                sprite->SetSortingLayerName(LAYER);
                sprite->SetSortingOrder(order + 500);
            }
            // The shadow is the cell's only child.
            for (std::size_t i = 0; i < copy.childCount(); ++i)
                if (auto* shadow = copy.GetChild(i).GetComponent<Platform::SpriteRenderer>()) {
                    shadow->SetSortingLayerName(LAYER);
                    shadow->SetSortingOrder(order + 490);
                    shadow->SetEnabled(false);
                }
        }
    }
    gameObject().SetActive(true);
    if (Platform::Accessibility::ReduceMotion()) {
        // With reduced motion the preview takes its final size at once and no tween starts.
        gameObject().SetLocalScale({SHOWN_SCALE, SHOWN_SCALE, 1});
        return;
    }
    gameObject().SetLocalScale({0, 0, 1});
    Platform::Tweens::Scale(gameObject(), SHOWN_SCALE, SCALE_SECONDS).SetEase(Platform::Ease::OUT_BACK);
}

void BoardPreview::OnHide() {
    if (board) scene()->Destroy(*board);
    if (blockGame) scene()->Destroy(*blockGame);
    // Cleared so that hiding twice, as OnShow's own call can do, does not destroy the same objects
    // again.
    board = blockGame = nullptr;
    // The scale-in may still be running; it has to stop before the reset below, or it would go on
    // changing the scale.
    scene()->KillTweens(gameObject());
    gameObject().SetLocalScale({1, 1, 1});
    gameObject().SetActive(false);
}

}  // namespace Modules::Game::Scripts
