// One recorded change of the undo journal: how to undo it, and what to tidy
// when the run is kept.
#pragma once

#include "packages/Unit_UndoJournal.h"

#include <string>

class TUndoJournal::TStep {
public:
    virtual ~TStep() = default;
    // Puts the earlier state back; returns what could not be restored, or "".
    virtual std::string Undo() = 0;
    // Tidies up after a kept run; returns what could not be tidied, or "".
    virtual std::string Commit() { return ""; }
};
