#pragma once
// Stand-ins for the parts of the feedback layer that reach the screen or the speakers.
#include "app/core/services/snackbar_host.h"
#include "app/core/services/sound_service.h"

#include <QList>
#include <QStringList>

namespace test {

// Records what would have been played: "stop", "error", "success".
class RecordingSoundPlayer : public SoundPlayer
{
public:
    QStringList calls;
    void stop() override { calls << QStringLiteral("stop"); }
    void play(SoundService::Sound sound) override
    {
        calls << (sound == SoundService::Sound::error ? QStringLiteral("error") : QStringLiteral("success"));
    }
    int played(const QString &name) const { return int(calls.count(name)); }
};

// A snackbar host that keeps every snackbar it was asked to show, and can be told to fail.
class RecordingSnackbarHost : public SnackbarHost
{
public:
    QList<SnackbarContent> shownLog;
    int removals = 0;
    bool failCards = false;
    bool failPlain = false;

    void removeCurrentSnackBar() override
    {
        ++removals;
        SnackbarHost::removeCurrentSnackBar();
    }
    bool showSnackBar(const SnackbarContent &content, QString *error) override
    {
        const bool fail = content.style == SnackbarContent::Style::card ? failCards : failPlain;
        if (fail) {
            *error = QStringLiteral("render failed");
            return false;
        }
        shownLog << content;
        return SnackbarHost::showSnackBar(content, error);
    }
};

} // namespace test
