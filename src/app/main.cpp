// SPDX-FileCopyrightText: 2026 Qiro Player developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Qiro Player: the start-up sequence, each step finished before the next.

#include "app/single_instance.h"
#include "core/blocs/app_stores.h"
#include "core/registry/deployment_settings.h"
#include "core/registry/registry_setup.h"
#include "core/registry/service_registry.h"
#include "core/registry/services.h"
#include "core/registry/session.h"
#include "core/repositories/storage_repository.h"
#include "core/util/memory.h"
#include "player/mpv_library.h"
#include "quit_on_signal.h"
#include "ui/app/main_window.h"
#include "ui/controls/app_fonts.h"
#include "ui/controls/app_scope.h"
#include "ui/controls/image_cache.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QIcon>
#include <QLoggingCategory>
#include <QQmlApplicationEngine>
#include <QQmlExtensionPlugin>
#include <QQuickWindow>
#include <QStandardPaths>
#include <QUrl>

#include <QCoro/QCoroTask>

#include <clocale>
#include <cstdio>
#include <optional>

Q_IMPORT_QML_PLUGIN(Qiro_ControlsPlugin)
Q_IMPORT_QML_PLUGIN(Qiro_PlayerPlugin)
Q_IMPORT_QML_PLUGIN(Qiro_SharedPlugin)
Q_IMPORT_QML_PLUGIN(Qiro_ChannelsPlugin)
Q_IMPORT_QML_PLUGIN(Qiro_DetailsPlugin)
Q_IMPORT_QML_PLUGIN(Qiro_ContentsPlugin)
Q_IMPORT_QML_PLUGIN(Qiro_SearchPlugin)
Q_IMPORT_QML_PLUGIN(Qiro_ReplyPlugin)
Q_IMPORT_QML_PLUGIN(Qiro_SplashPlugin)
Q_IMPORT_QML_PLUGIN(Qiro_HomePlugin)
Q_IMPORT_QML_PLUGIN(Qiro_PlaylistPlugin)
Q_IMPORT_QML_PLUGIN(Qiro_SettingPlugin)
Q_IMPORT_QML_PLUGIN(Qiro_AppPlugin)

namespace {

using namespace qiro;

constexpr int kAlreadyRunning = 2;

struct StartupFailure {
    QString step;
    QString cause;
    int exitCode = 1;
};

// The program logs nothing of its own; the few diagnostics that the behaviour asks for are warnings.
void initRootLogger() { QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false\n*.info=false")); }

QString readAppVersion(QString* error)
{
    QFile env(QStringLiteral(":/assets/.env"));
    if (!env.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("the environment file .env is missing");
        return {};
    }
    const QString text = QString::fromUtf8(env.readAll());
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq > 0 && line.left(eq).trimmed() == QLatin1String("APP_VERSION"))
            return line.mid(eq + 1).trimmed();
    }
    *error = QStringLiteral("the environment file .env has no APP_VERSION");
    return {};
}

