// SPDX-FileCopyrightText: 2026 Qiro Player developers
// SPDX-License-Identifier: GPL-3.0-or-later

// What assistive technology sees of each screen and dialog: every control a person can reach (by
// the keyboard, or by a screen reader's press) has a role and a name.

#include "support/devserver.h"
#include "support/load_catalogue.h"
#include "support/media.h"
#include "support/qml_window.h"
#include "support/test_env.h"

#include "core/blocs/app_stores.h"
#include "core/util/text_keys.h"
#include "ui/controls/app_fonts.h"

#include <QAccessible>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRegularExpression>

#include "support/qml_plugins.h"

using namespace qiro;

namespace {

// A control as assistive technology has it.
struct Control {
    QAccessibleInterface* iface;
    QString name;
    QAccessible::Role role;
};

QString describe(QAccessibleInterface* iface)
{
    QObject* object = iface->object();
    if (!object)
        return QStringLiteral("(no object)");
    // QML types show as "NormalBtn_QMLTYPE_12": the type's own name is what a reader looks for.
    QString type = QString::fromLatin1(object->metaObject()->className());
    type.remove(QRegularExpression("_QMLTYPE_\\d+$|_QML_\\d+$"));
    const QString name = object->objectName();
    return name.isEmpty() ? type : type + " \"" + name + "\"";
}

bool pressable(QAccessibleInterface* iface)
{
    QAccessibleActionInterface* actions = iface->actionInterface();
    return actions && actions->actionNames().contains(QAccessibleActionInterface::pressAction());
}

// Walks the shown part of the tree: the controls found, and a line for each one without a role or
// a name (with the path of types above it, so the item can be found).
void walk(QAccessibleInterface* iface, const QString& path, QList<Control>& controls, QStringList& faults, int depth = 0)
{
    if (!iface || !iface->isValid() || depth > 200 || iface->state().invisible)
        return;
    const QString here = path.isEmpty() ? describe(iface) : path + " / " + describe(iface);
    if (iface->state().focusable || pressable(iface)) {
        const QAccessible::Role role = iface->role();
        // Qt keeps the name of a password field empty: its description says what it asks for.
        const QString name = iface->text(iface->state().passwordEdit ? QAccessible::Description : QAccessible::Name).trimmed();
        if (role == QAccessible::NoRole || role == QAccessible::Client)
            faults << "no role: " + here;
        else if (name.isEmpty())
            faults << "no name: " + here;
        else
            controls << Control {iface, name, role};
    }
    for (int i = 0; i < iface->childCount(); ++i)
        walk(iface->child(i), here, controls, faults, depth + 1);
}

} // namespace

class TestAccessibility : public QObject {
    Q_OBJECT

    std::unique_ptr<test::DevServer> m_server;
    std::unique_ptr<test::TestEnv> m_env;
    std::unique_ptr<AppStores> m_stores;
    test::Media m_media;

