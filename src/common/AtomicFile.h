// Whole-file writes that never leave a torn file: the bytes go to a temporary file in the
// target's folder, which is then renamed over the target. A symbolic link is written
// through: its final target is replaced, in that target's folder, and the link stays. A
// target that exists and is not a regular file (a folder, device or pipe) is never
// replaced. New files are readable by their owner only, as they may hold passwords and keys.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace velmar {

// Where a whole-file write failed, the system's error number and a one-line English cause.
enum class FileWriteStep {
    Create,      // no file could be made in the target's folder, or the target is read-only
    NotRegular,  // the target (or a link's final target) is a folder, device or pipe
    Write,       // writing or flushing the bytes failed (a full disk, a size limit)
    Replace,     // the finished file could not be renamed over the target
};
struct FileWriteFailure {
    FileWriteStep step = FileWriteStep::Create;
    int error = 0;
    std::string text;
};

// Where a whole-file read failed, the system's error number and a one-line English cause.
enum class FileReadStep {
    Open,        // the file cannot be opened (also an empty path)
    NotRegular,  // a folder, device or pipe
    TooLarge,    // larger than the caller's limit; nothing was read
    Read,        // reading failed part way
};
struct FileReadFailure {
    FileReadStep step = FileReadStep::Open;
    int error = 0;
    std::uintmax_t size = 0;  // the file's size, when it is known
    std::string text;
};

// Whether a write waits until the bytes and the rename are on the disk. Either way readers
// see the old file or the new one, never a torn one; Cached only risks losing the newest
// version when the machine itself goes down, and is for state that changes very often.
enum class Durability { Flushed, Cached };

// Writes the file; on failure returns false with what failed in failure and leaves an
// existing file as it was. A file that exists but may not be written is not replaced,
// just as opening it for writing would fail.
bool writeFileAtomically(const std::string& path, std::string_view bytes, FileWriteFailure& failure,
                         Durability durability = Durability::Flushed);
// The same with the cause as text in *error (when error is not null).
bool writeFileAtomically(const std::string& path, std::string_view bytes, std::string* error,
                         Durability durability = Durability::Flushed);

// Reads a whole regular file of at most maxBytes; the size is checked before anything is read.
bool readWholeFile(const std::string& path, std::size_t maxBytes, std::string& bytes, FileReadFailure& failure);
// The same with the cause as text in *error (when error is not null).
bool readWholeFile(const std::string& path, std::size_t maxBytes, std::string& bytes, std::string* error);

}  // namespace velmar
