#pragma once
// Web pages open in the operator's own browser: the program the desktop
// associates with a kind of file ("xdg-mime query default <type>") is started
// with the address as one argument of its own, from its desktop entry's Exec
// line, never through a shell.
#include <string>
#include <vector>

// The desktop entry (such as "firefox-esr.desktop") associated with files of
// this extension (without its dot), or "0" when there is none or xdg-mime
// cannot tell.
std::string associatedProgram(const std::string& extension);

// Starts the desktop entry's program with the address and does not wait for
// it. False when the entry cannot be found, has no Exec line or its program
// cannot be started.
bool openAddressWith(const std::string& desktopEntry, const std::string& address);

// The desktop entry file for an entry name: $XDG_DATA_HOME/applications, then
// each folder of $XDG_DATA_DIRS + "/applications"; "" when none holds it.
std::string findDesktopEntry(const std::string& desktopEntry);

struct DesktopEntry {
    std::string exec;   // the Exec value, its string escapes undone
    std::string name;
    std::string icon;
};
// The [Desktop Entry] group of a desktop entry file's text.
DesktopEntry parseDesktopEntry(const std::string& text);

// The program and its arguments from an Exec value: words split at blanks,
// double quotes and their backslash escapes undone; %u %U %f %F become the
// address, one argument of its own whatever it holds (appended at the end
// when the line has none of them); %i gives "--icon" and the icon, %c the
// name, %k the entry file, %% a "%"; the other field codes are dropped.
std::vector<std::string> desktopCommand(const std::string& exec, const std::string& address,
                                        const DesktopEntry& entry = {}, const std::string& entryFile = "");