QCoro::Task<std::optional<StartupFailure>> runStartup(ServiceRegistry& registry, std::shared_ptr<Session> session,
                                                      const QString& configPath)
{
    initRootLogger();

    QString error;
    const QString settingsPath = DeploymentSettings::locate(configPath);
    auto settings = DeploymentSettings::load(settingsPath, &error);
    if (!settings)
        co_return StartupFailure {QStringLiteral("deployment settings"), error};
    DeploymentSettings::setCurrent(std::move(*settings));

    auto setup = setupRegistry(registry, session);
    co_await setup;

    const QString support = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    if (support.isEmpty())
        co_return StartupFailure {QStringLiteral("application folder"), QStringLiteral("the platform names no application data folder")};
    session->localDataPath = support + QStringLiteral("/localData");
    if (!QDir().mkpath(session->localDataPath))
        co_return StartupFailure {QStringLiteral("data folder"), QStringLiteral("cannot create %1").arg(session->localDataPath)};
    QFile::setPermissions(session->localDataPath, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    auto storage = registry.get<StorageRepository>();
    if (!co_await storage->initCoreStorage()) {
        if (storage->lastError().contains(QLatin1String("in use by another running program")))
            co_return StartupFailure {QStringLiteral("device store"),
                                      QStringLiteral("Qiro Player is already running (%1)").arg(storage->lastError()), kAlreadyRunning};
        co_return StartupFailure {QStringLiteral("device store"), storage->lastError()};
    }

    if (!MpvLibrary::initialise(&error))
        co_return StartupFailure {QStringLiteral("media player"), error};

    session->appVersion = readAppVersion(&error);
    if (session->appVersion.isEmpty())
        co_return StartupFailure {QStringLiteral("environment file"), error};

    if (const QString missing = AppFonts::loadBundledFonts(); !missing.isEmpty())
        co_return StartupFailure {QStringLiteral("fonts"), missing};
    co_return std::nullopt;
}

// The program's options, described once for the answers given without a window and for the start.
struct CommandLine {
    QCommandLineParser parser;
    QCommandLineOption help = parser.addHelpOption();
    QCommandLineOption version = parser.addVersionOption();
    QCommandLineOption config {QStringLiteral("config"), QStringLiteral("Deployment settings file."), QStringLiteral("FILE")};
    QCommandLineOption play {QStringLiteral("play"), QStringLiteral("Play one stream (a URL or a file) without any playlist."),
                             QStringLiteral("URL")};

    CommandLine()
    {
        parser.setApplicationDescription(
            QStringLiteral("Qiro Player, an IPTV player: live TV, movies and series from the playlists of an online playlist service.\n"
                           "Settings: --config FILE, else $QIRO_CONFIG, else qiro-player/qiro-player.ini in the XDG config folders,\n"
                           "beside the program, or in the XDG data folders. Data: $XDG_DATA_HOME/qiro-player; pictures cached in\n"
                           "$XDG_CACHE_HOME/qiro-player. A second start brings the running window to the front; with --play it hands\n"
                           "the stream to the running program."));
        parser.addOption(config);
        parser.addOption(play);
    }
};

// --help and --version are answered before any GUI object exists: a GUI application ends the
// process when it reaches no display (over SSH, in a package's post-install check). Returns when
// neither is asked for.
void answerWithoutWindow(int argc, char* argv[])
{
    CommandLine probe;
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    // The GUI application's own options (-platform, -style) are unknown here; only the answer matters.
    probe.parser.parse(arguments);
    const bool version = probe.parser.isSet(probe.version);
    if (!version && !probe.parser.isSet(probe.help) && !probe.parser.isSet(QStringLiteral("help-all")))
        return;
    QCoreApplication app(argc, argv);
    if (version)
        probe.parser.showVersion();
    probe.parser.showHelp();
}

// What the player opens for an address: a file by its path, anything else by its URL.
QString streamAddress(const QUrl& url) { return url.isLocalFile() ? url.toLocalFile() : url.toString(); }

void bringToFront(QWindow* window)
{
    window->show();
    window->raise();
    window->requestActivate();
}

// A second start while this program runs: the running one raises its window, or plays the stream
// the second start was given.
void handOver(const QString& dataFolder, const std::optional<QUrl>& play)
{
    if (play) {
        if (SingleInstance::askToPlay(dataFolder, *play))
            std::fprintf(stderr, "qiro-player: the running Qiro Player plays %s\n", qPrintable(play->toDisplayString()));
        else
            std::fprintf(stderr, "qiro-player: the running Qiro Player did not take the stream\n");
        return;
    }
    if (SingleInstance::askToRaise(dataFolder))
        std::fprintf(stderr, "qiro-player: the running Qiro Player's window was brought to the front\n");
    else
        std::fprintf(stderr, "qiro-player: the running Qiro Player did not answer\n");
}

} // namespace

