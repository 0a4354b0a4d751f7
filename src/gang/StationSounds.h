// The station's sounds: one when a chip passes, another when it fails, as production
// programmers give, so that the operator hears a result without looking. The window plays
// them through Qt Multimedia; tests put a recorder in its place.
#pragma once

#include <memory>

class QObject;

namespace velmar {

class StationSounds {
public:
    enum class Sound { Passed, Failed };

    virtual ~StationSounds() = default;
    virtual void play(Sound sound) = 0;
};

// The sounds in res/sounds/, loaded when first played.
std::unique_ptr<StationSounds> makeQtStationSounds();

// Whether the station plays its sounds; a setting the operator turns off in the window.
bool stationSoundOn();
void setStationSoundOn(bool on);

}  // namespace velmar
