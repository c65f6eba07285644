// Opening a web address with the desktop's program for web pages: the
// xdg-mime question, the desktop entry's Exec line, and the address as one
// argument of its own, checked with stand-in programs that record what they get.
#include "platform/OpenAddress.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/StandInPrograms.h"

namespace {

using Words = std::vector<std::string>;

struct ExecCase {
    const char* exec;
    Words command;
};

const std::string Address = "https://example.org/a b?q=\"x\";rm -rf ~ $(id) `id`";

const ExecCase ExecCases[] = {
    {"firefox %u", {"firefox", Address}},
    {"chromium --new-window %U", {"chromium", "--new-window", Address}},
    {"browser", {"browser", Address}},
    {"browser %f %F", {"browser", Address}},
    {"\"/opt/My Browser/run\" --url=%u", {"/opt/My Browser/run", "--url=" + Address}},
    {"\"/opt/a \\\"b\\\"/run\"  %u", {"/opt/a \"b\"/run", Address}},
    {"sh -c \"echo %u\"", {"sh", "-c", "echo %u", Address}},
    {"app %i --name=%c %k 100%% %d %D %n %N %v %m %u", {"app", "--icon", "web", "--name=Web", "/x.desktop", "100%",
                                                         Address}},
    {"env A=1 browser %u %u", {"env", "A=1", "browser", Address}},
    {"", {}},
};

TEST(DesktopCommand, TheAddressIsOneArgumentOfItsOwn)
{
    DesktopEntry entry;
    entry.name = "Web";
    entry.icon = "web";
    for (const ExecCase& c : ExecCases)
        EXPECT_EQ(desktopCommand(c.exec, Address, entry, "/x.desktop"), c.command) << c.exec;
    EXPECT_EQ(desktopCommand("app %i %u", "http://x", {}), (Words{"app", "http://x"}));
}

TEST(DesktopEntryFile, ReadsTheDesktopEntryGroupOnly)
{
    const DesktopEntry entry = parseDesktopEntry(
        "# comment\r\n[Desktop Action new]\nExec=wrong %u\n[Desktop Entry]\r\nName = Web Browser\n"
        "Name[de]=Netz\nIcon=web\nExec=/usr/bin/web\\sbrowser --x=\\\\ %u\r\n[Other]\nExec=other\n");
    EXPECT_EQ(entry.exec, "/usr/bin/web browser --x=\\ %u");
    EXPECT_EQ(entry.name, "Web Browser");
    EXPECT_EQ(entry.icon, "web");
}

class StandIns : public ::testing::Test {
protected:
    StandInPrograms programs;
};

TEST_F(StandIns, AssociatedProgramAsksXdgMimeForTheExtensionsType)
{
    programs.xdgMimeAnswers("opener.desktop\n");
    EXPECT_EQ(associatedProgram("html"), "opener.desktop");
    EXPECT_EQ(programs.recorded("xdg-mime"), (Words{"query", "default", "text/html"}));
    EXPECT_EQ(associatedProgram("htm"), "opener.desktop");
}

TEST_F(StandIns, NoAssociationGivesZero)
{
    programs.xdgMimeAnswers("");
    EXPECT_EQ(associatedProgram("html"), "0");
    programs.xdgMimeAnswers("opener.desktop\n", 1);
    EXPECT_EQ(associatedProgram("html"), "0");
    // Only an entry name counts, never a path.
    programs.xdgMimeAnswers("/tmp/evil.desktop\n");
    EXPECT_EQ(associatedProgram("html"), "0");
    programs.xdgMimeAnswers("not-a-desktop-entry\n");
    EXPECT_EQ(associatedProgram("html"), "0");
    // An extension of no known type is not asked about.
    programs.xdgMimeAnswers("opener.desktop\n");
    EXPECT_EQ(associatedProgram("no-such-extension-here"), "0");
    programs.removeXdgMime();
    EXPECT_EQ(associatedProgram("html"), "0");
}

TEST_F(StandIns, AHangingXdgMimeDoesNotHoldTheProgram)
{
    programs.xdgMimeHangs();
    QElapsedTimer timer;
    timer.start();
    EXPECT_EQ(associatedProgram("html"), "0");
    EXPECT_LT(timer.elapsed(), 6000);
}

TEST_F(StandIns, OpenAddressWithStartsTheEntrysProgramWithoutAShell)
{
    programs.desktopEntry("opener.desktop", "Exec=opener --new-tab %u\n");
    ASSERT_TRUE(openAddressWith("opener.desktop", Address));
    EXPECT_EQ(programs.waitForRecord("opener"), (Words{"--new-tab", Address}));
    // The shell would have run $(id) and the backquotes: nothing else ran.
    EXPECT_FALSE(programs.ran("id"));

    EXPECT_FALSE(openAddressWith("missing.desktop", Address));
    EXPECT_FALSE(openAddressWith("../opener.desktop", Address));
    programs.desktopEntry("noexec.desktop", "Name=Nothing\n");
    EXPECT_FALSE(openAddressWith("noexec.desktop", Address));
}

} // namespace
