#include "platform/Boxes.h"

#include "platform/Errors.h"
#include "platform/QtText.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QEventLoop>
#include <QMessageBox>
#include <QPointer>

#include <fstream>

const char* const ApplicationTitle = "Tavendor Dealvane";

namespace {

struct Script {
    bool enabled = false;
    std::deque<bool> answers;
    std::vector<ShownBox> shown;
};

Script& script() {
    static Script s;
    return s;
}

std::string escapedForLog(const std::string& utf8) {
    std::string out;
    out.reserve(utf8.size());
    for (char c : utf8) {
        switch (c) {
        case '\t': out += "\\t"; break;
        case '\r': out += "\\r"; break;
        case '\n': out += "\\n"; break;
        default: out += c;
        }
    }
    return out;
}

void appendToBoxLog(const ShownBox& box) {
    const QByteArray path = qgetenv("RAVELON_BOX_LOG");
    if (path.isEmpty())
        return;
    std::ofstream log(path.toStdString(), std::ios::app | std::ios::binary);
    log << boxKindName(box.kind) << '\t' << escapedForLog(toQ(box.caption).toStdString()) << '\t'
        << escapedForLog(box.utf8 ? box.text : toQ(box.text).toStdString()) << '\n';
}

void record(const ShownBox& box) {
    script().shown.push_back(box);
    appendToBoxLog(box);
}

QMessageBox::Icon qtIcon(BoxIcon icon) {
    switch (icon) {
    case BoxIcon::Question: return QMessageBox::Question;
    case BoxIcon::Error: return QMessageBox::Critical;
    case BoxIcon::None: break;
    }
    return QMessageBox::NoIcon;
}

// Returns the button pressed.
QMessageBox::StandardButton runBox(const ShownBox& box, QMessageBox::StandardButtons buttons,
                                   QMessageBox::StandardButton defaultButton) {
    QMessageBox mb(QApplication::activeWindow());
    mb.setWindowModality(Qt::ApplicationModal);
    // An empty title makes the X11 platform put the program's file name in
    // the title bar; a blank one shows nothing.
    mb.setWindowTitle(box.caption.empty() ? QStringLiteral(" ") : toQ(box.caption));
    mb.setTextFormat(Qt::PlainText); // texts such as "<<" are not markup
    mb.setText(box.utf8 ? QString::fromStdString(box.text) : toQ(box.text));
    mb.setIcon(qtIcon(box.icon));
    mb.setStandardButtons(buttons);
    mb.setDefaultButton(defaultButton);
    mb.exec();
    auto* clicked = mb.clickedButton();
    return clicked ? mb.standardButton(clicked) : QMessageBox::NoButton;
}

void showOk(ShownBox box) {
    record(box);
    if (script().enabled)
        return;
    runBox(box, QMessageBox::Ok, QMessageBox::Ok);
}

std::string exceptionBoxText(std::string message) {
    if (!message.empty() && static_cast<unsigned char>(message.back()) > '.')
        message += '.';
    return message;
}

} // namespace

const char* boxKindName(BoxKind kind) {
    switch (kind) {
    case BoxKind::SystemMessage: return "SystemMessage";
    case BoxKind::YesNo: return "YesNo";
    case BoxKind::MessageDialog: return "MessageDialog";
    case BoxKind::ExceptionBox: return "ExceptionBox";
    }
    return "";
}

void ShowSystemMessage(const std::string& text) {
    showOk({BoxKind::SystemMessage, "", text, BoxIcon::None});
}

bool AskYesNo(const std::string& text, const std::string& caption, BoxIcon icon) {
    const ShownBox box{BoxKind::YesNo, caption, text, icon};
    record(box);
    if (script().enabled) {
        auto& answers = script().answers;
        if (answers.empty())
            return false;
        const bool yes = answers.front();
        answers.pop_front();
        return yes;
    }
    return runBox(box, QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes) == QMessageBox::Yes;
}

void ShowMessage(const std::string& text) {
    showOk({BoxKind::MessageDialog, ApplicationTitle, text, BoxIcon::None});
}

void ShowUnicodeMessage(const QString& text) {
    showOk({BoxKind::MessageDialog, ApplicationTitle, text.toStdString(), BoxIcon::None, true});
}

void ShowException(const std::exception& e) {
    const auto* own = dynamic_cast<const Exception*>(&e);
    showOk({BoxKind::ExceptionBox, ApplicationTitle, exceptionBoxText(own ? own->Message : ""),
            BoxIcon::Error});
}

void ShowUnknownException() {
    showOk({BoxKind::ExceptionBox, ApplicationTitle, "", BoxIcon::Error});
}

namespace BoxScript {
void enable() { script().enabled = true; }
void disable() { script().enabled = false; }
bool enabled() { return script().enabled; }
void answerYes(bool yes) { script().answers.push_back(yes); }
const std::vector<ShownBox>& shown() { return script().shown; }
std::vector<std::string> texts() {
    std::vector<std::string> out;
    for (const auto& box : script().shown)
        out.push_back(box.text);
    return out;
}
void clear() {
    script().shown.clear();
    script().answers.clear();
}
} // namespace BoxScript
