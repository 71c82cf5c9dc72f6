// SPDX-FileCopyrightText: 2026 Qiro Player developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "player/keep_awake.h"

#include "support/private_bus.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <map>
#include <memory>

using namespace qiro;

namespace {

const QString kApplication = QStringLiteral("Qiro Player");
// Only the player side of the test uses this path and interface. The interface name must stay
// equal to the Q_CLASSINFO of Steps, or the marks never reach the log.
const QString kStepsPath = QStringLiteral("/steps");
const QString kStepsInterface = QStringLiteral("org.qiro.test.Steps");

// Filled by recordWarnings and emptied by init(), which Qt Test runs before each data row, so a
// row counts only its own warnings.
QStringList s_warnings;
// The handler that was in place before recordWarnings. It stays null until initTestCase() has got
// through its checks.
QtMessageHandler s_testHandler = nullptr;

// Keeps warnings of the player's category and passes every message on, so Qt Test still sees and
// prints them all.
void recordWarnings(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (type == QtWarningMsg && qstrcmp(context.category, "qiro.player") == 0)
        s_warnings << text;
    s_testHandler(type, context, text);
}

} // namespace

// Stands in for the desktop on the test's bus: its screen saver and its inhibit portal, each
// recording what it is asked in one log. The test's steps reach the same log as calls sent over
// the player's own connection, so the log shows what each step made the player send.
class FakeDesktop : public QObject {
    Q_OBJECT
public:
    // connectToBus() hands back an existing connection when the name is already in use, so each
    // desktop needs a name of its own.
    FakeDesktop(const QString& address, const QString& name) : bus(QDBusConnection::connectToBus(address, name)) { }
    ~FakeDesktop() override
    {
        for (const QString& service : std::as_const(m_services))
            bus.unregisterService(service);
        QDBusConnection::disconnectFromBus(bus.name());
    }

    // Registers the object before the service name, so a caller that sees the name also finds the
    // object. Only slots marked Q_SCRIPTABLE are exported.
    bool offer(const QString& service, const QString& path, QObject* object)
    {
        m_services << service;
        return bus.registerObject(path, object, QDBusConnection::ExportScriptableSlots) && bus.registerService(service);
    }

    // Answers now, or, while `late`, when answerHeld() is called.
    void answer(const QDBusMessage& call, const QVariant& value = {})
    {
        // Tells QtDBus not to reply when the slot returns. Whatever the slot returns is dropped,
        // and the caller waits for the message sent from here.
        call.setDelayedReply(true);
        if (late)
            m_held.append({call, value});
        else
            bus.send(value.isValid() ? call.createReply(value) : call.createReply());
    }
    int heldCount() const { return int(m_held.size()); }
    void answerHeld()
    {
        // Has to come first: with `late` still set, answer() would put each call straight back
        // into m_held. The list is emptied before the loop, and replies go out in the order the
        // calls came in.
        late = false;
        for (const auto& [call, value] : std::exchange(m_held, {}))
            answer(call, value);
    }

    QDBusConnection bus;
    QStringList log;
    bool late = false;

private:
    QStringList m_services;
    QList<std::pair<QDBusMessage, QVariant>> m_held;
};

// Receives the marks. D-Bus keeps the order of messages from one connection to another, which is
// what makes a mark's place in the log meaningful.
class Steps : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.qiro.test.Steps")
public:
    explicit Steps(FakeDesktop* desktop) : QObject(desktop), m_desktop(desktop) { }
public slots:
    Q_SCRIPTABLE void Mark(const QString& step) { m_desktop->log << step; }

private:
    FakeDesktop* m_desktop;
};

class ScreenSaver : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.ScreenSaver")
public:
    explicit ScreenSaver(FakeDesktop* desktop) : QObject(desktop), m_desktop(desktop) { }
