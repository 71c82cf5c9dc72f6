// SPDX-FileCopyrightText: 2026 Qiro Player developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The real program, started as a user starts it: a clean start, a second copy, a bad settings file.

#include "app/single_instance.h"
#include "store/frame_store.h"
#include "support/player_process.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

class TestStartup : public QObject {
    Q_OBJECT

    QTemporaryDir m_home;

    QProcessEnvironment env() const
    {
        auto e = QProcessEnvironment::systemEnvironment();
        e.insert("QT_QPA_PLATFORM", "offscreen");
        e.insert("XDG_DATA_HOME", m_home.path());
        e.insert("QIRO_CONFIG", QIRO_SOURCE_DIR "/assets/qiro-player.ini");
        return e;
    }
    QString dataFolder() const { return m_home.path() + "/qiro-player/localData"; }

private slots:
    void cleanStartReachesTheSplashAndSavesTheDeviceId()
    {
        QProcess p;
        QString err;
        // The splash shows, and the program keeps running.
        QVERIFY2(qiro::test::startToSplash(p, QIRO_BIN_DIR "/qiro-player", {}, env(), err), qPrintable(err));
        QVERIFY(!p.waitForFinished(1000));
        p.terminate();
        p.waitForFinished(5000);
        err += QString::fromUtf8(p.readAllStandardError());
        QVERIFY2(!err.contains("start-up failed") && !err.contains(".qml"), qPrintable(err));

        QProcess tool;
        tool.start(QIRO_BIN_DIR "/qiro-tool", {"store", "get", dataFolder(), "hive-qiro-tv-box", "windows-device-id"});
        QVERIFY(tool.waitForFinished());
        QVERIFY2(tool.readAllStandardOutput().startsWith("WINDOWS-"), "the device id is saved at the first start");
    }

    // Every endpoint down and nothing saved: the program keeps running on its splash screen (the
    // screen tests show its toast), nothing hangs or fails.
    void everyEndpointDownKeepsTheSplash()
    {
        QTemporaryDir home;
        const QString ini = home.filePath("down.ini");
        QFile f(ini);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("[service]\nbootstrap_endpoints=http://127.0.0.1:1/api, http://127.0.0.1:2/api\n"
                "fallback_endpoints=http://127.0.0.1:3/api/, http://127.0.0.1:4/api/, http://127.0.0.1:5/api/, "
                "http://127.0.0.1:6/api/, http://127.0.0.1:7/api/\n");
        f.close();
        QProcess p;
        auto e = env();
        e.insert("XDG_DATA_HOME", home.path());
        p.setProcessEnvironment(e);
        p.start(QIRO_BIN_DIR "/qiro-player", {"--config", ini});
        QVERIFY(p.waitForStarted());
        QVERIFY(!p.waitForFinished(3000));
        p.terminate();
        p.waitForFinished(5000);
        const QString err = QString::fromUtf8(p.readAllStandardError());
        QVERIFY2(!err.contains("start-up failed"), qPrintable(err));
    }

    void secondCopyIsTurnedAway()
    {
        auto held = qiro::store::FrameStore::open(dataFolder().toStdString(), "hive-qiro-tv-box");
        QVERIFY(held);
        QProcess p;
        p.setProcessEnvironment(env());
        p.start(QIRO_BIN_DIR "/qiro-player");
        QVERIFY(p.waitForFinished(15000));
        QCOMPARE(p.exitCode(), 2);
        const QString err = QString::fromUtf8(p.readAllStandardError());
        QVERIFY2(err.contains("Qiro Player is already running"), qPrintable(err));
        QCOMPARE(err.count("start-up failed"), 1);
        QVERIFY2(err.contains("did not answer"), qPrintable(err)); // the holder here is no player
        held->close();
    }

    // A second start with the first one running: the first brings its window to the front (and
    // says so), the second reports that and ends with the code of a refused start.
    void secondStartBringsTheFirstWindowToTheFront()
    {
        QProcess first;
        QString firstErr;
        QVERIFY2(qiro::test::startToSplash(first, QIRO_BIN_DIR "/qiro-player", {}, env(), firstErr), qPrintable(firstErr));

        QProcess second;
        second.setProcessEnvironment(env());
        second.start(QIRO_BIN_DIR "/qiro-player");
        QVERIFY(second.waitForFinished(15000));
        QCOMPARE(second.exitCode(), 2);
        const QString err = QString::fromUtf8(second.readAllStandardError());
        QVERIFY2(err.contains("Qiro Player is already running"), qPrintable(err));
        QVERIFY2(err.contains("window was brought to the front"), qPrintable(err));
        QTRY_VERIFY((firstErr += QString::fromUtf8(first.readAllStandardError())).contains("another start asked for this window"));
        QCOMPARE(first.state(), QProcess::Running);
        first.terminate();
        first.waitForFinished(5000);
    }

