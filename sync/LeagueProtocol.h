#pragma once
// The requests to the league web service: one bootstrap GET that returns the
// service's base address, then five POST scripts under that address. Plain
// functions over the caller's client (the synchronisation window's IdHTTP1);
// each blocks until the response has arrived and been handled. Every failure
// (a file part that cannot be opened, the connection, TLS, a 4xx/5xx status,
// a response file that cannot be written, a base address that is not https)
// arrives as an exception: EHttpError, EFOpenError, EFCreateError; the caller
// shows its step's message.
//
// Texts are the program's 8-bit bytes. appDir is TForm1::AppDir; file
// arguments are program paths (AppDir + "\Export\..."), mapped with nativePath.
#include "platform/HttpClient.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

inline constexpr const char* LeagueUserAgent = "Mozilla/3.0 (compatible; Tavendor Ravelon)";
// The member-list script's answer to a refused login.
inline constexpr const char* LeagueFailureText = " Authentication Failed";

// The two edits of the synchronisation window, read afresh for each request.
struct LeagueLogin {
    std::string username;  // as typed
    std::string password;  // as typed; sent as EncodeBase64 of it
};

// The league client's transport settings: User-Agent, Accept, https only,
// TLS 1.2+ with the extra CA file of the settings, connect 15 s, stall 60 s
// (settings may shorten both for tests). Made once for the window's client:
// HttpClient IdHTTP1{LeagueHttpOptions()}. Reads the settings.
HttpOptions LeagueHttpOptions();

// The bootstrap address from the settings ("League/BootstrapAddress"), empty
// when none is set.
std::string LeagueBootstrapAddress();

// Step 0: GETs the bootstrap address and returns the whole body unchanged; the
// caller puts it into TSyncForm::BaseURL (and leaves BaseURL alone on failure).
// This one request may be plain http: it carries no login. An empty address
// fails as a malformed one.
std::string FetchBaseURL(HttpClient& client, const std::string& bootstrapAddress);

// The response's line list: cut at CR LF, CR or LF (a NUL ends the text) and
// joined again with CR LF after every line, the last one included.
std::string NormaliseLines(std::string_view response);

// The same, for a text that comes in pieces: the joined text goes to out as it
// is made; finish after the last piece.
class LineList {
public:
    using Output = std::function<void(std::string_view)>;
    explicit LineList(Output out) : out_(std::move(out)) {}
    void feed(std::string_view piece);
    void finish();

private:
    Output out_;
    bool ended_ = false;        // a NUL was seen
    bool afterCR_ = false;      // a piece ended with CR; a LF next belongs to it
    bool atLineStart_ = true;
};

// Step 1: POSTs "username", "password", file "uploaded_file" =
// AppDir + "\export\NewPlayers.xml" to baseURL + "InsertNewPlayers.php", writes
// the normalised response to AppDir + "\temp\server-response.html" and returns
// that text (scan it with WalkInsertedIDs and DuplicateIDs).
std::string SendNewPlayers(HttpClient& client, const std::string& baseURL, const LeagueLogin& login,
                           const std::string& appDir);

// Step 2: POSTs the login to baseURL + "GetPlayers.php". When the response is
// the failure text (compared whole, before normalisation, without regard to
// case) returns false and writes nothing. Otherwise writes the normalised
// response to AppDir + "\Import\PlayerList.xml" and returns true. The list is
// written as it arrives; the file is replaced only once all of it has.
bool DownloadPlayerList(HttpClient& client, const std::string& baseURL, const LeagueLogin& login,
                        const std::string& appDir);
bool IsLeagueFailureText(std::string_view response);

// Step 3: as SendNewPlayers with AppDir + "\export\UpdatedPlayers.xml" and
// "UpdatePlayers.php"; scan the result with WalkUpdatedIDs.
std::string SendUpdatedPlayers(HttpClient& client, const std::string& baseURL, const LeagueLogin& login,
                               const std::string& appDir);

// Step 4 (and after each upload): POSTs the login to baseURL + "GetGames.php"
// and writes the normalised response to AppDir + "\temp\game-list.xml".
void DownloadGameList(HttpClient& client, const std::string& baseURL, const LeagueLogin& login,
                      const std::string& appDir);

// The results upload: POSTs "username", "password", "EventID" = eventID,
// file "uploaded_file" = registrationFile, file "uploaded_file1" = prizesFile
// (both program paths) to baseURL + "UploadResults.php", writes the normalised
// response to AppDir + "\temp\server-response.html" and returns it.
std::string UploadResults(HttpClient& client, const std::string& baseURL, const LeagueLogin& login,
                          const std::string& appDir, const std::string& eventID,
                          const std::string& registrationFile, const std::string& prizesFile);

// The marker scans over a (normalised) response, ids in response order, the
// same id possibly twice. Each id is a decimal integer; any other id, the
// empty one included (a marker without its terminator), raises EConvertError
// before anything is returned.
//   "Successfully Inserted '" ... "'"
std::vector<int> InsertedIDs(std::string_view response);
//   "Duplicate entry '" ... "-"   ("Duplicate entry '1001-7' for key 1" gives 1001)
std::vector<int> DuplicateIDs(std::string_view response);
//   "Successfully Updated '" ... "'"
std::vector<int> UpdatedIDs(std::string_view response);
// The insert and update ids handed to take one by one, in response order, as
// the chain takes the accepted members out of their files: an id that is not
// a number raises EConvertError when its turn comes, after take has had every
// id before it.
void WalkInsertedIDs(std::string_view response, const std::function<void(int)>& take);
void WalkUpdatedIDs(std::string_view response, const std::function<void(int)>& take);

// The raw ids after marker up to terminator (empty when no terminator follows).
std::vector<std::string> ScanMarker(std::string_view text, std::string_view marker, char terminator);
