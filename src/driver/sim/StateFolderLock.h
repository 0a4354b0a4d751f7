// The simulated reader's hold on its state folder: an exclusive advisory lock (flock) on the
// file "reader.lock" in it, so that only one process at a time loads and saves its seats.
// The holder writes its program name and process id into the file, for the message that
// another process shows when it finds the folder taken.
#pragma once

#include <string>

namespace velmar::sim {

inline constexpr char kLockFileName[] = "reader.lock";

class StateFolderLock {
public:
    StateFolderLock() = default;
    ~StateFolderLock() { release(); }
    StateFolderLock(const StateFolderLock&) = delete;
    StateFolderLock& operator=(const StateFolderLock&) = delete;

    enum class Result { Held, Busy, Failed };
    // Exclusive: the whole reader. Shared: one seat file's virtual card, alongside the cards
    // of the folder's other seat files, but never beside a process that holds the reader.
    enum class Mode { Exclusive, Shared };

    // Takes the lock on folder without waiting. Busy, with the folder and the holder named
    // in *error, when another process holds it; Failed when the lock file cannot be used.
    Result acquire(const std::string& folder, std::string* error, Mode mode = Mode::Exclusive);
    void release();
    bool held() const { return m_fd >= 0; }

private:
    int m_fd = -1;
    bool m_shared = false;
};

}  // namespace velmar::sim
