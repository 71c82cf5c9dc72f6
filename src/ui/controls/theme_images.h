// SPDX-FileCopyrightText: 2026 Qiro Player developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

class QJSEngine;
class QQmlEngine;

namespace qiro {

class ThemeBloc;

// The pictures of the program for QML: the background of the selected theme, the default one, and
// the address of any picture of the assets.
class ThemeImages : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(Theme)
    QML_SINGLETON
    Q_PROPERTY(QString background READ background NOTIFY backgroundChanged)
    Q_PROPERTY(QString defaultBackground READ defaultBackground CONSTANT)
public:
    explicit ThemeImages(ThemeBloc* theme, QObject* parent = nullptr);
    static ThemeImages* create(QQmlEngine* engine, QJSEngine*);

    QString background() const;
    static QString defaultBackground();
    Q_INVOKABLE static QString image(const QString& file);

signals:
    void backgroundChanged();

private:
    QPointer<ThemeBloc> m_theme;
};

} // namespace qiro
