// The one table of sound ids. Each id is also the number of its audio channel: 0 is the music,
// 1 to 22 are the sounds.
#pragma once

namespace Main {

enum AUDIO_LIST {
    BGM = 0,
    COMBO_HIT_02 = 1,
    COMBO_HIT_03 = 2,
    COMBO_HIT_04 = 3,
    COMBO_HIT_05 = 4,
    COMBO_HIT_06 = 5,
    FANTASTIC = 6,
    GOOD = 7,
    GREAT = 8,
    LOVELY = 9,
    SUPER = 10,
    NEW_RECORD = 11,
    RESURGENCE = 12,
    OPEN_TREASURE = 13,
    ACHIEVEMENT_PAGE = 14,
    PLACE_BLOCK = 15,
    NEW_SCORE = 16,
    LEVEL_UP = 17,
    ELIMINATE_V1 = 18,
    ELIMINATE_V2 = 19,
    ROTATION = 20,
    COMMON_BUTTON = 21,
    NOTICE = 22,
};

/// How many ids, and so channels, there are.
inline constexpr int AUDIO_LIST_COUNT = 23;

/// The id's name as written above ("COMBO_HIT_02"); "" for a value outside the table.
const char* AudioListName(int id);

}  // namespace Main
