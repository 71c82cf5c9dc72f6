// SPDX-FileCopyrightText: 2026 Qiro Player developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The program as a user installs it: `cmake --install` into a temporary prefix, the installed
// program started from another folder, the launcher entry and metadata checked by their
// validators, and the Debian package built and looked into.

#include "support/player_process.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Exercises the installed tree and the package mostly through run(), which starts a child process,
// waits for it and returns its exit code and output as a Run. initTestCase() fills m_prefix once
// and the tests after it read from there, while debianPackage() builds and unpacks in a temporary
// folder of its own. Programs started with userEnv() keep their data under m_home, away from the
// account that runs the tests.
struct Run {
    int code = -1;
    QString out, err;
};

Run run(const QString& program, const QStringList& args, const QString& cwd = {},
        const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment(), int timeoutMs = 120000)
{
    QProcess p;
    p.setProcessEnvironment(env);
    if (!cwd.isEmpty())
        p.setWorkingDirectory(cwd);
    p.start(program, args);
    // After a timeout the process is killed and waited for again, so that its exit status is
    // settled before it is read below.
    if (!p.waitForFinished(timeoutMs)) {
        p.kill();
        p.waitForFinished();
    }
    // A crashed or killed process has no meaningful exit code, so it is reported as -1 and fails
    // every comparison with 0.
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

} // namespace

class TestInstall : public QObject {
    Q_OBJECT

    QTemporaryDir m_prefix;
    QTemporaryDir m_home; // XDG folders of the installed program's user

    QProcessEnvironment userEnv() const
    {
        // Starting from the real environment keeps PATH and the like; only what would tie the
        // program to this machine's user or display is replaced.
        auto e = QProcessEnvironment::systemEnvironment();
        e.insert("QT_QPA_PLATFORM", "offscreen");
        e.insert("XDG_DATA_HOME", m_home.filePath("data"));
        e.insert("XDG_CONFIG_HOME", m_home.filePath("config"));
        // The system-wide folders are redirected too, or a configuration installed on this machine
        // could be picked up.
        e.insert("XDG_CONFIG_DIRS", m_home.filePath("etc-xdg"));
        e.insert("XDG_CACHE_HOME", m_home.filePath("cache"));
        // A value inherited from the tester's shell must not reach the program.
        e.remove("QIRO_CONFIG");
        return e;
    }

private slots:
    void initTestCase()
    {
        // Qt Test skips the remaining tests when this function fails, so none of them runs against
        // a missing or partial installation.
        QVERIFY(m_prefix.isValid() && m_home.isValid());
        const Run r = run(QIRO_CMAKE, {"--install", QIRO_BUILD_DIR, "--prefix", m_prefix.path()});
        QVERIFY2(r.code == 0, qPrintable(r.out + r.err));
    }

    void everyFileIsInItsStandardPlace()
    {
        const QStringList files {"bin/qiro-player",
                                 "bin/qiro-tool",
                                 "share/qiro-player/qiro-player.ini",
                                 "share/applications/tv.qiro.Player.desktop",
                                 "share/metainfo/tv.qiro.Player.metainfo.xml",
                                 "share/doc/qiro-player/copyright",
                                 "share/doc/qiro-player/fonts/FontAwesome-LICENSE.txt",
                                 "share/doc/qiro-player/fonts/Roboto-copyright"};
        for (const QString& f : files)
            QVERIFY2(QFile::exists(m_prefix.filePath(f)), qPrintable(f));
        // arg() replaces both occurrences of %1, so 16 gives the folder 16x16.
        for (int n : {16, 24, 32, 48, 64, 128, 256, 512})
            QVERIFY2(QFile::exists(m_prefix.filePath(QString("share/icons/hicolor/%1x%1/apps/tv.qiro.Player.png").arg(n))),
                     qPrintable(QString::number(n)));
        // Only the two programs: the test server, the benchmarks and the tools of the build stay out.
        QCOMPARE(QDir(m_prefix.filePath("bin")).entryList(QDir::Files), (QStringList {"qiro-player", "qiro-tool"}));
    }

