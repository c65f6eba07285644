// The news page fetched when the main window is first shown: stored and
// shown in the response window only when it differs from the copy shown
// last, every failure silent, and start-up never held past the time-out.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTest>
#include <filesystem>

#include "clock/MainWindow.h"
#include "clock/ResponseWindow.h"
#include "clock/Startup.h"
#include "platform/Boxes.h"
#include "platform/WebView.h"
#include "tests/support/AppDirFixture.h"
#include "tests/support/NewsServer.h"

namespace fs = std::filesystem;

namespace {

class NewsPage : public AppDirFixture {
protected:
    NewsServer site;
    // Writes the settings with this news host, creates the windows and shows
    // the main window as the start-up does; the time it took to show.
    qint64 startWith(const std::string& host)
    {
        writeFile(path("Settings.ini"), "[News]\nHost=" + host + "\n");
        createForms();
        QElapsedTimer timer;
        timer.start();
        Form1->show();
        const qint64 elapsed = timer.elapsed();
        QTest::qWait(20); // the response window comes up after the main window
        return elapsed;
    }
    // Ends this run of the program, so that the next start-up is a new one.
    static void tearDownForms() { DestroyForms(); }
    std::string fetched() { return readFile(path("temp/LatestNews1.html")); }
    std::string stored() { return readFile(path("temp/LatestNews.html")); }
    bool exists(const char* relative) { return fs::exists(path(relative)); }
    static bool newsShown() { return ResponseForm->isVisible(); }
    static std::string shownText() { return ResponseForm->CppWebBrowser1->toPlainText().toStdString(); }
};

TEST_F(NewsPage, FirstStartWithNoStoredCopyKeepsThePageButShowsNothing)
{
    fs::remove(path("temp/LatestNews.html"));
    site.serve("<html>\n<body>Welcome</body>\n</html>");
    startWith(site.host());
    EXPECT_EQ(fetched(), "<html>\r\n<body>Welcome</body>\r\n</html>\r\n");
    EXPECT_FALSE(exists("temp/LatestNews.html"));
    EXPECT_FALSE(newsShown());
    EXPECT_TRUE(BoxScript::shown().empty());
}

TEST_F(NewsPage, TheRequestIsAPlainGetWithTheProgramsHeaders)
{
    site.serve("x");
    startWith(site.host());
    const auto seen = site.seen();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].method, "GET");
    EXPECT_EQ(seen[0].path, "/Ravelon/LatestNews.php");
    EXPECT_EQ(seen[0].userAgent, "Mozilla/3.0 (compatible; Tavendor Ravelon)");
    EXPECT_EQ(seen[0].accept, "text/html, */*");
}

TEST_F(NewsPage, TheSamePageAsLastTimeIsNotShownWhateverItsLineBreaks)
{
    writeFile(path("temp/LatestNews.html"), "<p>Same</p>\r\n<p>news</p>\r\n");
    writeFile(path("temp/LatestNews1.html"), "old");
    site.serve("<p>Same</p>\n<p>news</p>");
    startWith(site.host());
    EXPECT_FALSE(newsShown());
    EXPECT_EQ(fetched(), "<p>Same</p>\r\n<p>news</p>\r\n");
    EXPECT_EQ(stored(), "<p>Same</p>\r\n<p>news</p>\r\n");
}

TEST_F(NewsPage, APageDifferingOnlyInLetterCaseIsChanged)
{
    writeFile(path("temp/LatestNews.html"), "<p>big news</p>\r\n");
    site.serve("<p>Big News</p>");
    startWith(site.host());
    EXPECT_TRUE(newsShown());
    EXPECT_EQ(stored(), "<p>Big News</p>\r\n");
}

