#pragma once
// The response window, shown by the news step at start-up and by the synchronisation: a
// page from the program folder (the news page, the league service's answers).
#include <QDialog>
#include <string>

#include "platform/HandlerGuard.h"

#include "ui_ResponseWindow.h"

class TResponseForm : public QDialog, public Ui::TResponseForm {
    Q_OBJECT
public:
    explicit TResponseForm(QWidget* owner);
    ~TResponseForm() override;

    // What other windows do with it: show it modeless (brought to the front
    // when it is shown already), show a local file in it (a program path such
    // as AppDir + "\temp\LatestNews.html"; the same file again is read again),
    // and hide it.
    void ShowWindow();
    void Navigate(const std::string& path);
    void HideWindow();

    void Button1Click(TObject* Sender);
};

extern TResponseForm* ResponseForm;
