// Both digests run over 64-byte blocks with the message's bit length in the last eight bytes, big-endian;
// getentropy gives at most 256 bytes a call, so longer requests go in pieces.
#include "platform/net/OwnCrypto.h"

#include <unistd.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace Platform::Net::Own {

namespace {

// n has to lie between 1 and 31: with 0 the other shift would be by 32, which is undefined for a
// 32-bit value. The digests pass only constants in that range.
std::uint32_t RotateLeft(std::uint32_t v, int n) {
    return (v << n) | (v >> (32 - n));
}

std::uint32_t RotateRight(std::uint32_t v, int n) {
    return (v >> n) | (v << (32 - n));
}

// Takes each word from its top four bits down, so the text is the same on any host byte order and
// leading zeros stay. Eight digits a word: 5 words give 40 digits, 8 give 64.
std::string Hex(const std::uint32_t* words, std::size_t count) {
    static const char* digits = "0123456789abcdef";
    std::string out;
    out.reserve(count * 8);
    for (std::size_t i = 0; i < count; ++i)
        for (int shift = 28; shift >= 0; shift -= 4) out.push_back(digits[(words[i] >> shift) & 15]);
    return out;
}

/// Calls block(64 bytes) for each block of the padded message.
template <typename Block>
void EachBlock(std::string_view bytes, Block block) {
    // Widened to 64 bits before the multiplication, so the bit count does not wrap where size_t
    // has 32 bits.
    const std::uint64_t bits = static_cast<std::uint64_t>(bytes.size()) * 8;
    std::size_t at = 0;
    for (; at + 64 <= bytes.size(); at += 64)
        block(reinterpret_cast<const unsigned char*>(bytes.data() + at));
    // Room for two blocks, zeroed at the start, so the padding between the 0x80 marker and the
    // length needs no writing.
    std::array<unsigned char, 128> tail{};
    const std::size_t rest = (bytes.size() - at) & 63;  // under 64, as the loop left it
    for (std::size_t i = 0; i < rest; ++i) tail[i] = static_cast<unsigned char>(bytes[at + i]);
    tail[rest] = 0x80;
    // The marker and the length take 9 bytes. With 55 bytes left over they just fill one block;
    // with 56 they would need 65, so a second block follows. An empty message still gives one
    // block.
    const std::size_t length = rest + 9 <= 64 ? 64 : 128;
    // The lowest byte goes last: for "abc", 24 bits, tail[63] is 24 and the seven bytes before it
    // are 0.
    for (int i = 0; i < 8; ++i) tail[length - 1 - i] = static_cast<unsigned char>(bits >> (8 * i));
    block(tail.data());
    if (length == 128) block(tail.data() + 64);
}

// Each byte is widened to unsigned before its shift; as a plain int, a byte of 0x80 or more
// shifted by 24 would reach the sign bit.
std::uint32_t BigEndian(const unsigned char* p) {
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}

constexpr char ALPHABET[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// The inverse of ALPHABET, -1 for a character outside it. That includes '=', so Base64Decode must
// deal with valid padding before it asks here.
int Sextet(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

}  // namespace

std::string Sha1Hex(std::string_view bytes) {
    // The running state: the lambda holds it by reference, so each block starts from what the one
    // before it left.
    std::uint32_t h[5] = {0x67452301, 0xEFCDAB89, 0x98BADCFE, 0x10325476, 0xC3D2E1F0};
    EachBlock(bytes, [&h](const unsigned char* block) {
        std::uint32_t w[80];
        for (int i = 0; i < 16; ++i) w[i] = BigEndian(block + 4 * i);
        // Stretches the block's 16 words to 80. Each new word looks back at most 16 places, so
        // they have to be filled in rising order.
        for (int i = 16; i < 80; ++i) w[i] = RotateLeft(w[i - 3] ^ w[i - 8] ^ w[i - 14] ^ w[i - 16], 1);
        std::uint32_t a = h[0], b = h[1], c = h[2], d = h[3], e = h[4];
        for (int i = 0; i < 80; ++i) {
            std::uint32_t f, k;
            if (i < 20) {
                f = (b & c) | (~b & d);
                k = 0x5A827999;
            } else if (i < 40) {
                f = b ^ c ^ d;
                k = 0x6ED9EBA1;
            } else if (i < 60) {
                f = (b & c) | (b & d) | (c & d);
                k = 0x8F1BBCDC;
            } else {
                f = b ^ c ^ d;
                k = 0xCA62C1D6;
            }
            // Computed before the variables move along, since it needs the old a and e. The sums
            // are meant to wrap at 32 bits, which unsigned arithmetic guarantees.
            const std::uint32_t t = RotateLeft(a, 5) + f + e + k + w[i];
            e = d;
            d = c;
            c = RotateLeft(b, 30);
            b = a;
            a = t;
        }
        // The block's result is added to the state rather than replacing it, which chains the
        // blocks together.
        h[0] += a;
        h[1] += b;
        h[2] += c;
        h[3] += d;
        h[4] += e;
    });
    return Hex(h, 5);
}

std::string Sha256Hex(std::string_view bytes) {
    static constexpr std::uint32_t K[64] = {
        0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
        0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
        0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
        0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
        0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
        0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
        0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
        0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2};
    std::uint32_t h[8] = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                          0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};
    // Same frame as in Sha1Hex, with eight state words and 64 rounds. In here k is the eighth
    // working variable, while K holds the round constants.
    EachBlock(bytes, [&h](const unsigned char* block) {
        std::uint32_t w[64];
        for (int i = 0; i < 16; ++i) w[i] = BigEndian(block + 4 * i);
        for (int i = 16; i < 64; ++i) {
            const std::uint32_t s0 =
                RotateRight(w[i - 15], 7) ^ RotateRight(w[i - 15], 18) ^ (w[i - 15] >> 3);
            const std::uint32_t s1 = RotateRight(w[i - 2], 17) ^ RotateRight(w[i - 2], 19) ^ (w[i - 2] >> 10);
            w[i] = w[i - 16] + s0 + w[i - 7] + s1;
        }
        std::uint32_t a = h[0], b = h[1], c = h[2], d = h[3], e = h[4], f = h[5], g = h[6], k = h[7];
        for (int i = 0; i < 64; ++i) {
            const std::uint32_t s1 = RotateRight(e, 6) ^ RotateRight(e, 11) ^ RotateRight(e, 25);
            // Bit by bit, takes f where e is 1 and g where e is 0.
            const std::uint32_t choice = (e & f) ^ (~e & g);
            const std::uint32_t t1 = k + s1 + choice + K[i] + w[i];
            const std::uint32_t s0 = RotateRight(a, 2) ^ RotateRight(a, 13) ^ RotateRight(a, 22);
            // Each bit is the value that at least two of a, b and c have.
            const std::uint32_t majority = (a & b) ^ (a & c) ^ (b & c);
            const std::uint32_t t2 = s0 + majority;
            // The shift runs from the last variable to the first, so each value is copied before
            // it is overwritten; e and a take in the new sums on the way.
            k = g;
            g = f;
            f = e;
            e = d + t1;
            d = c;
            c = b;
            b = a;
            a = t1 + t2;
        }
        h[0] += a;
        h[1] += b;
        h[2] += c;
        h[3] += d;
        h[4] += e;
        h[5] += f;
        h[6] += g;
        h[7] += k;
    });
    return Hex(h, 8);
}

std::string Base64Encode(std::string_view bytes) {
    std::string out;
    // Four characters for every three bytes begun: 4 bytes need 8 characters.
    out.reserve(4 * ((bytes.size() + 2) / 3));
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        const std::size_t n = std::min<std::size_t>(3, bytes.size() - i);
        // Bytes missing from the last group count as zero, so the group always fills 24 bits. The
        // single byte "M" (0x4D) gives 0x4D0000, whose first two sextets are 19 and 16: "TQ==".
        std::uint32_t v = 0;
        for (std::size_t j = 0; j < 3; ++j)
            v = (v << 8) | (j < n ? static_cast<unsigned char>(bytes[i + j]) : 0u);
        // n bytes need n + 1 letters; the remaining places become '='.
        for (std::size_t j = 0; j < 4; ++j) out.push_back(j <= n ? ALPHABET[(v >> (18 - 6 * j)) & 63] : '=');
    }
    return out;
}

