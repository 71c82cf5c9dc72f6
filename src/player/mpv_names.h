// SPDX-FileCopyrightText: 2026 Qiro Player developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The libmpv option, property, command and log names the player uses, written once.

namespace qiro::mpv {

// Options set before and after initialisation.
inline constexpr const char* vid = "vid";
inline constexpr const char* idle = "idle";
inline constexpr const char* pause = "pause";
inline constexpr const char* keepOpen = "keep-open";
inline constexpr const char* audioDisplay = "audio-display";
inline constexpr const char* networkTimeout = "network-timeout";
inline constexpr const char* subsFallback = "subs-fallback";
inline constexpr const char* subsWithMatchingAudio = "subs-with-matching-audio";
inline constexpr const char* osc = "osc";
inline constexpr const char* osdLevel = "osd-level";
inline constexpr const char* demuxerMaxBytes = "demuxer-max-bytes";
inline constexpr const char* demuxerMaxBackBytes = "demuxer-max-back-bytes";
inline constexpr const char* vo = "vo";
inline constexpr const char* hwdec = "hwdec";
inline constexpr const char* demuxerLavfOptions = "demuxer-lavf-o";
inline constexpr const char* subAss = "sub-ass";
inline constexpr const char* subVisibility = "sub-visibility";
inline constexpr const char* secondarySubVisibility = "secondary-sub-visibility";
inline constexpr const char* volumeMax = "volume-max";
inline constexpr const char* ytdl = "ytdl";
inline constexpr const char* config = "config";
inline constexpr const char* terminal = "terminal";
inline constexpr const char* aid = "aid";
inline constexpr const char* sid = "sid";
inline constexpr const char* userAgent = "user-agent";
inline constexpr const char* referrer = "referrer";

// Observed properties.
inline constexpr const char* timePos = "time-pos";
inline constexpr const char* eofReached = "eof-reached";
inline constexpr const char* duration = "duration";
inline constexpr const char* seekable = "seekable";
inline constexpr const char* partiallySeekable = "partially-seekable";
inline constexpr const char* volume = "volume";
inline constexpr const char* pausedForCache = "paused-for-cache";
inline constexpr const char* coreIdle = "core-idle";
inline constexpr const char* trackList = "track-list";
inline constexpr const char* subText = "sub-text";
inline constexpr const char* demuxerCacheTime = "demuxer-cache-time";

// Commands.
inline constexpr const char* loadfile = "loadfile";
inline constexpr const char* stop = "stop";
inline constexpr const char* seek = "seek";
inline constexpr const char* absolute = "absolute";
inline constexpr const char* cyclePause = "cycle";

// Values.
inline constexpr const char* yes = "yes";
inline constexpr const char* no = "no";
inline constexpr const char* automatic = "auto";
inline constexpr const char* voNull = "null";
inline constexpr const char* voLibmpv = "libmpv";

// Log messages of these modules at level "error" are the engine's error events (and "ffmpeg"
// ones whose text begins with "tcp:").
inline constexpr const char* errorModules[] = {"file", "vd", "ad", "cplayer", "stream"};
inline constexpr const char* ffmpegModule = "ffmpeg";
inline constexpr const char* tcpPrefix = "tcp:";
inline constexpr const char* logLevel = "error";
// The player's word that no sound output could be opened (no sound device, a broken one): the
// picture plays on without sound, so it is no error of the stream.
inline constexpr const char* audioOutputFailure = "Could not open/initialize audio device";

} // namespace qiro::mpv
