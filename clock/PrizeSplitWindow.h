#pragma once
// The prize split window, from the "Calculate Prize Split" button of the rebuys/add-ons
// window and of the results window: the prize pool divided among five places by
// percentages.
#include <QDialog>

#include "platform/HandlerGuard.h"

#include "ui_PrizeSplitWindow.h"

class QLineEdit;

class TPrizeSplitCalculation : public QDialog, public Ui::TPrizeSplitCalculation {
    Q_OBJECT
public:
    explicit TPrizeSplitCalculation(QWidget* owner);
    ~TPrizeSplitCalculation() override;

    void FormShow(TObject* Sender);
    void BtnCalculateClick(TObject* Sender);
    void HideBtnClick(TObject* Sender);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void bindEvents();
    QLineEdit* percent(int place) const;
    QLineEdit* cash(int place) const;
    QLineEdit* notANumber(int place) const;
};

extern TPrizeSplitCalculation* PrizeSplitCalculation;

// The cash of one place: percent x 0.01 and then the pool times that, both in
// extended precision, the product rounded to a double. Raises EConvertError
// for a text that is not a number.
double PrizeSplitShare(const std::string& pool, const std::string& percent);
