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
#include <memory>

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

// Each id is read as a number only when its turn comes, so those before a
// bad one have been taken when it fails.
void walkMemberNumbers(std::string_view text, std::string_view marker, char terminator,
                       const std::function<void(int)>& take)
{
    for (const std::string& id : ScanMarker(text, marker, terminator)) take(memberNumber(id));
}

std::vector<int> memberNumbers(std::string_view text, std::string_view marker, char terminator)
{
    std::vector<int> numbers;
    walkMemberNumbers(text, marker, terminator, [&](int id) { numbers.push_back(id); });
    return numbers;
}

const char* const InsertedMarker = "Successfully Inserted '";
const char* const UpdatedMarker = "Successfully Updated '";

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
        throw EHttpError(EHttpError::Kind::BadAddress, "No address of the league web service is set",
                         "No address of the league web service is set.");
    HttpOptions once = client.options;
    once.httpsOnly = false;
    return client.Get(bootstrapAddress, once);
}

namespace {
// The first CR, LF or NUL in [p, end), or end.
const char* nextBreak(const char* p, const char* end)
{
    const char* found = end;
    for (const char c : {'\r', '\n', '\0'})
        if (const void* at = std::memchr(p, c, static_cast<size_t>(found - p))) found = static_cast<const char*>(at);
    return found;
}
}  // namespace

void LineList::feed(std::string_view piece)
{
    const char* p = piece.data();
    const char* const end = p + piece.size();
    if (ended_ || p == end) return;
    if (afterCR_) {
        afterCR_ = false;
        if (*p == '\n') ++p;
    }
    while (p < end) {
        const char* brk = nextBreak(p, end);
        if (brk > p) {
            out_(std::string_view(p, static_cast<size_t>(brk - p)));
            atLineStart_ = false;
        }
        if (brk == end) return;
        if (*brk == '\0') {
            ended_ = true;
            return;
        }
        out_("\r\n");
        atLineStart_ = true;
        p = brk + 1;
        if (*brk == '\r') {
            if (p == end) afterCR_ = true;
            else if (*p == '\n') ++p;
        }
    }
}

void LineList::finish()
{
    if (!atLineStart_) out_("\r\n");
    atLineStart_ = true;
}

std::string NormaliseLines(std::string_view response)
{
    std::string out;
    out.reserve(response.size() + 2);
    LineList lines([&out](std::string_view s) { out.append(s); });
    lines.feed(response);
    lines.finish();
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
    const std::string shown = appDir + "\\Import\\PlayerList.xml";
    const size_t failureLength = std::char_traits<char>::length(LeagueFailureText);
    // The list can be megabytes: it goes to the file as it comes, in writes of
    // a useful size, and only the first bytes wait until they cannot be the
    // failure text any more.
    std::string head;
    std::unique_ptr<AtomicFileWriter> file;
    std::string buffer;
    const auto flush = [&] {
        file->Append(buffer);
        buffer.clear();
    };
    LineList lines([&](std::string_view s) {
        buffer.append(s);
        if (buffer.size() >= (256u << 10)) flush();
    });
    const auto startWriting = [&] {
        file = std::make_unique<AtomicFileWriter>(nativePath(shown), shown);
        lines.feed(head);
    };
    client.Post(baseURL + "GetPlayers.php", body, [&](std::string_view piece) {
        if (file) return lines.feed(piece);
        head.append(piece);
        if (head.size() > failureLength) startWriting();
    });
    if (!file) {
        if (IsLeagueFailureText(head)) return false;
        startWriting();
    }
    lines.finish();
    flush();
    file->Commit();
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
    return memberNumbers(response, InsertedMarker, '\'');
}

void WalkInsertedIDs(std::string_view response, const std::function<void(int)>& take)
{
    walkMemberNumbers(response, InsertedMarker, '\'', take);
}

std::vector<int> DuplicateIDs(std::string_view response)
{
    return memberNumbers(response, "Duplicate entry '", '-');
}

std::vector<int> UpdatedIDs(std::string_view response)
{
    return memberNumbers(response, UpdatedMarker, '\'');
}

void WalkUpdatedIDs(std::string_view response, const std::function<void(int)>& take)
{
    walkMemberNumbers(response, UpdatedMarker, '\'', take);
}
