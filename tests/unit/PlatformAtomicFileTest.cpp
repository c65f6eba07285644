#include "platform/AtomicFile.h"

#include "platform/Errors.h"

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

class AtomicSave : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = fs::temp_directory_path() / "rvsave-test-XXXXXX";
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder = pattern;
        target = folder + "/DefaultBlinds.xml";
        savedUmask_ = umask(022);
    }
    void TearDown() override {
        setRawWriterForTests(nullptr);
        umask(savedUmask_);
        fs::permissions(folder, fs::perms::owner_all, fs::perm_options::add);
        fs::remove_all(folder);
    }

    static void put(const std::string& path, const std::string& bytes, mode_t mode = 0644) {
        std::ofstream(path, std::ios::binary) << bytes;
        chmod(path.c_str(), mode);
    }
    static std::string contents(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    static mode_t modeOf(const std::string& path) {
        struct stat st;
        EXPECT_EQ(stat(path.c_str(), &st), 0);
        return st.st_mode & 07777;
    }
    std::set<std::string> entries() const {
        std::set<std::string> names;
        for (const auto& e : fs::directory_iterator(folder)) names.insert(e.path().filename());
        return names;
    }
    // Runs the save and returns the error text, or "" when it succeeded.
    std::string saveError(const std::string& path, const std::string& bytes) {
        try {
            writeFileAtomically(path, bytes, "shown.xml");
        } catch (const EFCreateError& e) {
            return e.Message;
        }
        return "";
    }

    std::string folder;
    std::string target;

private:
    mode_t savedUmask_ = 022;
};

const std::string OldBytes = "<?xml version=\"1.0\"?><DATAPACKET Version=\"2.0\">old</DATAPACKET>";

} // namespace

TEST_F(AtomicSave, NewFileGetsBytesAndModeLessUmask) {
    writeFileAtomically(target, std::string("a\0b\r\n", 5));
    EXPECT_EQ(contents(target), std::string("a\0b\r\n", 5));
    EXPECT_EQ(modeOf(target), 0644u);
    EXPECT_EQ(entries(), std::set<std::string>{"DefaultBlinds.xml"});

    umask(027);
    writeFileAtomically(folder + "/other.xml", "");
    EXPECT_EQ(contents(folder + "/other.xml"), "");
    EXPECT_EQ(modeOf(folder + "/other.xml"), 0640u);
}

TEST_F(AtomicSave, ReplacesTargetAndKeepsItsMode) {
    put(target, OldBytes, 0600);
    const std::string big(3 * 1024 * 1024 + 7, 'z');
    writeFileAtomically(target, big);
    EXPECT_EQ(contents(target), big);
    EXPECT_EQ(modeOf(target), 0600u);
    EXPECT_EQ(entries(), std::set<std::string>{"DefaultBlinds.xml"});
}

TEST_F(AtomicSave, TargetWithoutOwnerWriteBitIsRefusedAndUntouched) {
    // Also as root, whom the system would let write.
    for (const mode_t mode : {0444, 0400, 0464, 0000}) {
        put(target, OldBytes, 0644);
        chmod(target.c_str(), mode);
        EXPECT_EQ(saveError(target, "new"), "Cannot create file \"shown.xml\". Permission denied")
            << std::oct << mode;
        chmod(target.c_str(), 0644);
        EXPECT_EQ(contents(target), OldBytes) << std::oct << mode;
        EXPECT_EQ(entries(), std::set<std::string>{"DefaultBlinds.xml"});
    }
}

TEST_F(AtomicSave, DirectoryTargetIsRefused) {
    fs::create_directory(target);
    EXPECT_EQ(saveError(target, "new"), "Cannot create file \"shown.xml\". Is a directory");
    EXPECT_TRUE(fs::is_directory(target));
    EXPECT_TRUE(fs::is_empty(target));
}

TEST_F(AtomicSave, MissingFolderIsRefused) {
    EXPECT_EQ(saveError(folder + "/NoSuch/x.xml", "new"),
              "Cannot create file \"shown.xml\". No such file or directory");
}

TEST_F(AtomicSave, FolderWithoutWriteAccessIsRefused) {
    if (geteuid() == 0) GTEST_SKIP() << "root writes into any folder";
    put(target, OldBytes);
    fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
    EXPECT_EQ(saveError(target, "new"), "Cannot create file \"shown.xml\". Permission denied");
    fs::permissions(folder, fs::perms::owner_all);
    EXPECT_EQ(contents(target), OldBytes);
}

TEST_F(AtomicSave, FullDiskMidWriteLeavesTargetAsItWas) {
    put(target, OldBytes, 0640);
    std::string seenBytes;
    setRawWriterForTests([&](int fd, std::string_view bytes) {
        seenBytes = std::string(bytes);
        // Half of the data reaches the disk, then it is full.
        EXPECT_GT(write(fd, bytes.data(), bytes.size() / 2), 0);
        return ENOSPC;
    });
    EXPECT_EQ(saveError(target, "a new packet that does not fit"),
              "Cannot create file \"shown.xml\". No space left on device");
    EXPECT_EQ(seenBytes, "a new packet that does not fit");
    EXPECT_EQ(contents(target), OldBytes);
    EXPECT_EQ(modeOf(target), 0640u);
    EXPECT_EQ(entries(), std::set<std::string>{"DefaultBlinds.xml"});
}

