#include "platform/Settings.h"

#include <QSettings>
#include <QString>
#include <map>

#include "platform/Paths.h"

namespace {
std::map<std::string, std::string>& values()
{
    static std::map<std::string, std::string> loaded;
    return loaded;
}
}

void LoadSettings(const std::string& appDir)
{
    values().clear();
    QSettings file(QString::fromStdString(nativePath(appDir + "\\Settings.ini")), QSettings::IniFormat);
    for (const QString& key : file.allKeys())
        values()[key.toStdString()] = file.value(key).toString().trimmed().toStdString();
}

std::string Setting(const char* key, const std::string& fallback)
{
    auto it = values().find(key);
    return it == values().end() || it->second.empty() ? fallback : it->second;
}

int SettingInt(const char* key, int fallback)
{
    bool ok = false;
    int value = QString::fromStdString(Setting(key)).toInt(&ok);
    return ok ? value : fallback;
}
