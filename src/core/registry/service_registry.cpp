#include "service_registry.h"

namespace qiro {

ServiceRegistry& ServiceRegistry::instance()
{
    static ServiceRegistry registry;
    return registry;
}

QCoro::Task<> ServiceRegistry::allReady()
{
    auto pending = std::move(m_pending);
    m_pending.clear();
    for (auto& task : pending)
        co_await task;
}

void ServiceRegistry::reset()
{
    m_entries.clear();
    m_pending.clear();
}

} // namespace qiro
