#include "platform/QtText.h"

#include <QLabel>
#include <QLineEdit>
#include <algorithm>
#include <cstdio>

#include "platform/CodePage.h"
#include "platform/Convert.h"

QString toQ(const std::string& cp1252) {
    return QString::fromStdString(cp1252ToUtf8(cp1252));
}

std::string fromQ(const QString& text) {
    return utf8ToCp1252(text.toStdString());
}

std::string textOf(const QLineEdit* edit) {
    return fromQ(edit->text());
}

void setTextOf(QLineEdit* edit, const std::string& text) {
    edit->setText(toQ(text));
}

int32_t numberIn(const QLineEdit* edit) {
    return StrToInt(textOf(edit));
}

std::vector<char32_t> charactersOutsideCodePage(const QString& text) {
    std::vector<char32_t> outside;
    for (const char32_t c : text.toUcs4())
        if (!inCp1252(c) && std::find(outside.begin(), outside.end(), c) == outside.end())
            outside.push_back(c);
    return outside;
}

TypedText typedIn(const QLabel* label, const QLineEdit* edit) {
    return {"Box \"" + fromQ(label->text()) + "\"", edit->text()};
}

std::string codePageRefusal(const std::vector<TypedText>& texts) {
    std::string message;
    for (const TypedText& typed : texts) {
        const std::vector<char32_t> outside = charactersOutsideCodePage(typed.text);
        if (outside.empty())
            continue;
        std::string names;
        for (const char32_t c : outside) {
            char name[16];
            std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(c));
            names += (names.empty() ? "" : " ") + std::string(name);
        }
        message += typed.where + (outside.size() == 1 ? ": the character " : ": the characters ") + names +
                   " cannot be stored in the files.\n";
    }
    return message.empty() ? message : message + "Nothing was saved.";
}
