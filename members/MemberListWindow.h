#pragma once
// The member list window, from the set-up window's registration button (and the add-player
// window while registration is on): finding, adding, editing and registering members.
#include <QDialog>
#include <string>

#include "platform/HandlerGuard.h"

#include "ui_MemberListWindow.h"

class TAddPlayerFromList : public QDialog, public Ui::TAddPlayerFromList {
    Q_OBJECT
public:
    explicit TAddPlayerFromList(QWidget* owner);
    ~TAddPlayerFromList() override;
    // Makes FileName the current registration file, loads it and its prizes
    // file and sets the runner count.
    void ImportGameState(const std::string& FileName);
    // Reloads the member list and the new-members file and refills the list.
    void LoadPlayerList();

    // The current event's registration file (the bare program folder until
    // one is made); the results window saves the finish positions there.
    std::string RegistrationFile;
};

extern TAddPlayerFromList* AddPlayerFromList;
