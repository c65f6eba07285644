#pragma once
// A program folder for the league tests: the folders the protocol writes to,
// settings that trust the test CA, and small file helpers.
#include "platform/Settings.h"
#include "tests/league/TestCertificates.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

class LeagueAppDir {
public:
    LeagueAppDir()
    {
        char pattern[] = "/tmp/rv-league-XXXXXX";
        dir = mkdtemp(pattern);
        for (const char* folder : {"temp", "Import/Backup", "Export/EventPrizes"})
            std::filesystem::create_directories(dir + "/" + folder);
        settings("");
    }
    ~LeagueAppDir()
    {
        std::filesystem::permissions(dir, std::filesystem::perms::owner_all, std::filesystem::perm_options::add);
        std::filesystem::remove_all(dir);
        LoadSettings("/nonexistent");
    }
    // Writes Settings.ini with the test CA and the given extra [League] lines, and loads it.
    void settings(const std::string& leagueLines)
    {
        write("Settings.ini", "[League]\nExtraCAFile=" + testCertificates().caCert + "\n" + leagueLines);
        LoadSettings(dir);
    }
    std::string path(const std::string& relative) const { return dir + "/" + relative; }
    void write(const std::string& relative, const std::string& bytes) const
    {
        std::ofstream(path(relative), std::ios::binary) << bytes;
    }
    std::string read(const std::string& relative) const
    {
        std::ifstream in(path(relative), std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    bool exists(const std::string& relative) const { return std::filesystem::exists(path(relative)); }
    std::string dir;
};
