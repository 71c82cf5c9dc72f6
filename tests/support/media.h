// SPDX-FileCopyrightText: 2026 Qiro Player developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// Clips made with ffmpeg for the playback tests, once per test run, in a temporary folder.

#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace qiro::test {

class Media {
public:
    // Solid colours make pixels checkable: the left half of every picture is red, the right blue.
    static constexpr int kWidth = 320;
    static constexpr int kHeight = 180;
    static constexpr int kLongSeconds = 60;
    static constexpr int kShortSeconds = 8;

    bool make()
    {
        const QString ffmpeg = QStandardPaths::findExecutable("ffmpeg");
        if (ffmpeg.isEmpty() || !m_dir.isValid())
            return false;
        const QString picture
            = QStringLiteral("color=c=red:s=%1x%2:r=10[l];color=c=blue:s=%1x%2:r=10[r];[l][r]hstack=inputs=2,format=yuv420p[v]")
                  .arg(kWidth / 2)
                  .arg(kHeight);
        auto run = [&](const QStringList& args) {
            QProcess p;
            p.start(ffmpeg, QStringList {"-loglevel", "error", "-y"} + args);
            return p.waitForFinished(120000) && p.exitCode() == 0;
        };
        auto clip = [&](const QString& file, int seconds, const QStringList& extra = {}) {
            return run(QStringList {"-f", "lavfi", "-i", QString("sine=frequency=440:sample_rate=44100:duration=%1").arg(seconds),
                                    "-filter_complex", picture, "-map", "[v]", "-map", "0:a", "-t", QString::number(seconds)}
                       + extra
                       + QStringList {"-c:v", "libx264", "-preset", "ultrafast", "-g", "10", "-c:a", "aac", "-b:a", "64k", path(file)});
        };
        // Three subtitle tracks: two in English, one without a language.
        const QString srt = path("lines.srt");
        QFile lines(srt);
        if (!lines.open(QIODevice::WriteOnly))
            return false;
        lines.write("1\n00:00:00,500 --> 00:00:07,500\nHello subtitles\n");
        lines.close();
        // The devserver plays "live-0.ts" for every live channel of its catalogue.
        return clip("clip.ts", kShortSeconds) && QFile::copy(path("clip.ts"), path("live-0.ts")) && clip("long.mp4", kLongSeconds)
            && clip("plain.mkv", kShortSeconds)
            && run({"-i",
                    path("plain.mkv"),
                    "-f",
                    "lavfi",
                    "-i",
                    QString("sine=frequency=660:duration=%1").arg(kShortSeconds),
                    "-i",
                    srt,
                    "-i",
                    srt,
                    "-i",
                    srt,
                    "-map",
                    "0:v",
                    "-map",
                    "0:a",
                    "-map",
                    "1:a",
                    "-map",
                    "2:s",
                    "-map",
                    "3:s",
                    "-map",
                    "4:s",
                    "-c:v",
                    "copy",
                    "-c:a",
                    "aac",
                    "-c:s",
                    "srt",
                    "-metadata:s:a:0",
                    "language=eng",
                    "-metadata:s:a:1",
                    "language=fre",
                    "-metadata:s:s:0",
                    "language=eng",
                    "-metadata:s:s:1",
                    "language=eng",
                    path("tracks.mkv")});
    }

    // A long movie made quickly, for positions and fractions: a small still picture at one frame a
    // second, and silence (the sound clock keeps playback going where no view shows the frames).
    bool makeLong(const QString& file, int seconds)
    {
        QProcess p;
        p.start(QStandardPaths::findExecutable("ffmpeg"),
                {"-loglevel",
                 "error",
                 "-y",
                 "-f",
                 "lavfi",
                 "-i",
                 QString("color=c=red:s=64x36:r=1:d=%1").arg(seconds),
                 "-f",
                 "lavfi",
                 "-i",
                 "anullsrc=r=8000:cl=mono",
                 "-t",
                 QString::number(seconds),
                 "-c:v",
                 "libx264",
                 "-preset",
                 "ultrafast",
                 "-g",
                 "60",
                 "-c:a",
                 "aac",
                 "-b:a",
                 "8k",
                 path(file)});
        return p.waitForFinished(120000) && p.exitCode() == 0;
    }

    QString path(const QString& file) const { return m_dir.filePath(file); }
    QString folder() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
};

} // namespace qiro::test
