// SPDX-FileCopyrightText: 2026 Qiro Player developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The desktop's media controls on a private session bus: real libmpv engines playing clips made by
// ffmpeg, the real screen controllers over the devserver's catalogue, and real clients (playerctl,
// gdbus) asking and commanding the way a desktop does.

#include "support/devserver.h"
#include "support/load_catalogue.h"
#include "support/media.h"
#include "support/private_bus.h"
#include "support/qml_plugins.h"
#include "support/qml_window.h"
#include "support/test_env.h"

#include "core/blocs/app_stores.h"
#include "core/blocs/content_bloc.h"
#include "core/blocs/episods_bloc.h"
#include "core/repositories/player_repository.h"
#include "player/mpv_engine.h"
#include "ui/channels/channels_controller.h"
#include "ui/controls/app_fonts.h"
#include "ui/details/detail_controller.h"
#include "ui/details/player_screen_controller.h"
#include "ui/shared/mpris.h"
#include "ui/shared/player_bar_controller.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>

using namespace qiro;
using namespace std::chrono_literals;

namespace {

const QString kIdentity = QStringLiteral("Qiro Player");
const QString kDesktopEntry = QStringLiteral("tv.qiro.Player");

struct Outcome {
    int code = -1;
    QString out;
    QString err;
};

} // namespace

// Records the player's PropertiesChanged signals as a desktop would receive them, over a
// connection of its own.
class Observer : public QObject {
    Q_OBJECT
public:
    explicit Observer(const QString& address) : m_bus(QDBusConnection::connectToBus(address, QStringLiteral("observer")))
    {
        m_bus.connect(QString(), mpris_bus::objectPath, mpris_bus::propertiesInterface, mpris_bus::propertiesChanged, this,
                      SLOT(changed(QString, QVariantMap, QStringList)));
        m_bus.connect(QString(), mpris_bus::objectPath, mpris_bus::playerInterface, QStringLiteral("Seeked"), this,
                      SLOT(seeked(qlonglong)));
    }
    ~Observer() override { QDBusConnection::disconnectFromBus(m_bus.name()); }

    // The last value each property was announced with.
    QVariantMap announced;
    QList<qlonglong> seeks;

public slots:
    void changed(const QString& interface, const QVariantMap& values, const QStringList&)
    {
        if (interface == mpris_bus::playerInterface)
            for (auto it = values.cbegin(); it != values.cend(); ++it)
                announced.insert(it.key(), it.value());
    }
    void seeked(qlonglong position) { seeks << position; }

private:
    QDBusConnection m_bus;
};

// A live channel as a server sends it: a transport stream without a length, sent as fast as it
// plays (a stream read to its end at once would be measured), the connection left open after it.
class LiveServer {
public:
    static constexpr std::chrono::milliseconds kPace {100};

    explicit LiveServer(const QString& clip)
    {
        QFile file(clip);
        if (file.open(QIODevice::ReadOnly))
            m_body = file.readAll();
        m_server.listen(QHostAddress::LocalHost);
        QObject::connect(&m_server, &QTcpServer::newConnection, &m_server, [this] {
            while (QTcpSocket* socket = m_server.nextPendingConnection())
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                    if (!socket->readAll().contains("\r\n\r\n") || socket->property("answered").toBool())
                        return;
                    socket->setProperty("answered", true);
                    socket->write("HTTP/1.1 200 OK\r\nContent-Type: video/mp2t\r\nConnection: close\r\n\r\n");
                    auto* pace = new QTimer(socket);
                    const qsizetype piece = m_body.size() / (test::Media::kShortSeconds * 1000 / kPace.count()) + 1;
                    QObject::connect(pace, &QTimer::timeout, socket, [this, socket, piece, sent = qsizetype(0)]() mutable {
                        socket->write(m_body.mid(sent, piece));
                        sent += piece;
                    });
                    pace->start(kPace);
                });
        });
    }
    QString url() const { return QStringLiteral("http://127.0.0.1:%1/live/channel.ts").arg(m_server.serverPort()); }

private:
    QTcpServer m_server;
    QByteArray m_body;
};

// One player as a screen has it: an engine and its control bar (with the stores, as QML makes it).
struct Player {
    MpvEngine engine;
    PlayerBarController bar;
    explicit Player(AppStores* stores) : bar(stores, nullptr) { bar.setEngine(&engine); }
};

