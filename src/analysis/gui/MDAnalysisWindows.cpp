// The analysis windows of the trajectory module, by command. Each row makes its dialog with the
// module, the main window and the title, and wraps it so that the module shows, hides, refills and
// destroys it; an analysis without a row has its button disabled and its command does nothing.
#include "analysis/gui/MDSimDialog.h"
#include "analysis/gui/TrajectoryDialogs.h"

#include <utility>

namespace {

// A dialog of type D on the module's document, plotting into the module's property window, kept
// with `refill` (a member of D, or none) as what runs before every showing.
template <class D>
kxMDWindowMaker Maker(kxWindowHost* frame, void (D::*refill)())
{
    return [frame, refill](MDSimModule& module, const wxString& title) -> std::unique_ptr<kxMDWindow> {
        if (!frame || !module.doc) return nullptr;
        auto* dialog = new D(&module.propWindow, frame, module.doc, title);
        std::function<void()> again;
        if (refill) again = [dialog, refill] { (dialog->*refill)(); };
        return std::make_unique<kxMDDialogWindow>(dialog, std::move(again));
    };
}

}  // namespace

void kxRegisterMDAnalyses(MDSimModule& module, kxWindowHost* frame)
{
    module.windowMakers[ID_MDSIM_RDF] = Maker<RDF_Module>(frame, &RDF_Module::SetRDF);
    module.windowMakers[ID_MDSIM_ADF] = Maker<ADF_Module>(frame, &ADF_Module::SetADF);
    module.windowMakers[ID_MDSIM_DDF] = Maker<DDF_Module>(frame, &DDF_Module::SetDDF);
    module.windowMakers[ID_MDSIM_MSD] = Maker<MSD_Module>(frame, &MSD_Module::SetMSD);
    // The distance window reads the picks when it calculates: nothing to refill.
    module.windowMakers[ID_MDSIM_DIST] = Maker<Dist_Module>(frame, static_cast<void (Dist_Module::*)()>(nullptr));
}
