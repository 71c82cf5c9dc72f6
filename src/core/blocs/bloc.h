// SPDX-FileCopyrightText: 2026 Qiro Player developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QObject>
#include <QPointer>

#include <QCoro/QCoroTask>

#include <optional>

namespace qiro {

// The signal half of every store: one notification per published state.
class BlocBase : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

signals:
    void stateChanged();
};

// A store holds one immutable state. Handlers start when their event arrives and may overlap;
// emitState publishes only a state that differs from the current one by the state's equality.
template<class State>
class Bloc : public BlocBase {
public:
    const State& state() const { return m_state; }

protected:
    explicit Bloc(State initial, QObject* parent = nullptr) : BlocBase(parent), m_state(std::move(initial)) { }

    void emitState(State next)
    {
        if (next == m_state)
            return;
        m_state = std::move(next);
        emit stateChanged();
    }

    State withStatus(decltype(State::status) status) const
    {
        State s = m_state;
        s.status = status;
        return s;
    }

    // The shape of every mark handler: publish `working`, wait for the history write, then let
    // `mark` change the record in place (it returns whether it found one) and publish `done` with
    // the same lists. Without `done` nothing follows the write. True when a record was marked;
    // false also when the store went away meanwhile.
    template<class Mark>
    QCoro::Task<bool> markAfterWrite(decltype(State::status) working, std::optional<decltype(State::status)> done, QCoro::Task<bool> write,
                                     Mark mark)
    {
        QPointer<BlocBase> self(this);
        emitState(withStatus(working));
        co_await write;
        if (!self || !done)
            co_return false;
        State s = withStatus(*done);
        const bool marked = mark(s);
        emitState(std::move(s));
        co_return marked;
    }

private:
    State m_state;
};

} // namespace qiro