class TestMpris : public QObject {
    Q_OBJECT

    test::Media m_media;
    test::PrivateBus m_bus;
    QString m_address;
    QString m_playerctl;
    QString m_gdbus;
    std::unique_ptr<test::DevServer> m_server;
    std::unique_ptr<test::TestEnv> m_env;
    std::unique_ptr<AppStores> m_stores;

    // Runs a client while this process goes on answering the bus (a blocking wait would leave the
    // client's calls to this process unanswered).
    Outcome run(const QString& program, const QStringList& arguments)
    {
        QProcess p;
        p.start(program, arguments);
        QSignalSpy done(&p, &QProcess::finished);
        if (!done.wait(20000))
            return {};
        return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()).trimmed(),
                QString::fromUtf8(p.readAllStandardError()).trimmed()};
    }
    Outcome playerctl(const QStringList& arguments) { return run(m_playerctl, QStringList {"-p", "qiroplayer"} + arguments); }
    QString status() { return playerctl({"status"}).out; }
    // playerctl quotes an object path.
    QString trackId() { return playerctl({"metadata", "mpris:trackid"}).out.remove('\''); }
    // A method of the player interface (or any interface, named in full), as gdbus calls it.
    Outcome call(const QString& method, const QStringList& arguments = {})
    {
        const QString member = method.contains('.') ? method : QString(mpris_bus::playerInterface) + '.' + method;
        return run(
            m_gdbus,
            QStringList {"call", "--session", "--dest", mpris_bus::serviceName, "--object-path", mpris_bus::objectPath, "--method", member}
                + arguments);
    }
    // A property as gdbus prints it ("<true>", "<'Playing'>").
    QString property(const QString& interface, const QString& name)
    {
        const Outcome o = call("org.freedesktop.DBus.Properties.Get", {interface, name});
        return o.out.mid(1, o.out.size() - 3); // "(<true>,)"
    }
    QString playerProperty(const QString& name) { return property(mpris_bus::playerInterface, name); }
    bool published() { return QDBusConnection::sessionBus().interface()->isServiceRegistered(mpris_bus::serviceName); }

    void playFile(Player& p, const QString& file, const QString& title)
    {
        p.bar.setStreamTitle(title);
        p.engine.open(file);
        QTRY_VERIFY_WITH_TIMEOUT(p.engine.durationSeconds() > 0 && p.engine.positionSeconds() > 0, 10000);
    }
    void loadCatalogue()
    {
        m_server = std::make_unique<test::DevServer>(QStringList {"--media-dir", m_media.folder()});
        QVERIFY(m_server->isRunning());
        QVERIFY(test::loadCatalogue(*m_env, *m_server, m_stores->content()));
    }

