#include "platform/QtText.h"

#include <QLabel>
#include <QLineEdit>
#include <QStringList>
#include <algorithm>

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

TypedText typedIn(const QLabel* label, QLineEdit* edit) {
    return {"Box \"" + fromQ(label->text()) + "\"", edit->text(), false, edit};
}

TypedText secretTypedIn(const QLabel* label, QLineEdit* edit) {
    TypedText typed = typedIn(label, edit);
    typed.secret = true;
    return typed;
}

QString codePageRefusal(const std::vector<TypedText>& texts, const QString& closing) {
    QString message;
    for (const TypedText& typed : texts) {
        const std::vector<char32_t> outside = charactersOutsideCodePage(typed.text);
        if (outside.empty())
            continue;
        if (typed.secret) {
            // Neither the characters nor how many: a password shows nothing of itself.
            message += toQ(typed.where) + QLatin1String(": a character cannot be stored in the files.\n");
            continue;
        }
        QStringList names;
        for (const char32_t c : outside) {
            const QString hex = QString::number(static_cast<unsigned>(c), 16).toUpper().rightJustified(4, u'0');
            names << QLatin1String("\"") + QString::fromUcs4(&c, 1) + QLatin1String("\" (U+") + hex + QLatin1Char(')');
        }
        message += toQ(typed.where) + QLatin1String(outside.size() == 1 ? ": the character " : ": the characters ") +
                   names.join(QLatin1String(", ")) + QLatin1String(" cannot be stored in the files.\n");
    }
    return message.isEmpty() ? message : message + closing;
}
