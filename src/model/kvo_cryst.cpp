/*
 * Resets, copies and reads out the data of a crystal cell. Both constructors go through InitCryst,
 * which gives the plain numbers and matrices their first values; the copying one then lays
 * CopyCryst over them. On a cell already in use, CopyCryst leaves the old setting reference
 * standing beside the new constants.
 */
#include "model/kvo_cryst.h"

#include "model/Matrix_Ops.h"

#include <cstring>

cryst::cryst() : setting(nullptr)
{
    InitCryst();
}

cryst::cryst(const cryst* other) : setting(nullptr)
{
    // Must come first: CopyCryst skips some members, and for null it returns without filling any.
    InitCryst();
    CopyCryst(other);
}

void cryst::InitCryst()
{
    Init_4x4Mat(boxVec);
    Init_4x4Mat(cellMat);
    Init_4x4Mat(invCellMat);
    Init_4x4Mat(bravaisMat);
    Init_4x4Mat(invBravaisMat);
    std::memset(transTable, 0, sizeof transTable);
    nTrans = 0;
    symOps.Clear();
    bzPoints.Clear();
    // Cleared before ownSetting lets go of the record this pointer may refer to.
    setting = nullptr;
    ownSetting.reset();
    oSpaceGroup = -1;
    nAxis = 0;
    boxShape = BOXSHAPE_NONE;
    spaceGroup = 1;
    invert = false;
    origin = 1;
    latticeTyp = 0;
    umx = umy = umz = 0;
    omx = omy = omz = 1;
    disIsoX = disIsoY = disIsoZ = 0;
    xLatt = yLatt = zLatt = 0;
    alpha = beta = gamma = 0;
}

void cryst::CopyCryst(const cryst* other)
{
    // Copying a cell onto itself would empty both lists below before they are read.
    if (!other || other == this) return;
    xLatt = other->xLatt;
    yLatt = other->yLatt;
    zLatt = other->zLatt;
    alpha = other->alpha;
    beta = other->beta;
    gamma = other->gamma;
    std::memcpy(boxVec, other->boxVec, sizeof boxVec);
    std::memcpy(cellMat, other->cellMat, sizeof cellMat);
    std::memcpy(invCellMat, other->invCellMat, sizeof invCellMat);
    disIsoX = other->disIsoX;
    disIsoY = other->disIsoY;
    disIsoZ = other->disIsoZ;
    spaceGroup = other->spaceGroup;
    oSpaceGroup = other->oSpaceGroup;
    origin = other->origin;
    nAxis = other->nAxis;
    boxShape = other->boxShape;
    umx = other->umx;
    umy = other->umy;
    umz = other->umz;
    omx = other->omx;
    omy = other->omy;
    omz = other->omz;
    std::memcpy(transTable, other->transTable, sizeof transTable);
    nTrans = other->nTrans;
    invert = other->invert;
    bzPoints.Clear();
    symOps.Clear();
    for (const wxString& s : other->symOps) symOps.Add(s);
    for (const wxString& s : other->bzPoints) bzPoints.Add(s);
    latticeTyp = other->latticeTyp;
}

// A null pointer skips its value, so a caller can ask for some of the six.
void cryst::GetLattice(long double* a, long double* b, long double* c, long double* al, long double* be,
                       long double* ga) const
{
    if (a) *a = xLatt;
    if (b) *b = yLatt;
    if (c) *c = zLatt;
    if (al) *al = alpha;
    if (be) *be = beta;
    if (ga) *ga = gamma;
}