private slots:
    // One private bus for the whole run, as the session bus of this process and of its clients.
    void initTestCase()
    {
        m_playerctl = QStandardPaths::findExecutable("playerctl");
        m_gdbus = QStandardPaths::findExecutable("gdbus");
        const QString daemon = QStandardPaths::findExecutable("dbus-daemon");
        if (m_playerctl.isEmpty() || m_gdbus.isEmpty() || daemon.isEmpty())
            QSKIP("playerctl, gdbus (libglib2.0-bin) and dbus-daemon are needed: bash scripts/setup installs them");
        qputenv("QIRO_MPV_OPTIONS", "ao=null,hwdec=no");
        QCOMPARE(AppFonts::loadBundledFonts(), QString());
        QVERIFY2(m_media.make(), "ffmpeg could not make the test clips");
        for (const QString copy : {"movie-0.mp4", "series-0.mp4"})
            QVERIFY(QFile::copy(m_media.path("long.mp4"), m_media.path(copy)));
        QVERIFY(QFile::copy(m_media.path("plain.mkv"), m_media.path("series-0.mkv")));

        const QString failed = m_bus.start();
        QVERIFY2(failed.isEmpty(), qPrintable(failed));
        m_address = m_bus.address();
        QVERIFY(QDBusConnection::sessionBus().isConnected());
    }
    void init()
    {
        m_env = std::make_unique<test::TestEnv>();
        QVERIFY(QCoro::waitFor(m_env->storage->initDataStroage("1")));
        m_stores = std::make_unique<AppStores>(m_env->services());
    }
    void cleanup()
    {
        m_stores.reset();
        m_env.reset();
        m_server.reset();
        // Every test ends with the name given back.
        QTRY_VERIFY(!published());
    }

    // The name is owned only while a player shows; the one shown last is the one published, and
    // when it goes the one under it is again. The program's own names and refusals are there.
    void publishedWhilePlayersShow()
    {
        Mpris mpris(QDBusConnection::sessionBus(), kIdentity, kDesktopEntry);
        QSignalSpy raised(&mpris, &Mpris::raiseRequested);
        QVERIFY(!published());
        auto under = std::make_unique<Player>(m_stores.get());
        auto over = std::make_unique<Player>(m_stores.get());
        under->bar.setStreamTitle("under");
        over->bar.setStreamTitle("over");

        mpris.show(&under->bar, false);
        QCOMPARE(mpris.current(), nullptr);
        mpris.show(&under->bar, true);
        QTRY_COMPARE(mpris.busName(), QString(mpris_bus::serviceName));
        QVERIFY(published());
        QCOMPARE(run(m_playerctl, {"-l"}).out, QString("qiroplayer"));
        QCOMPARE(playerctl({"metadata", "title"}).out, QString("under"));
        mpris.show(&over->bar, true);
        QCOMPARE(playerctl({"metadata", "title"}).out, QString("over"));
        mpris.show(&over->bar, false);
        QCOMPARE(playerctl({"metadata", "title"}).out, QString("under"));

        QCOMPARE(property(mpris_bus::rootInterface, "Identity"), QString("<'Qiro Player'>"));
        QCOMPARE(property(mpris_bus::rootInterface, "DesktopEntry"), QString("<'tv.qiro.Player'>"));
        QCOMPARE(property(mpris_bus::rootInterface, "CanQuit"), QString("<false>"));
        QCOMPARE(property(mpris_bus::rootInterface, "CanRaise"), QString("<true>"));
        QCOMPARE(property(mpris_bus::rootInterface, "HasTrackList"), QString("<false>"));
        QCOMPARE(property(mpris_bus::rootInterface, "SupportedUriSchemes"), QString("<@as []>"));
        QCOMPARE(property(mpris_bus::rootInterface, "SupportedMimeTypes"), QString("<@as []>"));
        QCOMPARE(playerProperty("CanControl"), QString("<true>"));
        QCOMPARE(call("org.mpris.MediaPlayer2.Raise").code, 0);
        QCOMPARE(raised.size(), 1);
        QCOMPARE(raised.first().first().value<PlayerBarController*>(), &under->bar);
        const Outcome open = call("OpenUri", {"file:///tmp/x.mp4"});
        QVERIFY(open.code != 0);
        QVERIFY2(open.err.contains(mpris_bus::notSupportedError), qPrintable(open.err));

        // A bar made anew in the same turn (the live player changing places) keeps the name.
        QSignalSpy names(&mpris, &Mpris::busNameChanged);
        auto again = std::make_unique<Player>(m_stores.get());
        under.reset();
        mpris.show(&again->bar, true);
        QCOMPARE(playerctl({"status"}).out, QString("Stopped"));
        QCOMPARE(names.size(), 0);
        again.reset();
        QTRY_VERIFY(!published());
        QCOMPARE(mpris.busName(), QString());
        QCOMPARE(run(m_playerctl, {"-l"}).out, QString());
    }

    // Without a session bus the player plays as before: one warning, for every player shown.
    void withoutABusOneWarning()
    {
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("media controls will not see the player: no session bus"));
        QTest::failOnWarning(QRegularExpression("."));
        QDBusConnection none = QDBusConnection::connectToBus(QStringLiteral("unix:path=%1/none").arg(m_bus.folder()), "no bus");
        QVERIFY(!none.isConnected());
        Mpris mpris(none, kIdentity, kDesktopEntry);
        for (int i = 0; i < 2; ++i) {
            Player p(m_stores.get());
            mpris.show(&p.bar, true);
            p.engine.open(m_media.path("clip.ts"));
            QTRY_VERIFY_WITH_TIMEOUT(p.engine.positionSeconds() > 0.2, 10000);
            QCOMPARE(mpris.current(), &p.bar);
            QCOMPARE(mpris.busName(), QString());
        }
        QDBusConnection::disconnectFromBus(none.name());
    }

    // A second program on the bus (another data folder) is told apart by its pid.
    void aSecondProgramTakesAnInstanceName()
    {
        QDBusConnection other = QDBusConnection::connectToBus(m_address, "other program");
        QVERIFY(other.registerService(mpris_bus::serviceName));
        {
            Mpris mpris(QDBusConnection::sessionBus(), kIdentity, kDesktopEntry);
            Player p(m_stores.get());
            p.bar.setStreamTitle("second");
            mpris.show(&p.bar, true);
            const QString instance = QString(mpris_bus::serviceName) + ".instance" + QString::number(QCoreApplication::applicationPid());
            QTRY_COMPARE(mpris.busName(), instance);
            QCOMPARE(run(m_playerctl, {"-p", instance.mid(QString("org.mpris.MediaPlayer2.").size()), "metadata", "title"}).out,
                     QString("second"));
        }
        QDBusConnection::disconnectFromBus(other.name());
    }

    // Playing and paused follow the engine, whichever side asked.
    void statusFollowsPlayAndPause_data()
    {
        QTest::addColumn<bool>("playingBefore");
        QTest::addColumn<QString>("side");
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("expected");

        QTest::newRow("desktop pauses") << true << "desktop"
                                        << "pause"
                                        << "Paused";
        QTest::newRow("desktop toggles to paused") << true << "desktop"
                                                   << "play-pause"
                                                   << "Paused";
        QTest::newRow("desktop plays") << false << "desktop"
                                       << "play"
                                       << "Playing";
        QTest::newRow("desktop toggles to playing") << false << "desktop"
                                                    << "play-pause"
                                                    << "Playing";
        QTest::newRow("desktop plays what plays") << true << "desktop"
                                                  << "play"
                                                  << "Playing";
        QTest::newRow("desktop pauses what is paused") << false << "desktop"
                                                       << "pause"
                                                       << "Paused";
        QTest::newRow("player pauses") << true << "player"
                                       << "toggle"
                                       << "Paused";
        QTest::newRow("player plays") << false << "player"
                                      << "toggle"
                                      << "Playing";
    }
    void statusFollowsPlayAndPause()
    {
        QFETCH(bool, playingBefore);
        QFETCH(QString, side);
        QFETCH(QString, command);
        QFETCH(QString, expected);

        Observer observer(m_address);
        Mpris mpris(QDBusConnection::sessionBus(), kIdentity, kDesktopEntry);
        Player p(m_stores.get());
        mpris.show(&p.bar, true);
        QTRY_VERIFY(published());
        playFile(p, m_media.path("long.mp4"), "long.mp4");
        QTRY_COMPARE(status(), QString("Playing"));
        if (!playingBefore) {
            p.engine.pause();
            QTRY_COMPARE(status(), QString("Paused"));
        }
        QTRY_COMPARE(observer.announced.value("PlaybackStatus").toString(), playingBefore ? QString("Playing") : QString("Paused"));

        if (side == "desktop")
            QCOMPARE(playerctl({command}).code, 0);
        else
            p.bar.toggle();
        QTRY_COMPARE(p.engine.playing(), expected == "Playing");
        QCOMPARE(status(), expected);
        QTRY_COMPARE(observer.announced.value("PlaybackStatus").toString(), expected);
        // The picture goes on from where it was (or stays there): no play or pause opened it anew.
        QCOMPARE(p.engine.queue(), QStringList {m_media.path("long.mp4")});
    }

    // The metadata of a movie and an episode (the player screen) and of a live channel (the live TV
    // screen), from the devserver's catalogue: an episode's album is its series.
    void metadata_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("movie") << "movie";
        QTest::newRow("episode") << "episode";
        QTest::newRow("live channel") << "channel";
    }
    void metadata()
    {
        QFETCH(QString, kind);
        loadCatalogue();
        Observer observer(m_address);
        Mpris mpris(QDBusConnection::sessionBus(), kIdentity, kDesktopEntry);
        Player p(m_stores.get());
        std::unique_ptr<PlayerScreenController> screen;
        std::unique_ptr<ChannelsController> channels;
        QString title, picture, category;
        const ContentState& s = m_stores->content()->state();
        if (kind == "movie") {
            const auto movie = s.movies.first();
            title = movie->title;
            picture = movie->icon;
            category = findById(s.movieCategories, movie->categoryId)->title;
            screen = std::make_unique<PlayerScreenController>(m_stores.get(), nullptr);
            screen->setKind("movie");
            screen->setItemId(movie->id);
            screen->setEngine(&p.engine);
            screen->start(&p.bar);
        } else if (kind == "episode") {
            // The series' detail screen loads its episodes, as before its player opens.
            const auto show = s.series.first();
            DetailController detail(m_stores.get(), nullptr);
            detail.setKind("series");
            detail.setItemId(show->id);
            detail.open();
            QTRY_VERIFY_WITH_TIMEOUT(!detail.isLoading(), 10000);
            const EpisodList season = m_stores->episods()->state().selectedSeasonEpisods();
            QVERIFY(!season.isEmpty());
            const auto episode = season.first();
            title = episode->title;
            picture = episode->icon.isEmpty() ? show->icon : episode->icon;
            category = show->title;
            screen = std::make_unique<PlayerScreenController>(m_stores.get(), nullptr);
            screen->setKind("episod");
            screen->setItemId(episode->id);
            screen->setEngine(&p.engine);
            screen->start(&p.bar);
        } else {
            channels = std::make_unique<ChannelsController>(m_stores.get(), nullptr);
            channels->setEngine(&p.engine);
            channels->playerBuilt(&p.bar);
            const auto channel = channels->selectedChannel();
            title = channel->title;
            picture = channel->icon;
            category = findById(s.channelCategories, channel->categoryId)->title;
        }
        QVERIFY(!title.isEmpty() && !picture.isEmpty() && !category.isEmpty());
        mpris.show(&p.bar, true);
        QTRY_VERIFY_WITH_TIMEOUT(p.engine.durationSeconds() > 0 && p.engine.seekable(), 10000);
        const qlonglong length = p.engine.duration().count();

        const Outcome shown = playerctl({"metadata", "--format", "{{xesam:title}}|{{mpris:artUrl}}|{{xesam:album}}|{{mpris:length}}"});
        QCOMPARE(shown.out, QStringList({title, picture, category, QString::number(length)}).join('|'));
        QVERIFY2(trackId().startsWith(mpris_bus::trackPrefix), "the item is named by an object path");
        // The desktop heard of the length when it came.
        QTRY_VERIFY(observer.announced.contains("Metadata"));
        QVariantMap announced;
        observer.announced.value("Metadata").value<QDBusArgument>() >> announced;
        QCOMPARE(announced.value(mpris_bus::length).toLongLong(), length);
        QCOMPARE(announced.value(mpris_bus::title).toString(), title);
    }

    // Next and previous follow each screen's own end rules (no wrapping): at an end the desktop is
    // told it cannot go on, and a call made anyway changes nothing.
    void skipsFollowTheEndRules_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("where");
        QTest::addColumn<QString>("method");
        QTest::addColumn<int>("moves");

        for (const QString kind : {"channel", "movie"}) {
            const QByteArray k = kind.toUtf8();
            QTest::newRow(k + ": next on the last") << kind << "last"
                                                    << "Next" << 0;
            QTest::newRow(k + ": previous on the first") << kind << "first"
                                                         << "Previous" << 0;
            QTest::newRow(k + ": next before the last") << kind << "before last"
                                                        << "Next" << 1;
            QTest::newRow(k + ": previous after the first") << kind << "after first"
                                                            << "Previous" << -1;
        }
    }
    void skipsFollowTheEndRules()
    {
        QFETCH(QString, kind);
        QFETCH(QString, where);
        QFETCH(QString, method);
        QFETCH(int, moves);
        loadCatalogue();
        Mpris mpris(QDBusConnection::sessionBus(), kIdentity, kDesktopEntry);
        Player p(m_stores.get());
        std::unique_ptr<PlayerScreenController> screen;
        std::unique_ptr<ChannelsController> channels;
        QStringList ids;
        std::function<QString()> playing;
        if (kind == "channel") {
            channels = std::make_unique<ChannelsController>(m_stores.get(), nullptr);
            channels->setEngine(&p.engine);
            channels->playerBuilt(&p.bar);
            connect(&p.bar, &PlayerBarController::skipRequested, channels.get(), [&](bool next) { channels->skip(next); });
            for (const auto& ch : channels->channels()->records())
                ids << ch->id;
            QVERIFY(ids.size() >= 3);
            const int at = where == "last" ? ids.size() - 1 : where == "before last" ? ids.size() - 2 : where == "first" ? 0 : 1;
            channels->selectChannel(at);
            playing = [&] { return channels->selectedChannel()->id; };
        } else {
            const ContentState& s = m_stores->content()->state();
            const QString category = s.movies.first()->categoryId;
            for (const auto& m : s.movies)
                if (m->categoryId == category)
                    ids << m->id;
            QVERIFY(ids.size() >= 3);
            const int at = where == "last" ? ids.size() - 1 : where == "before last" ? ids.size() - 2 : where == "first" ? 0 : 1;
            screen = std::make_unique<PlayerScreenController>(m_stores.get(), nullptr);
            screen->setKind("movie");
            screen->setItemId(ids[at]);
            screen->setEngine(&p.engine);
            screen->start(&p.bar);
            connect(&p.bar, &PlayerBarController::skipRequested, screen.get(), [&](bool next) { screen->skip(next); });
            playing = [&] { return screen->movie()->id; };
        }
        mpris.show(&p.bar, true);
        QTRY_VERIFY(published());
        const int before = int(ids.indexOf(playing()));
        const QString can = playerProperty(method == "Next" ? "CanGoNext" : "CanGoPrevious");
        QCOMPARE(can, moves ? QString("<true>") : QString("<false>"));
        QCOMPARE(call(method).code, 0); // asked anyway, as a desktop may
        QCOMPARE(ids.indexOf(playing()), before + moves);
        QCOMPARE(p.bar.nowPlaying().id, ids[before + moves]);
        if (moves)
            QCOMPARE(playerctl({"metadata", "title"}).out, p.bar.nowPlaying().title);
    }

    // Seeking needs a length: a movie moves by the offset (and the desktop hears where it landed,
    // also after a seek made in the player), a live stream stays where it plays; a position meant
    // for another item is dropped.
    void seekNeedsALength_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("method");
        QTest::addColumn<bool>("seeks");

        QTest::newRow("movie, seek") << "long.mp4"
                                     << "Seek" << true;
        QTest::newRow("movie, set position") << "long.mp4"
                                             << "SetPosition" << true;
        QTest::newRow("movie, the player's own seek") << "long.mp4"
                                                      << "player's key" << true;
        QTest::newRow("movie, set position of another item") << "long.mp4"
                                                             << "SetPosition elsewhere" << false;
        QTest::newRow("live stream, seek") << "live"
                                           << "Seek" << false;
        QTest::newRow("live stream, set position") << "live"
                                                   << "SetPosition" << false;
    }
    void seekNeedsALength()
    {
        QFETCH(QString, file);
        QFETCH(QString, method);
        QFETCH(bool, seeks);
        const bool live = file == "live";
        LiveServer server(m_media.path("clip.ts"));

        Observer observer(m_address);
        Mpris mpris(QDBusConnection::sessionBus(), kIdentity, kDesktopEntry);
        Player p(m_stores.get());
        mpris.show(&p.bar, true);
        QTRY_VERIFY(published());
        p.bar.setStreamTitle(file);
        p.engine.open(live ? server.url() : m_media.path(file));
        QTRY_VERIFY_WITH_TIMEOUT(p.engine.playing() && !p.engine.buffering() && p.engine.positionSeconds() > 0.2, 10000);
        // libmpv reports a length for the live stream too: that of its cache, growing as it plays.
        QVERIFY(p.engine.duration() > 0us);
        QTRY_COMPARE(p.engine.seekable(), !live);
        QCOMPARE(playerProperty("CanSeek"), live ? QString("<false>") : QString("<true>"));
        QCOMPARE(playerctl({"metadata", "mpris:length"}).code == 0, !live);
        QSignalSpy landed(&p.engine, &MpvEngine::seeked);

        const auto from = p.engine.position();
        // The desktop asks for 20 s further; the player's own key goes its step further.
        const auto target = from + (method == "player's key" ? std::chrono::microseconds(PlayerRepository::kSeekStep) : 20s);
        if (method == "Seek")
            QCOMPARE(call("Seek", {QString::number((target - from).count())}).code, 0);
        else if (method == "player's key")
            p.bar.seekForward();
        else
            QCOMPARE(
                call("SetPosition", {method == "SetPosition" ? trackId() : QString(mpris_bus::noTrack), QString::number(target.count())})
                    .code,
                0);
        if (seeks) {
            QTRY_COMPARE_WITH_TIMEOUT(observer.seeks.size(), 1, 10000);
            QVERIFY2(std::abs(observer.seeks.first() - target.count()) < 1'500'000, qPrintable(QString::number(observer.seeks.first())));
            const auto position = std::chrono::microseconds(qRound64(playerctl({"position"}).out.toDouble() * 1e6));
            QVERIFY2(position >= target - 1s && position < target + 5s, qPrintable(QString::number(position.count())));
        } else {
            // Whatever was asked would have landed long before the stream plays on for a second.
            QTRY_VERIFY_WITH_TIMEOUT(p.engine.position() > from + 1s, 10000);
            QCOMPARE(landed.size(), 0);
            QCOMPARE(observer.seeks.size(), 0);
            QVERIFY(p.engine.position() < from + 5s);
        }
    }

    // The volume both ways: the engine's 100 is the desktop's 1.0, louder goes above it (to the
    // engine's top), and a negative volume is silence.
    void volumeBothWays_data()
    {
        QTest::addColumn<QString>("side");
        QTest::addColumn<double>("asked");
        QTest::addColumn<double>("engine");
        QTest::addColumn<QString>("desktop");

        QTest::newRow("desktop: half") << "desktop" << 0.5 << 50.0 << "0.500000";
        QTest::newRow("desktop: louder than normal") << "desktop" << 1.5 << 150.0 << "1.500000";
        QTest::newRow("desktop: past the engine's top") << "desktop" << 2.5 << 200.0 << "2.000000";
        QTest::newRow("desktop: negative") << "desktop" << -0.5 << 0.0 << "0.000000";
        QTest::newRow("player: quieter") << "player" << 80.0 << 80.0 << "0.800000";
        QTest::newRow("player: louder") << "player" << 130.0 << 130.0 << "1.300000";
    }
    void volumeBothWays()
    {
        QFETCH(QString, side);
        QFETCH(double, asked);
        QFETCH(double, engine);
        QFETCH(QString, desktop);

        Observer observer(m_address);
        Mpris mpris(QDBusConnection::sessionBus(), kIdentity, kDesktopEntry);
        Player p(m_stores.get());
        mpris.show(&p.bar, true);
        QTRY_VERIFY(published());
        playFile(p, m_media.path("clip.ts"), "clip.ts");
        QCOMPARE(playerctl({"volume"}).out, QString("1.000000"));
        if (side == "desktop")
            QCOMPARE(
                call("org.freedesktop.DBus.Properties.Set", {mpris_bus::playerInterface, "Volume", QString("<%1>").arg(asked, 0, 'f', 2)})
                    .code,
                0);
        else
            p.engine.setVolume(asked);
        QTRY_COMPARE(p.engine.volume(), engine);
        QCOMPARE(playerctl({"volume"}).out, desktop);
        QTRY_COMPARE(observer.announced.value("Volume").toDouble(), engine / 100);
    }

    // The program's own path: the stream screen's control bar publishes the player while it shows
    // (titled by the file), Stop is its way back, and the name goes with the screen.
    void streamScreenPublishesWhileItShows()
    {
        auto qml = std::make_unique<test::QmlWindow>(m_stores.get(), "Stream.qml", QVariantMap {{"url", m_media.path("long.mp4")}});
        QVERIFY(qml->show());
        auto* engine = qml->window->findChild<MpvEngine*>();
        QVERIFY(engine);
        QTRY_VERIFY_WITH_TIMEOUT(engine->playing() && engine->positionSeconds() > 0.2, 10000);
        QTRY_VERIFY(published());
        QCOMPARE(playerctl({"metadata", "title"}).out, QString("long.mp4"));
        QCOMPARE(playerctl({"status"}).out, QString("Playing"));
        QCOMPARE(playerctl({"pause"}).code, 0);
        QTRY_VERIFY(!engine->playing());

        // Hidden (another screen over it), it is not published; shown again, it is.
        qml->item("stream")->setVisible(false);
        QTRY_VERIFY(!published());
        qml->item("stream")->setVisible(true);
        QTRY_VERIFY(published());

        // Stop goes back: as the only screen, that ends the program.
        QSignalSpy quit(&qml->engine, &QQmlEngine::quit);
        QCOMPARE(playerctl({"stop"}).code, 0);
        QTRY_COMPARE(quit.size(), 1);
        qml.reset();
        QTRY_VERIFY(!published());
    }
};

QTEST_MAIN(TestMpris)
#include "tst_mpris.moc"
