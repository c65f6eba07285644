// Web pages opened in the desktop's browser (online help, links in shown
// pages) and the licence text window.
#include <QAction>
#include <QTest>
#include <filesystem>

#include "clock/LicenceWindow.h"
#include "clock/MainWindow.h"
#include "clock/ResponseWindow.h"
#include "platform/Boxes.h"
#include "platform/QtText.h"
#include "platform/WebView.h"
#include "tests/support/AppDirFixture.h"
#include "tests/support/StandInPrograms.h"

namespace {

using Words = std::vector<std::string>;

// A shell would split this at the space and the semicolon and run the part in $(...), so it shows
// whether the address passes through one.
const std::string Awkward = "https://example.org/a b?q=\"x\";rm -rf ~ $(id)";

class WebPages : public AppDirFixture {
protected:
    StandInPrograms desktop;
    void SetUp() override
    {
        AppDirFixture::SetUp();
        desktop.xdgMimeAnswers("opener.desktop\n");
    }
    // The settings are written before the forms are created so that the forms start with them; by
    // default the file is empty.
    void start(const std::string& settings = "")
    {
        writeFile(path("Settings.ini"), settings);
        createForms();
    }
};

TEST_F(WebPages, TheAddressGoesToTheAssociatedProgramAsOneArgument)
{
    start();
    EXPECT_EQ(Form1->GetAssociatedProgram("html"), "opener.desktop");
    Form1->OpenURL(Awkward);
    // The opener runs as a separate process, so its record has to be waited for. A single word in
    // it means that the address was neither split nor altered.
    EXPECT_EQ(desktop.waitForRecord("opener"), Words{Awkward});
    EXPECT_EQ(desktop.recorded("xdg-mime"), (Words{"query", "default", "text/html"}));
    // Would have run if a shell had expanded the $(id) in the address.
    EXPECT_FALSE(desktop.ran("id"));
    EXPECT_TRUE(BoxScript::shown().empty());
}

TEST_F(WebPages, WithoutAnAssociationNothingOpensAndNothingIsSaid)
{
    start();
    // Changed after the forms exist: the association counts as it is at the time of the call, not
    // as it was at start-up.
    desktop.xdgMimeAnswers("");
    // The text "0" stands for no association.
    EXPECT_EQ(Form1->GetAssociatedProgram("html"), "0");
    Form1->OpenURL("https://example.org/");
    // That something did not start can be checked only after giving a late process time to appear.
    desktop.settle();
    EXPECT_FALSE(desktop.ran("opener"));
    // An association whose program cannot be found does nothing either.
    desktop.xdgMimeAnswers("gone.desktop\n");
    Form1->OpenURL("https://example.org/");
    desktop.settle();
    EXPECT_FALSE(desktop.ran("opener"));
    EXPECT_TRUE(BoxScript::shown().empty());
}

TEST_F(WebPages, OnlyWebAddressesAreOpened)
{
    start();
    // A local file, a script, a word that would read as an option, a bare path, nothing at all,
    // and a scheme other than http or https.
    for (const char* address : {"file:///etc/passwd", "javascript:alert(1)", "--version", "/usr/bin/id", "",
                                "ftp://example.org/"})
        Form1->OpenURL(address);
    desktop.settle();
    EXPECT_FALSE(desktop.ran("opener"));
    // The address is turned down before the association is even looked up.
    EXPECT_FALSE(desktop.ran("xdg-mime"));
}

TEST_F(WebPages, OnlineHelpOpensTheLeaguesHelpPage)
{
    start("[League]\nHost=league.example.org\n");
    Form1->OnlineHelp1->trigger();
    // The setting holds the bare host; the scheme and the page name are added to it.
    EXPECT_EQ(desktop.waitForRecord("opener"), Words{"https://league.example.org/RavelonHelp.php"});
}

TEST_F(WebPages, OnlineHelpWithoutALeagueHostDoesNothing)
{
    start("[League]\nHost=\n");
    Form1->OnlineHelp1->trigger();
    desktop.settle();
    // An empty host stops the action before any lookup, so no address without a host is formed.
    EXPECT_FALSE(desktop.ran("xdg-mime"));
    EXPECT_TRUE(BoxScript::shown().empty());
}

TEST_F(WebPages, LinksInTheResponseWindowOpenInTheBrowser)
{
    start();
    writeFile(path("temp/answer.html"), "<p><a href=\"http://example.org/x\">x</a></p>");
    ResponseForm->ShowWindow();
    ResponseForm->Navigate(Form1->AppDir + "\\temp\\answer.html");
    // The refused link is clicked before the accepted one, so it has had its turn by the time the
    // opener's record arrives.
    emit ResponseForm->CppWebBrowser1->anchorClicked(QUrl("file:///etc/passwd"));
    emit ResponseForm->CppWebBrowser1->anchorClicked(QUrl("http://example.org/x"));
    EXPECT_EQ(desktop.waitForRecord("opener"), Words{"http://example.org/x"});
}

TEST_F(WebPages, ResponseWindowShowsNavigatesAndHides)
{
    start();
    EXPECT_EQ(fromQ(ResponseForm->Label1->text()), "Server Response:");
    EXPECT_EQ(fromQ(ResponseForm->Button1->text()), "Close");
    writeFile(path("temp/answer.html"), "<p>First answer</p>");
    ResponseForm->ShowWindow();
    ResponseForm->Navigate(Form1->AppDir + "\\temp\\answer.html");
    EXPECT_TRUE(ResponseForm->isVisible());
    EXPECT_EQ(ResponseForm->CppWebBrowser1->toPlainText().toStdString(), "First answer");
    // Same path with new content: Navigate has to read the file again instead of keeping the page
    // it already shows under that name.
    writeFile(path("temp/answer.html"), "<p>Second answer</p>");
    ResponseForm->Navigate(Form1->AppDir + "\\temp\\answer.html");
    EXPECT_EQ(ResponseForm->CppWebBrowser1->toPlainText().toStdString(), "Second answer");
    QTest::mouseClick(ResponseForm->Button1, Qt::LeftButton);
    EXPECT_FALSE(ResponseForm->isVisible());
    ResponseForm->ShowWindow();
    ResponseForm->HideWindow();
    EXPECT_FALSE(ResponseForm->isVisible());
}

TEST_F(WebPages, LicenceShowsTheFileAsItWasAtStartUp)
{
    // Has to be in place before start(), because the page is read while the forms are created.
    writeFile(path("License.htm"), "<html><body><h2>Licence text</h2></body></html>");
    start();
    writeFile(path("License.htm"), "<html><body>Changed later</body></html>");
    Form1->License1->trigger();
    EXPECT_TRUE(LicenseForm->isVisible());
    EXPECT_EQ(LicenseForm->CppWebBrowser1->toPlainText().toStdString(), "Licence text");
    QTest::mouseClick(LicenseForm->Button1, Qt::LeftButton);
    EXPECT_FALSE(LicenseForm->isVisible());
    // Opening the window a second time does not read the changed file either.
    Form1->License1->trigger();
    EXPECT_EQ(LicenseForm->CppWebBrowser1->toPlainText().toStdString(), "Licence text");
}

TEST_F(WebPages, AMissingLicenceFileShowsWhatTheBrowserShowsForIt)
{
    std::filesystem::remove(path("License.htm"));
    start();
    // The window has not been opened here; its page is already filled in once the forms exist.
    EXPECT_NE(LicenseForm->CppWebBrowser1->toPlainText().toStdString().find("This page cannot be displayed"),
              std::string::npos);
    EXPECT_TRUE(BoxScript::shown().empty());
}

} // namespace
