#include "members/EventFiles.h"

namespace {
constexpr std::string_view RegistrationStem = "RegisteredPlayers";
}

bool hasRegistrationName(const std::string& path)
{
    return path.find(RegistrationStem) != std::string::npos;
}

std::string prizesFileFor(const std::string& appDir, const std::string& registrationFile)
{
    const size_t slash = registrationFile.find_last_of("/\\");
    const std::string name = slash == std::string::npos ? registrationFile : registrationFile.substr(slash + 1);
    const size_t at = name.find(RegistrationStem);
    if (at == std::string::npos)
        return {};
    return appDir + "\\Export\\EventPrizes\\RegisteredPrizes" + name.substr(at + RegistrationStem.size());
}
