// The saved login against a Secret Service in memory: the cascade of the
// handlers on showing, ticking and typing, the store's forms and its failures.
#include "sync/SavedLogin.h"

#include "platform/Boxes.h"
#include "sync/Base64.h"
#include "tests/league/LeagueTestSupport.h"
#include "tests/league/LoginTestSupport.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <functional>

namespace {

const char* const LoadError = "Error while loading file!";
const char* const SaveError = "Could not save file!";
const char* const CannotSavePassword =
    "The password cannot be saved: the desktop's keyring (Secret Service) is not available. Only the user name is "
    "saved.";
const char* const UnreadablePassword =
    "The saved password cannot be read: the desktop's keyring (Secret Service) is not available or holds another "
    "key. Type the password to use it; the saved one is kept until you change it.";

class SavedLoginTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        secrets = std::make_shared<MemorySecrets>();
        setSecretBackendForTests(secrets);
        ForgetLoginKey();
        BoxScript::enable();
        BoxScript::clear();
    }
    void TearDown() override
    {
        setSecretBackendForTests(nullptr);
        ForgetLoginKey();
        BoxScript::disable();
    }
    // The store's one record, read as a new run would.
    std::pair<std::string, std::string> stored()
    {
        TClientDataSet table("check");
        table.LoadFromFile(app.dir + "\\Weblogin.xml");
        table.First();
        EXPECT_FALSE(table.Eof());
        return {table.FieldByName("User").GetAsString(), table.FieldByName("Pass").GetAsString()};
    }
    // A store written by an earlier run with the box ticked.
    void saveEarlier(const std::string& user, const std::string& pass)
    {
        SavedLogin earlier(app.dir);
        LoginWindow window(earlier);
        window.user = user;
        window.pass = pass;
        window.SetTicked(true);
        BoxScript::clear();
    }
    void writeStore(const std::string& user, const std::string& pass)
    {
        TClientDataSet table("UserDataSet", {{"User", FieldKind::Text, 255}, {"Pass", FieldKind::Text, 8192}});
        table.SetLogChanges(false);
        table.Append();
        table.FieldByName("User").SetAsString(user);
        table.FieldByName("Pass").SetAsString(pass);
        table.SaveToFile(app.dir + "\\Weblogin.xml");
    }
    LeagueAppDir app;
    std::shared_ptr<MemorySecrets> secrets;
};

TEST_F(SavedLoginTest, ShowingRestoresTheSavedLoginAndTicks)
{
    saveEarlier("club user", "pa55 w\xF6rd");
    const auto [user, pass] = stored();
    EXPECT_EQ(user, "club user");
    EXPECT_EQ(pass.rfind("gcm1:", 0), 0u) << pass;
    const std::string file = app.read("Weblogin.xml");
    EXPECT_EQ(file.find("pa55"), std::string::npos);
    EXPECT_EQ(file.find(EncodeBase64("pa55 w\xF6rd")), std::string::npos);
    EXPECT_NE(file.find("attrname=\"User\" fieldtype=\"string\" WIDTH=\"255\""), std::string::npos) << file;
    EXPECT_NE(file.find("attrname=\"Pass\" fieldtype=\"string\" WIDTH=\"8192\""), std::string::npos) << file;

    ForgetLoginKey();  // a new run
    SavedLogin login(app.dir);
    LoginWindow window(login);
    login.FormShow(window);
    EXPECT_EQ(window.user, "club user");
    EXPECT_EQ(window.pass, "pa55 w\xF6rd");
    EXPECT_TRUE(window.ticked);
    EXPECT_EQ(stored().first, "club user");
    EXPECT_EQ(UnprotectPassword(stored().second), "pa55 w\xF6rd");
    EXPECT_TRUE(BoxScript::texts().empty());
    EXPECT_EQ(secrets->values.size(), 1u) << "one key per user";
    EXPECT_EQ(secrets->stores, 1);

    // Shown again while ticked: the same login, still protected.
    login.FormShow(window);
    EXPECT_EQ(window.pass, "pa55 w\xF6rd");
    EXPECT_EQ(UnprotectPassword(stored().second), "pa55 w\xF6rd");
}

