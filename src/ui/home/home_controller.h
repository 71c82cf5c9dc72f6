#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace qiro {

class AppStores;

// The home screen: the expiry line of the selected account and the sections of the seven tiles.
class HomeController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString expiryLine READ expiryLine NOTIFY expiryChanged)
public:
    explicit HomeController(QObject* parent = nullptr);
    HomeController(AppStores* stores, QObject* parent);

    QString expiryLine() const;
    // "Current Playlist Expired On: " and the expiry as a local date, or "Unlimited" without one.
    static QString expiryText(const QString& expireAt);

    struct Tile {
        const char* key;
        const char* fallback;
        const char* image;
        const char* screen; // the QML screen of the section; empty while the section is not built
    };
    static const Tile kTiles[7];

    Q_INVOKABLE static int tileCount() { return 7; }
    Q_INVOKABLE static QString tileKey(int index);
    Q_INVOKABLE static QString tileDefault(int index);
    Q_INVOKABLE static QString tileImage(int index);
    // What pressing a tile opens: the section's screen, or "" for an index without one.
    Q_INVOKABLE static QString sectionUrl(int index);

signals:
    void expiryChanged();

private:
    AppStores* m_stores;
};

} // namespace qiro
