// What the benchmarks share: a silent operator that records pauses, a sample burn image
// that a fresh AT88SC0104 takes, a temporary folder, and the four-seat request.
#pragma once

#include "burnfile/BurnFileLayout.h"
#include "common/AtomicFile.h"
#include "common/HexText.h"
#include "common/Operator.h"
#include "gang/GangBurnFields.h"
#include "gang/GangRun.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace velmar::bench {

// Records pauses (and sleeps them when asked); everything else is silent and answers Yes.
class PauseRecorder : public Operator {
public:
    void message(std::string_view text, std::string_view details) override
    {
        ++messages;
        lastMessage = std::string(text) + " " + std::string(details);
    }
    void progressRange(int, int, int) override {}
    bool confirm(std::string_view, std::string_view) override { return true; }
    void progress(int, int) override {}
    void setWaitCursor(bool) override {}
    void pause(int milliseconds) override
    {
        pausedMs += milliseconds;
        if (sleeps)
            std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
    }
    std::optional<std::string> chooseOpenFile(const FileDialogSpec&) override { return file; }
    std::optional<std::string> chooseSaveFile(const FileDialogSpec&) override { return std::nullopt; }

    std::string file;
    bool sleeps = false;  // sleep each pause as well, as the real run does
    long long pausedMs = 0;
    int messages = 0;
    std::string lastMessage;
};

// A full-width burn image that a fresh AT88SC0104 takes as it stands.
inline BurnImage sampleImage()
{
    BurnImage image;
    for (std::size_t i = 0; i < kConfigFields.size(); ++i) {
        const ConfigField& field = kConfigFields[i];
        std::vector<std::uint8_t> bytes;
        for (int b = 0; b < field.length; ++b) {
            const int address = field.address + b;
            const bool keepDefault = address == 0x18 || (address >= 0x20 && address <= 0x27);
            bytes.push_back(keepDefault ? 0xFF : static_cast<std::uint8_t>(address * 7 + 3));
        }
        if (field.written)
            image.config.fields[i] = toHex(bytes);
    }
    image.config[ConfigFieldId::WritePassword7] = "dd4297";
    for (int zone = 0; zone < 4; ++zone)
        image.userZones[static_cast<std::size_t>(zone)] =
            std::string(32, 'a') + std::to_string(1000 + zone) + std::string(28, '5');
    return image;
}

class TempFolder {
public:
    TempFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "velmar-bench-XXXXXX").string();
        if (!::mkdtemp(pattern.data()))
            throw std::runtime_error("mkdtemp failed");
        path = pattern;
    }
    ~TempFolder() { std::filesystem::remove_all(path); }
    std::string path;
};

inline GangBurnFields loadSample(PauseRecorder& op, const TempFolder& folder)
{
    op.file = folder.path + "/burn.txt";
    if (!writeFileAtomically(op.file, composeBurnFile(sampleImage()), nullptr))
        throw std::runtime_error("cannot write the burn file");
    GangBurnFields fields;
    chooseGangBurnFilePath(fields, op);
    if (!loadGangBurnFields(fields, op))
        throw std::runtime_error("cannot load the burn file");
    return fields;
}

inline GangRunRequest fourSeatsBothOptions()
{
    GangRunRequest request;
    request.adminPassword = "dd4297";
    request.allSeats = true;
    request.userZoneToo = true;
    request.blowFuses = true;
    return request;
}

}  // namespace velmar::bench
