// The steps of one seat in a gang run: user zones written and checked, the configuration
// zone written in its fixed order and read back, and the fuses. They act on the seat the
// run has selected, program from a copy of the burn fields given, and note every failing
// driver call of the seat for one report.
#pragma once

#include "burnfile/BurnFileLayout.h"
#include "common/Operator.h"
#include "config/ConfigZoneWrite.h"
#include "driver/CheckedReader.h"
#include "gang/GangSequences.h"

#include <array>
#include <string>

namespace velmar {

// Sets seat bar 1169 to 1172 for seat 1 to 4; any other seat number does nothing.
void SetSeatProgress(Operator& op, int seat, int position);

class GangSeatSteps {
public:
    GangSeatSteps(ReaderDriver& driver, Operator& op, const BurnImage& fields);

    // Writes the four 32-byte user zones with 300 ms pauses around each write, reads them
    // back and compares; a difference shows "校验错误" naming the seat and the zones.
    // True when every zone read back as its field.
    bool ProgramUserZones(int seat);

    // The 64 configuration writes of the fields that hold complete hex values, then
    // VerifySeat. True when the check found every field as given.
    bool ProgramSeat(int seat);

    // The 14 reads and the comparison, field by field without regard to case; a difference
    // shows "校验错误" naming the seat and the fields.
    bool VerifySeat(int seat);

    // FAB, CMA and PER, each followed by a 10 ms pause.
    void BlowFuses();

    // Programs and checks the next seat from this image instead.
    void useImage(const BurnImage& fields) { m_fields = fields; }

    // The seat's failing driver calls so far.
    ReaderFailures& failures() { return m_reader.failures(); }

private:
    void writeField(const ZoneWrite& write);
    void writeUserZones();
    std::array<std::string, gang::kUserZoneCount> readUserZones();

    CheckedReader m_reader;
    Operator& m_op;
    BurnImage m_fields;
};

}  // namespace velmar
