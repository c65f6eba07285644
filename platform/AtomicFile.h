#pragma once
// Data files are saved by writing a temporary file in the target's folder,
// flushing and fsync-ing it, and renaming it over the target, so a crash or a
// full disk never leaves a truncated file. A target that exists and cannot be
// written raises "Cannot create file" and is left untouched; a file without the
// owner's write bit counts as read-only even for root. A replaced file keeps
// its permission bits; a new one gets 0666 less the umask.
#include <functional>
#include <string>
#include <string_view>

// path is native (see nativePath); shownPath is the name put in error texts.
void writeFileAtomically(const std::string& path, std::string_view bytes,
                         const std::string& shownPath);
void writeFileAtomically(const std::string& path, std::string_view bytes);

// The same save in pieces, for data that arrives as it is received: the bytes
// go to the temporary file as they come and Commit puts it in place. Destroyed
// without Commit, the temporary file is removed and the target is untouched.
// Every failure raises "Cannot create file" with shownPath.
class AtomicFileWriter {
public:
    AtomicFileWriter(const std::string& path, const std::string& shownPath);
    ~AtomicFileWriter();
    AtomicFileWriter(const AtomicFileWriter&) = delete;
    AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;
    void Append(std::string_view bytes);
    void Commit();

private:
    [[noreturn]] void fail(int error);
    std::string target_, shownPath_, folder_, tempPath_;
    int fd_ = -1;
    bool finished_ = false;
    size_t unsynced_ = 0;
};
// Removes from folder (native path) the temporary files that saves cut short
// by a crash left behind: regular files with the temporary name pattern that
// no running save holds. Nothing else is touched. Returns how many went.
int removeLeftoverSaves(const std::string& folder);
// Reads a whole file; raises "Cannot open file" with shownPath.
std::string readFileWhole(const std::string& path, const std::string& shownPath);
std::string readFileWhole(const std::string& path);

// Test seam: replaces the low-level write of the temporary file. The function
// gets the descriptor and the bytes and returns 0 or an errno value. An empty
// function restores the real write.
using RawWriter = std::function<int(int fd, std::string_view bytes)>;
void setRawWriterForTests(RawWriter writer);
