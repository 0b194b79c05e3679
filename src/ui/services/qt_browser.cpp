/*
 * Hands the address, parsed in QUrl's strict mode, to QDesktopServices to open.
 */
#include "ui/services/qt_browser.h"

#include <QDesktopServices>
#include <QUrl>

namespace zelvorin {

void QtBrowser::openAddress(const QString& address) {
    QDesktopServices::openUrl(QUrl(address, QUrl::StrictMode));
}

} // namespace zelvorin
