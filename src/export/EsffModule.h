// The ESFF force-field module without its window: the engine interface `esffmod` with its stop
// criteria, the text of a computed energy and the energy curve of a structure's geometry steps.
//
// The engine carries no force field: its energy is a constant and its optimisation and dynamics
// return at once. What the module shows of an energy is therefore never stored in a step.
#pragma once

#include "model/kvorecords.h"

#include <wx/string.h>

#include <memory>

class esffExport;
class mol;

class esffmod {
public:
    // `owner` is the dialog in front of the engine, `atoms` and `bonds` the structure it works on;
    // none is owned. The criteria get their defaults.
    esffmod(esffExport* owner, atomL* atoms, bondL* bonds);

    // The defaults: at most 10 steps (on), gradient 0.001 (off), energy change 0.001 (off).
    void Init_Values();
    void Enable_NSteps(bool on) { nStepsEnabled = on; }
    void Set_MaxNStep(int steps) { maxNStep = steps; }
    void Enable_Grad(bool on) { gradEnabled = on; }
    void Set_Treshold_Grad(double value) { tresholdGrad = value; }
    void Enable_Delta_E(bool on) { deltaEEnabled = on; }
    void Set_Treshold_Delta_E(double value) { tresholdDeltaE = value; }

    // The energy of the current geometry in kJ/mol.
    double DoEnergy();
    // The optimisation and dynamics entry points; they return when done.
    void DoGeomOpt();
    void DoMolDyn();

    esffExport* owner;
    atomL* atoms;
    bondL* bonds;
    double tresholdDeltaE = 0.0;
    double tresholdGrad = 0.0;
    int maxNStep = 0;
    bool nStepsEnabled = false, gradEnabled = false, deltaEEnabled = false;
};

// The texts of the Geometry Optimization options: each criterion ticked or not, with its text.
struct kxEsffCriteria {
    bool steps = true, gradient = true, deltaE = false;
    wxString stepsText = "2500", gradientText = "0.001", deltaEText = "1e-07";
};
// Switches on each ticked criterion with the number its text reads as (0 for text that is no
// number); an unticked criterion stays as the engine had it.
void kxEsffApplyCriteria(esffmod& engine, const kxEsffCriteria& criteria);

// "E = <energy> kJ/mol" with eight decimals and a decimal point.
wxString kxEsffEnergyText(double energy);

// The energy curve of the record: one point per geometry step, x the step number from 1 and y
// its first energy; the y range holds 0 and every energy, the x range runs from 0 to the number
// of steps. One set named "Energy".
std::shared_ptr<_ldospd> kxEsffEnergyCurve(const mol* record);
