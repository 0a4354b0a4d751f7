/*
 * Plays a pass or fail sound through one QSoundEffect per result, created at its first play and
 * then reused, and keeps the on/off choice in QSettings, which play itself does not look at.
 */
#include "gang/StationSounds.h"

#include <QSettings>
#include <QSoundEffect>
#include <QUrl>

#include <array>

namespace velmar {

namespace {
constexpr char kSoundSetting[] = "Station/Sound";

class QtStationSounds : public StationSounds {
public:
    void play(Sound sound) override
    {
        // The enumerator is the index, Passed 0 and Failed 1, so a third sound needs a larger
        // array and its own source.
        auto& effect = m_effects[static_cast<std::size_t>(sound)];
        if (!effect) {
            effect = std::make_unique<QSoundEffect>();
            effect->setSource(QUrl(sound == Sound::Passed ? "qrc:/sounds/passed.wav" : "qrc:/sounds/failed.wav"));
        }
        effect->play();
    }

private:
    std::array<std::unique_ptr<QSoundEffect>, 2> m_effects;
};
}  // namespace

std::unique_ptr<StationSounds> makeQtStationSounds()
{
    return std::make_unique<QtStationSounds>();
}

bool stationSoundOn()
{
    return QSettings().value(kSoundSetting, true).toBool();
}

void setStationSoundOn(bool on)
{
    QSettings().setValue(kSoundSetting, on);
}

}  // namespace velmar
