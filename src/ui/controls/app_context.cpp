#include "app_context.h"

#include "core/blocs/app_stores.h"
#include "core/blocs/localization_bloc.h"
#include "core/blocs/theme_bloc.h"
#include "core/repositories/util_repository.h"

#include <QQmlEngine>

namespace qiro {

AppContext::AppContext(AppStores* stores, QObject* parent) : QObject(parent), m_stores(stores)
{
    if (!m_stores)
        return;
    connect(m_stores->theme(), &BlocBase::stateChanged, this, &AppContext::backgroundChanged);
    connect(m_stores->localization(), &BlocBase::stateChanged, this, &AppContext::languageChanged);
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

QString AppContext::text(const QString& key, const QString& fallback, const QString&) const
{
    return UtilRepository::getText(key, fallback);
}

} // namespace qiro
