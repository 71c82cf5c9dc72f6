// SPDX-FileCopyrightText: 2026 Qiro Player developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QPointer>
#include <QQmlPropertyMap>
#include <QtQml/qqmlregistration.h>

class QJSEngine;
class QQmlEngine;

namespace qiro {

class LanguageStrings;

// The words of the selected language for QML: one entry per text key (text_keys.h), holding the
// word, or the key's English word where the language has none (`Words.live_tv`); bindings follow
// every language change.
class Words : public QQmlPropertyMap {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    explicit Words(LanguageStrings* language, QObject* parent = nullptr);
    static Words* create(QQmlEngine* engine, QJSEngine*);

private:
    void refresh();
    QPointer<LanguageStrings> m_language;
};

} // namespace qiro
