// Names are cut by UTF-16 length, the measure the row was laid out for, without splitting a UTF-8 sequence; a
// byte that starts no sequence counts as one unit.
#include "online/RankScrollData.h"

namespace Modules::Rank::Scripts {

namespace {

/// Bytes of the UTF-8 sequence starting with lead, and its UTF-16 length; 1 and 1 for a
/// byte that starts no sequence.
void SequenceAt(const std::string& s, std::size_t at, std::size_t& bytes, std::size_t& units) {
    const auto lead = static_cast<unsigned char>(s[at]);
    std::size_t n = 1;
    if (lead >= 0xF0 && lead < 0xF8)
        n = 4;
    else if (lead >= 0xE0)
        n = 3;
    else if (lead >= 0xC0)
        n = 2;
    if (n > 1 && (lead >= 0xF8 || at + n > s.size())) n = 1;
    for (std::size_t i = 1; i < n; ++i)
        if ((static_cast<unsigned char>(s[at + i]) & 0xC0) != 0x80) n = 1;
    bytes = n;
    units = n == 4 ? 2 : 1;
}

}  // namespace

RankScrollData::RankScrollData(std::int32_t rank, std::int64_t score, const std::string& username,
                               std::optional<RANK_TYPE> rankType)
    : rank(rank), score(score), username(CutUsername(username)), rankType(rankType) {}

std::string RankScrollData::CutUsername(const std::string& username) {
    std::size_t units = 0;
    std::size_t at = 0;
    std::size_t cut = std::string::npos;
    while (at < username.size()) {
        std::size_t bytes = 0, width = 0;
        SequenceAt(username, at, bytes, width);
        if (units + width > USERNAME_LIMIT && cut == std::string::npos) cut = at;
        units += width;
        at += bytes;
    }
    if (units <= USERNAME_LIMIT) return username;
    return username.substr(0, cut) + "...";
}

}  // namespace Modules::Rank::Scripts