TEST_F(SavedLoginTest, StoreWithoutUserLeavesPasswordAsStored)
{
    writeStore("", "c2VjcmV0");
    SavedLogin login(app.dir);
    LoginWindow window(login);
    window.ticked = true;
    login.FormShow(window);
    EXPECT_FALSE(window.ticked);
    EXPECT_EQ(window.user, "");
    EXPECT_EQ(window.pass, "c2VjcmV0") << "not turned back";
}

TEST_F(SavedLoginTest, StoreWithoutRecordsChangesNothing)
{
    TClientDataSet table("UserDataSet", {{"User", FieldKind::Text, 255}, {"Pass", FieldKind::Text, 8192}});
    table.SaveToFile(app.dir + "\\Weblogin.xml");
    SavedLogin login(app.dir);
    LoginWindow window(login);
    window.user = "typed";
    window.pass = "pw";
    login.FormShow(window);
    EXPECT_EQ(window.user, "typed");
    EXPECT_EQ(window.pass, "pw");
    EXPECT_FALSE(window.ticked);
    EXPECT_TRUE(BoxScript::texts().empty());
}

TEST_F(SavedLoginTest, UntickingClearsTheStore)
{
    saveEarlier("club", "pw");
    SavedLogin login(app.dir);
    LoginWindow window(login);
    login.FormShow(window);
    window.SetTicked(false);
    EXPECT_EQ(stored(), (std::pair<std::string, std::string>{"", ""}));
    LoginWindow next(login);
    login.FormShow(next);
    EXPECT_FALSE(next.ticked);
    EXPECT_EQ(next.user, "");
    EXPECT_EQ(next.pass, "");
}

TEST_F(SavedLoginTest, TypingRewritesTheStoreOnlyWhileTicked)
{
    SavedLogin login(app.dir);
    LoginWindow window(login);
    window.typeUsername("ab");
    window.typePassword("cd");
    EXPECT_FALSE(app.exists("Weblogin.xml"));
    window.SetTicked(true);
    EXPECT_EQ(stored().first, "ab");
    EXPECT_EQ(UnprotectPassword(stored().second), "cd");
    window.typeUsername("e");
    EXPECT_EQ(stored().first, "abe");
    window.typePassword("f");
    EXPECT_EQ(UnprotectPassword(stored().second), "cdf");
    EXPECT_TRUE(BoxScript::texts().empty());
}

TEST_F(SavedLoginTest, AnEditTheCodePageCannotHoldLeavesTheStoreAsItIs)
{
    SavedLogin login(app.dir);
    LoginWindow window(login);
    window.typeUsername("club");
    window.typePassword("pw");
    window.SetTicked(true);
    const std::string before = app.read("Weblogin.xml");
    // Each edit in turn, as the window hands it over: "?" for the lacking letter.
    window.representable = false;
    window.typeUsername("?");
    window.typePassword("?");
    EXPECT_EQ(app.read("Weblogin.xml"), before);
    EXPECT_TRUE(BoxScript::texts().empty());

    // Corrected: the next change saves what the edits hold.
    window.representable = true;
    window.SetPassword("pw");
    window.SetUsername("club\xEB");
    EXPECT_EQ(stored().first, "club\xEB");
    EXPECT_EQ(UnprotectPassword(stored().second), "pw");

    // Unticking still empties the store: it holds nothing typed.
    window.representable = false;
    window.SetTicked(false);
    EXPECT_EQ(stored(), (std::pair<std::string, std::string>{"", ""}));
    EXPECT_TRUE(BoxScript::texts().empty());
}

TEST_F(SavedLoginTest, OldBase64StoreIsReadAndRewrittenProtected)
{
    writeStore("club", EncodeBase64("old secret"));
    SavedLogin login(app.dir);
    LoginWindow window(login);
    login.FormShow(window);
    EXPECT_TRUE(window.ticked);
    EXPECT_EQ(window.pass, "old secret");
    EXPECT_EQ(stored().second.rfind("gcm1:", 0), 0u);
    EXPECT_EQ(UnprotectPassword(stored().second), "old secret");
}

