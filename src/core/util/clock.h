#pragma once

#include <QDateTime>

#include <functional>

namespace qiro::clock {

// "Now" for every rule that depends on the time; tests replace it.
QDateTime now();
void setSource(std::function<QDateTime()> source); // an empty function restores the real clock

} // namespace qiro::clock