public slots:
    // QtDBus fills in the trailing QDBusMessage itself; it is not part of the D-Bus signature, so
    // callers pass two strings.
    Q_SCRIPTABLE uint Inhibit(const QString& application, const QString& reason, const QDBusMessage& call)
    {
        m_desktop->log << QStringLiteral("inhibit %1: %2").arg(application, reason);
        // Cookies count from 1 per desktop, so a row that inhibits twice expects "uninhibit 1" and
        // later "uninhibit 2". The 0 returned below is never sent.
        m_desktop->answer(call, ++m_cookies);
        return 0;
    }
    // The cookie is logged as received and not checked here; a wrong one shows up when the row
    // compares its log.
    Q_SCRIPTABLE void UnInhibit(uint cookie, const QDBusMessage& call)
    {
        m_desktop->log << QStringLiteral("uninhibit %1").arg(cookie);
        m_desktop->answer(call);
    }

private:
    FakeDesktop* m_desktop;
    uint m_cookies = 0;
};

// One object per portal inhibit. Closing it is how the inhibit is released, so it takes the part
// that the cookie plays for the screen saver.
class PortalRequest : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Request")
public:
    PortalRequest(FakeDesktop* desktop, int number) : QObject(desktop), m_desktop(desktop), m_number(number) { }
    QString path() const { return QStringLiteral("/org/freedesktop/portal/desktop/request/qiro/t%1").arg(m_number); }
public slots:
    Q_SCRIPTABLE void Close(const QDBusMessage& call)
    {
        m_desktop->log << QStringLiteral("close request %1").arg(m_number);
        // The path goes before the reply, so once the caller has its answer the request no longer
        // exists on the bus.
        m_desktop->bus.unregisterObject(path());
        m_desktop->answer(call);
        // Deferred because this slot is still running on the object.
        deleteLater();
    }

private:
    FakeDesktop* m_desktop;
    int m_number;
};

class Portal : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Inhibit")
public:
    explicit Portal(FakeDesktop* desktop) : QObject(desktop), m_desktop(desktop) { }
public slots:
    Q_SCRIPTABLE QDBusObjectPath Inhibit(const QString& window, uint flags, const QVariantMap& options, const QDBusMessage& call)
    {
        auto* request = new PortalRequest(m_desktop, ++m_requests);
        // Registered before the path is sent back, so the caller can close the request as soon as
        // it learns of it.
        m_desktop->bus.registerObject(request->path(), request, QDBusConnection::ExportScriptableSlots);
        m_desktop->log
            << QStringLiteral("portal inhibit flags %1 window '%2' reason %3").arg(flags).arg(window, options.value("reason").toString());
        // Wrapped as QDBusObjectPath so that it travels as an object path, the type this method
        // declares, and not as a plain string.
        m_desktop->answer(call, QVariant::fromValue(QDBusObjectPath(request->path())));
        return {};
    }

private:
    FakeDesktop* m_desktop;
    int m_requests = 0;
};

class TestKeepAwake : public QObject {
    Q_OBJECT

