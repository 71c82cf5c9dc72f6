// SPDX-FileCopyrightText: 2026 Qiro Player developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "user_bloc.h"

#include <QCoro/QCoroTimer>
#include <QPointer>

namespace qiro {

namespace {
// The pause between the two states of an expiry update.
constexpr std::chrono::milliseconds kUpdatePause {50};
} // namespace

void UserBloc::add(UserExpiredUpdate event) { onExpiredUpdate(std::move(event)); }

QCoro::Task<> UserBloc::onExpiredUpdate(UserExpiredUpdate event)
{
    QPointer<UserBloc> self(this);
    emitState({UserProcessStatus::EXPIRE_UPDATE, state().expireAt});
    auto pause = QCoro::sleepFor(kUpdatePause);
    co_await pause;
    if (!self)
        co_return;
    emitState({UserProcessStatus::EXPIRE_UPDATED, event.expDate});
}

} // namespace qiro
