// The embedded browser: local files only, read again on every navigation, and
// links that reach the desktop's browser only for web addresses.
#include "platform/WebView.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTextDocument>
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace {

void write(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

class Browser : public ::testing::Test {
protected:
    QTemporaryDir dir;
    WebView view;
    std::vector<std::string> opened;
    std::string file(const char* name) const { return dir.path().toStdString() + "/" + name; }
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        view.setLinkOpener([this](const std::string& address) { opened.push_back(address); });
    }
    std::string shown() const { return view.toPlainText().toStdString(); }
};

TEST_F(Browser, ShowsTheFileAndReadsItAgainOnTheSameNavigation)
{
    write(file("page.html"), "<html><body><h1>First news</h1></body></html>");
    view.Navigate(file("page.html"));
    EXPECT_EQ(shown(), "First news");
    EXPECT_EQ(view.LocationPath(), file("page.html"));
    write(file("page.html"), "<html><body><p>Second news</p></body></html>");
    view.Navigate(file("page.html"));
    EXPECT_EQ(shown(), "Second news");
}

TEST_F(Browser, TakesProgramPathsAndSaysWhenAFileIsMissing)
{
    QDir(dir.path()).mkdir("temp");
    write(file("temp/LatestNews.html"), "<p>Program path</p>");
    view.Navigate(dir.path().toStdString() + "\\Temp\\LatestNews.html");
    EXPECT_EQ(shown(), "Program path");
    view.Navigate(file("none.html"));
    EXPECT_NE(shown().find("This page cannot be displayed"), std::string::npos);
    EXPECT_NE(shown().find("none.html"), std::string::npos);
}

TEST_F(Browser, LoadsNothingFromTheNetwork)
{
    write(file("picture.png"), "not really a png");
    write(file("page.html"), "<p>page</p>");
    view.Navigate(file("page.html"));
    EXPECT_EQ(view.loadResource(QTextDocument::ImageResource, QUrl("picture.png")).toByteArray(),
              QByteArray("not really a png"));
    for (const char* address : {"http://127.0.0.1:9/x.png", "https://example.org/style.css", "ftp://host/x.png",
                                "//example.org/x.png"})
        for (int type : {int(QTextDocument::ImageResource), int(QTextDocument::StyleSheetResource),
                         int(QTextDocument::HtmlResource)})
            EXPECT_FALSE(view.loadResource(type, QUrl(address)).isValid()) << address;
}

TEST_F(Browser, LinksOpenOnlyWebAddresses)
{
    write(file("page.html"), "<p><a href=\"http://example.org/\">x</a></p>");
    view.Navigate(file("page.html"));
    for (const char* link : {"http://example.org/news?id=1", "https://example.org/a%20b", "HTTPS://EXAMPLE.ORG/"})
        emit view.anchorClicked(QUrl(link));
    for (const char* link : {"file:///etc/passwd", "javascript:alert(1)", "mailto:a@example.org", "other.html",
                             "#top", "http:///nohost", "data:text/html,x", "smb://host/share"})
        emit view.anchorClicked(QUrl(link));
    EXPECT_EQ(opened, (std::vector<std::string>{"http://example.org/news?id=1", "https://example.org/a%20b",
                                                "https://example.org/"}));
}

TEST(WebAddress, OnlyHttpAndHttpsWithAHost)
{
    for (const char* address : {"http://example.org", "https://example.org/RavelonHelp.php",
                                "http://127.0.0.1:8080/x", "https://example.org/a b?q=\"x\";rm -rf ~"})
        EXPECT_TRUE(isWebAddress(std::string(address))) << address;
    for (const char* address : {"", "example.org", "ftp://example.org", "file:///etc/passwd", "javascript:alert(1)",
                                " http://example.org", "-http://example.org", "http://", "https:///path",
                                "--new-window http://example.org"})
        EXPECT_FALSE(isWebAddress(std::string(address))) << address;
}

TEST(PageText, ReadsUtf8ByteOrderMarksAndElseWindows1252)
{
    EXPECT_EQ(pageText(QByteArray("caf\xc3\xa9")), QString::fromUtf8("caf\xc3\xa9"));
    EXPECT_EQ(pageText(QByteArray("caf\xe9 \x80")), QString::fromUtf8("caf\xc3\xa9 \xe2\x82\xac"));
    const char utf16[] = {'\xff', '\xfe', 'h', 0, 'i', 0};
    EXPECT_EQ(pageText(QByteArray(utf16, sizeof utf16)), QString("hi"));
}

} // namespace
