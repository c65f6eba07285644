#pragma once
#include <QDialog>

#include "platform/HandlerGuard.h"

#include "ui_PrizeSplitWindow.h"

class TPrizeSplitCalculation : public QDialog, public Ui::TPrizeSplitCalculation {
    Q_OBJECT
public:
    explicit TPrizeSplitCalculation(QWidget* owner);
    ~TPrizeSplitCalculation() override;
};

extern TPrizeSplitCalculation* PrizeSplitCalculation;
