// SPDX-FileCopyrightText: 2026 Qiro Player developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "theme_images.h"

#include "core/blocs/app_stores.h"
#include "core/blocs/theme_bloc.h"
#include "ui/controls/app_scope.h"

namespace qiro {

ThemeImages::ThemeImages(ThemeBloc* theme, QObject* parent) : QObject(parent), m_theme(theme)
{
    // Any change of the theme state is passed on, so QML reads the background again even if the
    // file is the same.
    if (m_theme)
        connect(m_theme, &BlocBase::stateChanged, this, &ThemeImages::backgroundChanged);
}

ThemeImages* ThemeImages::create(QQmlEngine* engine, QJSEngine*)
{
    AppStores* stores = storesOf(engine);
    return new ThemeImages(stores ? stores->theme() : nullptr);
}

// `a.png` becomes `qrc:/assets/images/a.png`; the name is appended as it is, without a check that
// the picture exists.
QString ThemeImages::image(const QString& file) { return QStringLiteral("qrc:/assets/images/") + file; }

// An empty theme value makes ThemeBloc choose the file, so the default name is not repeated here.
QString ThemeImages::defaultBackground() { return image(ThemeBloc::backgroundFile({})); }

// The default also serves once the theme store has been destroyed, since the QPointer is then
// null.
QString ThemeImages::background() const { return m_theme ? image(ThemeBloc::backgroundFile(m_theme->state().theme)) : defaultBackground(); }

} // namespace qiro
