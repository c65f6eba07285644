#pragma once
// The response window, shown by the news step at start-up and by the synchronisation: a
// page from the program folder (the news page, the league service's answers).
#include <QDialog>

#include "platform/HandlerGuard.h"

#include "ui_ResponseWindow.h"

class TResponseForm : public QDialog, public Ui::TResponseForm {
    Q_OBJECT
public:
    explicit TResponseForm(QWidget* owner);
    ~TResponseForm() override;
};

extern TResponseForm* ResponseForm;
