// vorbin: prints, per ionic step of a VASP run in the working directory, the energy, its change,
// the largest force, the largest free force component and the largest displacement.
#include "Vorbin.h"

#include <iostream>

int main()
{
    std::ios::sync_with_stdio(false);
    return vorbin::runVorbin(".", std::cin, std::cout, std::cerr);
}
