// SPDX-FileCopyrightText: 2026 Qiro Player developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/blocs/bloc.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <memory>

namespace qiro {

class StorageRepository;
class UtilRepository;

enum class LocalizationProcessStatus { INIT, SELECT, SELECTED };

struct LocalizationState {
    LocalizationProcessStatus status = LocalizationProcessStatus::INIT;
    // Empty until a first selection completes. While the status is SELECT it still holds the
    // previous code; the new one arrives with SELECTED.
    QString selectedCode;
    bool operator==(const LocalizationState&) const = default;
};

struct SelectLanguage {
    QString code;
};

class LocalizationBloc : public Bloc<LocalizationState> {
    Q_OBJECT
public:
    LocalizationBloc(std::shared_ptr<StorageRepository> storage, std::shared_ptr<UtilRepository> util, QObject* parent = nullptr);

    // Asking for the code already in use emits no state, so a caller must not wait for SELECTED in
    // that case.
    void add(SelectLanguage event);
    void selectLanguage(const QString& code) { add(SelectLanguage {code}); }

private:
    QCoro::Task<> onSelectLanguage(SelectLanguage event);
    std::shared_ptr<StorageRepository> m_storage;
    std::shared_ptr<UtilRepository> m_util;
};

} // namespace qiro
