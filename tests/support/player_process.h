// SPDX-FileCopyrightText: 2026 Qiro Player developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The real program started as a user starts it, watched through its log of shown screens.

#include <QProcess>
#include <QString>
#include <QTest>

namespace qiro::test {

// Starts `program` with `args` in `env` (the screens' log switched on) and waits until it shows its
// splash screen, however long a busy machine takes; its log so far is added to `log`. False when
// it ends first or never gets there.
inline bool startToSplash(QProcess& p, const QString& program, const QStringList& args, QProcessEnvironment env, QString& log)
{
    env.insert("QT_LOGGING_RULES", "qiro.screens.info=true");
    p.setProcessEnvironment(env);
    p.start(program, args);
    if (!p.waitForStarted())
        return false;
    const bool shown = QTest::qWaitFor(
        [&] {
            log += QString::fromUtf8(p.readAllStandardError());
            return log.contains("screen shown: splashScreen") || p.state() == QProcess::NotRunning;
        },
        30000);
    return shown && p.state() == QProcess::Running;
}

} // namespace qiro::test
