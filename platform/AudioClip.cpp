// Clips are handed on as an in-memory WAV: a 44-byte header for mono 16-bit PCM, then the samples in little
// endian order.
#include "platform/AudioClip.h"

namespace Platform {

namespace {
void PutU32(std::string& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}
void PutU16(std::string& out, std::uint16_t v) {
    out.push_back(static_cast<char>(v & 0xFF));
    out.push_back(static_cast<char>(v >> 8));
}
}  // namespace

std::string EncodeWav(const AudioClip& clip) {
    const std::uint32_t dataBytes = static_cast<std::uint32_t>(clip.samples.size() * 2);
    const std::uint32_t rate = static_cast<std::uint32_t>(clip.sampleRate);
    std::string out;
    out.reserve(44 + dataBytes);
    out += "RIFF";
    PutU32(out, 36 + dataBytes);
    out += "WAVEfmt ";
    PutU32(out, 16);  // size of the format block
    PutU16(out, 1);   // PCM
    PutU16(out, 1);   // mono
    PutU32(out, rate);
    PutU32(out, rate * 2);  // bytes per second
    PutU16(out, 2);         // bytes per frame
    PutU16(out, 16);        // bits per sample
    out += "data";
    PutU32(out, dataBytes);
    for (std::int16_t s : clip.samples) PutU16(out, static_cast<std::uint16_t>(s));
    return out;
}

}  // namespace Platform
