#pragma once

#include <QObject>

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

private:
    State m_state;
};

} // namespace qiro