    // A second start with --play while the first runs: the first plays the stream (its address
    // made absolute where the second was started) on top of what it shows, and keeps running.
    void playIsHandedToTheRunningProgram()
    {
        auto e = env();
        e.insert("QIRO_MPV_OPTIONS", "ao=null,hwdec=no");
        QProcess first;
        QString firstLog;
        QVERIFY2(qiro::test::startToSplash(first, QIRO_BIN_DIR "/qiro-player", {}, e, firstLog), qPrintable(firstLog));

        QTemporaryDir there;
        QProcess second;
        second.setProcessEnvironment(e);
        second.setWorkingDirectory(there.path());
        second.start(QIRO_BIN_DIR "/qiro-player", {"--play", "clip one.ts"});
        QVERIFY(second.waitForFinished(15000));
        QCOMPARE(second.exitCode(), 2);
        const QString err = QString::fromUtf8(second.readAllStandardError());
        const QString address = QUrl::fromLocalFile(there.filePath("clip one.ts")).toDisplayString();
        QVERIFY2(err.contains("the running Qiro Player plays " + address), qPrintable(err));
        QTRY_VERIFY2((firstLog += QString::fromUtf8(first.readAllStandardError())).contains("another start asked to play " + address)
                         && firstLog.contains(QRegularExpression("screen shown: splashScreen.*screen shown: streamScreen",
                                                                 QRegularExpression::DotMatchesEverythingOption)),
                     qPrintable(firstLog));
        QCOMPARE(first.state(), QProcess::Running);
        first.terminate();
        QVERIFY(first.waitForFinished(15000));
    }

    // --help and --version answer where no display can be reached (over SSH, a package's checks).
    void helpAndVersionNeedNoDisplay_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("expected");
        QTest::newRow("help") << QStringList {"--help"} << QString("--play <URL>");
        QTest::newRow("short help") << QStringList {"-h"} << QString("--config <FILE>");
        QTest::newRow("version") << QStringList {"--version"} << QString("^qiro-player \\d+\\.\\d+");
        QTest::newRow("version after a window option")
            << QStringList {"-platform", "xcb", "--version"} << QString("^qiro-player \\d+\\.\\d+");
    }
    void helpAndVersionNeedNoDisplay()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, expected);
        auto e = env();
        for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
            e.remove(name);
        QProcess p;
        p.setProcessEnvironment(e);
        p.start(QIRO_BIN_DIR "/qiro-player", args);
        QVERIFY(p.waitForFinished(15000));
        const QString out = QString::fromUtf8(p.readAllStandardOutput());
        const QString err = QString::fromUtf8(p.readAllStandardError());
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        QVERIFY2(p.exitCode() == 0, qPrintable(err));
        QVERIFY2(out.contains(QRegularExpression(expected)), qPrintable(out + err));
    }

    // SIGTERM (a logout, a service manager) ends the program the normal way: the single-instance
    // socket's file goes with it.
    void terminationRemovesTheSocketFile()
    {
        QProcess p;
        QString log;
        QVERIFY2(qiro::test::startToSplash(p, QIRO_BIN_DIR "/qiro-player", {}, env(), log), qPrintable(log));
        const QString socketFile = QDir::tempPath() + "/" + qiro::SingleInstance::socketName(dataFolder());
        QTRY_VERIFY(QFile::exists(socketFile));
        p.terminate();
        QVERIFY(p.waitForFinished(15000));
        log += QString::fromUtf8(p.readAllStandardError());
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        QVERIFY2(p.exitCode() == 0, qPrintable(log));
        QVERIFY(!QFile::exists(socketFile));
    }

    void badSettingsStopBeforeAnyWindow()
    {
        QProcess p;
        p.setProcessEnvironment(env());
        p.start(QIRO_BIN_DIR "/qiro-player", {"--config", m_home.path() + "/absent.ini"});
        QVERIFY(p.waitForFinished(15000));
        QCOMPARE(p.exitCode(), 1);
        const QString err = QString::fromUtf8(p.readAllStandardError());
        QVERIFY2(err.contains("start-up failed at deployment settings: cannot read the settings file"), qPrintable(err));
    }
};

QTEST_GUILESS_MAIN(TestStartup)
#include "tst_startup.moc"