    QList<Control> controlsOf(QQuickWindow* window, QStringList* faults = nullptr)
    {
        // The offscreen platform has no screen reader, so Qt Quick's controls never learn that one
        // listens: they are told, also those made since the last walk (delegates, dialogs).
        QAccessible::setActive(true);
        QList<Control> controls;
        QStringList found;
        walk(QAccessible::queryAccessibleInterface(window), {}, controls, found);
        if (faults)
            *faults = found;
        return controls;
    }
    // The control whose name begins so; "@Button" and "@ListItem" are the first of that role other
    // than the way back.
    QAccessibleInterface* find(QQuickWindow* window, const QString& what)
    {
        const QAccessible::Role role = what == "@ListItem" ? QAccessible::ListItem : QAccessible::Button;
        for (const Control& c : controlsOf(window)) {
            if (what.startsWith('@') ? (c.role == role && c.name != "Back") : c.name.startsWith(what))
                return c.iface;
        }
        return nullptr;
    }
    QString namesIn(QQuickWindow* window)
    {
        QStringList names;
        for (const Control& c : controlsOf(window))
            names << c.name;
        return names.join(", ");
    }
    static bool settled(test::QmlWindow& qml)
    {
        QQuickItem* stack = qml.item("stack");
        return !stack || !stack->property("busy").toBool();
    }
    static bool popupOpen(QQuickWindow* window)
    {
        for (QObject* o : window->findChildren<QObject*>())
            if (o->inherits("QQuickPopup") && o->property("opened").toBool())
                return true;
        return false;
    }

private slots:
    void initTestCase()
    {
        qputenv("QIRO_MPV_OPTIONS", "ao=null,hwdec=no");
        QVERIFY2(m_media.make(), "ffmpeg could not make the test clips");
        QCOMPARE(AppFonts::loadBundledFonts(), QString());
    }
    void init()
    {
        // A QML warning fails the test; the posters the devserver does not have are no fault here.
        QTest::failOnWarning(QRegularExpression("^(?!.*Error transferring).*(qrc:|\\.qml|QML)"));
        m_server = std::make_unique<test::DevServer>();
        QVERIFY(m_server->isRunning());
        m_env = std::make_unique<test::TestEnv>();
        QVERIFY(QCoro::waitFor(m_env->storage->initDataStroage("1")));
        m_stores = std::make_unique<AppStores>(m_env->services());
        QVERIFY(test::loadCatalogue(*m_env, *m_server, m_stores->content()));
    }
    void cleanup()
    {
        m_stores.reset();
        m_env.reset();
        m_server.reset();
    }

    // Each screen, and the screens and dialogs its controls open (pressed the way a screen reader
    // presses them), named and given a role throughout. `expected` is a control that must be there,
    // so that a screen still empty does not pass.
    void everyControlIsNamed_data()
    {
        QTest::addColumn<QString>("screen");
        QTest::addColumn<QVariantMap>("properties");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QStringList>("presses");
        const QString qml = "qrc:/qt/qml/Qiro/";
        QTest::newRow("home") << qml + "Home/HomeScreen.qml" << QVariantMap {} << "Live TV" << QStringList {};
        QTest::newRow("live TV") << qml + "Channels/ChannelsScreen.qml" << QVariantMap {{"title", "Live TV"}} << "Back" << QStringList {};
        QTest::newRow("movies and detail") << qml + "Contents/ContentScreen.qml" << QVariantMap {{"kind", "movie"}, {"title", "Movies"}}
                                           << "Back" << QStringList {"@ListItem"};
        QTest::newRow("series and detail") << qml + "Contents/ContentScreen.qml" << QVariantMap {{"kind", "series"}, {"title", "Series"}}
                                           << "Back" << QStringList {"@ListItem"};
        QTest::newRow("search") << qml + "Search/SearchScreen.qml" << QVariantMap {{"title", "Search"}} << "Search" << QStringList {};
        QTest::newRow("playlists") << qml + "Playlist/PlaylistScreen.qml" << QVariantMap {} << "Add Playlist" << QStringList {};
        QTest::newRow("catch-up") << qml + "Reply/ReplyScreen.qml" << QVariantMap {{"title", "Replay"}} << "Back"
                                  << QStringList {"@Button", "@Button"};
        QTest::newRow("player") << qml + "Shared/StreamScreen.qml" << QVariantMap {{"url", m_media.path("clip.ts")}} << "Play"
                                << QStringList {};
        QTest::newRow("settings") << qml + "Setting/SettingScreen.qml" << QVariantMap {} << "Theme" << QStringList {};
    }
    void everyControlIsNamed()
    {
        QFETCH(QString, screen);
        QFETCH(QVariantMap, properties);
        QFETCH(QString, expected);
        QFETCH(QStringList, presses);
        test::QmlWindow qml(m_stores.get(), "Pushed.qml", {{"screen", screen}, {"screenProperties", properties}});
        QVERIFY(qml.show(true));
        QTRY_VERIFY(settled(qml));
        // The player's panels show while the mouse moves over it.
        if (screen.contains("StreamScreen")) {
            QTest::mouseMove(qml.window, QPoint(600, 300));
            QTest::mouseMove(qml.window, QPoint(610, 310));
            QTRY_VERIFY(qml.item("panels") && qml.item("panels")->isVisible());
            expected = "Pause";
        }
        auto check = [&](const QString& step, const QString& mustHave) {
            QTRY_VERIFY2(find(qml.window, mustHave), qPrintable(step + ": no control named " + mustHave + " among " + namesIn(qml.window)));
            QStringList faults;
            controlsOf(qml.window, &faults);
            QVERIFY2(faults.isEmpty(), qPrintable(step + ":\n" + faults.join('\n')));
        };
        check(QTest::currentDataTag(), expected);
        QString previous = QTest::currentDataTag();
        for (const QString& press : presses) {
            QAccessibleInterface* control = nullptr;
            QTRY_VERIFY2((control = find(qml.window, press)),
                         qPrintable(previous + ": nothing to press named " + press + " among " + namesIn(qml.window)));
            const QString name = control->text(QAccessible::Name);
            const int depth = qml.item("stack")->property("depth").toInt();
            control->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
            QTRY_VERIFY(qml.item("stack")->property("depth").toInt() > depth && settled(qml));
            previous = "after pressing " + name;
            check(previous, "Back");
        }
    }