TEST_F(NewsPage, AChangedPageIsStoredWithCrLfShownOnceAndNotAgain)
{
    writeFile(path("temp/LatestNews.html"), "<p>Old news</p>\r\n");
    site.serve("<html><body>\n<h2>Summer league</h2>\r\n<p>starts\rsoon</p>\n\n</body></html>");
    startWith(site.host());
    const std::string expected = "<html><body>\r\n<h2>Summer league</h2>\r\n<p>starts\r\nsoon</p>\r\n\r\n</body></html>\r\n";
    EXPECT_EQ(stored(), expected);
    EXPECT_EQ(fetched(), expected);
    ASSERT_TRUE(newsShown());
    EXPECT_EQ(ResponseForm->CppWebBrowser1->LocationPath(), path("temp/LatestNews.html"));
    EXPECT_NE(shownText().find("Summer league"), std::string::npos);
    EXPECT_TRUE(BoxScript::shown().empty());

    // Showing the main window again is no new start-up.
    Form1->hide();
    Form1->show();
    EXPECT_EQ(site.seen().size(), 1u);

    // The next start-up fetches the same page and shows nothing.
    ResponseForm->HideWindow();
    tearDownForms();
    startWith(site.host());
    EXPECT_EQ(site.seen().size(), 2u);
    EXPECT_FALSE(newsShown());
    EXPECT_EQ(stored(), expected);
}

TEST_F(NewsPage, FailuresAreSilentAndChangeNoStoredPage)
{
    struct Case { const char* what; int status; std::string body; };
    const Case cases[] = {
        {"not found", 404, "<p>missing</p>"},
        {"server error", 500, "<p>error</p>"},
        {"a body over 1 MiB", 200, std::string(1024 * 1024 + 1, 'x')},
    };
    for (const Case& c : cases) {
        writeFile(path("temp/LatestNews.html"), "<p>kept</p>\r\n");
        fs::remove(path("temp/LatestNews1.html"));
        site.serve(c.body, c.status);
        startWith(site.host());
        EXPECT_FALSE(exists("temp/LatestNews1.html")) << c.what;
        EXPECT_EQ(stored(), "<p>kept</p>\r\n") << c.what;
        EXPECT_FALSE(newsShown()) << c.what;
        EXPECT_TRUE(BoxScript::shown().empty()) << c.what;
        tearDownForms();
    }
}

TEST_F(NewsPage, ARedirectIsFollowedToThePage)
{
    writeFile(path("temp/LatestNews.html"), "");
    site.serveMoved("<p>Moved news</p>");
    startWith(site.host());
    EXPECT_EQ(stored(), "<p>Moved news</p>\r\n");
    EXPECT_TRUE(newsShown());
}

TEST_F(NewsPage, ABodyOfExactly1MiBIsKept)
{
    writeFile(path("temp/LatestNews.html"), "");
    std::string page;
    while (page.size() < 1024 * 1024)
        page += std::string(63, 'x') + "\n"; // 16384 lines of 64 bytes
    site.serve(page);
    startWith(site.host());
    EXPECT_EQ(stored().size(), 16384u * 65);
    EXPECT_TRUE(newsShown());
}

TEST_F(NewsPage, NoTempFolderEndsTheStepSilently)
{
    fs::remove_all(path("temp"));
    site.serve("<p>news</p>");
    startWith(site.host());
    EXPECT_EQ(site.seen().size(), 1u);
    EXPECT_FALSE(exists("temp"));
    EXPECT_FALSE(newsShown());
    EXPECT_TRUE(BoxScript::shown().empty());
}

TEST_F(NewsPage, NoNewsHostAsksNothing)
{
    writeFile(path("temp/LatestNews.html"), "");
    startWith("");
    EXPECT_TRUE(site.seen().empty());
    EXPECT_FALSE(exists("temp/LatestNews1.html"));
    EXPECT_FALSE(newsShown());
}

TEST_F(NewsPage, AnUnreachableSiteLetsStartUpGoOnAtOnce)
{
    writeFile(path("temp/LatestNews.html"), "");
    const qint64 elapsed = startWith(closedPortHost());
    EXPECT_LT(elapsed, 2000);
    EXPECT_TRUE(Form1->isVisible());
    EXPECT_FALSE(newsShown());
    EXPECT_TRUE(BoxScript::shown().empty());
}

TEST_F(NewsPage, ASiteThatNeverAnswersHoldsStartUpNoLongerThanTheTimeOut)
{
    writeFile(path("temp/LatestNews.html"), "");
    SilentPort silent;
    const qint64 elapsed = startWith(silent.host());
    EXPECT_GE(elapsed, 9000);
    EXPECT_LT(elapsed, 12000);
    EXPECT_TRUE(Form1->isVisible());
    EXPECT_FALSE(newsShown());
    EXPECT_TRUE(BoxScript::shown().empty());
}

} // namespace
