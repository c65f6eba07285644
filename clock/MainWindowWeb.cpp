// The main window's links to the outside: the news page fetched when the
// window is first shown, web pages opened in the desktop's browser, and the
// advertisement pictures the operator may replace.
#include "clock/MainWindow.h"

#include <QShowEvent>
#include <QTimer>

#include "clock/ResponseWindow.h"
#include "platform/AtomicFile.h"
#include "platform/Boxes.h"
#include "platform/Errors.h"
#include "platform/Jpeg.h"
#include "platform/OpenAddress.h"
#include "platform/HttpClient.h"
#include "platform/Paths.h"
#include "platform/PictureButton.h"
#include "platform/Settings.h"
#include "platform/WebView.h"

namespace {

// The news page is small and its site may be down: start-up waits at most
// 5 s for a connection and 10 s in all, and a page over 1 MiB is dropped.
// Plain http, as the news site serves it. Any failure is an EHttpError.
std::string fetchNewsPage(const std::string& url)
{
    HttpOptions options;
    options.connectTimeout = std::chrono::milliseconds(5000);
    options.totalTimeout = std::chrono::milliseconds(10000);
    options.stallTimeout = std::chrono::seconds(10);
    options.maxBodyBytes = 1024 * 1024;
    options.httpsOnly = false;
    options.userAgent = "Mozilla/3.0 (compatible; Tavendor Ravelon)";
    options.accept = "text/html, */*";
    HttpClient IdHTTP5(options);
    return IdHTTP5.Get(url);
}

// A text as lines, as a list of lines holds it: split at CR LF, LF or CR,
// each line then ended with CR LF, so that pages differing only in their line
// breaks read the same.
std::string asLines(const std::string& text)
{
    std::string out;
    out.reserve(text.size() + text.size() / 16);
    size_t i = 0;
    while (i < text.size()) {
        const size_t end = text.find_first_of("\r\n", i);
        if (end == std::string::npos) {
            out.append(text, i, std::string::npos);
            out += "\r\n";
            break;
        }
        out.append(text, i, end - i);
        out += "\r\n";
        i = end + 1;
        if (text[end] == '\r' && i < text.size() && text[i] == '\n')
            ++i;
    }
    return out;
}

void replaceAdvertisement(PictureButton* picture, TFileDialog* dialog, const std::string& appDir,
                          const char* size, const char* title, const char* fileName)
{
    if (!AskYesNo(std::string("Would you like to permanently replace this image with one of your own (") + size +
                      "pixels)?",
                  "Replace Image"))
        return;
    dialog->Filter = "JPEG Image File (*.jpg)|*.jpg|JPEG Image File (*.jpeg)|*.jpeg";
    dialog->Title = title;
    if (!dialog->Execute())
        return;
    const std::string chosen = dialog->FileName;
    const std::string bytes = readFileWhole(chosen, chosen);
    // Decoded before anything is written: a file that is no JPEG picture
    // must not replace the one that shows.
    try {
        decodeJpeg(bytes, chosen);
    } catch (const EInvalidGraphic&) {
        ShowMessage("\"" + chosen + "\" is not a JPEG picture. The picture was not replaced.");
        return;
    }
    const std::string target = appDir + "//ads//" + fileName;
    writeFileAtomically(nativePath(target), bytes, target);
    picture->LoadPicture(target);
}

} // namespace

void TForm1::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    if (!event->spontaneous())
        runGuarded([this] { FormShow(this); });
}

void TForm1::FormShow(TObject*)
{
    // The news page belongs to start-up: the first showing only.
    if (newsStepDone_)
        return;
    newsStepDone_ = true;
    try {
        const std::string host = Setting("News/Host");
        if (host.empty())
            return;
        const std::string body = fetchNewsPage("http://" + host + "/Ravelon/LatestNews.php");
        const std::string fetchedPath = nativePath(AppDir + "\\temp\\LatestNews1.html");
        writeFileAtomically(fetchedPath, asLines(body));
        const std::string fetched = asLines(readFileWhole(fetchedPath));
        const std::string stored = asLines(readFileWhole(nativePath(AppDir + "\\temp\\LatestNews.html")));
        if (fetched == stored)
            return;
        writeFileAtomically(nativePath(AppDir + "\\temp\\LatestNews.html"), asLines(body));
        // Shown once the main window is up, so that it lies above it.
        const std::string page = AppDir + "\\temp\\LatestNews.html";
        QTimer::singleShot(0, ResponseForm, [page] {
            runGuarded([&] {
                ResponseForm->ShowWindow();
                ResponseForm->Navigate(page);
            });
        });
    } catch (...) {
        // The news page is a courtesy: no failure of it reaches the operator.
    }
}

std::string TForm1::GetAssociatedProgram(const std::string& extension)
{
    return associatedProgram(extension);
}

void TForm1::OpenURL(const std::string& address)
{
    // Only web addresses go to the browser: a setting or a page must not be
    // able to start anything else.
    if (!isWebAddress(address))
        return;
    const std::string program = GetAssociatedProgram("html");
    if (program == "0")
        return;
    openAddressWith(program, address);
}

void TForm1::Help1Click(TObject*)
{
    const std::string host = Setting("League/Host");
    if (!host.empty())
        OpenURL("https://" + host + "/RavelonHelp.php");
}

void TForm1::TopAdClick(TObject*)
{
    replaceAdvertisement(TopAd, OpenPictureDialog1, AppDir, "936x120",
                         "Select JPG image to replace the top image (936x120)", "topad.jpg");
}

void TForm1::SideAdClick(TObject*)
{
    replaceAdvertisement(SideAd, OpenPictureDialog2, AppDir, "200x200",
                         "Select JPG image to replace the side image (200x200)", "sidead.jpg");
}
