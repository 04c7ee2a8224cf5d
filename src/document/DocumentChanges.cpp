#include "document/DocumentChanges.h"

#include "document/Korvix_molecule.h"
#include "model/kvo_cryst.h"
#include "model/kvoatom.h"
#include "model/kvogstep.h"
#include "model/mol.h"

#include <cstring>

namespace {

// FNV-1a over the bytes of each value.
class Digest {
public:
    template <class T>
    void Add(const T& value)
    {
        unsigned char bytes[sizeof(T)];
        std::memcpy(bytes, &value, sizeof(T));
        for (unsigned char b : bytes) {
            h_ ^= b;
            h_ *= 1099511628211ull;
        }
    }
    void Add(const veca* v)
    {
        Add(v != nullptr);
        if (!v) return;
        Add(v->x);
        Add(v->y);
        Add(v->z);
    }
    uint64_t Value() const { return h_; }

private:
    uint64_t h_ = 1469598103934665603ull;
};

void AddAtoms(Digest& d, const atomL* atoms, int steps)
{
    d.Add(atoms != nullptr);
    if (!atoms) return;
    d.Add(atoms->GetCount());
    for (const kvo_atom* a : *atoms) {
        d.Add(a->GetType());
        d.Add(a->GetPosSize());
        for (int s = 0; s <= steps; ++s) d.Add(a->StoredPos(s));
    }
}

}  // namespace

uint64_t kxDocumentFingerprint(const KorvixMolecule& doc)
{
    Digest d;
    d.Add(doc.mols.GetCount());
    for (size_t k = 0; k < doc.mols.GetCount(); ++k) {
        const mol* r = doc.mols.Item(k);
        d.Add(r != nullptr);
        if (!r) continue;
        const int steps = r->steps ? int(r->steps->GetCount()) : 0;
        d.Add(steps);
        AddAtoms(d, r->atoms.get(), steps);
        d.Add(r->cell != nullptr);
        if (r->cell) {
            long double a, b, c, al, be, ga;
            r->cell->GetLattice(&a, &b, &c, &al, &be, &ga);
            for (long double v : {a, b, c, al, be, ga}) d.Add(double(v));
            d.Add(r->cell->GetSpaceGroup());
        }
        if (r->steps)
            for (const _gstep* g : *r->steps) AddAtoms(d, g ? g->atomLagen.get() : nullptr, 0);
    }
    return d.Value();
}

void kxMarkDocumentSaved(KorvixMolecule& doc) { doc.savedFingerprint = kxDocumentFingerprint(doc); }

bool kxDocumentChanged(const KorvixMolecule& doc) { return kxDocumentFingerprint(doc) != doc.savedFingerprint; }
