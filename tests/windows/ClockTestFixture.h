#pragma once
// A program folder with fresh windows and a small game set up in the set-up
// window's controls and grids; the clock is driven by calling its tick
// handlers, one second at a time.
#include <QAction>
#include <QColor>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>

#include <array>
#include <string>
#include <vector>

#include "clock/MainWindow.h"
#include "clock/SetupWindow.h"
#include "clock/RebuysAddOnsWindow.h"
#include "platform/Boxes.h"
#include "platform/MediaPlayer.h"
#include "platform/QtText.h"
#include "platform/RadioGroup.h"
#include "platform/StringGrid.h"
#include "tests/support/AppDirFixture.h"

namespace clocktest {

using BlindsRow = std::array<std::string, 4>;
using BreaksRow = std::array<std::string, 2>;

inline const QColor Black(0, 0, 0);
inline const QColor Green(0, 128, 0);

inline QColor colourOf(const QLabel* label)
{
    return label->property("fontColour").value<QColor>();
}

inline std::string textOf(const QLabel* label)
{
    return fromQ(label->text());
}

// The voice files asked for, without the folder in front ("\blindup.wav").
inline std::vector<std::string> announced()
{
    std::vector<std::string> files;
    for (const std::string& path : Form1->MediaPlayer1->openLog())
        files.push_back(path.substr(path.rfind('\\')));
    return files;
}

inline int count(const std::vector<std::string>& list, const std::string& item)
{
    int n = 0;
    for (const std::string& entry : list)
        n += entry == item;
    return n;
}

class ClockGame : public AppDirFixture {
protected:
    void SetUp() override
    {
        AppDirFixture::SetUp();
        createForms();
        blinds({{"25", "50", "0", "15"}, {"50", "100", "0", "15"}, {"100", "200", "25", "20"},
                {"150", "300", "25", "20"}});
        breaks({});
        setText(StartForm->Runners, "10");
        setText(StartForm->StartingChips, "1000");
        setText(StartForm->MaxPercentage, "50");
        setText(StartForm->AmberAlertNumber, "2");
        setText(StartForm->ExtraTimeInterval, "5");
        setText(StartForm->MaxExtraIntervals, "2");
        setText(StartForm->BuyInCost, "10");
        setText(StartForm->MinPrize, "0");
        setText(StartForm->NonCashPrizeValue, "0");
        StartForm->PlayerRegistations->setItemIndex(1);
        StartForm->BlindStructure->setItemIndex(0);
        StartForm->DisplayPrize->setItemIndex(0);
        accent("English");
        BoxScript::clear();
    }

    static void setText(QLineEdit* edit, const std::string& text) { edit->setText(toQ(text)); }

    // Rows 1 on; every other row up to 60 is emptied.
    static void blinds(const std::vector<BlindsRow>& rows)
    {
        for (int row = 1; row <= 60; ++row)
            for (int col = 0; col < 4; ++col)
                StartForm->BlindsGrid->SetCells(
                    col, row, row <= int(rows.size()) ? rows[row - 1][col] : std::string());
        StartForm->RefreshStartingBlinds();
    }

    static void breaks(const std::vector<BreaksRow>& rows)
    {
        for (int row = 1; row <= 60; ++row)
            for (int col = 0; col < 2; ++col)
                StartForm->BreaksGrid->SetCells(
                    col, row, row <= int(rows.size()) ? rows[row - 1][col] : std::string());
    }

    // The voice folder: one entry, selected ("" leaves none selected).
    static void accent(const std::string& folder)
    {
        StartForm->VoiceAccent->clear();
        if (folder.empty())
            return;
        StartForm->VoiceAccent->addItem(toQ(folder));
        StartForm->VoiceAccent->setCurrentIndex(0);
    }

    // Begins a game at the given entry of the starting-level list (0 "Auto").
    static void begin(int entry = 1)
    {
        StartForm->StartingBlinds->setCurrentIndex(entry);
        Form1->BeginGame();
        Form1->MediaPlayer1->clearLogs();
    }

    static void setPlayers(const std::string& count)
    {
        Form1->PlayersRemaining->setEditText(toQ(count));
    }

    // One second of the message loop: each clock that runs at its start ticks.
    static void seconds(int n = 1)
    {
        for (int i = 0; i < n; ++i) {
            const bool level = Form1->BlindsTimer->isActive();
            const bool onBreak = Form1->BreakTimer->isActive();
            if (level)
                Form1->BlindsTimerTimer(Form1);
            if (onBreak)
                Form1->BreakTimerTimer(Form1);
        }
    }

    // Messages that wait for the message loop are shown.
    static void deliverPosted() { QCoreApplication::sendPostedEvents(); }

    static std::vector<std::string> messages()
    {
        std::vector<std::string> texts;
        for (const ShownBox& box : BoxScript::shown())
            if (box.kind == BoxKind::MessageDialog)
                texts.push_back(box.text);
        return texts;
    }

    static std::vector<std::string> exceptionBoxes()
    {
        std::vector<std::string> texts;
        for (const ShownBox& box : BoxScript::shown())
            if (box.kind == BoxKind::ExceptionBox)
                texts.push_back(box.text);
        return texts;
    }
};

} // namespace clocktest
