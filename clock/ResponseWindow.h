#pragma once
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
