#pragma once
// The names of an event's files: the prizes file lies in \Export\EventPrizes
// under the registration file's name with "RegisteredPlayers" become
// "RegisteredPrizes".
#include <string>

// True when path holds "RegisteredPlayers": before the first registration the
// current registration path is the bare program folder.
bool hasRegistrationName(const std::string& path);

// appDir + "\Export\EventPrizes\RegisteredPrizes" + what follows
// "RegisteredPlayers" in the registration file's own name, for example
// "(2010-10-31)-2.xml" (no folder of the path can steer it). "" when the file's
// own name holds no "RegisteredPlayers".
std::string prizesFileFor(const std::string& appDir, const std::string& registrationFile);
