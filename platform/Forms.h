#pragma once
// Showing the program's windows as the class library did.
class QLineEdit;
class QWidget;

// Shows a modeless window, or brings it to the front when it is shown already.
void ShowModeless(QWidget* window);

// Moves a window that is shown partly off its screen back onto it, as far
// as its size allows; a window that fits stays where it is.
void KeepOnScreen(QWidget* window);

// The windows are designed in one font. Where it is missing, narrower faces
// stand in before the desktop's default, and a label or check box whose text
// is still wider than designed grows to the right, so no text is cut.
void UseDesignFont(QWidget* window, const char* family);

// The character a password edit shows for each typed one.
void SetPasswordCharacter(QLineEdit* edit, char shown);
