// Registration of the ADF, V_Sim, CRYSTAL, PWscf and SPHInX importers.
#pragma once

class kxImporterRegistry;

void kxRegisterQcImporters2(kxImporterRegistry& registry);
