// What a drop is heard as: the placement sound once per cell in the drop's frame, and for a
// clearing drop the combo pair at once and the clearing sound when the cells start to fall.
#include "progress/Audio.h"
#include "progress/AudioList.h"
#include "tests/play/PlayFixture.h"

namespace {

/// Counts plays per channel; silent.
class CountingDevice final : public Platform::AudioDevice {
public:
    std::vector<int> plays = std::vector<int>(Main::AUDIO_LIST_COUNT, 0);
    int ChannelCount() const override { return Main::AUDIO_LIST_COUNT; }
    void SetClip(int, const Platform::AudioClip&) override {}
    void SetVolume(int, float) override {}
    float Volume(int) const override { return 1.0f; }
    void SetLoop(int, bool) override {}
    bool Loop(int) const override { return false; }
    void Play(int channel) override { ++plays.at(channel); }
    void Stop(int) override {}
    bool IsPlaying(int) const override { return false; }
};

class SoundOfADrop : public PlayFixture {
protected:
    CountingDevice device;
    std::unique_ptr<Main::Audio> audio;
    void SetUp() override {
        PlayFixture::SetUp();
        audio = std::make_unique<Main::Audio>(device, [](Main::AUDIO_LIST) { return Platform::AudioClip(); });
    }
    void TearDown() override {
        audio.reset();
        PlayFixture::TearDown();
    }
    int Plays(Main::AUDIO_LIST id) const { return device.plays.at(id); }
};

TEST_F(SoundOfADrop, AFiveCellPieceIsPlacedWithFiveSoundsAndNoCombo) {
    StartRound({BlockShape::SHAPE_5_1, BlockShape::SHAPE_1_1, BlockShape::SHAPE_1_1});
    DragToBoard(TrayDrag::TrayPiece(0), 2, 2);
    EXPECT_EQ(Plays(Main::PLACE_BLOCK), 5);
    EXPECT_EQ(Plays(Main::COMBO_HIT_02) + Plays(Main::GOOD), 0);
    Frames(30);
    EXPECT_EQ(Plays(Main::ELIMINATE_V2), 0);  // nothing to clear, nothing falls
}

TEST_F(SoundOfADrop, ARowAndAColumnPlayThePairOfTwoThenTheClearingSound) {
    const std::vector<std::string> rows = {
        "000010000", "000010000", "000010000", "000010000", "111101111",
        "000010000", "000010000", "000010000", "000010000",
    };
    StartRound({BlockShape::SHAPE_1_1, BlockShape::SHAPE_1_1, BlockShape::SHAPE_1_1}, rows);
    DragToBoard(TrayDrag::TrayPiece(0), 4, 4);
    EXPECT_EQ(Plays(Main::PLACE_BLOCK), 1);
    EXPECT_EQ(Plays(Main::COMBO_HIT_03), 1);
    EXPECT_EQ(Plays(Main::GREAT), 1);
    EXPECT_EQ(Plays(Main::ELIMINATE_V2), 0);  // 0.12 s later
    Frames(10);
    EXPECT_EQ(Plays(Main::ELIMINATE_V2), 1);
}

}  // namespace
