// The language table and the texts the game writes itself. The table is the JSON resource
// "Localization/en" for overseas users and "Localization/cn" otherwise, chosen and loaded at
// the first lookup and kept for the whole run. As a component, a label: when it starts it puts
// the text of its key into the Text on its own object.
#pragma once

#include <nlohmann/json.hpp>

#include <string>
#include <string_view>

#include "engine/Component.h"

namespace Main {

class Localization final : public Platform::Component {
public:
    /// The loaded table; empty until the first lookup.
    static inline nlohmann::ordered_json localization = nlohmann::ordered_json::object();

    /// The table, loaded on the first call for the region last set (overseas until then).
    /// A missing or unreadable table leaves it empty (every key then shows as itself).
    static const nlohmann::ordered_json& GetLocalization();
    /// The text of key; for a member that is not text, its JSON form. A key the table lacks
    /// gives the key itself, with one log line per missing key.
    static std::string T(std::string_view key);
    /// The language of the table in use as a page names it ("en", "zh-CN"); loads the table.
    static std::string Language();
    /// The region the table is chosen by; the host bridge sets it with the environment record.
    /// A change after the first lookup does not switch the language mid-run.
    static void SetOversea(bool oversea);
    /// Forgets the table and the missing keys already reported, as at process start. For tests.
    static void Reset();

    /// The label's key; "" shows "".
    std::string key;

    std::unique_ptr<Platform::Component> Clone() const override;

protected:
    void Start() override;
};

}  // namespace Main
