#pragma once
// The program's modal boxes. Production shows real Qt boxes; tests switch on
// scripting, which answers from a queue and records every box shown.
// Texts are Windows-1252 bytes, as the program holds them.
#include <QString>
#include <deque>
#include <exception>
#include <functional>
#include <string>
#include <vector>

class QDialog;
class QWidget;

// The application title that captions message dialogs and the exception box.
extern const char* const ApplicationTitle; // "Tavendor Dealvane"

enum class BoxIcon { None, Question, Error };

// System message box: no caption, one OK button.
void ShowSystemMessage(const std::string& text);
// System message box asking Yes/No with its own caption; true for Yes.
bool AskYesNo(const std::string& text, const std::string& caption, BoxIcon icon = BoxIcon::None);
// The class library's message dialog: one OK button, captioned ApplicationTitle.
void ShowMessage(const std::string& text);
// The same dialog for a text that must show characters the code page lacks
// (a refusal naming them); it is recorded as UTF-8.
void ShowUnicodeMessage(const QString& text);
// The application's standard exception box (captioned ApplicationTitle, error
// icon). An exception not derived from Exception shows an empty message. A
// message whose last character is above '.' is shown with a '.' appended.
void ShowException(const std::exception& e);
void ShowUnknownException();

// Shows a window modal and returns its result when it closes. Like the class
// library's modal forms it blocks the windows that were visible when it
// opened; windows shown while it is open (the member list opened from the
// set-up window) take input.
int ShowModal(QDialog* dialog);
// True while a window shown with ShowModal blocks window: it takes no input
// and is not to be raised.
bool isBlockedByModal(const QWidget* window);
// Test seam: when set, ShowModal shows the window, blocks the others and calls
// the driver in place of waiting; a window still open when it returns is
// rejected. An empty function switches it off.
void setModalDriverForTests(std::function<void(QDialog*)> driver);

enum class BoxKind { SystemMessage, YesNo, MessageDialog, ExceptionBox };
struct ShownBox {
    BoxKind kind;
    std::string caption;
    std::string text;       // as shown (the exception box's '.' included)
    BoxIcon icon = BoxIcon::None;
    bool utf8 = false;      // text (not caption) is UTF-8, not code-page bytes
};

// Test seam. Every box is recorded, scripted or not. When the environment
// variable RAVELON_BOX_LOG names a file, each box also appends the line
// "<kind>\t<caption>\t<text>" to it (UTF-8; tab, CR and LF in a text written
// as \t, \r, \n), before the box is shown.
namespace BoxScript {
void enable();                      // answer from the script, show nothing
void disable();
bool enabled();
void answerYes(bool yes);           // queue the answer of the next Yes/No box (default No)
const std::vector<ShownBox>& shown();
std::vector<std::string> texts();   // the texts of all boxes shown, in order
void clear();                       // forget shown boxes and queued answers
}

const char* boxKindName(BoxKind kind); // "SystemMessage", "YesNo", "MessageDialog", "ExceptionBox"
