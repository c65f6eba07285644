#pragma once
// Conversion between the program's Windows-1252 text and QString, used only
// at the widget edge.
#include <QString>
#include <cstdint>
#include <string>
#include <vector>

class QLabel;
class QLineEdit;

QString toQ(const std::string& cp1252);
std::string fromQ(const QString& text);

// An edit's text as the program holds it, and back.
std::string textOf(const QLineEdit* edit);
void setTextOf(QLineEdit* edit, const std::string& text);
// An edit's text through the integer conversion (EConvertError on other text).
int32_t numberIn(const QLineEdit* edit);

// The characters of text that Windows-1252 cannot hold, each once, in the
// order they first appear.
std::vector<char32_t> charactersOutsideCodePage(const QString& text);

// A text typed for the files, and where it was typed: 'Box "Surname"'. A
// secret text's characters are never shown.
struct TypedText {
    std::string where;
    QString text;
    bool secret = false;
    QLineEdit* edit = nullptr; // where it was typed, when in an edit
};
// The edit's text, named by its label as the operator sees it.
TypedText typedIn(const QLabel* label, QLineEdit* edit);
// The same for a password edit.
TypedText secretTypedIn(const QLabel* label, QLineEdit* edit);
// Empty when the files can hold every text. Otherwise the refusal to show:
// one line per text naming where it was typed and the characters (each as
// itself and as U+XXXX, since some look like letters the code page has; a
// secret text's line names only where), then closing; shown with
// ShowUnicodeMessage.
QString codePageRefusal(const std::vector<TypedText>& texts,
                        const QString& closing = QStringLiteral("Nothing was saved."));
