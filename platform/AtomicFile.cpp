#include "platform/AtomicFile.h"

#include "platform/Errors.h"

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <sys/file.h>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {

RawWriter& rawWriter() {
    static RawWriter writer;
    return writer;
}

int writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        bytes.remove_prefix(static_cast<size_t>(written));
    }
    return 0;
}

std::string folderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

mode_t currentUmask() {
    // Read without changing it where the system tells it, since setting the
    // mask to learn it would affect files other threads create meanwhile.
    if (FILE* status = std::fopen("/proc/self/status", "re")) {
        char line[256];
        unsigned mask = 0;
        bool found = false;
        while (!found && std::fgets(line, sizeof line, status))
            found = std::sscanf(line, "Umask: %o", &mask) == 1;
        std::fclose(status);
        if (found) return static_cast<mode_t>(mask);
    }
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
}

// Saving through a symbolic link replaces the file it points to, as writing
// into it would; renaming over the link itself would cut it.
std::string resolveLink(const std::string& path) {
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
    char* real = ::realpath(path.c_str(), nullptr);
    if (!real) return path;
    std::string resolved(real);
    std::free(real);
    return resolved;
}

void syncFolder(const std::string& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    // The data is already in place under its name; a folder that cannot be
    // synced (some file systems refuse) does not make the save fail.
    ::fsync(fd);
    ::close(fd);
}

constexpr char TempPrefix[] = ".rvsave-";
constexpr size_t TempPrefixLength = sizeof TempPrefix - 1;

// mkstemp's six characters after the prefix, nothing more.
bool isTemporaryName(const char* name) {
    if (std::strncmp(name, TempPrefix, TempPrefixLength) != 0) return false;
    const char* rest = name + TempPrefixLength;
    size_t n = 0;
    for (; rest[n]; ++n) {
        const char c = rest[n];
        const bool alnum = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        if (!alnum || n >= 6) return false;
    }
    return n == 6;
}

} // namespace

int removeLeftoverSaves(const std::string& folder) {
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return 0;
    const int dirFd = ::dirfd(dir);
    int removed = 0;
    while (const dirent* entry = ::readdir(dir)) {
        if (!isTemporaryName(entry->d_name)) continue;
        const int fd = ::openat(dirFd, entry->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) continue;
        struct stat st;
        const bool regular = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
        if (regular && ::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::unlinkat(dirFd, entry->d_name, 0) == 0)
            ++removed;
        ::close(fd);
    }
    ::closedir(dir);
    return removed;
}

void setRawWriterForTests(RawWriter writer) {
    rawWriter() = std::move(writer);
}

AtomicFileWriter::AtomicFileWriter(const std::string& path, const std::string& shownPath)
    : target_(resolveLink(path)), shownPath_(shownPath) {
    mode_t mode = 0666 & ~currentUmask();
    struct stat st;
    if (::stat(target_.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode)) throw fileCreateError(shownPath_, EISDIR);
        // A file without the owner's write bit is read-only, whoever we are
        // (root included), as a read-only file is to the class library.
        if (!(st.st_mode & S_IWUSR)) throw fileCreateError(shownPath_, EACCES);
        if (::access(target_.c_str(), W_OK) != 0) throw fileCreateError(shownPath_, errno);
        mode = st.st_mode & 07777;
    }

    folder_ = folderOf(target_);
    // The temporary name holds nothing of the target's name, so a leftover
    // after a crash is never taken for a data file by a name search.
    tempPath_ = (folder_ == "/" ? std::string() : folder_) + "/" + TempPrefix + "XXXXXX";
    fd_ = ::mkstemp(tempPath_.data());
    if (fd_ < 0) throw fileCreateError(shownPath_, errno);
    // Held until the rename, so a start-up clean-up leaves a running save alone.
    ::flock(fd_, LOCK_EX);
    if (::fchmod(fd_, mode) != 0) fail(errno);
}

AtomicFileWriter::~AtomicFileWriter() {
    if (fd_ >= 0) ::close(fd_);
    if (!finished_) ::unlink(tempPath_.c_str());
}

void AtomicFileWriter::fail(int error) {
    ::close(fd_);
    fd_ = -1;
    ::unlink(tempPath_.c_str());
    finished_ = true;  // nothing left to remove
    throw fileCreateError(shownPath_, error);
}

void AtomicFileWriter::Append(std::string_view bytes) {
    if (fd_ < 0) throw fileCreateError(shownPath_, EBADF);
    const int error = rawWriter() ? rawWriter()(fd_, bytes) : writeAll(fd_, bytes);
    if (error) fail(error);
    unsynced_ += bytes.size();
#ifdef __linux__
    // Start the disk writing while more comes, so the flush at the end is short.
    if (unsynced_ >= (1u << 20)) {
        ::sync_file_range(fd_, 0, 0, SYNC_FILE_RANGE_WRITE);
        unsynced_ = 0;
    }
#endif
}

void AtomicFileWriter::Commit() {
    if (fd_ < 0) throw fileCreateError(shownPath_, EBADF);
    if (::fsync(fd_) != 0) fail(errno);
    const int closed = ::close(fd_);
    fd_ = -1;
    if (closed != 0) fail(errno);
    if (::rename(tempPath_.c_str(), target_.c_str()) != 0) fail(errno);
    finished_ = true;
    syncFolder(folder_);
}

void writeFileAtomically(const std::string& path, std::string_view bytes,
                         const std::string& shownPath) {
    AtomicFileWriter writer(path, shownPath);
    writer.Append(bytes);
    writer.Commit();
}

void writeFileAtomically(const std::string& path, std::string_view bytes) {
    writeFileAtomically(path, bytes, path);
}

std::string readFileWhole(const std::string& path, const std::string& shownPath) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) throw fileOpenError(shownPath, errno);
    struct stat st;
    if (::fstat(fd, &st) != 0) {
        const int error = errno;
        ::close(fd);
        throw fileOpenError(shownPath, error);
    }
    if (S_ISDIR(st.st_mode)) {
        ::close(fd);
        throw fileOpenError(shownPath, EISDIR);
    }
    std::string content;
    if (S_ISREG(st.st_mode) && st.st_size > 0) content.reserve(static_cast<size_t>(st.st_size));
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got == 0) break;
        if (got < 0) {
            if (errno == EINTR) continue;
            const int error = errno;
            ::close(fd);
            throw fileOpenError(shownPath, error);
        }
        content.append(buffer, static_cast<size_t>(got));
    }
    ::close(fd);
    return content;
}

std::string readFileWhole(const std::string& path) {
    return readFileWhole(path, path);
}
