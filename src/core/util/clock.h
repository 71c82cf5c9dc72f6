// SPDX-FileCopyrightText: 2026 Qiro Player developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QDateTime>

#include <functional>

namespace qiro::clock {

// "Now" for every rule that depends on the time; tests replace it.
QDateTime now();
void setSource(std::function<QDateTime()> source); // an empty function restores the real clock

} // namespace qiro::clock