TEST_F(SavedLoginTest, MissingOrBrokenStoreReportsAndTickingCreatesIt)
{
    for (const char* content : {static_cast<const char*>(nullptr), "not a data packet"}) {
        SCOPED_TRACE(content ? content : "missing");
        std::filesystem::remove(app.path("Weblogin.xml"));
        if (content) app.write("Weblogin.xml", content);
        BoxScript::clear();
        SavedLogin login(app.dir);
        LoginWindow window(login);
        login.FormShow(window);
        login.FormShow(window);
        EXPECT_EQ(BoxScript::texts(), (std::vector<std::string>{LoadError, LoadError}));
        EXPECT_EQ(BoxScript::shown().at(0).kind, BoxKind::SystemMessage);
        EXPECT_TRUE(login.UserDataSet.Active()) << "left open and empty";
        EXPECT_EQ(login.UserDataSet.GetRecordCount(), 0);
        window.typeUsername("u");
        window.typePassword("p");
        window.SetTicked(true);
        EXPECT_EQ(stored().first, "u");
        EXPECT_EQ(UnprotectPassword(stored().second), "p");
        EXPECT_EQ(BoxScript::texts().size(), 2u);
    }
}

TEST_F(SavedLoginTest, ReadOnlyStoreIsNotChanged)
{
    writeStore("", "");
    const std::string before = app.read("Weblogin.xml");
    chmod(app.path("Weblogin.xml").c_str(), 0444);
    SavedLogin login(app.dir);
    LoginWindow window(login);
    window.user = "u";
    window.SetTicked(true);
    EXPECT_EQ(BoxScript::texts(), (std::vector<std::string>{SaveError}));
    EXPECT_EQ(BoxScript::shown().at(0).kind, BoxKind::SystemMessage);
    EXPECT_EQ(app.read("Weblogin.xml"), before);
}

// Why the saved password cannot be turned back in this run.
enum class Unreadable { NoService, NoKey, AnotherKey, Damaged };

TEST_F(SavedLoginTest, UnreadablePasswordIsKeptAndToldOnce)
{
    for (const Unreadable cause : {Unreadable::NoService, Unreadable::NoKey, Unreadable::AnotherKey,
                                   Unreadable::Damaged}) {
        SCOPED_TRACE(static_cast<int>(cause));
        BoxScript::clear();
        setSecretBackendForTests(secrets);
        ForgetLoginKey();
        saveEarlier("club", "pw");
        const std::string saved = stored().second;
        auto others = std::make_shared<MemorySecrets>();  // another user's keyring
        switch (cause) {
        case Unreadable::NoService: secrets->available = false; break;
        case Unreadable::NoKey: setSecretBackendForTests(others); break;
        case Unreadable::AnotherKey:
            others->values["league-login-key"] = std::string(64, 'a');
            setSecretBackendForTests(others);
            break;
        case Unreadable::Damaged: {
            std::string damaged = saved;
            damaged[10] = damaged[10] == 'A' ? 'B' : 'A';
            writeStore("club", damaged);
            break;
        }
        }
        ForgetLoginKey();  // a new run
        const std::string before = app.read("Weblogin.xml");
        const std::string kept = stored().second;

        SavedLogin login(app.dir);
        LoginWindow window(login);
        login.FormShow(window);
        EXPECT_EQ(window.user, "club");
        EXPECT_EQ(window.pass, "");
        EXPECT_TRUE(window.ticked);
        EXPECT_EQ(app.read("Weblogin.xml"), before) << "the store is left as it was";
        // Without a service, the password typed next cannot be saved either:
        // told now, not between its keys.
        const size_t told = cause == Unreadable::NoService ? 2u : 1u;
        ASSERT_EQ(BoxScript::shown().size(), told);
        EXPECT_EQ(BoxScript::shown()[0].kind, BoxKind::MessageDialog);
        EXPECT_EQ(BoxScript::shown()[0].text, UnreadablePassword);
        if (cause == Unreadable::NoService)
            EXPECT_EQ(BoxScript::shown()[1].text, CannotSavePassword);
        login.FormShow(window);
        EXPECT_EQ(app.read("Weblogin.xml"), before);
        EXPECT_EQ(BoxScript::shown().size(), told) << "told once per run";

        // The user name is the operator's to change; the saved password stays.
        window.typeUsername("s");
        EXPECT_EQ(stored(), (std::pair<std::string, std::string>{"clubs", kept}));

        // A new password typed replaces it, as the keyring allows.
        window.typePassword("n");
        EXPECT_EQ(BoxScript::shown().size(), told) << "nothing between keystrokes";
        if (cause == Unreadable::NoService) {
            EXPECT_EQ(stored(), (std::pair<std::string, std::string>{"clubs", ""}));
        } else {
            EXPECT_EQ(stored().first, "clubs");
            EXPECT_EQ(UnprotectPassword(stored().second), "n");
            EXPECT_EQ(BoxScript::shown().size(), 1u);
        }
        secrets->available = true;
    }
}

