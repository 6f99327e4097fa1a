// The file is read member by member rather than as one JSON document, so damage costs only what it
// touches: a value that is not a string is set aside under a dated key, bytes that are not UTF-8 (or a raw
// NUL) are replaced in the value they are in, and a file cut short keeps every member before the cut.
// Whenever anything was damaged the file's bytes are copied aside first. Saves go through AtomicFile.
#include "platform/FilePreferenceStore.h"

#include <nlohmann/json.hpp>

#include <string_view>
#include <vector>

#include "platform/Clock.h"
#include "platform/Log.h"

namespace Platform {

namespace {

constexpr const char* REPLACEMENT = "\xEF\xBF\xBD";

// The time comes from the installed clock, so under a pinned clock the suffix can repeat; SetAside
// numbers the names for that case.
std::string TimeSuffix() {
    return Clock::Current().UtcNow().CompactText();
}

// The length of the well-formed UTF-8 sequence at the start of text, or 0 when there is none.
std::size_t Utf8Length(std::string_view text) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(0);
    if (lead < 0x80) return 1;
    std::size_t length = 0;
    unsigned char low = 0x80, high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;  // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        return 0;
    }
    if (text.size() < length) return 0;
    if (byte(1) < low || byte(1) > high) return 0;
    for (std::size_t i = 2; i < length; ++i)
        if (byte(i) < 0x80 || byte(i) > 0xBF) return 0;
    return length;
}

