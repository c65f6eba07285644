#pragma once
// The program's embedded browser: shows one local HTML file. Pages come from
// the program folder but their content from outside (the news page, the
// league service's answers), so nothing in them runs or reaches the network:
// no scripts, no remote images or style sheets. A link opens only an http or
// https address, through the link opener (the desktop's browser); links to
// anchors of the page scroll, anything else does nothing.
#include <QTextBrowser>
#include <functional>
#include <string>

class WebView : public QTextBrowser {
    Q_OBJECT
public:
    explicit WebView(QWidget* parent = nullptr);

    // Loads the file (a program path or a native path) at once; navigating to
    // the same file again reads it again. A file that cannot be read shows a
    // short page that says so.
    void Navigate(const std::string& path);
    // The native path of the page last navigated to ("" before the first).
    const std::string& LocationPath() const { return location_; }

    using LinkOpener = std::function<void(const std::string& address)>;
    void setLinkOpener(LinkOpener opener) { opener_ = std::move(opener); }

    // Only local files (relative to the page, or file: addresses) give
    // resources; every other address gives nothing.
    QVariant loadResource(int type, const QUrl& name) override;

private:
    void linkClicked(const QUrl& link);
    std::string location_;
    LinkOpener opener_;
};

// True for an absolute http or https address with a host: the only kind the
// program hands to the desktop's browser.
bool isWebAddress(const QUrl& address);
bool isWebAddress(const std::string& address);

// The page's bytes as text: a byte-order mark or valid UTF-8 read as such,
// anything else as Windows-1252.
QString pageText(const QByteArray& bytes);
