#pragma once
// For the benchmarks that run the real windows: a fresh copy of the staged
// program folder as the working folder, boxes and file dialogs answering from
// their scripts; the old working folder comes back and the copy goes when it
// is destroyed. And their main: the benchmarks under a Qt application.
#include <QApplication>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <functional>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "platform/Boxes.h"
#include "platform/FileDialogs.h"

class StagedFolder {
public:
    StagedFolder()
    {
        char pattern[] = "/tmp/ravelon-bench-XXXXXX";
        if (!mkdtemp(pattern))
            throw std::runtime_error("no temporary folder");
        dir_ = pattern;
        std::filesystem::copy(RAVELON_STAGED_APPDIR, dir_, std::filesystem::copy_options::recursive);
        oldDir_ = std::filesystem::current_path();
        std::filesystem::current_path(dir_);
        BoxScript::enable();
        FileDialogScript::enable();
    }
    ~StagedFolder()
    {
        std::filesystem::current_path(oldDir_);
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
    }
    StagedFolder(const StagedFolder&) = delete;
    StagedFolder& operator=(const StagedFolder&) = delete;

    const std::filesystem::path& dir() const { return dir_; }

private:
    std::filesystem::path dir_, oldDir_;
};

// Runs the benchmarks under a Qt application, on the offscreen platform unless
// one is set; done runs after the last benchmark, while the application lives
// (the windows a benchmark kept must go before it).
inline int runWindowBenchmarks(int argc, char** argv, const std::function<void()>& done = {})
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    if (done)
        done();
    benchmark::Shutdown();
    return 0;
}
