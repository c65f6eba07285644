#include "members/MemberListWindow.h"

TAddPlayerFromList* AddPlayerFromList = nullptr;

TAddPlayerFromList::TAddPlayerFromList(QWidget* owner)
    : QDialog(owner)
{
    setupUi(this);
}

TAddPlayerFromList::~TAddPlayerFromList()
{
}

void TAddPlayerFromList::ImportGameState(const std::string& FileName)
{
    (void)FileName;
}

void TAddPlayerFromList::LoadPlayerList()
{
}
