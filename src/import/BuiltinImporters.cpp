/*
 * Fills the registry with small factories, one per importer class, each filed under a text key. A
 * factory unpacks the shared argument bundle into the constructor call its class expects and
 * returns the new object as an import_func. For classes such as cif and bynd the constructor
 * itself runs the import, so calling the factory already reads the structure into the target.
 * Registering builds no importer; it only stores the means to do so.
 */
#include "import/BuiltinImporters.h"

#include "document/ImporterRegistry.h"
#include "import/CIF.h"
#include "import/CML.h"
#include "import/CPMD.h"
#include "import/CRITIC.h"
#include "import/DL_POLY.h"
#include "import/Exciting.h"
#include "import/Gamess_uk.h"
#include "import/Gamess_us.h"
#include "import/GULP.h"
#include "import/Gaussian.h"
#include "import/PDB.h"
#include "import/SIESTA.h"
#include "import/WIEN2k.h"
#include "import/XMol.h"
#include "import/ABINIT.h"
#include "import/ASW.h"
#include "import/Bind.h"
#include "import/FPLO.h"
#include "import/ICSD.h"
#include "import/JANA.h"
#include "import/LMTO.h"
#include "import/MPQC.h"
#include "import/Molstruct.h"
#include "import/PCRYSTAL.h"
#include "import/Phonon.h"
#include "import/VASP.h"
#include "import/QcImporters2.h"
#include "import/SmallImporters.h"
#include "native/Internal.h"
#include "native/KVX_Cml.h"

// Each key in this function is spelled exactly like the class it creates, capitals included
// ("GamessUS", "wienXX", "bynd"). The factories capture nothing, so all they know of an import
// comes from the arguments of the call.
void kxRegisterBuiltinImporters(kxImporterRegistry& registry)
{
    // The constructors differ in their parameter order: this group takes frame, document, target
    // and mode, while others, such as cif, take target, document and mode without a frame. Check
    // the class's header before copying an entry. The written return type gives the factories one
    // signature whatever class they build.
    registry.Register("vasp", [](const kxImportArgs& a) -> import_func* {
        return new vasp(a.frame, a.doc, a.target, a.mode);
    });
    registry.Register("cif", [](const kxImportArgs& a) -> import_func* { return new cif(a.target, a.doc, a.mode); });
    registry.Register("xmol", [](const kxImportArgs& a) -> import_func* { return new xmol(a.target, a.doc, a.mode); });
    registry.Register("pdb", [](const kxImportArgs& a) -> import_func* { return new pdb(a.frame, a.doc, a.target, a.mode); });
    registry.Register("wienXX", [](const kxImportArgs& a) -> import_func* { return new wienXX(a.frame, a.doc, a.target, a.mode); });
    registry.Register("dl_poly", [](const kxImportArgs& a) -> import_func* { return new dl_poly(a.target, a.doc, a.mode); });
    registry.Register("cml", [](const kxImportArgs& a) -> import_func* { return new cml(a.target, a.doc, a.mode); });
    registry.Register("exciting", [](const kxImportArgs& a) -> import_func* { return new exciting(a.frame, a.doc, a.target, a.mode); });
    registry.Register("siesta", [](const kxImportArgs& a) -> import_func* { return new siesta(a.frame, a.doc, a.target, a.mode); });
    registry.Register("abinit", [](const kxImportArgs& a) -> import_func* { return new abinit(a.frame, a.doc, a.target, a.mode); });
    registry.Register("asw", [](const kxImportArgs& a) -> import_func* { return new asw(a.target, a.doc, a.mode); });
    // An object comes back even when nothing was read: the constructor returns at once on a null
    // target and leaves the type at FMT_NONE when the import fails. Success therefore shows in the
    // target, not in the returned pointer. The mode is passed on, but this constructor ignores it.
    registry.Register("bynd", [](const kxImportArgs& a) -> import_func* { return new bynd(a.target, a.doc, a.mode); });
    registry.Register("fplo", [](const kxImportArgs& a) -> import_func* { return new fplo(a.target, a.doc, a.mode); });
    registry.Register("icsd", [](const kxImportArgs& a) -> import_func* { return new icsd(a.target, a.doc, a.mode); });
    registry.Register("jana", [](const kxImportArgs& a) -> import_func* { return new jana(a.frame, a.doc, a.target, a.mode); });
    registry.Register("molstruct", [](const kxImportArgs& a) -> import_func* { return new molstruct(a.target, a.doc, a.mode); });
    registry.Register("mpqc", [](const kxImportArgs& a) -> import_func* { return new mpqc(a.target, a.doc, a.mode); });
    registry.Register("pcrystal", [](const kxImportArgs& a) -> import_func* { return new pcrystal(a.target, a.doc, a.mode); });
    registry.Register("GamessUS", [](const kxImportArgs& a) -> import_func* { return new GamessUS(a.target, a.doc, a.mode); });
    registry.Register("GamessUK", [](const kxImportArgs& a) -> import_func* { return new GamessUK(a.target, a.doc, a.mode); });
    registry.Register("gaussian", [](const kxImportArgs& a) -> import_func* { return new gaussian(a.target, a.doc, a.mode); });
    registry.Register("carparmd", [](const kxImportArgs& a) -> import_func* { return new carparmd(a.target, a.doc, a.mode); });
    registry.Register("lmto", [](const kxImportArgs& a) -> import_func* { return new lmto(a.target, a.doc, a.mode); });
    registry.Register("critic2", [](const kxImportArgs& a) -> import_func* {
        return new critic2(a.frame, a.doc, a.target, a.mode);
    });
    registry.Register("interna", [](const kxImportArgs& a) -> import_func* {
        return new interna(a.target, a.doc, a.mode);
    });
    // Not the same entry as "cml" above: key and class both differ, so a lookup must name the one
    // it wants.
    registry.Register("KVXCml", [](const kxImportArgs& a) -> import_func* {
        return new KVXCml(a.target, a.doc, a.mode);
    });
    registry.Register("phonon", [](const kxImportArgs& a) -> import_func* {
        return new phonon(a.frame, a.doc, a.target, a.mode);
    });
    // The one factory here that also passes on structIndex; the others drop that argument.
    registry.Register("GULP", [](const kxImportArgs& a) -> import_func* {
        return new GULP(a.target, a.doc, a.mode, a.structIndex);
    });
    // These two functions receive the same registry, so the list above need not be the whole set
    // of importers.
    kxRegisterQcImporters2(registry);
    kxRegisterSmallImporters(registry);
}
