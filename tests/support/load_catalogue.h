// SPDX-FileCopyrightText: 2026 Qiro Player developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// Loads the content store with the catalogue of the devserver's Xtream account (or the canned
// answers set on the devserver before), as a playlist selection does.

#include "support/devserver.h"
#include "support/state_log.h"
#include "support/test_env.h"

#include "core/blocs/content_bloc.h"

namespace qiro::test {

// True once the store has published the loaded catalogue.
inline bool loadCatalogue(TestEnv& env, const DevServer& server, ContentBloc* content)
{
    env.session->xtreamApiUrl = server.xtreamApi();
    env.session->xtreamHost = server.base();
    env.session->xtreamUsername = "demo";
    env.session->xtreamPassword = "demo";
    StateLog log(content);
    content->loadContents();
    return log.waitFor(2);
}

} // namespace qiro::test
