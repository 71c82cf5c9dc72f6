// SPDX-FileCopyrightText: 2026 Qiro Player developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "ui/shared/mpris.h"

#include <QDBusAbstractAdaptor>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QStringList>
#include <QVariantMap>

namespace qiro {

// The two interfaces the desktop's media controls read, as QtDBus exports them: each member only
// forwards to the Mpris that owns the state. Their names are the bus's, hence the capitals.

class MprisRootAdaptor : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2")
    Q_PROPERTY(QString Identity READ identity)
    Q_PROPERTY(QString DesktopEntry READ desktopEntry)
    Q_PROPERTY(bool CanQuit READ no)
    Q_PROPERTY(bool CanRaise READ yes)
    Q_PROPERTY(bool HasTrackList READ no)
    Q_PROPERTY(QStringList SupportedUriSchemes READ none)
    Q_PROPERTY(QStringList SupportedMimeTypes READ none)
public:
    // Being a child of object is what lets QtDBus find the adaptor when that object is registered
    // on the bus, and it also means object deletes it.
    MprisRootAdaptor(QObject* object, Mpris* mpris) : QDBusAbstractAdaptor(object), m_mpris(mpris) { }
    QString identity() const { return m_mpris->identity(); }
    QString desktopEntry() const { return m_mpris->desktopEntry(); }
    static bool no() { return false; }
    static bool yes() { return true; }
    // The player opens nothing it is handed over the bus.
    static QStringList none() { return {}; }

public slots:
    // CanRaise is constantly true, so this call can come at any time, whatever is playing.
    void Raise() { m_mpris->raise(); }
    // The program ends only by its own hand (CanQuit is false).
    void Quit() { }

private:
    // Not owned and never checked for null, so the Mpris has to outlive every call that reaches
    // the adaptor.
    Mpris* m_mpris;
};

class MprisPlayerAdaptor : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2.Player")
    Q_PROPERTY(QString PlaybackStatus READ playbackStatus)
    Q_PROPERTY(double Rate READ rate WRITE setRate)
    Q_PROPERTY(double MinimumRate READ rate)
    Q_PROPERTY(double MaximumRate READ rate)
    Q_PROPERTY(QVariantMap Metadata READ metadata)
    Q_PROPERTY(double Volume READ volume WRITE setVolume)
    Q_PROPERTY(qlonglong Position READ position)
    Q_PROPERTY(bool CanGoNext READ canGoNext)
    Q_PROPERTY(bool CanGoPrevious READ canGoPrevious)
    Q_PROPERTY(bool CanPlay READ canPlay)
    Q_PROPERTY(bool CanPause READ canPause)
    Q_PROPERTY(bool CanSeek READ canSeek)
    Q_PROPERTY(bool CanControl READ canControl)
public:
    MprisPlayerAdaptor(QObject* object, Mpris* mpris) : QDBusAbstractAdaptor(object), m_mpris(mpris)
    {
        // One signal drives the other: QtDBus relays an adaptor's own signals to the bus, so the
        // Mpris signal has to be repeated here.
        connect(mpris, &Mpris::seeked, this, &MprisPlayerAdaptor::Seeked);
    }
    QString playbackStatus() const { return value(mpris_bus::playbackStatus).toString(); }
    // The player plays at its own pace only.
    static double rate() { return 1.0; }
    // Rate, MinimumRate and MaximumRate all read rate(), so after a write of 1.5 a client still
    // reads 1.0.
    void setRate(double) { }
    QVariantMap metadata() const { return value(mpris_bus::metadata).toMap(); }
    double volume() const { return value(mpris_bus::volume).toDouble(); }
    // The value goes on unclamped, and volume() reads the state map, so a client sees the new
    // volume only once Mpris has put it there.
    void setVolume(double volume) { m_mpris->setVolume(volume); }
    // Asked of Mpris at each read, unlike the properties looked up by name in its state.
    qlonglong position() const { return m_mpris->position(); }
    bool canGoNext() const { return value(mpris_bus::canGoNext).toBool(); }
    bool canGoPrevious() const { return value(mpris_bus::canGoPrevious).toBool(); }
    bool canPlay() const { return value(mpris_bus::canPlay).toBool(); }
    bool canPause() const { return value(mpris_bus::canPause).toBool(); }
    bool canSeek() const { return value(mpris_bus::canSeek).toBool(); }
    bool canControl() const { return value(mpris_bus::canControl).toBool(); }

public slots:
    void Next() { m_mpris->skip(true); }
    void Previous() { m_mpris->skip(false); }
    void Pause() { m_mpris->pause(); }
    void PlayPause() { m_mpris->playPause(); }
    void Stop() { m_mpris->stop(); }
    void Play() { m_mpris->play(); }
    void Seek(qlonglong offset) { m_mpris->seek(offset); }
    void SetPosition(const QDBusObjectPath& track, qlonglong position) { m_mpris->setPosition(track, position); }
    // QtDBus fills in a trailing QDBusMessage itself, so on the bus the method takes just the uri;
    // the message is what an error reply is made from.
    void OpenUri(const QString& uri, const QDBusMessage& call);

signals:
    // The signal's name and its single 64-bit argument are what clients see on the bus, so
    // changing either changes the interface.
    void Seeked(qlonglong Position);

private:
    // A name absent from the state gives an invalid QVariant, which the getters turn into an empty
    // string or map, 0.0 or false.
    QVariant value(QLatin1String name) const { return m_mpris->playerValue(name); }
    Mpris* m_mpris;
};

} // namespace qiro
