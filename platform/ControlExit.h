#pragma once
// The class library's control exit: it fires when the input focus moves from
// a control (or a widget inside it, such as a grid's in-place editor) to
// another control of the same window. The window losing activation, or the
// focus moving to another window, is no exit.
#include <QString>
#include <functional>
#include <string>
#include <vector>

class QWidget;
class StringGrid;
struct TypedText;

// Calls handler (guarded) at every exit of control, while control lives.
void bindControlExit(QWidget* control, std::function<void()> handler);

// After a box about a control's text has been answered: the keys go back to
// that control (the grid cell) with its text selected, so the next keys
// correct it. The control the operator was heading for gets no exit: it was
// never used. While its window is not the active one (the box is closing)
// the control gets the focus when the window is active again. A disabled
// control is left as it is.
void returnFocusTo(QWidget* control);
void returnFocusToCell(StringGrid* grid, int col, int row);

// The one way a window refuses the text of one of its boxes (or cells):
// shows message (code-page bytes; a QString is shown as typed) and then hands
// the keys back to the box with its whole text selected. Whatever was taking
// the operator out of the box does nothing more: the click that was pressing
// a button, a radio button or a drop-down's arrow is dropped, a drop-down
// list it opened is closed.
void RefuseText(QWidget* control, const std::string& message);
void RefuseText(QWidget* control, const QString& message);
void RefuseCell(StringGrid* grid, int col, int row, const std::string& message);
void RefuseCell(StringGrid* grid, int col, int row, const QString& message);
// The same where the box is of another kind (the system box, the exception
// box): showBox shows it.
void RefuseText(QWidget* control, const std::function<void()>& showBox);

// Shows the refusal of the texts the files' code page cannot hold, if any
// (codePageRefusal), and hands the keys to the first box it names; true when
// it refused.
bool RefuseOutsideCodePage(const std::vector<TypedText>& texts,
                           const QString& closing = QStringLiteral("Nothing was saved."));
