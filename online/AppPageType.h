// The host's pages that the game can open; the host receives the value's name in lower case.
#pragma once

#include <string>

namespace ZolvoAppSDK::ZolvoAppBase::Scripts {

enum class APP_PAGE_TYPE {
    SLIDE_MENU = 0,
    BONUS_CASH = 1,
    REDEEM_CURRENCY = 2,
    INVITE = 3,
    LUCKY_SLOT = 4,
    RATE_APP = 5,
    PRIVACY_POLICY = 6,
    OFFERWALL = 7,
    COMBINE_MAIN_GAME = 8,
    SCRATCH_CARD = 9,
};

/// The value's name, e.g. "RATE_APP"; "" for a value outside the enumeration.
inline std::string AppPageTypeName(APP_PAGE_TYPE type) {
    switch (type) {
        case APP_PAGE_TYPE::SLIDE_MENU:
            return "SLIDE_MENU";
        case APP_PAGE_TYPE::BONUS_CASH:
            return "BONUS_CASH";
        case APP_PAGE_TYPE::REDEEM_CURRENCY:
            return "REDEEM_CURRENCY";
        case APP_PAGE_TYPE::INVITE:
            return "INVITE";
        case APP_PAGE_TYPE::LUCKY_SLOT:
            return "LUCKY_SLOT";
        case APP_PAGE_TYPE::RATE_APP:
            return "RATE_APP";
        case APP_PAGE_TYPE::PRIVACY_POLICY:
            return "PRIVACY_POLICY";
        case APP_PAGE_TYPE::OFFERWALL:
            return "OFFERWALL";
        case APP_PAGE_TYPE::COMBINE_MAIN_GAME:
            return "COMBINE_MAIN_GAME";
        case APP_PAGE_TYPE::SCRATCH_CARD:
            return "SCRATCH_CARD";
    }
    return "";
}

}  // namespace ZolvoAppSDK::ZolvoAppBase::Scripts