TEST_F(AtomicSave, FailedNewFileLeavesNothingBehind) {
    setRawWriterForTests([](int, std::string_view) { return EIO; });
    EXPECT_EQ(saveError(target, "x"), "Cannot create file \"shown.xml\". Input/output error");
    EXPECT_TRUE(entries().empty());

    setRawWriterForTests(nullptr);
    writeFileAtomically(target, "after");
    EXPECT_EQ(contents(target), "after");
}

TEST_F(AtomicSave, ErrorNamesThePathWhenNoShownNameIsGiven) {
    fs::create_directory(target);
    try {
        writeFileAtomically(target, "x");
        ADD_FAILURE();
    } catch (const EFCreateError& e) {
        EXPECT_EQ(e.Message, "Cannot create file \"" + target + "\". Is a directory");
    }
}

TEST_F(AtomicSave, SaveThroughLinkReplacesTheLinkedFile) {
    fs::create_directory(folder + "/real");
    put(folder + "/real/file.xml", OldBytes, 0600);
    fs::create_symlink("real/file.xml", target);
    writeFileAtomically(target, "new");
    EXPECT_TRUE(fs::is_symlink(target));
    EXPECT_EQ(contents(folder + "/real/file.xml"), "new");
    EXPECT_EQ(modeOf(folder + "/real/file.xml"), 0600u);
    EXPECT_EQ(entries(), (std::set<std::string>{"DefaultBlinds.xml", "real"}));
}

TEST_F(AtomicSave, ReadGivesWholeFile) {
    std::string bytes;
    for (int i = 0; i < 200000; ++i) bytes += static_cast<char>(i * 7);
    put(target, bytes);
    EXPECT_EQ(readFileWhole(target, "shown.xml"), bytes);
    put(target, "");
    EXPECT_EQ(readFileWhole(target), "");
}

TEST_F(AtomicSave, ReadOfMissingFileOrFolderIsOpenError) {
    struct Case {
        std::string path;
        std::string message;
    };
    fs::create_directory(folder + "/sub");
    const Case cases[] = {
        {folder + "/none.xml", "Cannot open file \"shown.xml\". No such file or directory"},
        {folder + "/sub", "Cannot open file \"shown.xml\". Is a directory"},
    };
    for (const auto& c : cases) {
        try {
            readFileWhole(c.path, "shown.xml");
            ADD_FAILURE() << c.path;
        } catch (const EFOpenError& e) {
            EXPECT_EQ(e.Message, c.message);
        }
    }
}

TEST_F(AtomicSave, ReadOfUnreadableFileIsOpenError) {
    if (geteuid() == 0) GTEST_SKIP() << "root reads any file";
    put(target, OldBytes, 0200);
    EXPECT_THROW(readFileWhole(target, "shown.xml"), EFOpenError);
}

TEST_F(AtomicSave, LeftoversOfCutSavesGoAndNothingElse) {
    put(target, OldBytes);
    for (const char* name : {".rvsave-Ab12Cd", ".rvsave-000000", ".rvsave-Ab12C", ".rvsave-Ab12Cde", "x.rvsave-Ab12Cd",
                             ".rvsave-Ab.2Cd", "rvsave-Ab12Cd", "NewPlayers.xml"})
        put(folder + "/" + name, "partial");
    fs::create_directory(folder + "/.rvsave-dir123");
    fs::create_symlink(target, folder + "/.rvsave-link12");

    EXPECT_EQ(removeLeftoverSaves(folder), 2);
    EXPECT_EQ(entries(), (std::set<std::string>{"DefaultBlinds.xml", ".rvsave-Ab12C", ".rvsave-Ab12Cde", "x.rvsave-Ab12Cd",
                                                ".rvsave-Ab.2Cd", "rvsave-Ab12Cd", "NewPlayers.xml", ".rvsave-dir123",
                                                ".rvsave-link12"}));
    EXPECT_EQ(contents(target), OldBytes);
    EXPECT_EQ(removeLeftoverSaves(folder + "/missing"), 0);
}

TEST_F(AtomicSave, CleanUpLeavesARunningSaveAlone) {
    int removedMidSave = -1;
    setRawWriterForTests([&](int fd, std::string_view bytes) {
        removedMidSave = removeLeftoverSaves(folder);
        return ::write(fd, bytes.data(), bytes.size()) == ssize_t(bytes.size()) ? 0 : EIO;
    });
    writeFileAtomically(target, "saved");
    EXPECT_EQ(removedMidSave, 0);
    EXPECT_EQ(contents(target), "saved");
    EXPECT_EQ(entries(), std::set<std::string>{"DefaultBlinds.xml"});
}