    test::PrivateBus m_bus;
    QString m_address;
    // Numbers the desktops, which gives each row's connection a fresh name.
    int m_desktops = 0;

private slots:
    // One private bus for the whole run, as the session bus of this process. Its configuration
    // names no service folders, so nothing installed on the machine is started in place of the
    // test's own screen saver and portal.
    void initTestCase()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("dbus-daemon")).isEmpty())
            QSKIP("dbus-daemon is not installed (Debian package dbus-daemon); the test needs a private session bus");
        const QString failed = m_bus.start();
        QVERIFY2(failed.isEmpty(), qPrintable(failed));
        m_address = m_bus.address();
        // QtDBus opens the session connection once and then reuses it, so the private bus has to
        // be running by now.
        QVERIFY(QDBusConnection::sessionBus().isConnected());
        s_testHandler = qInstallMessageHandler(recordWarnings);
    }
    void cleanupTestCase()
    {
        // Null when initTestCase() skipped or failed before installing the handler.
        if (s_testHandler)
            qInstallMessageHandler(s_testHandler);
    }
    void init() { s_warnings.clear(); }

    // Steps: "+v"/"-v" a view holds/lets go, "~v" a view is destroyed, "~keeper" the keeper is
    // destroyed, "late" the desktop holds its answers from now on, "answer" it gives them,
    // "=held" waits until it holds a call, "=on"/"=off" until the keeper reports that state.
    void holders_data()
    {
        QTest::addColumn<bool>("screenSaver");
        QTest::addColumn<bool>("portal");
        QTest::addColumn<QString>("steps");
        QTest::addColumn<QStringList>("log");
        QTest::addColumn<int>("warnings");

        // Expected entries are spelled out in full, so a change to kApplication or to the log
        // formats of the fakes has to be repeated here.
        const QString inhibit = QStringLiteral("inhibit Qiro Player: Playing video");
        const QString portalInhibit = QStringLiteral("portal inhibit flags 8 window '' reason Playing video");

        QTest::newRow("one view") << true << false << "+a =on -a =off" << QStringList {"+a", inhibit, "=on", "-a", "uninhibit 1", "=off"}
                                  << 0;
        QTest::newRow("a view counts once") << true << false << "+a +a =on -a =off"
                                            << QStringList {"+a", inhibit, "+a", "=on", "-a", "uninhibit 1", "=off"} << 0;
        QTest::newRow("two views") << true << false << "+a +b =on -a -b =off"
                                   << QStringList {"+a", inhibit, "+b", "=on", "-a", "-b", "uninhibit 1", "=off"} << 0;
        QTest::newRow("destroyed views let go")
            << true << false << "+a +b =on ~a ~b =off" << QStringList {"+a", inhibit, "+b", "=on", "~a", "~b", "uninhibit 1", "=off"} << 0;
        // The release needs the cookie, so "uninhibit 1" can only follow "answer", although the
        // view let go earlier.
        QTest::newRow("let go before the cookie arrived")
            << true << false << "late +a -a answer" << QStringList {"late", "+a", inhibit, "-a", "answer", "uninhibit 1"} << 0;
        // Here the held call is the UnInhibit. The second "+a" sends nothing until that is
        // answered; then a new Inhibit goes out and gets cookie 2.
        QTest::newRow("held again while the release travels")
            << true << false << "+a =on late -a +a answer =on -a =off"
            << QStringList {"+a", inhibit, "=on", "late", "-a", "uninhibit 1", "+a", "answer", inhibit, "=on", "-a", "uninhibit 2", "=off"}
            << 0;
        QTest::newRow("keeper destroyed while inhibiting")
            << true << false << "+a =on ~keeper" << QStringList {"+a", inhibit, "=on", "~keeper", "uninhibit 1"} << 0;
        QTest::newRow("keeper destroyed before the cookie arrived")
            << true << false << "late +a ~keeper answer" << QStringList {"late", "+a", inhibit, "~keeper", "answer", "uninhibit 1"} << 0;
        QTest::newRow("screen saver before the portal")
            << true << true << "+a =on -a =off" << QStringList {"+a", inhibit, "=on", "-a", "uninhibit 1", "=off"} << 0;
        QTest::newRow("portal without a screen saver")
            << false << true << "+a =on -a =off" << QStringList {"+a", portalInhibit, "=on", "-a", "close request 1", "=off"} << 0;
        // "=held" makes sure the portal has received the call before the view lets go, which fixes
        // the order of the log entries.
        QTest::newRow("portal request closed when let go early")
            << false << true << "late +a =held -a answer"
            << QStringList {"late", "+a", portalInhibit, "=held", "-a", "answer", "close request 1"} << 0;
        // The state is off from the start, so "=off" passes at once; the warning is waited for at
        // the end of the row.
        QTest::newRow("neither") << false << false << "+a =off" << QStringList {"+a", "=off"} << 1;
    }
    void holders()
    {
        QFETCH(bool, screenSaver);
        QFETCH(bool, portal);
        QFETCH(QString, steps);
        QFETCH(QStringList, log);
        QFETCH(int, warnings);

        FakeDesktop desktop(m_address, QStringLiteral("desktop-%1").arg(++m_desktops));
        QVERIFY(desktop.bus.isConnected());
        // Present in every row, even with no service on offer. Marks are addressed to the
        // connection's unique name, so no service name is needed.
        QVERIFY(desktop.bus.registerObject(kStepsPath, new Steps(&desktop), QDBusConnection::ExportScriptableSlots));
        if (screenSaver)
            QVERIFY(desktop.offer(QStringLiteral("org.freedesktop.ScreenSaver"), QStringLiteral("/org/freedesktop/ScreenSaver"),
                                  new ScreenSaver(&desktop)));
        if (portal)
            QVERIFY(desktop.offer(QStringLiteral("org.freedesktop.portal.Desktop"), QStringLiteral("/org/freedesktop/portal/desktop"),
                                  new Portal(&desktop)));

        std::map<QString, std::unique_ptr<QObject>> views;
        // The test's own record of who holds. Being a set, it counts "+a +a" as one holder, as the
        // keeper must.
        QSet<QString> holding;
        auto keeper = std::make_unique<KeepAwake>(kApplication);
        bool signalled = false;
        connect(keeper.get(), &KeepAwake::inhibitedChanged, this, [&](bool on) { signalled = on; });
        // Sent over the keeper's own connection, after whatever the keeper sent before it.
        const auto mark = [&](const QString& step) {
            QDBusConnection::sessionBus().send(
                QDBusMessage::createMethodCall(desktop.bus.baseService(), kStepsPath, kStepsInterface, QStringLiteral("Mark")) << step);
        };

        for (const QString& step : steps.split(u' ')) {
            if (step == QLatin1String("=held")) {
                // The wait runs the event loop, which is also what delivers calls to the fake
                // objects in this thread.
                QTRY_VERIFY(desktop.heldCount() > 0);
                mark(step);
                continue;
            }
            if (step.startsWith(u'=')) {
                const bool on = step == QLatin1String("=on");
                QTRY_COMPARE(keeper->inhibited(), on);
                // The last signal has to agree with the getter. `signalled` starts false, so
                // "=off" also passes when no signal was ever sent.
                QCOMPARE(signalled, on);
                mark(step);
                continue;
            }
            // Marked before acting, so that what the step causes is logged after it; the "=" steps
            // above are marked after their wait instead.
            mark(step);
            const QString view = step.mid(1);
            if (step == QLatin1String("late")) {
                desktop.late = true;
            } else if (step == QLatin1String("answer")) {
                // Waits for a call to arrive, since answerHeld() on an empty list would only end
                // the late phase.
                QTRY_VERIFY(desktop.heldCount() > 0);
                desktop.answerHeld();
            } else if (step == QLatin1String("~keeper")) {
                keeper.reset();
            } else if (step.startsWith(u'+')) {
                // A repeated "+a" finds the same object again, which the row "a view counts once"
                // depends on.
                auto& object = views[view];
                if (!object)
                    object = std::make_unique<QObject>();
                keeper->hold(object.get(), true);
                holding.insert(view);
            } else if (step.startsWith(u'-')) {
                keeper->hold(views[view].get(), false);
                holding.remove(view);
            } else if (step.startsWith(u'~')) {
                // Destroys the view without calling hold(), so the keeper has to notice by itself.
                views.erase(view);
                holding.remove(view);
            }
            // Compared without waiting: the holder count must change within the step, even while
            // D-Bus answers are outstanding.
            if (keeper)
                QCOMPARE(keeper->holders(), int(holding.size()));
        }
        QTRY_COMPARE(desktop.log, log);
        QTRY_COMPARE(s_warnings.size(), warnings);
        // With neither service this expects false although "a" still holds.
        if (keeper)
            QCOMPARE(keeper->inhibited(), !holding.isEmpty() && (screenSaver || portal));
    }

    // Without a session bus nothing fails, and only the first video says so.
    void withoutBus()
    {
        const QString name = QStringLiteral("nowhere");
        {
            KeepAwake keeper(QDBusConnection::connectToBus(QStringLiteral("unix:path=/nonexistent/qiro-bus"), name), kApplication);
            QObject view;
            // The second round starts again from no holders and must not add to the single warning
            // checked below.
            for (int video = 0; video < 2; ++video) {
                keeper.hold(&view, true);
                QCOMPARE(keeper.holders(), 1);
                QVERIFY(!keeper.inhibited());
                keeper.hold(&view, false);
                QCOMPARE(keeper.holders(), 0);
            }
        }
        QDBusConnection::disconnectFromBus(name);
        // Not a retrying check, so the warning must have been given by the time the keeper is
        // gone.
        QCOMPARE(s_warnings.size(), 1);
    }
};

// Gives the test an event loop without needing a display.
QTEST_GUILESS_MAIN(TestKeepAwake)
#include "tst_keep_awake.moc"
