#include "desktop.h"

#include "core/blocs/app_stores.h"
#include "core/repositories/util_repository.h"
#include "ui/controls/app_scope.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QUrl>

namespace qiro {

DesktopActions::DesktopActions(UtilRepository* util, QObject* parent) : QObject(parent), m_util(util) { }

DesktopActions* DesktopActions::create(QQmlEngine* engine, QJSEngine*)
{
    AppStores* stores = storesOf(engine);
    return new DesktopActions(stores ? stores->services().util.get() : nullptr);
}

void DesktopActions::copyToClipboard(const QString& text, const QString& toastMessage)
{
    if (auto* clipboard = QGuiApplication::clipboard())
        clipboard->setText(text);
    if (!toastMessage.isEmpty() && m_util)
        m_util->showToast(toastMessage);
}

void DesktopActions::openUrl(const QString& url)
{
    QDesktopServices::openUrl(QUrl(url));
}

} // namespace qiro
