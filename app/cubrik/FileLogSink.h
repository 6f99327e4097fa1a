// The --log option's sink: every debug log entry as one line of a file, flushed at once so the
// file is complete even when the run is killed.
#pragma once

#include <fstream>
#include <string>

#include "platform/Log.h"

namespace Cubrik {

class FileLogSink final : public Platform::LogSink {
public:
    explicit FileLogSink(const std::string& path) : _out(path, std::ios::out | std::ios::trunc) {}
    bool Ok() const { return _out.good(); }
    void Write(std::string_view entry) override {
        _out << entry << '\n';
        _out.flush();
    }

private:
    std::ofstream _out;
};

}  // namespace Cubrik
