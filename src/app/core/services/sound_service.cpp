/*
 * Plays the error and success sounds through one process-wide player, either a replacement set
 * from outside or a built-in one made at first need. play stops what is running and starts the new
 * sound; failures come back through the player's failed signal and end in the log. Both players
 * are held by guarded pointers, so a destroyed one reads as null.
 */
#include "app/core/services/sound_service.h"

#include "kit/log.h"

#include <QCoreApplication>
#include <QPointer>
#include <QSoundEffect>

namespace {

Q_LOGGING_CATEGORY(lcSound, "qalvorin.sound")

// QSoundEffect per sound, both loaded at creation so that a sound starts without delay.
class EffectSoundPlayer : public SoundPlayer
{
public:
    explicit EffectSoundPlayer(QObject *parent) : SoundPlayer(parent)
    {
        for (SoundService::Sound sound : {SoundService::Sound::error, SoundService::Sound::success}) {
            auto *effect = new QSoundEffect(this);
            effect->setSource(SoundService::source(sound));
            connect(effect, &QSoundEffect::statusChanged, this, [this, effect, sound] {
                // Loading can fail after play was called. Only the sound last asked for is
                // reported, and clearing the request keeps the same failure from being reported
                // twice.
                if (effect->status() == QSoundEffect::Error && m_requested == sound) {
                    m_requested.reset();
                    Q_EMIT failed(sound, QStringLiteral("%1 could not be loaded").arg(effect->source().toString()));
                }
            });
            m_effects[int(sound)] = effect;
        }
    }

    void stop() override
    {
        for (QSoundEffect *effect : m_effects)
            effect->stop();
    }

    void play(SoundService::Sound sound) override
    {
        QSoundEffect *effect = m_effects[int(sound)];
        // A load that failed earlier sends no new status change, so it is reported here at each
        // attempt.
        if (effect->status() == QSoundEffect::Error) {
            Q_EMIT failed(sound, QStringLiteral("%1 could not be loaded").arg(effect->source().toString()));
            return;
        }
        // Set before playing, so that a load failure arriving later finds the request.
        m_requested = sound;
        effect->play();
    }

private:
    // One slot per Sound value, indexed by the enum: error is 0, success is 1.
    QSoundEffect *m_effects[2] = {};
    std::optional<SoundService::Sound> m_requested;
};

QPointer<SoundPlayer> g_override;
QPointer<SoundPlayer> g_builtIn;

void report(SoundService::Sound sound, const QString &error)
{
    KIT_LOG(lcSound,
            (sound == SoundService::Sound::error ? QStringLiteral("Error playing error sound: ")
                                                 : QStringLiteral("Error playing success sound: "))
                + error);
}

SoundPlayer *player()
{
    if (g_override)
        return g_override;
    // Without an application object nothing is created and null is returned; a later call tries
    // again.
    if (!g_builtIn && QCoreApplication::instance()) {
        // Owned by the application, so it goes before the audio layer does.
        g_builtIn = new EffectSoundPlayer(QCoreApplication::instance());
        QObject::connect(g_builtIn, &SoundPlayer::failed, g_builtIn, &report);
    }
    return g_builtIn;
}

} // namespace

QUrl SoundService::source(Sound sound)
{
    return QUrl(sound == Sound::error ? QStringLiteral("qrc:/qt/qml/Qalvorin/assets/sounds/error.wav")
                                      : QStringLiteral("qrc:/qt/qml/Qalvorin/assets/sounds/success.wav"));
}

void SoundService::setPlayer(SoundPlayer *player)
{
    // Cuts the old player off from the log first. Setting the same player twice therefore does not
    // log each failure twice.
    if (g_override)
        QObject::disconnect(g_override, &SoundPlayer::failed, nullptr, nullptr);
    g_override = player;
    if (player)
        QObject::connect(player, &SoundPlayer::failed, player, &report);
}

void SoundService::playError() { play(Sound::error); }
void SoundService::playSuccess() { play(Sound::success); }

void SoundService::play(Sound sound)
{
    SoundPlayer *current = player();
    // The only failure reported without a player, as there is nobody to emit the signal.
    if (!current) {
        report(sound, QStringLiteral("no audio player (the application is not running)"));
        return;
    }
    current->stop();
    current->play(sound);
}