void AppendCodePoint(std::string& out, unsigned cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// Source text made fit to be stored as a string: bytes that are not UTF-8, and NULs, become \xNN.
std::string Storable(std::string_view raw) {
    static constexpr char HEX[] = "0123456789ABCDEF";
    std::string out;
    for (std::size_t i = 0; i < raw.size();) {
        const std::size_t length = raw[i] == '\0' ? 0 : Utf8Length(raw.substr(i));
        if (length == 0) {
            const auto b = static_cast<unsigned char>(raw[i]);
            out += "\\x";
            out += HEX[b >> 4];
            out += HEX[b & 0xF];
            ++i;
            continue;
        }
        out.append(raw.substr(i, length));
        i += length;
    }
    return out;
}

// What one reading of the file found.
struct Salvage {
    std::map<std::string, std::string> values;
    /// Members that could not be used as they were: the key and the value's source text.
    std::vector<std::pair<std::string, std::string>> unreadable;
    /// Keys whose value had bytes replaced.
    std::vector<std::string> repaired;
    /// Set when the file is damaged beyond its members' values: where, and how.
    std::string structure;
    bool Damaged() const { return !unreadable.empty() || !repaired.empty() || !structure.empty(); }
};

class MemberReader final {
public:
    explicit MemberReader(std::string_view text) : _text(text) {}

    Salvage Read() {
        Salvage found;
        SkipSpace();
        if (!Take('{')) {
            found.structure = _text.empty() ? "it is empty" : "it is not a JSON object";
            return found;
        }
        SkipSpace();
        if (Take('}')) return Finish(found);
        while (true) {
            if (!ReadMember(found)) return found;
            SkipSpace();
            if (Take(',')) {
                SkipSpace();
                continue;
            }
            if (Take('}')) return Finish(found);
            Broken(found, "a member is not followed by ',' or '}'");
            return found;
        }
    }

private:
    Salvage& Finish(Salvage& found) {
        SkipSpace();
        if (_pos != _text.size()) Broken(found, "there is more after the object");
        return found;
    }

    void Broken(Salvage& found, const std::string& what) {
        found.structure = what + " at byte " + std::to_string(_pos) + "; the members before it were read";
    }

    bool ReadMember(Salvage& found) {
        std::string key;
        bool keyBad = false;
        if (Peek() != '"' || !ReadString(key, keyBad)) {
            Broken(found, "a member's name is missing or cut short");
            return false;
        }
        SkipSpace();
        if (!Take(':')) {
            Broken(found, "a member's name is not followed by ':'");
            return false;
        }
        SkipSpace();
        const std::size_t start = _pos;
        std::string value;
        bool valueBad = false;
        const bool isString = Peek() == '"';
        if (!(isString ? ReadString(value, valueBad) : SkipValue())) {
            Broken(found, "the value of \"" + Storable(key) + "\" is missing or cut short");
            return false;
        }
        const std::string_view source = _text.substr(start, _pos - start);
        if (keyBad || !isString) {
            found.unreadable.emplace_back(key, Storable(source));
            return true;
        }
        if (valueBad) {
            found.repaired.push_back(key);
            found.unreadable.emplace_back(key, Storable(source));
        }
        found.values[key] = std::move(value);
        return true;
    }

    // A JSON string, decoded; bad is set when it held bytes that are not UTF-8, a raw NUL or
    // another raw control character, a malformed escape or a lone surrogate (each read as U+FFFD,
    // control characters other than NUL as themselves). False when the text ends inside it.
    bool ReadString(std::string& out, bool& bad) {
        ++_pos;  // the opening quote
        while (_pos < _text.size()) {
            const auto c = static_cast<unsigned char>(_text[_pos]);
            if (c == '"') {
                ++_pos;
                return true;
            }
            if (c == '\\') {
                if (!ReadEscape(out, bad)) return false;
                continue;
            }
            if (c < 0x20) {
                bad = true;
                if (c == 0)
                    out += REPLACEMENT;
                else
                    out += static_cast<char>(c);
                ++_pos;
                continue;
            }
            const std::size_t length = Utf8Length(_text.substr(_pos));
            if (length == 0) {
                bad = true;
                out += REPLACEMENT;
                ++_pos;
                continue;
            }
            out.append(_text.substr(_pos, length));
            _pos += length;
        }
        return false;
    }

    bool ReadHex4(unsigned& value) {
        if (_pos + 4 > _text.size()) return false;
        value = 0;
        for (int i = 0; i < 4; ++i) {
            const char h = _text[_pos + i];
            value <<= 4;
            if (h >= '0' && h <= '9')
                value |= static_cast<unsigned>(h - '0');
            else if (h >= 'a' && h <= 'f')
                value |= static_cast<unsigned>(h - 'a' + 10);
            else if (h >= 'A' && h <= 'F')
                value |= static_cast<unsigned>(h - 'A' + 10);
            else
                return false;
        }
        _pos += 4;
        return true;
    }

    bool ReadEscape(std::string& out, bool& bad) {
        if (_pos + 1 >= _text.size()) return false;
        const char e = _text[_pos + 1];
        _pos += 2;
        switch (e) {
            case '"':
            case '\\':
            case '/':
                out += e;
                return true;
            case 'b':
                out += '\b';
                return true;
            case 'f':
                out += '\f';
                return true;
            case 'n':
                out += '\n';
                return true;
            case 'r':
                out += '\r';
                return true;
            case 't':
                out += '\t';
                return true;
            case 'u':
                break;
            default:
                bad = true;
                out += REPLACEMENT;
                return true;
        }
        unsigned cp = 0;
        if (!ReadHex4(cp)) {
            bad = true;
            out += REPLACEMENT;
            return _pos < _text.size();
        }
        if (cp >= 0xD800 && cp <= 0xDBFF && _text.substr(_pos, 2) == "\\u") {
            const std::size_t mark = _pos;
            _pos += 2;
            unsigned low = 0;
            if (ReadHex4(low) && low >= 0xDC00 && low <= 0xDFFF) {
                AppendCodePoint(out, 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00));
                return true;
            }
            _pos = mark;
        }
        if (cp >= 0xD800 && cp <= 0xDFFF) {
            bad = true;
            out += REPLACEMENT;
            return true;
        }
        AppendCodePoint(out, cp);
        return true;
    }

    // Steps over a value that is not a string (it is set aside as text, so only its extent matters).
    bool SkipValue() {
        const char first = Peek();
        if (first == '{' || first == '[') {
            int depth = 0;
            while (_pos < _text.size()) {
                const char c = _text[_pos];
                if (c == '"') {
                    std::string ignored;
                    bool bad = false;
                    if (!ReadString(ignored, bad)) return false;
                    continue;
                }
                ++_pos;
                if (c == '{' || c == '[') ++depth;
                if ((c == '}' || c == ']') && --depth == 0) return true;
            }
            return false;
        }
        const std::size_t start = _pos;
        while (_pos < _text.size() &&
               std::string_view(",}] \t\r\n").find(_text[_pos]) == std::string_view::npos)
            ++_pos;
        return _pos > start && _pos < _text.size();
    }

    char Peek() const { return _pos < _text.size() ? _text[_pos] : '\0'; }
    bool Take(char c) {
        if (_pos >= _text.size() || _text[_pos] != c) return false;
        ++_pos;
        return true;
    }
    void SkipSpace() {
        while (_pos < _text.size() && std::string_view(" \t\r\n").find(_text[_pos]) != std::string_view::npos)
            ++_pos;
    }

    std::string_view _text;
    std::size_t _pos = 0;
};

// A dated name beside path that nothing holds yet.
std::filesystem::path FreeAsideName(const std::filesystem::path& path) {
    std::filesystem::path aside = path;
    aside += ".damaged-" + TimeSuffix();
    std::error_code ec;
    for (int n = 2; std::filesystem::exists(aside, ec); ++n) {
        aside = path;
        aside += ".damaged-" + TimeSuffix() + "-" + std::to_string(n);
    }
    return aside;
}

}  // namespace