// Works in groups of four characters and gives up at the first one that does not fit. Empty text
// is valid and decodes to an empty string, not to nothing.
std::optional<std::string> Base64Decode(std::string_view text) {
    if (text.size() % 4 != 0) return std::nullopt;
    std::string out;
    out.reserve(text.size() / 4 * 3);
    for (std::size_t i = 0; i < text.size(); i += 4) {
        const bool last = i + 4 == text.size();
        int padding = 0;
        std::uint32_t v = 0;
        for (std::size_t j = 0; j < 4; ++j) {
            const char c = text[i + j];
            // Padding only at the very end, at most two characters.
            if (c == '=' && last && j >= 2 && (j == 3 || text[i + 3] == '=')) {
                ++padding;
                // Padding still shifts v, so the real bits end up in the same places as in a full
                // group.
                v <<= 6;
                continue;
            }
            const int s = Sextet(c);
            // A misplaced '=' ends here too, because Sextet gives -1 for it: in "ab=c" the third
            // character is not followed by another '='.
            if (s < 0 || padding > 0) return std::nullopt;
            v = (v << 6) | static_cast<std::uint32_t>(s);
        }
        // Each padding character takes one byte off the group: "TQ==" gives v = 0x4D0000 and only
        // the top byte, "M", is written.
        for (int j = 0; j < 3 - padding; ++j) out.push_back(static_cast<char>((v >> (16 - 8 * j)) & 0xFF));
    }
    return out;
}

// Differences are gathered over all bytes instead of stopping at the first, so the time does not
// tell where two equally long values part. Unequal lengths return at once.
bool ConstantTimeEquals(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    unsigned char differ = 0;
    for (std::size_t i = 0; i < a.size(); ++i)
        differ |= static_cast<unsigned char>(a[i]) ^ static_cast<unsigned char>(b[i]);
    return differ == 0;
}

void RandomBytes(unsigned char* out, std::size_t count) {
    // A request for 600 bytes goes as 256, 256 and 88; a count of 0 leaves out untouched.
    while (count > 0) {
        const std::size_t piece = std::min<std::size_t>(count, 256);
        if (getentropy(out, piece) != 0) {
            // There is no return value to report a failure with, and going on would leave the
            // caller using bytes that were never filled.
            std::fputs("fatal: the system's random source failed\n", stderr);
            std::abort();
        }
        out += piece;
        count -= piece;
    }
}

}  // namespace Platform::Net::Own
