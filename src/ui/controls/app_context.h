#pragma once

#include <QObject>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

namespace qiro {

class AppStores;

// What every screen reads from the root: the background of the current theme, the text lookup
// (re-evaluated when the language changes) and the toasts asked for by the core.
class AppContext : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QString background READ background NOTIFY backgroundChanged)
    Q_PROPERTY(QString defaultBackground READ defaultBackground CONSTANT)
    Q_PROPERTY(QString lang READ lang NOTIFY languageChanged)
public:
    explicit AppContext(AppStores* stores, QObject* parent = nullptr);
    static AppContext* create(QQmlEngine*, QJSEngine*);

    QString background() const;
    static QString defaultBackground();
    static QString imageUrl(const QString& file);
    // Always "": bindings pass it to text() so that they are re-evaluated on a language change.
    QString lang() const { return {}; }

    Q_INVOKABLE QString text(const QString& key, const QString& fallback, const QString& lang = {}) const;

signals:
    void backgroundChanged();
    void languageChanged();

private:
    AppStores* m_stores;
};

} // namespace qiro
