#include "platform/Paths.h"

#include <cerrno>
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

bool exists(const std::string& path) {
    struct stat st;
    return lstat(path.c_str(), &st) == 0;
}

bool equalsIgnoringAsciiCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

// The entry of folder whose name equals name without regard to ASCII case:
// the exact name when it is there, else the first match in listing order.
bool findEntryIgnoringCase(const std::string& folder, const std::string& name,
                           std::string& found) {
    DIR* dir = opendir(folder.empty() ? "." : folder.c_str());
    if (!dir) return false;
    bool matched = false;
    while (const dirent* entry = readdir(dir)) {
        const std::string_view entryName(entry->d_name);
        if (entryName == name) {
            found = name;
            matched = true;
            break;
        }
        if (!matched && equalsIgnoringAsciiCase(entryName, name)) {
            found = std::string(entryName);
            matched = true;
        }
    }
    closedir(dir);
    return matched;
}

} // namespace

std::string nativePath(std::string_view programPath) {
    // Separators: "\" is "/", and a run of them is one.
    std::string folded;
    folded.reserve(programPath.size());
    for (char c : programPath) {
        if (c == '\\') c = '/';
        if (c == '/' && !folded.empty() && folded.back() == '/') continue;
        folded += c;
    }

    // Walk the components from the root; a relative path is looked up from the
    // current folder and stays relative.
    std::string result;
    size_t pos = 0;
    if (!folded.empty() && folded[0] == '/') {
        result.push_back('/');
        pos = 1;
    }
    bool parentExists = true;
    while (pos < folded.size()) {
        size_t end = folded.find('/', pos);
        const bool last = end == std::string::npos;
        if (last) end = folded.size();
        const std::string component = folded.substr(pos, end - pos);

        std::string candidate = result + component;
        if (parentExists && !exists(candidate)) {
            std::string found;
            if (component != "." && component != ".." &&
                findEntryIgnoringCase(result, component, found))
                candidate = result + found;
            else
                parentExists = false; // the rest is kept as written
        }
        result = std::move(candidate);
        if (!last) result += '/';
        pos = end + 1;
    }
    return result;
}

std::string currentFolder() {
    std::vector<char> buffer(256);
    while (getcwd(buffer.data(), buffer.size()) == nullptr) {
        // A working folder that is gone: "." keeps every path relative to it,
        // so opening files fails instead of reaching into "/".
        if (errno != ERANGE) return ".";
        buffer.resize(buffer.size() * 2);
    }
    std::string folder(buffer.data());
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    return folder;
}

bool sameFile(std::string_view a, std::string_view b) {
    struct stat x, y;
    if (stat(nativePath(a).c_str(), &x) != 0 || stat(nativePath(b).c_str(), &y) != 0) return false;
    return x.st_dev == y.st_dev && x.st_ino == y.st_ino;
}
