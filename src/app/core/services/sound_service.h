#pragma once
// The two feedback sounds. One process-wide player, created at first use; a new sound stops
// the one that is playing. Playing never fails towards the caller: problems are logged.
#include <QObject>
#include <QString>
#include <QUrl>

class SoundPlayer;

class SoundService
{
public:
    enum class Sound { error, success };

    static void playError();
    static void playSuccess();

    // Where each sound is kept in the application's resources.
    static QUrl source(Sound sound);

    // Replaces the process player (not owned; nullptr goes back to the built-in one).
    static void setPlayer(SoundPlayer *player);

private:
    static void play(Sound sound);
};

// Plays one sound at a time; reports a sound that could not be played through `failed`.
class SoundPlayer : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    virtual void stop() = 0;
    virtual void play(SoundService::Sound sound) = 0;

Q_SIGNALS:
    void failed(SoundService::Sound sound, const QString &error);
};
