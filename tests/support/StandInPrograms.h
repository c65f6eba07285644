#pragma once
// Stand-ins for the desktop's programs: a folder put first on PATH with an
// "xdg-mime" and an "opener" that record their arguments (one a line), an
// "id" that records that it ran, and a private XDG_DATA_HOME, searched
// first, for their desktop entries. The environment is put back when the object goes.
#include <QByteArray>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

class StandInPrograms {
public:
    StandInPrograms()
    {
        QDir(root_.path()).mkpath("bin");
        QDir(root_.path()).mkpath("records");
        QDir(root_.path()).mkpath("share/applications");
        saved_ = {{"PATH", qgetenv("PATH")}, {"XDG_DATA_HOME", qgetenv("XDG_DATA_HOME")}};
        qputenv("PATH", (path("bin") + ":" + saved_[0].second.toStdString()).c_str());
        qputenv("XDG_DATA_HOME", path("share").c_str());
        recorder("opener", "");
        recorder("id", "");
        desktopEntry("opener.desktop", "Exec=opener %u\n");
    }
    ~StandInPrograms()
    {
        for (const auto& [name, value] : saved_) {
            if (value.isNull())
                qunsetenv(name);
            else
                qputenv(name, value);
        }
    }
    std::string path(const std::string& relative) const { return root_.path().toStdString() + "/" + relative; }

    void xdgMimeAnswers(const std::string& answer, int exitCode = 0)
    {
        recorder("xdg-mime", "printf '%s' '" + answer + "'\nexit " + std::to_string(exitCode) + "\n");
    }
    void xdgMimeHangs() { script("xdg-mime", "exec sleep 30\n"); }
    void removeXdgMime() { QFile::remove(QString::fromStdString(path("bin/xdg-mime"))); }
    void desktopEntry(const std::string& name, const std::string& lines)
    {
        std::ofstream(path("share/applications/" + name)) << "[Desktop Entry]\nType=Application\nName=" << name
                                                            << "\n" << lines;
    }

    bool ran(const std::string& program) const { return QFile::exists(QString::fromStdString(path("records/" + program))); }
    std::vector<std::string> recorded(const std::string& program) const
    {
        std::ifstream in(path("records/" + program));
        std::vector<std::string> words;
        for (std::string line; std::getline(in, line);)
            words.push_back(line);
        return words;
    }
    // The opener runs detached: its record comes a moment later.
    std::vector<std::string> waitForRecord(const std::string& program, int timeoutMs = 10000) const
    {
        QElapsedTimer timer;
        timer.start();
        while (!ran(program) && timer.elapsed() < timeoutMs)
            QThread::msleep(20);
        return recorded(program);
    }
    // Waits as long as an opener would need to start, for tests that expect none.
    void settle() const { QThread::msleep(300); }

private:
    void script(const std::string& name, const std::string& body)
    {
        const std::string file = path("bin/" + name);
        std::ofstream(file) << "#!/bin/sh\n" << body;
        QFile::setPermissions(QString::fromStdString(file),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    void recorder(const std::string& name, const std::string& rest)
    {
        const std::string record = path("records/" + name);
        script(name, "printf '%s\\n' \"$@\" > '" + record + ".part' && mv '" + record + ".part' '" + record + "'\n" +
                         rest);
    }
    QTemporaryDir root_;
    std::vector<std::pair<const char*, QByteArray>> saved_;
};
