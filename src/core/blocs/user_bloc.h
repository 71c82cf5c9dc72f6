// SPDX-FileCopyrightText: 2026 Qiro Player developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/blocs/bloc.h"

#include <QCoro/QCoroTask>
#include <QString>

namespace qiro {

enum class UserProcessStatus { INIT, EXPIRE_UPDATE, EXPIRE_UPDATED };

struct UserState {
    UserProcessStatus status = UserProcessStatus::INIT;
    QString expireAt; // Unix seconds as text, "" when the account has no expiry
    bool operator==(const UserState&) const = default;
};

struct UserExpiredUpdate {
    QString expDate;
};

// The expiry of the selected playlist's Xtream account.
class UserBloc : public Bloc<UserState> {
    Q_OBJECT
public:
    explicit UserBloc(QObject* parent = nullptr) : Bloc(UserState {}, parent) { }
    void add(UserExpiredUpdate event);
    void updateExpired(const QString& expDate) { add(UserExpiredUpdate {expDate}); }

private:
    QCoro::Task<> onExpiredUpdate(UserExpiredUpdate event);
};

} // namespace qiro
