// The recycling scroll list: items reused as it scrolls, records handed to items, moving to an
// index over time, drags taken over from a row's button, coasting and centring to rest.
#include "engine/ScrollList.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/Button.h"
#include "engine/Canvas.h"
#include "engine/Image.h"
#include "engine/InputRouter.h"
#include "engine/RectMask.h"
#include "engine/Scene.h"

namespace {

using namespace Platform;

// Runs a ScrollList inside a real Scene and checks which records reach which items, where the
// items sit and where scrolling ends. The fixture's MakeList builds the list with a factory whose
// rows hold a RowView and a button. Each RowView writes the records it receives to the shared log,
// and the buttons add to the shared click count. Pointer events are queued in window coordinates
// and take effect when the scene steps, so tests queue first, then call Frame, then look at the
// list.
constexpr double FRAME = 1.0 / 60.0;

struct Row {
    std::string name;
};

class RowView final : public Component, public ScrollListItem {
public:
    explicit RowView(std::vector<std::string>& log) : _log(log) {}
    void UpdateScrollObject(const std::any& record, int index) override {
        // The record must arrive as the Row itself, because any_cast throws on any other type.
        // Index 7 gives the entry "7:r7", so the log shows both the order of hand-outs and the
        // pairing of index and record.
        _log.push_back(std::to_string(index) + ":" + std::any_cast<const Row&>(record).name);
        shown = index;
    }
    void OnViewportPosition(float offset, bool isCentred) override {
        lastOffset = offset;
        centred = isCentred;
    }
    int shown = -1;
    float lastOffset = 0.0f;
    bool centred = false;

private:
    std::vector<std::string>& _log;
};

class ScrollListTest : public ::testing::Test {
protected:
    // The factory keeps its own copy of the item size, so it does not depend on this call's
    // parameters once the call has returned.
    ScrollList& MakeList(ScrollList::Direction direction, Vector2 view, Vector2 item, int rows, bool centre) {
        GameObject& o = canvas.CreateChild("List");
        o.SetSize(view);
        o.AddComponent<RectMask>();
        auto& list = o.AddComponent<ScrollList>();
        list.direction = direction;
        list.centerOnStop = centre;
        std::vector<Row> records;
        for (int i = 0; i < rows; ++i) records.push_back({"r" + std::to_string(i)});
        list.Initiate(
            records,
            [this, item] {
                auto row = std::make_unique<GameObject>("Row");
                row->SetSize(item);
                row->AddComponent<Image>();
                row->AddComponent<RowView>(log);
                // The button is 100 by 100 in the middle of its row, so a press at a row's centre
                // lands on it.
                row->CreateChild("Btn").AddComponent<Image>().gameObject().SetSize({100.0f, 100.0f});
                row->Find("Btn")->AddComponent<Button>().onClick.AddListener([this] { ++clicks; });
                return row;
            },
            0.0f);
        return list;
    }
    // The list is created at the canvas origin, so canvas coordinates serve as list coordinates
    // here: (0, 0) is the middle of the view and y grows upwards.
    Vector2 Window(Vector2 local) {
        return scene.viewport().WorldToWindow(canvas.TransformPoint(Vector3(local)).xy());
    }
    // The press and the release each get a frame of their own, with evenly spaced moves between
    // them. Fewer frames over the same distance therefore mean a faster drag.
    void Drag(Vector2 from, Vector2 to, int frames) {
        scene.input().QueuePress(0, Window(from));
        scene.Frame(FRAME);
        for (int i = 1; i <= frames; ++i) {
            // The cast avoids integer division, which would hold every move but the last at the
            // start point.
            scene.input().QueueMove(0, Window(from + (to - from) * (static_cast<float>(i) / frames)));
            scene.Frame(FRAME);
        }
        scene.input().QueueRelease(0, Window(to));
        scene.Frame(FRAME);
    }
    Scene scene;
    // Built from the scene, so it must stay declared after it: members are initialised in
    // declaration order.
    GameObject& canvas = [this]() -> GameObject& {
        GameObject& c = scene.CreateObject("Canvas");
        c.AddComponent<Canvas>();
        return c;
    }();
    std::vector<std::string> log;
    int clicks = 0;
};

TEST_F(ScrollListTest, ReusesOneItemPerRowScrolledAndHandsOutRecords) {
    ScrollList& list = MakeList(ScrollList::Direction::VERTICAL, {600, 1000}, {600, 200}, 30, false);
    // Five rows of 200 fill the view of 1000, and the pool holds two more.
    EXPECT_EQ(list.pooledItemCount(), 7u);
    EXPECT_EQ((std::vector<std::string>{"0:r0", "1:r1", "2:r2", "3:r3", "4:r4", "5:r5", "6:r6"}), log);
    // Index 0's top edge sits at the view's top edge.
    EXPECT_FLOAT_EQ(list.ItemAt(0)->localPosition().y, 400.0f);
    log.clear();
    // One row's height further on, row 0 is gone and its item serves row 7, so only one record is
    // handed out.
    list.SetScrollPosition(200.0f);
    EXPECT_EQ((std::vector<std::string>{"7:r7"}), log);
    EXPECT_EQ(list.ItemAt(0), nullptr);
    EXPECT_FLOAT_EQ(list.ItemAt(1)->localPosition().y, 400.0f);
    log.clear();
    list.SetScrollPosition(1e9f);  // clamped: the last row ends at the view's bottom
    EXPECT_FLOAT_EQ(list.scrollPosition(), 30 * 200.0f - 1000.0f);
    // Row 29 is centred at 400 - 29 * 200 + 5000 = -400, which puts its lower edge at -500, the
    // bottom of the view.
    EXPECT_FLOAT_EQ(list.ItemAt(29)->localPosition().y, -400.0f);
    // The jump leaves none of rows 1 to 7 in place, so all seven items are given new records.
    EXPECT_EQ(log.size(), 7u);
}

TEST_F(ScrollListTest, MoveToIndexOverTime) {
    ScrollList& list = MakeList(ScrollList::Direction::VERTICAL, {600, 1000}, {600, 200}, 11, false);
    // Row 3 starts at 3 * 200 = 600. Out-quad has covered 0.75 of the way at half time, which is
    // about 450.
    list.MoveToIndex(3, 1.0f);
    for (int i = 0; i < 30; ++i) scene.Frame(FRAME);
    EXPECT_GT(list.scrollPosition(), 300.0f);  // out-quad: more than half-way at half time
    EXPECT_LT(list.scrollPosition(), 600.0f);
    for (int i = 0; i < 30; ++i) scene.Frame(FRAME);
    EXPECT_FLOAT_EQ(list.scrollPosition(), 600.0f);
    // Row 10 would need position 2000, but the range ends at 2200 - 1000 = 1200. A zero duration
    // applies at once, without a frame.
    list.MoveToIndex(10, 0.0f);  // the last rows cannot reach the top
    EXPECT_FLOAT_EQ(list.scrollPosition(), 11 * 200.0f - 1000.0f);
}

TEST_F(ScrollListTest, DragStartedOnARowButtonScrollsWithoutClicking) {
    ScrollList& list = MakeList(ScrollList::Direction::VERTICAL, {600, 1000}, {600, 200}, 30, false);
    int stops = 0;
    list.onStop.AddListener([&](const PointerEvent&) { ++stops; });
    // Row 2's button is at its centre, y = 400 - 2*200 = 0; drag it up by 300 slowly, then hold.
    scene.input().QueuePress(0, Window({0, 0}));
    scene.Frame(FRAME);
    ASSERT_TRUE(list.ItemAt(2)->Find("Btn")->GetComponent<Button>()->isPressed());
    for (int i = 1; i <= 30; ++i) {
        scene.input().QueueMove(0, Window({0.0f, 10.0f * i}));
        scene.Frame(FRAME);
    }
    for (int i = 0; i < 5; ++i) scene.Frame(FRAME);  // held still: speed decays to nothing
    scene.input().QueueRelease(0, Window({0, 300}));
    for (int i = 0; i < 120; ++i) scene.Frame(FRAME);
    EXPECT_EQ(clicks, 0);
    EXPECT_FALSE(list.ItemAt(2)->Find("Btn")->GetComponent<Button>()->isPressed());
    EXPECT_NEAR(list.scrollPosition(), 300.0f, 25.0f);  // the first 10 units went to the button
    EXPECT_EQ(stops, 1);
    // A tap on a row's button still clicks.
    scene.input().QueuePress(0, Window({0, 400 - 3 * 200 + list.scrollPosition()}));
    // Row 3's centre moves up with the scroll position, so near 300 it lies at about y = 100.
    // Press and release are both queued before a single frame and must still count as a click.
    scene.input().QueueRelease(0, Window({0, 400 - 3 * 200 + list.scrollPosition()}));
    scene.Frame(FRAME);
    EXPECT_EQ(clicks, 1);
}

TEST_F(ScrollListTest, PagerCoastsAndCentresTheNearestPage) {
    ScrollList& list = MakeList(ScrollList::Direction::HORIZONTAL, {1080, 900}, {1080, 900}, 98, true);
    EXPECT_EQ(list.CenteredIndex(), 0);
    list.MoveToIndex(2, 0.0f);
    EXPECT_EQ(list.CenteredIndex(), 2);
    std::vector<int> stoppedAt;
    // Added after the jump to page 2, so that only stops caused by the flick are recorded, each
    // with the page centred at that moment.
    list.onStop.AddListener([&](const PointerEvent&) { stoppedAt.push_back(list.CenteredIndex()); });
    // Covers 600 units in six frames, 100 per frame, so the list is still moving fast at the
    // release.
    Drag({300, 0}, {-300, 0}, 6);  // a quick flick to the left: on to later pages
    // Five seconds leave time both to coast and to settle on a page.
    for (int i = 0; i < 300; ++i) scene.Frame(FRAME);
    ASSERT_EQ(stoppedAt.size(), 1u);
    EXPECT_GT(stoppedAt[0], 2);
    EXPECT_FLOAT_EQ(list.scrollPosition(), stoppedAt[0] * 1080.0f);
    auto* centred = list.ItemAt(stoppedAt[0])->GetComponent<RowView>();
    EXPECT_TRUE(centred->centred);
    EXPECT_NEAR(centred->lastOffset, 0.0f, 1e-3f);
    EXPECT_FALSE(list.isMoving());
}

TEST_F(ScrollListTest, FewerRecordsThanTheViewHoldsAndReinitiating) {
    ScrollList& list = MakeList(ScrollList::Direction::VERTICAL, {600, 1000}, {600, 200}, 2, false);
    // The pool never needs more items than there are records: two here, not the seven that a long
    // list gets in this view.
    EXPECT_EQ(list.pooledItemCount(), 2u);
    // Two rows take 400 of the 1000 available, so there is nothing to scroll and the position is
    // held at 0.
    list.SetScrollPosition(500.0f);
    EXPECT_FLOAT_EQ(list.scrollPosition(), 0.0f);
    list.Initiate(
        std::vector<Row>{}, [] { return std::make_unique<GameObject>("Row"); }, 0.0f);
    scene.Frame(FRAME);
    EXPECT_EQ(list.count(), 0u);
    EXPECT_EQ(list.CenteredIndex(), -1);
    // Has no expectation of its own: the move and the frame after it only have to get through with
    // an empty list.
    list.MoveToIndex(4, 1.0f);  // nothing to move to
    scene.Frame(FRAME);
}

}  // namespace