    // On the movies and series screen Tab belongs to the two lists; Shift+Tab goes round the header:
    // the search field, the sort button, the back arrow, and the lists again.
    void shiftTabReachesTheHeader()
    {
        test::QmlWindow qml(m_stores.get(), "Pushed.qml",
                            {{"screen", "qrc:/qt/qml/Qiro/Contents/ContentScreen.qml"},
                             {"screenProperties", QVariantMap {{"kind", "movie"}, {"title", "Movies"}}}});
        QVERIFY(qml.show(true));
        QTRY_VERIFY(settled(qml));
        QTRY_VERIFY(qml.item("sortButton"));
        auto focused = [&] { return qml.window->activeFocusItem(); };
        QQuickItem* field = qml.item("search")->property("field").value<QQuickItem*>();
        QTRY_VERIFY(focused() && focused() != field);
        QQuickItem* list = focused();
        QTest::keyClick(qml.window, Qt::Key_Backtab, Qt::ShiftModifier);
        QTRY_COMPARE(focused(), field);
        QTest::keyClick(qml.window, Qt::Key_Backtab, Qt::ShiftModifier);
        QTRY_COMPARE(focused(), qml.item("sortButton"));
        QTest::keyClick(qml.window, Qt::Key_Backtab, Qt::ShiftModifier);
        QTRY_COMPARE(focused(), qml.item("back"));
        QTest::keyClick(qml.window, Qt::Key_Backtab, Qt::ShiftModifier);
        QTRY_COMPARE(focused(), list);
    }

    // Each settings tile opens its dialog (or the PIN asked first), whose controls are named too;
    // Escape closes it.
    void settingsDialogs_data()
    {
        QTest::addColumn<QString>("tile");
        for (QLatin1String key : {text::parent_control, text::hide_live_categories, text::user_account, text::theme, text::stream_format,
                                  text::clear_cache, text::subtitle_settings})
            QTest::newRow(key.data()) << QString(key);
    }
    void settingsDialogs()
    {
        QFETCH(QString, tile);
        test::QmlWindow qml(m_stores.get(), "Pushed.qml", {{"screen", "qrc:/qt/qml/Qiro/Setting/SettingScreen.qml"}});
        QVERIFY(qml.show(true));
        QTRY_VERIFY(settled(qml));
        const QByteArray key = tile.toLatin1();
        const QString title = m_env->util->getText(QLatin1String(key));
        QAccessibleInterface* control = nullptr;
        QTRY_VERIFY2((control = find(qml.window, title)), qPrintable("no settings tile named " + title));
        control->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QTRY_VERIFY(popupOpen(qml.window));
        // The dialog's content is laid out at the frame after it opens: its buttons are waited for.
        QTRY_VERIFY(controlsOf(qml.window).size() > 1);
        QStringList faults;
        controlsOf(qml.window, &faults);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
        QTest::keyClick(qml.window, Qt::Key_Escape);
        QTRY_VERIFY(!popupOpen(qml.window));
    }
};

QTEST_MAIN(TestAccessibility)
#include "tst_accessibility.moc"
