#include "ide/app/testing/test_support.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QPixmap>
#include <QWidget>
#include <QWebSettings>

namespace quilletTest {

namespace {
QString g_testFolder;
// The application object that ensureApplication made; destroyed when the test ends.
QApplication* g_plainApplication = nullptr;
}  // namespace

QString testFolder() { return g_testFolder; }
void setTestFolder(const QString& folder) { g_testFolder = folder; }

void ensureApplication() {
    if (QCoreApplication::instance() != nullptr) return;
    static int argc = 1;
    static char name[] = "quillet-test";
    static char* argv[] = {name, nullptr};
    g_plainApplication = new QApplication(argc, argv);
}

bool endOfTest() {
    QCoreApplication* left = QCoreApplication::instance();
    if (left == nullptr) return true;
    // Objects whose deletion the test posted go while the application they need is there.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The web views' engine keeps the fonts it used in a cache of the process, and the next
    // application object would give it back fonts of a platform that is gone: emptied here.
    QWebSettings::clearMemoryCaches();
    const bool ownObject = left == g_plainApplication;
    g_plainApplication = nullptr;
    delete left;
    return ownObject;
}

QString programPath(const QString& name) { return QString(QUILLET_BIN_DIR) + "/" + name; }

bool saveScreenshot(QWidget* widget, const QString& topic, QString* error) {
    if (widget == nullptr || widget->width() <= 0 || widget->height() <= 0) {
        *error = "the widget has no size";
        return false;
    }
    QApplication::processEvents();
    QImage image = widget->grab().toImage();
    if (image.isNull() || image.width() <= 0 || image.height() <= 0) {
        *error = "the widget gave no picture";
        return false;
    }
    const QRgb first = image.pixel(0, 0);
    bool oneColour = true;
    for (int y = 0; y < image.height() && oneColour; ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != first) {
                oneColour = false;
                break;
            }
    if (oneColour) {
        *error = "the picture is of one colour only";
        return false;
    }
    const QString folder = QString(QUILLET_SCREENSHOT_DIR);
    QDir().mkpath(folder);
    const QString path = folder + "/" + topic + ".png";
    if (!image.save(path, "PNG")) {
        *error = "cannot write " + path;
        return false;
    }
    return true;
}

}  // namespace quilletTest
