#include "members/EventFiles.h"

namespace {
constexpr const char* RegistrationStem = "RegisteredPlayers";
}

bool isRegistrationFile(const std::string& path)
{
    return path.find(RegistrationStem) != std::string::npos;
}

std::string prizesFileFor(const std::string& appDir, const std::string& registrationFile)
{
    const size_t at = registrationFile.find(RegistrationStem);
    if (at == std::string::npos)
        return {};
    return appDir + "\\Export\\EventPrizes\\RegisteredPrizes" +
           registrationFile.substr(at + std::char_traits<char>::length(RegistrationStem));
}
