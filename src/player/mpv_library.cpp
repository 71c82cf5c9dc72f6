// SPDX-FileCopyrightText: 2026 Qiro Player developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "mpv_library.h"

#include <mpv/client.h>

#include <clocale>

namespace qiro {

namespace {
bool g_initialised = false;
}

bool MpvLibrary::initialise(QString* error)
{
    if (g_initialised)
        return true;
    // Qt applies the user's locale; mpv_create() refuses to run under a numeric locale other than C.
    std::setlocale(LC_NUMERIC, "C");
    mpv_handle* h = mpv_create();
    if (!h) {
        if (error)
            *error = QStringLiteral("libmpv could not create a player (mpv_create failed)");
        return false;
    }
    mpv_set_option_string(h, "vo", "null");
    mpv_set_option_string(h, "ao", "null");
    mpv_set_option_string(h, "idle", "yes");
    mpv_set_option_string(h, "config", "no");
    const int rc = mpv_initialize(h);
    mpv_terminate_destroy(h);
    if (rc < 0) {
        if (error)
            *error = QStringLiteral("libmpv could not be initialised: %1").arg(QString::fromUtf8(mpv_error_string(rc)));
        return false;
    }
    g_initialised = true;
    return true;
}

} // namespace qiro
