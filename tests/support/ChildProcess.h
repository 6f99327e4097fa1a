// Starting a program from a test process that has threads of its own (servers, stores, hosts): one
// of them may hold a lock of the allocator (the sanitizers' too) at the moment of the fork, and a
// child that allocates before it execs waits for that lock forever. So what the child needs is
// made before the fork, and between fork and exec it makes only async-signal-safe calls (open,
// dup2, close, chdir, setuid, signal, execve, _exit).
#pragma once

#include <string>
#include <vector>

extern char** environ;

namespace Testing {

/// The null-ended pointers to words that execv and execve take; made before the fork, valid while
/// the words live unchanged.
inline std::vector<char*> ExecPointers(std::vector<std::string>& words) {
    std::vector<char*> pointers;
    pointers.reserve(words.size() + 1);
    for (std::string& word : words) pointers.push_back(word.data());
    pointers.push_back(nullptr);
    return pointers;
}

/// This process's environment with the NAME=VALUE entries of changes set in it.
inline std::vector<std::string> EnvironmentWith(const std::vector<std::string>& changes) {
    std::vector<std::string> entries;
    for (char** entry = environ; *entry; ++entry) {
        const std::string text = *entry;
        bool replaced = false;
        for (const std::string& change : changes)
            replaced =
                replaced || text.compare(0, change.find('=') + 1, change, 0, change.find('=') + 1) == 0;
        if (!replaced) entries.push_back(text);
    }
    entries.insert(entries.end(), changes.begin(), changes.end());
    return entries;
}

}  // namespace Testing
