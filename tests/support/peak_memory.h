// SPDX-FileCopyrightText: 2026 Qiro Player developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The process's resident memory from /proc (Linux), for bounds on what a call may hold.

#include <QFile>

namespace qiro::test {

// AddressSanitizer keeps freed memory aside and maps shadow memory: the process's memory then says
// nothing about what the program holds, and bounds on it are not checked.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kMemoryIsMeasurable = false;
#else
inline constexpr bool kMemoryIsMeasurable = true;
#endif

inline qint64 statusKilobytes(const char* field)
{
    QFile f("/proc/self/status");
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(qstrlen(field)).trimmed().split(' ').value(0).toLongLong();
    return -1;
}

// Starts a new peak of the resident memory (5 written to clear_refs); returns the memory now.
inline qint64 restartPeakMemory()
{
    QFile f("/proc/self/clear_refs");
    if (f.open(QIODevice::WriteOnly))
        f.write("5");
    return statusKilobytes("VmRSS:") * 1024;
}

inline qint64 peakMemory() { return statusKilobytes("VmHWM:") * 1024; }

} // namespace qiro::test