TEST_F(SavedLoginTest, UnreadablePasswordComesBackWithTheKeyring)
{
    saveEarlier("club", "pw");
    secrets->available = false;
    ForgetLoginKey();
    {
        SavedLogin login(app.dir);
        LoginWindow window(login);
        login.FormShow(window);
    }
    secrets->available = true;
    ForgetLoginKey();  // the next run, with the keyring back
    BoxScript::clear();
    SavedLogin login(app.dir);
    LoginWindow window(login);
    login.FormShow(window);
    EXPECT_EQ(window.pass, "pw");
    EXPECT_TRUE(BoxScript::texts().empty());
}

TEST_F(SavedLoginTest, OperatorsOwnEditsReplaceTheUnreadablePassword)
{
    struct Case {
        const char* name;
        std::function<void(LoginWindow&)> edit;
        std::pair<std::string, std::string> after;
    };
    const std::vector<Case> cases = {
        {"unticked", [](LoginWindow& w) { w.SetTicked(false); }, {"", ""}},
        {"unticked and ticked again", [](LoginWindow& w) { w.SetTicked(false); w.SetTicked(true); }, {"club", ""}},
        {"typed and erased", [](LoginWindow& w) { w.typePassword("x"); w.SetPassword(""); }, {"club", ""}},
    };
    saveEarlier("club", "pw");
    setSecretBackendForTests(std::make_shared<MemorySecrets>());  // no key for this store
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        ForgetLoginKey();
        const std::string before = app.read("Weblogin.xml");
        SavedLogin login(app.dir);
        LoginWindow window(login);
        login.FormShow(window);
        test.edit(window);
        EXPECT_EQ(stored(), test.after);
        app.write("Weblogin.xml", before);
    }
}

TEST_F(SavedLoginTest, DamagedStoredFormCannotBeTurnedBack)
{
    saveEarlier("club", "pw");
    const std::string good = stored().second;
    std::string flipped = good;
    flipped[10] = flipped[10] == 'A' ? 'B' : 'A';
    for (const std::string& bad : {flipped, good.substr(0, good.size() - 4), std::string("gcm1:"),
                                   std::string("gcm1:!!!!"), "gcm1:" + good.substr(9)}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(UnprotectPassword(bad), std::nullopt);
    }
    EXPECT_EQ(UnprotectPassword(good), "pw");
}

TEST_F(SavedLoginTest, WithoutSecretServiceOnlyTheUserNameIsSaved)
{
    saveEarlier("club", "pw");
    secrets->available = false;
    secrets->lookups = 0;
    ForgetLoginKey();
    SavedLogin login(app.dir);
    LoginWindow window(login);
    login.FormShow(window);
    EXPECT_EQ(window.user, "club");
    EXPECT_EQ(window.pass, "") << "no key, no password";
    ASSERT_EQ(BoxScript::shown().size(), 2u) << "both said as the window shows";
    window.typePassword("new");
    EXPECT_EQ(stored(), (std::pair<std::string, std::string>{"club", ""}));
    ASSERT_EQ(BoxScript::shown().size(), 2u) << "each said once";
    EXPECT_EQ(BoxScript::shown()[0].text, UnreadablePassword);
    EXPECT_EQ(BoxScript::shown()[1].kind, BoxKind::MessageDialog);
    EXPECT_EQ(BoxScript::shown()[1].text, CannotSavePassword);
    EXPECT_EQ(secrets->lookups, 1) << "an unreachable service is asked once per run";
}

