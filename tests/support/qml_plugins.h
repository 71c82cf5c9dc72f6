// SPDX-FileCopyrightText: 2026 Qiro Player developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// Every QML module of the program, for tests that build its screens.

#include <QQmlExtensionPlugin>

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
