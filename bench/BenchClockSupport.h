#pragma once
// The clock benchmarks' game: the real windows on the offscreen platform in a
// copy of the staged program folder, boxes answered by their script, and a
// game of 10 runners begun with no breaks.
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "bench/StagedFolder.h"
#include "clock/Startup.h"
#include "clock/MainWindow.h"
#include "clock/SetupWindow.h"
#include "platform/Boxes.h"
#include "platform/FileDialogs.h"
#include "platform/RadioGroup.h"
#include "platform/StringGrid.h"

class ClockBenchGame {
    StagedFolder folder_;

public:
    ClockBenchGame()
    {
        CreateForms();
    }

    ~ClockBenchGame()
    {
        DestroyForms();
    }

    ClockBenchGame(const ClockBenchGame&) = delete;
    ClockBenchGame& operator=(const ClockBenchGame&) = delete;

    // Levels of two hours, so that a run meets no level end it did not ask for.
    void begin()
    {
        for (int row = 1; row <= 60; ++row) {
            StartForm->BreaksGrid->SetCells(0, row, "");
            StartForm->BreaksGrid->SetCells(1, row, "");
        }
        for (int row = 1; row <= 20; ++row) {
            StartForm->BlindsGrid->SetCells(0, row, std::to_string(25 * row));
            StartForm->BlindsGrid->SetCells(1, row, std::to_string(50 * row));
            StartForm->BlindsGrid->SetCells(2, row, "0");
            StartForm->BlindsGrid->SetCells(3, row, "120");
        }
        StartForm->RefreshStartingBlinds();
        StartForm->StartingBlinds->setCurrentIndex(1);
        StartForm->PlayerRegistations->setItemIndex(1);
        StartForm->Runners->setText("10");
        const std::string fault = Form1->CheckGameSettings();
        if (!fault.empty())
            throw std::runtime_error(fault);
        begunAt = std::chrono::steady_clock::now();
        Form1->BeginGame();
        QCoreApplication::sendPostedEvents();
    }

    std::string path(const std::string& relative) const { return (folder_.dir() / relative).string(); }

    // Just before the game began: the level clock started a little after.
    std::chrono::steady_clock::time_point begunAt;
};

// The benchmarks' QApplication, on the offscreen platform unless told otherwise.
inline int runClockBenchmarks(int& argc, char** argv, int (*run)(int&, char**))
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    return run(argc, argv);
}
