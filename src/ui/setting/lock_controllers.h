// SPDX-FileCopyrightText: 2026 Qiro Player developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/models/catalogue.h"
#include "core/models/contents_type.h"
#include "ui/controls/screen_controller.h"

#include <memory>
#include <QAbstractListModel>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

namespace qiro {

class StorageRepository;
class ContentBloc;
class UtilRepository;

// The PIN change form: the current PIN, the new one and its confirmation, and which of the three
// fields the last attempt marked.
class SettingLockController : public ScreenController {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString current READ current WRITE setCurrent NOTIFY textsChanged)
    Q_PROPERTY(QString newPin READ newPin WRITE setNewPin NOTIFY textsChanged)
    Q_PROPERTY(QString confirmation READ confirmation WRITE setConfirmation NOTIFY textsChanged)
    Q_PROPERTY(bool currentValid READ currentValid NOTIFY validityChanged)
    Q_PROPERTY(bool newValid READ newValid NOTIFY validityChanged)
    Q_PROPERTY(bool confirmationValid READ confirmationValid NOTIFY validityChanged)
public:
    explicit SettingLockController(QObject* parent = nullptr) : ScreenController(parent) { }
    SettingLockController(AppStores* stores, QObject* parent) : ScreenController(parent) { wire(*stores); }

    // A PIN has at most this many characters; longer texts are cut.
    static constexpr int kMaxPinLength = 4;
    static constexpr int kErrorToastWidth = 400;
    static constexpr int kSuccessToastWidth = 500;
    static constexpr int kToastBottomPadding = 30;

    QString current() const { return m_current; }
    QString newPin() const { return m_new; }
    QString confirmation() const { return m_confirmation; }
    void setCurrent(const QString& text);
    void setNewPin(const QString& text);
    void setConfirmation(const QString& text);
    bool currentValid() const { return m_currentValid; }
    bool newValid() const { return m_newValid; }
    bool confirmationValid() const { return m_confirmationValid; }

    // OK: checks the three texts in order; the first failing check marks its fields and shows its
    // message. On success the new PIN is stored at once and sent to the playlist service without
    // waiting for it, the texts are emptied and `changed` follows (the form closes).
    Q_INVOKABLE bool changeLockCode();

signals:
    void textsChanged();
    void validityChanged();
    void changed();

private:
    void attach(AppStores& stores) override;
    void setValidity(bool current, bool fresh, bool confirmation);

    QString m_current, m_new, m_confirmation;
    bool m_currentValid = true;
    bool m_newValid = true;
    bool m_confirmationValid = true;
    std::shared_ptr<StorageRepository> m_storage;
    std::shared_ptr<UtilRepository> m_util;
};

// The categories of one kind in the hidden-category editor, each with its check mark.
class LockCategoryRowsModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role { IdRole = Qt::UserRole + 1, TitleRole, CheckedRole };
    explicit LockCategoryRowsModel(QObject* parent = nullptr) : QAbstractListModel(parent) { }

    void reset(CategoryList categories, const QStringList* hidden);
    void refreshChecks();
    const CategoryList& categories() const { return m_categories; }

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    CategoryList m_categories;
    const QStringList* m_hidden = nullptr;
};

// The hidden-category editor of one kind. All three kinds share the one "locked-channels" list of
// the selected playlist: the editor works on its kind's ids and stores them back among the other
// kinds' entries (HiddenCategories::withIdsOf).
class LockCategoryController : public ScreenController {
    Q_OBJECT
    QML_ELEMENT
    // "channel", "movie" or "series"; QML sets it after the controller is made.
    Q_PROPERTY(QString kind READ kind WRITE setKind NOTIFY kindChanged)
    Q_PROPERTY(QAbstractListModel* categories READ categories CONSTANT)
public:
    explicit LockCategoryController(QObject* parent = nullptr);
    LockCategoryController(AppStores* stores, const QString& kind, QObject* parent);

    QString kind() const;
    void setKind(const QString& kind);
    LockCategoryRowsModel* categories() { return &m_rows; }

    // A row clicked: its category is hidden, or shown again.
    Q_INVOKABLE void toggle(int row);
    // OK: stores the working list.
    Q_INVOKABLE void save();

signals:
    void kindChanged();

private:
    void attach(AppStores& stores) override;
    void read();

    ContentsType m_kind = ContentsType::none;
    QStringList m_hidden;
    LockCategoryRowsModel m_rows;
    ContentBloc* m_content = nullptr;
    std::shared_ptr<StorageRepository> m_storage;
};

} // namespace qiro
