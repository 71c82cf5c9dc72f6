#include "user_bloc.h"

#include <QCoro/QCoroTimer>
#include <QPointer>

namespace qiro {

void UserBloc::add(UserExpiredUpdate event)
{
    onExpiredUpdate(std::move(event));
}

QCoro::Task<> UserBloc::onExpiredUpdate(UserExpiredUpdate event)
{
    QPointer<UserBloc> self(this);
    emitState({UserProcessStatus::EXPIRE_UPDATE, state().expireAt});
    auto pause = QCoro::sleepFor(std::chrono::milliseconds(50));
    co_await pause;
    if (!self)
        co_return;
    emitState({UserProcessStatus::EXPIRE_UPDATED, event.expDate});
}

} // namespace qiro
