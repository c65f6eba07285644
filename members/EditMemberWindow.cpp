#include "members/EditMemberWindow.h"

TEditPlayerFrm* EditPlayerFrm = nullptr;

TEditPlayerFrm::TEditPlayerFrm(QWidget* owner)
    : QDialog(owner)
{
    setupUi(this);
}

TEditPlayerFrm::~TEditPlayerFrm()
{
}
