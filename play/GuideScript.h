// The guide's part of the headless dump: the member "guide" with the step the round was built
// for, whether the forced steps are over, which fingers, hints and buttons show, and whether
// the closing window is open.
#pragma once

#include <nlohmann/json.hpp>

class GuideScript final {
public:
    static nlohmann::ordered_json Dump();
};