TEST_F(SavedLoginTest, WithoutSecretServiceTheTickTellsAndTypingNever)
{
    struct Case {
        const char* name;
        const char* typedBefore; // the password typed before the tick
        const char* typedAfter;
    };
    const Case cases[] = {
        {"ticked, then typed", "", "s3cret"},
        {"typed, then ticked", "s3cret", ""},
        {"typed around the tick", "s3", "cret"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        secrets->available = false;
        ForgetLoginKey();
        BoxScript::clear();
        SavedLogin login(app.dir);
        LoginWindow window(login);
        window.typeUsername("club");
        window.typePassword(c.typedBefore);
        EXPECT_TRUE(BoxScript::shown().empty()) << "unticked: no store, no keyring";
        window.SetTicked(true);
        ASSERT_EQ(BoxScript::texts(), std::vector<std::string>{CannotSavePassword});
        window.typePassword(c.typedAfter);
        window.typeUsername("s");
        EXPECT_EQ(window.pass, "s3cret");
        EXPECT_EQ(BoxScript::texts(), std::vector<std::string>{CannotSavePassword}) << "told once, at the tick";
        EXPECT_EQ(stored(), (std::pair<std::string, std::string>{"clubs", ""}));
        // Ticked again in the same run: already told.
        window.SetTicked(false);
        window.SetTicked(true);
        EXPECT_EQ(BoxScript::shown().size(), 1u);
    }
    // With the keyring the tick is quiet.
    secrets->available = true;
    ForgetLoginKey();
    BoxScript::clear();
    SavedLogin login(app.dir);
    LoginWindow window(login);
    window.SetTicked(true);
    window.typePassword("pw");
    EXPECT_TRUE(BoxScript::shown().empty());
}

TEST_F(SavedLoginTest, LongValuesAreRefusedNeverCut)
{
    SavedLogin login(app.dir);
    LoginWindow window(login);
    window.user = "u";
    window.pass = std::string(5000, 'p');
    window.SetTicked(true);
    EXPECT_EQ(UnprotectPassword(stored().second), std::string(5000, 'p')) << "a long password comes back whole";
    const std::string before = app.read("Weblogin.xml");
    struct Case { std::string user, pass; };
    for (const Case& test : {Case{std::string(256, 'u'), "p"}, Case{"u", std::string(6200, 'p')}}) {
        BoxScript::clear();
        window.user = test.user;
        window.pass = test.pass;
        login.CheckBox1Click(window);
        EXPECT_EQ(BoxScript::texts(), (std::vector<std::string>{SaveError}));
        EXPECT_EQ(app.read("Weblogin.xml"), before);
    }
    window.user = "u";
    window.pass = "p";
    window.SetUsername(std::string(255, 'u'));
    EXPECT_EQ(stored().first, std::string(255, 'u'));
}

}  // namespace

namespace {

TEST_F(SavedLoginTest, LongSavedPasswordShowsWithoutError)
{
    const std::string password(5000, 'q');
    saveEarlier("club", password);
    SavedLogin login(app.dir);
    LoginWindow window(login);
    window.ticked = true;  // shown before, still ticked
    window.user = "typed";
    login.FormShow(window);
    EXPECT_TRUE(BoxScript::texts().empty()) << ::testing::PrintToString(BoxScript::texts());
    EXPECT_EQ(window.pass, password);
    EXPECT_EQ(stored().first, "club");
    EXPECT_EQ(UnprotectPassword(stored().second), password);
}

}  // namespace