    // Started from another folder with no settings of the user's own: the installed program finds
    // its settings and everything it shows, and reaches its splash screen.
    void installedProgramStartsFromAnyFolder()
    {
        const QString player = m_prefix.filePath("bin/qiro-player");
        // Running from the root folder keeps relative paths from finding files of the build tree
        // by accident.
        const Run version = run(player, {"--version"}, QDir::rootPath(), userEnv());
        QCOMPARE(version.code, 0);
        // The version is spelled out here and again in debianPackage(), so both change with a new
        // release.
        QCOMPARE(version.out.trimmed(), QString("qiro-player 0.1.0"));
        const Run help = run(player, {"--help"}, QDir::rootPath(), userEnv());
        QCOMPARE(help.code, 0);
        for (const char* option : {"--config", "--play", "--version", "--help"})
            QVERIFY2(help.out.contains(option), option);

        QProcess p;
        p.setWorkingDirectory(QDir::rootPath());
        QString err;
        QVERIFY2(qiro::test::startToSplash(p, player, {}, userEnv(), err), qPrintable(err));
        p.terminate();
        p.waitForFinished(5000);
        QVERIFY2(!err.contains("start-up failed"), qPrintable(err));
        // The file lies under the XDG_DATA_HOME of userEnv(), which shows that the program wrote
        // its data there and not to the real home.
        QVERIFY(QFile::exists(m_home.filePath("data/qiro-player/localData")));
    }

    void launcherEntryAndMetadataPassTheirValidators()
    {
        const QString desktopValidate = QStandardPaths::findExecutable("desktop-file-validate");
        const QString appstream = QStandardPaths::findExecutable("appstreamcli");
        if (desktopValidate.isEmpty() || appstream.isEmpty())
            QSKIP("desktop-file-validate or appstreamcli is missing (scripts/setup installs them)");
        const Run desktop = run(desktopValidate, {m_prefix.filePath("share/applications/tv.qiro.Player.desktop")});
        // The validator can print warnings and still exit with 0, so its output has to be empty as
        // well.
        QVERIFY2(desktop.code == 0 && desktop.out.isEmpty(), qPrintable(desktop.out + desktop.err));
        // With --no-net the result does not depend on whether the URLs in the metadata can be
        // reached.
        const Run meta = run(appstream, {"validate", "--no-net", m_prefix.filePath("share/metainfo/tv.qiro.Player.metainfo.xml")});
        QVERIFY2(meta.code == 0, qPrintable(meta.out + meta.err));
    }

    // The package names what its programs need, and the program it holds runs.
    void debianPackage()
    {
        const QString dpkgDeb = QStandardPaths::findExecutable("dpkg-deb");
        // dpkg-shlibdeps is not started by this test: CPack's DEB generator uses it to work out
        // library dependencies.
        if (dpkgDeb.isEmpty() || QStandardPaths::findExecutable("dpkg-shlibdeps").isEmpty())
            QSKIP("the Debian package tools are missing (scripts/setup installs them)");
        QTemporaryDir out;
        // The package goes to the temporary folder, not the build folder, so one left from an
        // earlier run cannot be mistaken for it. Packing gets 240 s, twice the usual limit.
        const Run cpack = run(QIRO_CPACK, {"-G", "DEB", "-B", out.path(), "--config", QIRO_BUILD_DIR "/CPackConfig.cmake"}, QIRO_BUILD_DIR,
                              QProcessEnvironment::systemEnvironment(), 240000);
        QVERIFY2(cpack.code == 0, qPrintable(cpack.out + cpack.err));
        const QStringList debs = QDir(out.path()).entryList({"qiro-player_*.deb"});
        // Exactly one match also makes the call to first() below valid.
        QCOMPARE(debs.size(), 1);
        const QString deb = out.filePath(debs.first());
        // With -f and a field name, dpkg-deb prints just that field of the control data.
        const Run depends = run(dpkgDeb, {"-f", deb, "Depends"});
        for (const char* needed : {"libmpv", "libqt6quick6", "qml6-module-qtquick-controls", "qml6-module-qt5compat-graphicaleffects"})
            QVERIFY2(depends.out.contains(needed), qPrintable(QString("%1 not in: %2").arg(needed, depends.out)));
        // -x only unpacks the files, so the test needs no root rights and leaves the system's
        // package database alone.
        QCOMPARE(run(dpkgDeb, {"-x", deb, out.filePath("root")}).code, 0);
        const Run version = run(out.filePath("root/usr/bin/qiro-player"), {"--version"}, QDir::rootPath(), userEnv());
        QCOMPARE(version.out.trimmed(), QString("qiro-player 0.1.0"));
        QVERIFY(QFile::exists(out.filePath("root/usr/share/applications/tv.qiro.Player.desktop")));
    }
};

// The test process needs no GUI application of its own, as the player's window lives in a child
// process on the offscreen platform.
QTEST_GUILESS_MAIN(TestInstall)
#include "tst_install.moc"
