// The trajectory module of a box document as the document layer and its neighbours see it: the
// supercell box and the refresh of the module's fields. The module itself (analysis/MDSimModule.h)
// belongs to the document (KorvixMolecule::mdModule) and goes with it.
#pragma once

class cryst;
class mol;

class kxMDModule {
public:
    virtual ~kxMDModule() = default;
    // The structure record the module was made for.
    virtual mol* Record() const = 0;
    // Lays the supercell box over every geometry step of the record. mode 0 takes the box limits
    // from the module's fields, 1 from the cell, 2 as 1 without testing the images; `force` false
    // (mode 0 only) builds nothing when no field differs from the cell's limit. `step` is not used;
    // `cell` null is the record's cell.
    virtual void DuplexMDBox(int mode, bool force, int step, cryst* cell) = 0;
    // Writes the cell, the values of the current step and the box limits into the fields.
    virtual void Update_MDSim() = 0;
    // The record's cell was put back by an undo: the box limit fields take the restored limits and
    // the box is built again from them.
    virtual void CellRestored() = 0;
};
