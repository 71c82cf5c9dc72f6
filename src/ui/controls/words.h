#pragma once

#include <QPointer>
#include <QQmlPropertyMap>
#include <QtQml/qqmlregistration.h>

class QJSEngine;
class QQmlEngine;

namespace qiro {

class LanguageStrings;

// The words of the selected language for QML: one entry per text key (text_keys.h), holding the
// word, or undefined where the language has none, so a binding writes its English default beside
// the key (`Words.live_tv ?? "Live TV"`) and follows every language change.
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
