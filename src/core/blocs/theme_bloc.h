// SPDX-FileCopyrightText: 2026 Qiro Player developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/blocs/bloc.h"

#include <QString>

#include <memory>

namespace qiro {

class StorageRepository;

enum class ThemeProcessStatus { INIT, SELECT, SELECTED };

struct ThemeState {
    ThemeProcessStatus status = ThemeProcessStatus::INIT;
    QString theme = QStringLiteral("bg_black.jpg");
    bool operator==(const ThemeState&) const = default;
};

struct SelectTheme {
    QString theme;
};

class ThemeBloc : public Bloc<ThemeState> {
    Q_OBJECT
public:
    explicit ThemeBloc(std::shared_ptr<StorageRepository> storage, QObject* parent = nullptr);

    void add(SelectTheme event);
    void selectTheme(const QString& theme) { add(SelectTheme {theme}); }

    // The background image file shown for a theme: the theme itself, or "background.jpg" for "".
    static QString backgroundFile(const QString& theme);

private:
    std::shared_ptr<StorageRepository> m_storage;
};

} // namespace qiro
