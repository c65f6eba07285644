#include "platform/OpenAddress.h"

#include <QDir>
#include <QFile>
#include <QMimeDatabase>
#include <QProcess>

namespace {

// xdg-mime is a small script; one that hangs must not hold the program.
constexpr int QueryTimeoutMs = 3000;

QString mimeTypeFor(const std::string& extension)
{
    // Web pages do not depend on the desktop's MIME database being found.
    const QString lower = QString::fromStdString(extension).toLower();
    if (lower == "html" || lower == "htm")
        return QStringLiteral("text/html");
    const QMimeType type = QMimeDatabase().mimeTypeForFile(
        QStringLiteral("page.") + QString::fromStdString(extension), QMimeDatabase::MatchExtension);
    return type.isValid() && !type.isDefault() ? type.name() : QString();
}

std::string unescapeValue(const std::string& value)
{
    std::string out;
    for (size_t i = 0; i < value.size(); ++i) {
        if (value[i] != '\\' || i + 1 == value.size()) {
            out += value[i];
            continue;
        }
        switch (value[++i]) {
        case 's': out += ' '; break;
        case 'n': out += '\n'; break;
        case 't': out += '\t'; break;
        case 'r': out += '\r'; break;
        case '\\': out += '\\'; break;
        default: out += '\\'; out += value[i]; break;
        }
    }
    return out;
}

// Splits an Exec value into words; quoted words are marked so that field
// codes inside them stay text.
struct Word { std::string text; bool quoted = false; };

std::vector<Word> execWords(const std::string& exec)
{
    std::vector<Word> words;
    size_t i = 0;
    while (i < exec.size()) {
        while (i < exec.size() && (exec[i] == ' ' || exec[i] == '\t')) ++i;
        if (i == exec.size()) break;
        Word word;
        while (i < exec.size() && exec[i] != ' ' && exec[i] != '\t') {
            if (exec[i] == '"') {
                word.quoted = true;
                for (++i; i < exec.size() && exec[i] != '"'; ++i) {
                    if (exec[i] == '\\' && i + 1 < exec.size()) ++i;
                    word.text += exec[i];
                }
                if (i < exec.size()) ++i; // the closing quote
            } else {
                word.text += exec[i++];
            }
        }
        words.push_back(word);
    }
    return words;
}

} // namespace

std::string associatedProgram(const std::string& extension)
{
    const QString type = mimeTypeFor(extension);
    if (type.isEmpty())
        return "0";
    QProcess query;
    query.setProcessChannelMode(QProcess::SeparateChannels);
    query.start(QStringLiteral("xdg-mime"), {QStringLiteral("query"), QStringLiteral("default"), type});
    if (!query.waitForStarted(QueryTimeoutMs)) {
            return "0";
    }
    query.closeWriteChannel();
    if (!query.waitForFinished(QueryTimeoutMs)) {
        query.kill();
        query.waitForFinished(QueryTimeoutMs);
        return "0";
    }
    if (query.exitStatus() != QProcess::NormalExit || query.exitCode() != 0)
        return "0";
    const QString answer = QString::fromLocal8Bit(query.readAllStandardOutput()).section('\n', 0, 0).trimmed();
    // Only an entry name: never a path or anything a later step could misread.
    if (answer.isEmpty() || !answer.endsWith(QStringLiteral(".desktop")) || answer.contains('/'))
        return "0";
    return answer.toStdString();
}

std::string findDesktopEntry(const std::string& desktopEntry)
{
    if (desktopEntry.empty() || desktopEntry.find('/') != std::string::npos)
        return "";
    QStringList folders;
    QString home = qEnvironmentVariable("XDG_DATA_HOME");
    if (home.isEmpty())
        home = QDir::homePath() + QStringLiteral("/.local/share");
    folders << home;
    QString dirs = qEnvironmentVariable("XDG_DATA_DIRS");
    if (dirs.isEmpty())
        dirs = QStringLiteral("/usr/local/share:/usr/share");
    folders << dirs.split(':', Qt::SkipEmptyParts);
    for (const QString& folder : folders) {
        const QString file = folder + QStringLiteral("/applications/") + QString::fromStdString(desktopEntry);
        if (QFile::exists(file))
            return file.toStdString();
    }
    return "";
}

DesktopEntry parseDesktopEntry(const std::string& text)
{
    DesktopEntry entry;
    bool inEntry = false;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        start = end + 1;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        if (line[0] == '[') {
            inEntry = line == "[Desktop Entry]";
            continue;
        }
        if (!inEntry) continue;
        const size_t eq = line.find('=');
        if (eq == std::string::npos) continue;
        std::string key = line.substr(0, eq);
        while (!key.empty() && key.back() == ' ') key.pop_back();
        size_t valueStart = eq + 1;
        while (valueStart < line.size() && line[valueStart] == ' ') ++valueStart;
        const std::string value = unescapeValue(line.substr(valueStart));
        if (key == "Exec") entry.exec = value;
        else if (key == "Name") entry.name = value;
        else if (key == "Icon") entry.icon = value;
    }
    return entry;
}

std::vector<std::string> desktopCommand(const std::string& exec, const std::string& address,
                                        const DesktopEntry& entry, const std::string& entryFile)
{
    std::vector<std::string> command;
    bool addressPlaced = false;
    for (const Word& word : execWords(exec)) {
        if (word.quoted) {
            command.push_back(word.text);
            continue;
        }
        const std::string& w = word.text;
        if (w == "%u" || w == "%U" || w == "%f" || w == "%F") {
            if (!addressPlaced) command.push_back(address);
            addressPlaced = true;
            continue;
        }
        if (w == "%i") {
            if (!entry.icon.empty()) {
                command.push_back("--icon");
                command.push_back(entry.icon);
            }
            continue;
        }
        std::string out;
        bool hadCode = false;
        for (size_t i = 0; i < w.size(); ++i) {
            if (w[i] != '%' || i + 1 == w.size()) {
                out += w[i];
                continue;
            }
            hadCode = true;
            switch (w[++i]) {
            case '%': out += '%'; break;
            case 'c': out += entry.name; break;
            case 'k': out += entryFile; break;
            case 'u': case 'U': case 'f': case 'F':
                if (!addressPlaced) out += address;
                addressPlaced = true;
                break;
            default: break; // deprecated or unknown codes are dropped
            }
        }
        if (!out.empty() || !hadCode)
            command.push_back(out);
    }
    if (!addressPlaced && !command.empty())
        command.push_back(address);
    return command;
}

bool openAddressWith(const std::string& desktopEntry, const std::string& address)
{
    const std::string file = findDesktopEntry(desktopEntry);
    if (file.empty())
        return false;
    QFile in(QString::fromStdString(file));
    if (!in.open(QIODevice::ReadOnly))
        return false;
    const DesktopEntry entry = parseDesktopEntry(in.readAll().toStdString());
    const std::vector<std::string> command = desktopCommand(entry.exec, address, entry, file);
    if (command.empty())
        return false;
    QStringList arguments;
    for (size_t i = 1; i < command.size(); ++i)
        arguments << QString::fromStdString(command[i]);
    return QProcess::startDetached(QString::fromStdString(command[0]), arguments);
}
