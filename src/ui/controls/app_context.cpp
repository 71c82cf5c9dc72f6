/*
 * Gives QML one object for the theme background, translated text, the clock, the content search,
 * the clipboard, the browser and toasts. The constructor ties the theme and localization stores'
 * changes to its own signals, so bindings read the getters again, and passes the core's toast
 * requests into the toast queue. The getters keep no copy of a result and read the store or
 * repository on each call. The stores pointer may be null: the background is then the default one,
 * search titles are empty and a search is dropped.
 */
#include "app_context.h"

#include "core/blocs/app_stores.h"
#include "core/blocs/content_bloc.h"
#include "core/util/clock.h"
#include "core/blocs/localization_bloc.h"
#include "core/blocs/theme_bloc.h"
#include "core/registry/service_registry.h"
#include "core/repositories/util_repository.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QQmlEngine>

namespace qiro {

AppContext::AppContext(AppStores* stores, QObject* parent) : QObject(parent), m_stores(stores), m_toasts(new ToastQueue(this))
{
    if (ServiceRegistry::instance().isRegistered<UtilRepository>()) {
        connect(service<UtilRepository>().get(), &UtilRepository::toastRequested, this,
                [this](const QString& message, int width, int bottom, bool hasBottom) {
                    // The signal carries the bottom distance before its flag, while Toast holds
                    // the flag first, so the two are swapped here.
                    m_toasts->show({message, width, hasBottom, bottom});
                });
    }
    if (!m_stores)
        return;
    connect(m_stores->theme(), &BlocBase::stateChanged, this, &AppContext::backgroundChanged);
    connect(m_stores->localization(), &BlocBase::stateChanged, this, &AppContext::languageChanged);
    connect(m_stores, &AppStores::homeRequested, this, &AppContext::homeRequested);
}

void AppContext::showToast(const QString& message, int width)
{
    m_toasts->show({message, width, false, 0});
}

void AppContext::copyToClipboard(const QString& text, const QString& toastMessage)
{
    if (auto* clipboard = QGuiApplication::clipboard())
        clipboard->setText(text);
    // The toast depends on its own text alone, so it appears even when there was no clipboard to
    // write to.
    if (!toastMessage.isEmpty())
        showToast(toastMessage);
}

void AppContext::openUrl(const QString& url)
{
    QDesktopServices::openUrl(QUrl(url));
}

QString AppContext::timeNow() const
{
    // Without a registered repository there is no configured pattern to ask for, so a 12-hour one
    // is used.
    if (!ServiceRegistry::instance().isRegistered<UtilRepository>())
        return UtilRepository::formatTime(clock::now(), QStringLiteral("hh:mm AP"));
    return UtilRepository::formatTime(clock::now(), service<UtilRepository>()->getTimeFormat());
}

QString AppContext::searchTitle(bool isPrimary) const
{
    if (!m_stores)
        return {};
    const auto& s = m_stores->content()->state();
    return isPrimary ? s.searchTitle : s.secondSearchTitle;
}

void AppContext::search(bool isPrimary, const QString& text)
{
    if (m_stores)
        m_stores->content()->searchTitle(isPrimary, text);
}

AppContext* AppContext::create(QQmlEngine*, QJSEngine*)
{
    return new AppContext(AppStores::current());
}

QString AppContext::imageUrl(const QString& file)
{
    return QStringLiteral("qrc:/assets/images/") + file;
}

QString AppContext::defaultBackground()
{
    return imageUrl(QStringLiteral("background.jpg"));
}

QString AppContext::background() const
{
    if (!m_stores)
        return defaultBackground();
    return imageUrl(ThemeBloc::backgroundFile(m_stores->theme()->state().theme));
}

// The unnamed third argument does not affect the result; passing `lang` there makes a QML binding
// depend on languageChanged.
QString AppContext::text(const QString& key, const QString& fallback, const QString&) const
{
    return UtilRepository::getText(key, fallback);
}

} // namespace qiro
