#include "platform/WebView.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QTextDocument>

#include "platform/Paths.h"
#include "platform/QtText.h"

WebView::WebView(QWidget* parent)
    : QTextBrowser(parent)
{
    setOpenLinks(false);
    setOpenExternalLinks(false);
    setUndoRedoEnabled(false);
    connect(this, &QTextBrowser::anchorClicked, this, &WebView::linkClicked);
}

QString pageText(const QByteArray& bytes)
{
    if (const auto bom = QStringConverter::encodingForData(bytes)) {
        QStringDecoder decoder(*bom);
        return decoder.decode(bytes);
    }
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    const QString text = utf8.decode(bytes);
    if (!utf8.hasError())
        return text;
    return toQ(bytes.toStdString());
}

void WebView::Navigate(const std::string& path)
{
    location_ = nativePath(path);
    const QString file = QString::fromLocal8Bit(location_.c_str());
    // The page's own address makes its relative links and pictures resolve
    // against its folder.
    document()->setBaseUrl(QUrl::fromLocalFile(file));
    QFile in(file);
    if (!QFileInfo(file).isFile() || !in.open(QIODevice::ReadOnly)) {
        setHtml(QStringLiteral("<html><body><h3>This page cannot be displayed</h3><p>%1</p></body></html>")
                    .arg(file.toHtmlEscaped()));
        return;
    }
    setHtml(pageText(in.readAll()));
}

QVariant WebView::loadResource(int type, const QUrl& name)
{
    const QUrl resolved = document()->baseUrl().resolved(name);
    if (!resolved.isLocalFile())
        return {};
    QFile in(resolved.toLocalFile());
    if (!QFileInfo(in).isFile() || !in.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = in.readAll();
    if (type == QTextDocument::HtmlResource || type == QTextDocument::StyleSheetResource)
        return pageText(bytes);
    return bytes;
}

void WebView::linkClicked(const QUrl& link)
{
    if (link.scheme().isEmpty() && link.path().isEmpty() && link.hasFragment()) {
        scrollToAnchor(link.fragment());
        return;
    }
    if (isWebAddress(link) && opener_)
        opener_(link.toString(QUrl::FullyEncoded).toStdString());
}

bool isWebAddress(const QUrl& address)
{
    const QString scheme = address.scheme().toLower();
    return address.isValid() && (scheme == "http" || scheme == "https") && !address.host().isEmpty();
}

bool isWebAddress(const std::string& address)
{
    // The text itself must begin with the scheme, so that nothing before it
    // can read as a program option; spaces and quotes after it stay as given.
    const QString text = QString::fromStdString(address);
    if (!text.startsWith(QStringLiteral("http://"), Qt::CaseInsensitive)
        && !text.startsWith(QStringLiteral("https://"), Qt::CaseInsensitive))
        return false;
    return isWebAddress(QUrl(text, QUrl::TolerantMode));
}
