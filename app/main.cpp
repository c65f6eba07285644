// Entry point: creates every window once and runs the message loop.
#include <QApplication>
#include <QLocale>

#include "clock/Startup.h"
#include "clock/MainWindow.h"
#include "data/ShortDate.h"
#include "platform/Boxes.h"
#include "platform/Errors.h"
#include "platform/WheelRule.h"

int main(int argc, char** argv)
{
    // The tables need no registration step; they are plain objects.
    QApplication application(argc, argv);
    installWheelRule();
    setShortDateFormat(QLocale::system().dateFormat(QLocale::ShortFormat).toStdString());
    try {
        CreateForms();
        Form1->show();
        QApplication::exec();
    } catch (const std::exception& e) {
        ShowException(e);
    } catch (...) {
        ShowUnknownException();
    }
    return 0;
}
