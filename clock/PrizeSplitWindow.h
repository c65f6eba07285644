#pragma once
// The prize split window, from the "Calculate Prize Split" button of the rebuys/add-ons
// window and of the results window.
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
