// SPDX-FileCopyrightText: 2026 Qiro Player developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "ui/controls/screen_controller.h"
#include "ui/controls/titled_tiles_model.h"

#include <memory>
#include <QAbstractListModel>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <array>

namespace qiro {

class ThemeBloc;
class StorageRepository;
struct Session;
class LocalizationBloc;
class ContentBloc;

class UtilRepository;

// The twelve tiles of the settings screen, titled in the selected language (the titles follow a
// language change at once).
class SettingTilesModel : public TitledTilesModel {
    Q_OBJECT
public:
    enum Role { GlyphRole = TitleRole + 1, SolidRole };

    struct Tile {
        const char* key; // a text key; its English word comes with it (text_keys.h)
        char16_t glyph; // a Font Awesome 5 code point
        bool solid; // the solid style, else the regular one
    };
    static const std::array<Tile, 12> kTiles;

    explicit SettingTilesModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;
};

// The languages of the service's list, in stored order, with the one in use marked.
class LanguageChoicesModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role { CodeRole = Qt::UserRole + 1, NameRole, SelectedRole };
    struct Language {
        QString code;
        QString name;
    };

    explicit LanguageChoicesModel(QObject* parent = nullptr) : QAbstractListModel(parent) { }
    void reset(QList<Language> languages, const QString& selectedCode);
    const QList<Language>& languages() const { return m_languages; }

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    QList<Language> m_languages;
    QString m_selected;
};

// The settings screen: its tiles, what each tile opens (the hidden-category editors only after the
// parental PIN), and the small settings its dialogs change: theme, language, live stream format,
// subtitle size, and clearing the cache or the watch lists.
class SettingController : public ScreenController {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QAbstractListModel* tiles READ tiles CONSTANT)
    Q_PROPERTY(QAbstractListModel* languages READ languages CONSTANT)
    Q_PROPERTY(int languageDialogHeight READ languageDialogHeight NOTIFY languagesChanged)
    Q_PROPERTY(QString macAddress READ macAddress CONSTANT)
    Q_PROPERTY(QString deviceKey READ deviceKey CONSTANT)
    Q_PROPERTY(QString theme READ theme NOTIFY themeChanged)
    Q_PROPERTY(int streamFormat READ streamFormat NOTIFY streamFormatChanged)
    Q_PROPERTY(int subtitleSize READ subtitleSize NOTIFY subtitleSizeChanged)
public:
    // The tiles, in their order on the screen.
    enum Tile {
        ParentControl,
        HideLiveCategories,
        HideVodCategories,
        HideSeriesCategories,
        UserAccount,
        ThemeChoice,
        LanguageChoice,
        StreamFormat,
        ClearCache,
        ClearMovieWatchList,
        ClearSeriesWatchList,
        SubtitleSettings,
    };
    Q_ENUM(Tile)

    explicit SettingController(QObject* parent = nullptr);
    SettingController(AppStores* stores, QObject* parent);

    SettingTilesModel* tiles() { return &m_tiles; }
    LanguageChoicesModel* languages() { return &m_languages; }
    // 50 per language and 50 more, at most 500.
    int languageDialogHeight() const;
    static int languageDialogHeight(int count);
    QString macAddress() const;
    QString deviceKey() const;
    QString theme() const;
    // The row of the stored "stream-format" ("0", "1" or "2"); -1 when nothing (or anything else) is stored.
    int streamFormat() const;
    int subtitleSize() const { return m_subtitleSize; }

    // A tile was pressed. Asks for its dialog (dialogRequested), or for the PIN first (the
    // hidden-category editors: pinRequested), or shows why it cannot open (no languages).
    Q_INVOKABLE void openTile(int tile);
    // The PIN asked for by pinRequested was entered: the editor opens when it is the parental PIN;
    // otherwise a toast says why and nothing opens.
    Q_INVOKABLE bool unlock(int tile, const QString& pin);

    Q_INVOKABLE void selectTheme(const QString& file);
    Q_INVOKABLE void selectLanguage(const QString& code);
    // Stores the row (0 Default, 1 MPEGTS, 2 HLS) as text; other rows are ignored.
    Q_INVOKABLE void setStreamFormat(int row);
    // Adds `step` to the size within 8 to 72 and stores it (as "21.0").
    Q_INVOKABLE void changeSubtitleSize(int step);
    // Clear Cache (ClearCache), or the movie or series watch lists of every playlist of the device.
    Q_INVOKABLE void clear(int tile);

    static constexpr int kMaxLanguageDialogHeight = 500;

signals:
    void dialogRequested(int tile);
    void pinRequested(int tile);
    void languagesChanged();
    void themeChanged();
    void streamFormatChanged();
    void subtitleSizeChanged();

private:
    void attach(AppStores& stores) override;
    static bool isEditor(int tile);
    // Reads the stored languages into the model; false when there is none to choose from.
    bool readLanguages();

    SettingTilesModel m_tiles;
    LanguageChoicesModel m_languages;
    int m_subtitleSize = 20;
    QPointer<AppStores> m_stores;
    ContentBloc* m_content = nullptr;
    LocalizationBloc* m_localization = nullptr;
    std::shared_ptr<const Session> m_session;
    std::shared_ptr<StorageRepository> m_storage;
    ThemeBloc* m_theme = nullptr;
    std::shared_ptr<UtilRepository> m_util;
};

} // namespace qiro
