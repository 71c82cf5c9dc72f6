#pragma once

#include <QCoro/QCoroTask>

namespace qiro {

// Fills the service registry: AppConfig (asynchronous) first, then the repositories as lazy
// singletons; completes when every asynchronous singleton is ready.
QCoro::Task<> setupRegistry();

} // namespace qiro