int main(int argc, char* argv[])
{
    qiro::tuneAllocator();
    QCoreApplication::setApplicationName(QStringLiteral("qiro-player"));
    {
        QString ignored;
        QCoreApplication::setApplicationVersion(readAppVersion(&ignored));
    }
    answerWithoutWindow(argc, argv);

    QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
    QGuiApplication app(argc, argv);
    QGuiApplication::setApplicationDisplayName(QStringLiteral("Qiro Player"));
    // The launcher entry's name (tv.qiro.Player.desktop): the desktop matches the window to it.
    QGuiApplication::setDesktopFileName(QStringLiteral("tv.qiro.Player"));
    QGuiApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("tv.qiro.Player"), QIcon(QStringLiteral(":/assets/app-icon.png"))));
    std::setlocale(LC_NUMERIC, "C");

    CommandLine args;
    args.parser.process(app);
    std::optional<QUrl> play;
    if (args.parser.isSet(args.play))
        play = QUrl::fromUserInput(args.parser.value(args.play), QDir::currentPath(), QUrl::AssumeLocalFile);

    // The one registry and session of the program; what start-up builds is handed on from here.
    ServiceRegistry registry;
    const auto session = std::make_shared<Session>();
    if (auto failure = QCoro::waitFor(runStartup(registry, session, args.parser.value(args.config)))) {
        std::fprintf(stderr, "qiro-player: start-up failed at %s: %s\n", qPrintable(failure->step), qPrintable(failure->cause));
        if (failure->exitCode == kAlreadyRunning)
            handOver(session->localDataPath, play);
        return failure->exitCode;
    }

    AppStores stores(Services::from(registry));

    QQmlApplicationEngine engine;
    attachStores(&engine, &stores);
    if (play)
        engine.setInitialProperties({{QStringLiteral("playUrl"), streamAddress(*play)}});
    engine.setNetworkAccessManagerFactory(new CachedNetworkFactory);
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    QObject::connect(
        &engine, &QQmlApplicationEngine::objectCreationFailed, &app, [] { QCoreApplication::exit(3); }, Qt::QueuedConnection);
    engine.load(QUrl(QStringLiteral("qrc:/qt/qml/Qiro/App/Main.qml")));
    auto* window = engine.rootObjects().isEmpty() ? nullptr : qobject_cast<QQuickWindow*>(engine.rootObjects().first());
    if (!window) {
        std::fprintf(stderr, "qiro-player: start-up failed at window: the main screen could not be built\n");
        return 3;
    }
    configureMainWindow(window, session->appVersion);
    // Activated as well as shown: a window manager does that by itself, but a session without one
    // (a kiosk, a television box) would deliver the keys without the window ever becoming the
    // focus window, and shortcuts (Tab between a screen's lists) then never fire.
    window->show();
    window->requestActivate();
    // From here a termination request ends the event loop, so the stores are written and the socket
    // file goes; it is in place before the socket file exists. (A signal during start-up still ends
    // the program at once: the nested event loop of the start-up steps must not be ended early.)
    QuitOnSignal quitOnSignal;
    SingleInstance instance;
    QObject::connect(&instance, &SingleInstance::raiseRequested, window, [window] {
        bringToFront(window);
        std::fprintf(stderr, "qiro-player: another start asked for this window; it was brought to the front\n");
    });
    QObject::connect(&instance, &SingleInstance::playRequested, window, [window, &stores](const QUrl& url) {
        std::fprintf(stderr, "qiro-player: another start asked to play %s\n", qPrintable(url.toDisplayString()));
        emit stores.streamRequested(streamAddress(url));
        bringToFront(window);
    });
    if (!instance.listen(session->localDataPath))
        std::fprintf(stderr, "qiro-player: a second start will not find this window (the local socket cannot be opened)\n");

    const int rc = app.exec();
    stores.services().storage->flush();
    return rc;
}
