// SPDX-FileCopyrightText: 2026 Qiro Player developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The start of a benchmark that plays: offscreen through the software path by default, or through
// OpenGL in a real window with the argument "gl"; libmpv without a sound device unless the machine
// says otherwise. Called before the application object is made.

#include <QByteArray>
#include <QQuickWindow>
#include <QtGlobal>

namespace qiro::bench {

// True for the OpenGL path.
inline bool preparePlaybackBench(int argc, char* argv[])
{
    const bool gl = argc > 1 && QByteArray(argv[1]) == "gl";
    if (!gl)
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("QIRO_MPV_OPTIONS"))
        qputenv("QIRO_MPV_OPTIONS", "ao=null");
    QQuickWindow::setGraphicsApi(gl ? QSGRendererInterface::OpenGL : QSGRendererInterface::Software);
    return gl;
}

} // namespace qiro::bench
