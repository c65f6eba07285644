#include "sync/LeagueProtocol.h"

#include "platform/AtomicFile.h"
#include "platform/Errors.h"
#include "platform/Paths.h"
#include "platform/Settings.h"
#include "sync/Base64.h"

#include <algorithm>
#include <cstring>
#include <cstdint>
#include <limits>

namespace {

const char* const ServerResponseFile = "\\temp\\server-response.html";

MultipartFormData loginBody(const LeagueLogin& login)
{
    MultipartFormData body;
    body.AddFormField("username", login.username);
    body.AddFormField("password", EncodeBase64(login.password));
    return body;
}

// Writes the normalised response, replacing the file; returns what was written.
std::string writeResponse(const std::string& appDir, const char* relative, std::string_view response)
{
    std::string text = NormaliseLines(response);
    const std::string shown = appDir + relative;
    writeFileAtomically(nativePath(shown), text, shown);
    return text;
}

// A member number from a response: decimal digits with an optional sign, in
// range, nothing else; it goes into a filter only as this integer.
int memberNumber(const std::string& id)
{
    size_t i = 0;
    bool negative = false;
    if (i < id.size() && (id[i] == '+' || id[i] == '-')) negative = id[i++] == '-';
    if (i == id.size()) throw EConvertError("'" + id + "' is not a valid integer value");
    int64_t value = 0;
    for (; i < id.size(); ++i) {
        if (id[i] < '0' || id[i] > '9') throw EConvertError("'" + id + "' is not a valid integer value");
        value = value * 10 + (id[i] - '0');
        if (value > int64_t(std::numeric_limits<int32_t>::max()) + 1)
            throw EConvertError("'" + id + "' is not a valid integer value");
    }
    if (negative) value = -value;
    if (value > std::numeric_limits<int32_t>::max() || value < std::numeric_limits<int32_t>::min())
        throw EConvertError("'" + id + "' is not a valid integer value");
    return static_cast<int>(value);
}

std::vector<int> memberNumbers(std::string_view text, std::string_view marker, char terminator)
{
    std::vector<int> numbers;
    for (const std::string& id : ScanMarker(text, marker, terminator)) numbers.push_back(memberNumber(id));
    return numbers;
}

bool equalIgnoringCase(std::string_view a, std::string_view b)
{
    auto fold = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; };
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [&](char x, char y) { return fold(x) == fold(y); });
}

}  // namespace

HttpOptions LeagueHttpOptions()
{
    HttpOptions o;
    o.userAgent = LeagueUserAgent;
    o.accept = "text/html, */*";
    o.httpsOnly = true;
    o.maxRedirects = 15;
    o.connectTimeout = std::chrono::seconds(std::max(1, SettingInt("League/ConnectTimeoutSeconds", 15)));
    o.stallTimeout = std::chrono::seconds(std::max(1, SettingInt("League/StallTimeoutSeconds", 60)));
    o.extraCaFile = Setting("League/ExtraCAFile");
    return o;
}

std::string LeagueBootstrapAddress()
{
    return Setting("League/BootstrapAddress");
}

std::string FetchBaseURL(HttpClient& client, const std::string& bootstrapAddress)
{
    if (bootstrapAddress.empty())
        throw EHttpError(EHttpError::Kind::BadAddress, "No address of the league web service is set");
    HttpOptions once = client.options;
    once.httpsOnly = false;
    return client.Get(bootstrapAddress, once);
}

std::string NormaliseLines(std::string_view response)
{
    const auto nul = response.find('\0');
    if (nul != std::string_view::npos) response = response.substr(0, nul);
    std::string out;
    out.reserve(response.size() + 2);
    const char* p = response.data();
    const char* const end = p + response.size();
    while (p < end) {
        // The next line break: memchr for each kind is far faster than a byte loop.
        const char* cr = static_cast<const char*>(std::memchr(p, '\r', static_cast<size_t>(end - p)));
        const char* lf = static_cast<const char*>(std::memchr(p, '\n', static_cast<size_t>(cr ? cr - p : end - p)));
        const char* brk = lf ? lf : cr ? cr : end;
        out.append(p, static_cast<size_t>(brk - p));
        out += "\r\n";
        if (brk == end) break;
        p = brk + 1;
        if (*brk == '\r' && p < end && *p == '\n') ++p;
    }
    return out;
}

std::string SendNewPlayers(HttpClient& client, const std::string& baseURL, const LeagueLogin& login,
                           const std::string& appDir)
{
    MultipartFormData body = loginBody(login);
    body.AddFile("uploaded_file", nativePath(appDir + "\\export\\NewPlayers.xml"));
    const std::string response = client.Post(baseURL + "InsertNewPlayers.php", body);
    return writeResponse(appDir, ServerResponseFile, response);
}

bool IsLeagueFailureText(std::string_view response)
{
    return equalIgnoringCase(response, LeagueFailureText);
}

bool DownloadPlayerList(HttpClient& client, const std::string& baseURL, const LeagueLogin& login,
                        const std::string& appDir)
{
    const MultipartFormData body = loginBody(login);
    const std::string response = client.Post(baseURL + "GetPlayers.php", body);
    if (IsLeagueFailureText(response)) return false;
    writeResponse(appDir, "\\Import\\PlayerList.xml", response);
    return true;
}

std::string SendUpdatedPlayers(HttpClient& client, const std::string& baseURL, const LeagueLogin& login,
                               const std::string& appDir)
{
    MultipartFormData body = loginBody(login);
    body.AddFile("uploaded_file", nativePath(appDir + "\\export\\UpdatedPlayers.xml"));
    const std::string response = client.Post(baseURL + "UpdatePlayers.php", body);
    return writeResponse(appDir, ServerResponseFile, response);
}

void DownloadGameList(HttpClient& client, const std::string& baseURL, const LeagueLogin& login,
                      const std::string& appDir)
{
    const MultipartFormData body = loginBody(login);
    const std::string response = client.Post(baseURL + "GetGames.php", body);
    writeResponse(appDir, "\\temp\\game-list.xml", response);
}

std::string UploadResults(HttpClient& client, const std::string& baseURL, const LeagueLogin& login,
                          const std::string& appDir, const std::string& eventID,
                          const std::string& registrationFile, const std::string& prizesFile)
{
    MultipartFormData body = loginBody(login);
    body.AddFormField("EventID", eventID);
    body.AddFile("uploaded_file", nativePath(registrationFile));
    body.AddFile("uploaded_file1", nativePath(prizesFile));
    const std::string response = client.Post(baseURL + "UploadResults.php", body);
    return writeResponse(appDir, ServerResponseFile, response);
}

std::vector<std::string> ScanMarker(std::string_view text, std::string_view marker, char terminator)
{
    std::vector<std::string> ids;
    for (auto at = text.find(marker); at != std::string_view::npos; at = text.find(marker)) {
        text = text.substr(at + marker.size());
        const auto end = text.find(terminator);
        ids.emplace_back(end == std::string_view::npos ? std::string_view() : text.substr(0, end));
    }
    return ids;
}

std::vector<int> InsertedIDs(std::string_view response)
{
    return memberNumbers(response, "Successfully Inserted '", '\'');
}

std::vector<int> DuplicateIDs(std::string_view response)
{
    return memberNumbers(response, "Duplicate entry '", '-');
}

std::vector<int> UpdatedIDs(std::string_view response)
{
    return memberNumbers(response, "Successfully Updated '", '\'');
}
