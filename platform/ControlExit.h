#pragma once
// The class library's control exit: it fires when the input focus moves from
// a control (or a widget inside it, such as a grid's in-place editor) to
// another control of the same window. The window losing activation, or the
// focus moving to another window, is no exit.
#include <functional>

class QWidget;
class StringGrid;

// Calls handler (guarded) at every exit of control, while control lives.
void bindControlExit(QWidget* control, std::function<void()> handler);

// After a box about a control's text has been answered: the keys go back to
// that control (the grid cell) with its text selected, so the next keys
// correct it. The control the operator was heading for gets no exit: it was
// never used. While its window is not the active one (the box is closing)
// the control gets the focus when the window is active again.
void returnFocusTo(QWidget* control);
void returnFocusToCell(StringGrid* grid, int col, int row);
