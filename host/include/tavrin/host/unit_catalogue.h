#pragma once
// The host's declaration of the ten units of "VELK GmbH Tavrin Dader": each unit's full
// name and its own inputs and outputs with their value types. The units plug-in writes
// only variables the host declared (an undeclared write is dropped), so the host declares
// these before it creates a unit.

#include <string>
#include <vector>

#include "tavrin/host/catalogue.h"

namespace tavrin::host {

struct UnitVariable {
    VariableKind kind;  // Input (set by the program) or Output (written by the unit)
    std::string name;
    ValueType type;
};

struct UnitDeclaration {
    std::string name;
    std::vector<UnitVariable> variables;
};

// The ten units in the order the plug-in matches their names. A unit variable that
// carries a device variable (forwarded or copied) has that variable's declared type, so
// a value passes between unit and device unchanged.
const std::vector<UnitDeclaration>& tavrinDaderUnits();

// The unit of that exact (case-sensitive) name, or null.
const UnitDeclaration* findUnit(const std::string& name);

}  // namespace tavrin::host
