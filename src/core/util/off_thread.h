// SPDX-FileCopyrightText: 2026 Qiro Player developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QThreadPool>

#include <utility>

namespace qiro {

// Lets go of a value on a worker: freeing 100,000 records or strings takes the UI thread tens of
// milliseconds. (When others still hold it, the worker only drops a reference.)
template<class T>
void releaseOffThread(T value)
{
    QThreadPool::globalInstance()->start([held = std::move(value)]() mutable { held = T(); });
}

} // namespace qiro
