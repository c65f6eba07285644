#pragma once
// The names of an event's files: the prizes file lies in \Export\EventPrizes
// under the name of the registration file with "RegisteredPlayers" become
// "RegisteredPrizes".
#include <string>

// True when path names a registration file (it holds "RegisteredPlayers");
// before the first registration the current path is the bare program folder.
bool isRegistrationFile(const std::string& path);

// appDir + "\Export\EventPrizes\RegisteredPrizes" + the part of
// registrationFile after its first "RegisteredPlayers", for example
// "(2010-10-31)-2.xml". "" when registrationFile names no registration file.
std::string prizesFileFor(const std::string& appDir, const std::string& registrationFile);
