// The saved login against a real gnome-keyring (run by with-keyring.sh on a
// private session bus): the key is made once and the login survives a new run.
#include "platform/Boxes.h"
#include "platform/SecretStore.h"
#include "sync/SavedLogin.h"
#include "tests/league/LoginTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

TEST(RealKeyring, LoginStaysProtectedBetweenRuns)
{
    ASSERT_NE(std::getenv("DBUS_SESSION_BUS_ADDRESS"), nullptr) << "run through with-keyring.sh";
    char pattern[] = "/tmp/rv-keyring-XXXXXX";
    const std::string dir = mkdtemp(pattern);
    BoxScript::enable();
    {
        SavedLogin login(dir);
        LoginWindow window(login);
        window.typeUsername("club");
        window.typePassword("s3cret");
        window.SetTicked(true);
    }
    std::stringstream file;
    file << std::ifstream(dir + "/Weblogin.xml").rdbuf();
    EXPECT_EQ(file.str().find("s3cret"), std::string::npos);
    EXPECT_NE(file.str().find("gcm1:"), std::string::npos);
    const std::optional<std::string> key = LookupSecret("league-login-key");
    ASSERT_TRUE(key.has_value());
    EXPECT_EQ(key->size(), 64u);

    ForgetLoginKey();  // a new run asks the keyring again
    SavedLogin login(dir);
    LoginWindow window(login);
    login.FormShow(window);
    EXPECT_EQ(window.user, "club");
    EXPECT_EQ(window.pass, "s3cret");
    EXPECT_TRUE(window.ticked);
    EXPECT_TRUE(BoxScript::texts().empty()) << ::testing::PrintToString(BoxScript::texts());
    EXPECT_EQ(LookupSecret("league-login-key"), key) << "the key is made once";
    std::filesystem::remove_all(dir);
}

}  // namespace

namespace {

// Run with DBUS_SESSION_BUS_ADDRESS naming a bus that does not exist.
TEST(NoSecretService, UserNameIsSavedWithoutThePassword)
{
    char pattern[] = "/tmp/rv-keyring-XXXXXX";
    const std::string dir = mkdtemp(pattern);
    BoxScript::enable();
    BoxScript::clear();
    ForgetLoginKey();
    {
        SavedLogin login(dir);
        LoginWindow window(login);
        window.typeUsername("club");
        window.typePassword("s3");
        window.SetTicked(true);
        window.typePassword("cret");
    }
    EXPECT_EQ(BoxScript::texts(), (std::vector<std::string>{
                                      "The password cannot be saved: the desktop's keyring (Secret Service) is not "
                                      "available. Only the user name is saved."}));
    SavedLogin login(dir);
    LoginWindow window(login);
    login.FormShow(window);
    EXPECT_EQ(window.user, "club");
    EXPECT_EQ(window.pass, "");
    EXPECT_TRUE(window.ticked);
    std::filesystem::remove_all(dir);
}

// A login saved while the keyring was there, shown in a run without it.
TEST(NoSecretService, SavedPasswordIsKeptAndToldOnce)
{
    char pattern[] = "/tmp/rv-keyring-XXXXXX";
    const std::string dir = mkdtemp(pattern);
    BoxScript::enable();
    BoxScript::clear();
    ForgetLoginKey();
    TClientDataSet earlier("UserDataSet", {{"User", FieldKind::Text, LoginUserWidth},
                                           {"Pass", FieldKind::Text, LoginPassWidth}});
    earlier.SetLogChanges(false);
    earlier.Append();
    earlier.FieldByName("User").SetAsString("club");
    earlier.FieldByName("Pass").SetAsString("gcm1:QUJDREVGR0hJSktMTU5PUFFSU1RVVldYWVo0NTY3ODkw");
    earlier.SaveToFile(dir + "\\Weblogin.xml");
    const auto read = [&] {
        std::stringstream file;
        file << std::ifstream(dir + "/Weblogin.xml").rdbuf();
        return file.str();
    };
    const std::string before = read();
    SavedLogin login(dir);
    LoginWindow window(login);
    login.FormShow(window);
    login.FormShow(window);
    EXPECT_EQ(window.user, "club");
    EXPECT_EQ(window.pass, "");
    EXPECT_EQ(read(), before);
    // The password typed next cannot be saved either: told as the window
    // shows, never between its keys.
    EXPECT_EQ(BoxScript::texts(),
              (std::vector<std::string>{"The saved password cannot be read: the desktop's keyring (Secret Service) is "
                                        "not available or holds another key. Type the password to use it; the saved "
                                        "one is kept until you change it.",
                                        "The password cannot be saved: the desktop's keyring (Secret Service) is not "
                                        "available. Only the user name is saved."}));
    std::filesystem::remove_all(dir);
}

}  // namespace
