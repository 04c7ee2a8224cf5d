// Registration of the importers of the small structure formats and the MD and TURBOMOLE outputs.
#pragma once

class kxImporterRegistry;

void kxRegisterSmallImporters(kxImporterRegistry& registry);
