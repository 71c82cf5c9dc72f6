#pragma once

#include <QLocalServer>
#include <QObject>
#include <QString>

class QWindow;

namespace qiro {

// One running program per data folder (its device store's lock keeps a second one out). The
// running program listens on a local socket named after its data folder; a second start asks it
// there to bring its window to the front, and ends once it has answered.
class SingleInstance : public QObject {
    Q_OBJECT
public:
    static QString socketName(const QString& dataFolder);

    // The running program's side: answers every request by raising `window`.
    bool listen(const QString& dataFolder, QWindow* window);
    // A second start's side: true when the running program raised its window within `timeoutMs`.
    static bool askToRaise(const QString& dataFolder, int timeoutMs = 3000);

private:
    QLocalServer m_server;
    QWindow* m_window = nullptr;
};

} // namespace qiro
