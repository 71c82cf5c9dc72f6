// SPDX-FileCopyrightText: 2026 Qiro Player developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The service registry: typed singletons created at their first lookup, and singletons created
// asynchronously whose readiness can be awaited. The start-up owns the one registry of the program
// and hands what it built to everyone else (see Services); nothing else looks things up in it.

#include <QCoro/QCoroTask>

#include <any>
#include <functional>
#include <memory>
#include <stdexcept>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace qiro {

class ServiceRegistry {
public:
    template<class T>
    void registerLazySingleton(std::function<std::shared_ptr<T>()> factory)
    {
        Entry e;
        e.factory = [factory = std::move(factory)]() -> std::shared_ptr<void> { return factory(); };
        m_entries[std::type_index(typeid(T))] = std::move(e);
    }

    // The factory starts at once; allReady() waits for it (and for every other such factory).
    template<class T>
    void registerSingletonAsync(std::function<QCoro::Task<std::shared_ptr<T>>()> factory)
    {
        const auto key = std::type_index(typeid(T));
        m_entries[key] = Entry {};
        m_pending.push_back(startAsync<T>(key, std::move(factory)));
    }

    // Registers an instance that exists already (tests, and values made outside the registry).
    template<class T>
    void registerInstance(std::shared_ptr<T> instance)
    {
        Entry e;
        e.instance = std::move(instance);
        m_entries[std::type_index(typeid(T))] = std::move(e);
    }

    QCoro::Task<> allReady();

    // The instance of T; created by its factory at the first lookup.
    template<class T>
    std::shared_ptr<T> get()
    {
        auto it = m_entries.find(std::type_index(typeid(T)));
        if (it == m_entries.end())
            throw std::logic_error(std::string("service not registered: ") + typeid(T).name());
        Entry& e = it->second;
        if (!e.instance && e.factory)
            e.instance = e.factory();
        if (!e.instance)
            throw std::logic_error(std::string("service not ready: ") + typeid(T).name());
        return std::static_pointer_cast<T>(e.instance);
    }

private:
    struct Entry {
        std::function<std::shared_ptr<void>()> factory;
        std::shared_ptr<void> instance;
    };

    template<class T>
    QCoro::Task<> startAsync(std::type_index key, std::function<QCoro::Task<std::shared_ptr<T>>()> factory)
    {
        std::shared_ptr<T> made = co_await factory();
        auto it = m_entries.find(key);
        if (it != m_entries.end())
            it->second.instance = std::move(made);
    }

    std::unordered_map<std::type_index, Entry> m_entries;
    std::vector<QCoro::Task<>> m_pending;
};

} // namespace qiro
