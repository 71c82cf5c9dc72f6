// SPDX-FileCopyrightText: 2026 Qiro Player developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// Records every state a store publishes, in order.

#include "core/blocs/bloc.h"

#include <QTest>

#include <vector>

namespace qiro::test {

template<class Bloc>
class StateLog {
public:
    using State = std::decay_t<decltype(std::declval<Bloc>().state())>;
    explicit StateLog(Bloc* bloc)
    {
        QObject::connect(bloc, &BlocBase::stateChanged, &m_context, [this, bloc] { states.push_back(bloc->state()); });
    }
    template<class Status>
    std::vector<Status> statuses() const
    {
        std::vector<Status> out;
        for (const auto& s : states)
            out.push_back(s.status);
        return out;
    }
    // Waits until `count` states have been published.
    bool waitFor(std::size_t count, int ms = 10000)
    {
        return QTest::qWaitFor([&] { return states.size() >= count; }, ms);
    }
    std::vector<State> states;

private:
    QObject m_context; // the connection ends with the log
};

} // namespace qiro::test