FilePreferenceStore::FilePreferenceStore(std::filesystem::path folder, AtomicFile::FaultHook hook)
    : _path(folder / FILE_NAME), _hook(std::move(hook)) {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) Log::Write("Preferences: cannot create the data folder " + folder.string() + ": " + ec.message());
    Load();
}

void FilePreferenceStore::Load() {
    AtomicFile::RemoveLeftovers(_path);
    std::error_code ec;
    if (!std::filesystem::exists(_path, ec) && !ec) return;  // first launch
    Result<std::string> text = AtomicFile::Read(_path);
    if (!text) return MoveAside(text.ErrorMessage());
    Salvage found = MemberReader(text.Value()).Read();
    _values = std::move(found.values);
    if (!found.Damaged()) return;

    // The file's own bytes first, so nothing read or set aside below is the only copy.
    const std::filesystem::path aside = FreeAsideName(_path);
    const Status copied = AtomicFile::Write(aside, text.Value(), _hook);
    if (!copied) {
        _mayWrite = false;
        Log::Write("Preferences: " + _path.string() + " is damaged and cannot be copied aside (" +
                   copied.ErrorMessage() +
                   "); using what could be read and not saving, so the file stays as it is");
    } else {
        _setAside = aside;
        Log::Write("Preferences: " + _path.string() + " is damaged; copied it as it was to " +
                   aside.string());
    }
    if (!found.structure.empty()) Log::Write("Preferences: " + found.structure);
    for (const auto& [key, source] : found.unreadable) {
        std::string keptKey = key + "Unreadable-" + TimeSuffix();
        for (int n = 2; _values.count(keptKey) != 0; ++n)
            keptKey = key + "Unreadable-" + TimeSuffix() + "-" + std::to_string(n);
        const bool used = _values.count(key) != 0;
        _values[keptKey] = source;
        Log::Write("Preferences: the value of \"" + key + "\" " +
                   (used ? "has bytes that are not UTF-8 text or are NUL, read with them replaced by U+FFFD"
                         : "is not a string and was left out") +
                   "; kept it as it was under \"" + keptKey + "\"");
    }
    if (_values.empty() && found.unreadable.empty())
        Log::Write("Preferences: nothing could be read from " + _path.string() + "; starting from defaults");
}

void FilePreferenceStore::MoveAside(const std::string& reason) {
    const std::filesystem::path aside = FreeAsideName(_path);
    std::error_code ec;
    std::filesystem::rename(_path, aside, ec);
    if (ec) {
        _mayWrite = false;
        Log::Write("Preferences: cannot load " + _path.string() + " (" + reason +
                   ") and cannot move it aside (" + ec.message() +
                   "); starting from defaults and not saving, so the file stays as it is");
        return;
    }
    _setAside = aside;
    Log::Write("Preferences: cannot load " + _path.string() + " (" + reason + "); moved it to " +
               aside.string() + " and starting from defaults");
}

std::string FilePreferenceStore::GetString(const std::string& key, const std::string& fallback) const {
    const auto it = _values.find(key);
    // The fallback is for missing keys only; a key stored with an empty value returns that empty
    // value.
    return it == _values.end() ? fallback : it->second;
}

bool FilePreferenceStore::HasKey(const std::string& key) const {
    return _values.count(key) != 0;
}

void FilePreferenceStore::SetString(const std::string& key, const std::string& value) {
    // This changes memory only; the file follows at the next Save.
    _values[key] = value;
}

void FilePreferenceStore::RemoveKey(const std::string& key) {
    _values.erase(key);
}

bool FilePreferenceStore::Save() {
    if (!_mayWrite) {
        Log::Write("Preferences: not saving over the unreadable " + _path.string() +
                   "; changes stay in memory");
        return false;
    }
    nlohmann::json document = nlohmann::json::object();
    for (const auto& [key, value] : _values) document[key] = value;
    // Invalid UTF-8 in a value must not abort the save; it is replaced, everything else kept.
    std::string text = document.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    if (_writer) {
        _writer->Write(_path, std::move(text), _hook, [](const Status& written) {
            if (!written)
                Log::Write("Preferences: save failed, " + written.ErrorMessage() +
                           "; the last saved file is kept and changes stay in memory");
        });
        return true;
    }
    const Status written = AtomicFile::Write(_path, text, _hook);
    if (!written) {
        Log::Write("Preferences: save failed, " + written.ErrorMessage() +
                   "; the last saved file is kept and changes stay in memory");
        return false;
    }
    return true;
}

void FilePreferenceStore::SaveInBackground() {
    if (!_writer) _writer = std::make_unique<BackgroundFileWriter>();
}

void FilePreferenceStore::WaitForSaves() {
    if (_writer) _writer->Wait();
}

}  // namespace Platform
