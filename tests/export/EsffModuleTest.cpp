// The ESFF engine's criteria and the energy curve of a structure's steps.
#include "export/EsffModule.h"
#include "model/PropData.h"
#include "model/kvogstep.h"
#include "model/mol.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

// The y range starts from zero and widens to take in the energies, so zero is an end of the range
// when all energies share one sign.
TEST(EsffModule, EnergyCurveRangesHoldZeroAndEveryStep)
{
    struct Case {
        std::vector<double> energies;
        double yMin, yMax;
    };
    // Energies 2, 5, 3 give 0 to 5, since the lowest, 2, does not raise the minimum; three
    // energies near -74.96 give -74.962 to 0. No steps leave both ends at 0.
    const Case cases[] = {
        {{}, 0, 0},
        {{-0.001}, -0.001, 0},
        {{2, 5, 3}, 0, 5},
        {{-74.96, -74.961, -74.962}, -74.962, 0},
    };
    for (const Case& c : cases) {
        mol record;
        record.steps = std::make_unique<gstepL>();
        for (double e : c.energies) {
            auto* step = new _gstep;
            step->energy1 = e;
            record.steps->Append(step);
        }
        const std::shared_ptr<_ldospd> block = kxEsffEnergyCurve(&record);
        const _datapoints* points = block->data.Item(0)->Get_Set(0, 0);
        ASSERT_EQ(points->y.size(), c.energies.size());
        for (size_t i = 0; i < c.energies.size(); ++i) {
            // Points are numbered from 1, while the x range below starts at 0, so three steps lie
            // at 1, 2 and 3 in a range of 0 to 3.
            EXPECT_EQ(points->x[i], double(i + 1));
            EXPECT_EQ(points->y[i], c.energies[i]);
        }
        EXPECT_EQ(block->xMin, 0);
        EXPECT_EQ(block->xMax, double(c.energies.size()));
        EXPECT_EQ(block->yMin, c.yMin);
        EXPECT_EQ(block->yMax, c.yMax);
        EXPECT_EQ(block->yMinShown, c.yMin);
        EXPECT_EQ(block->yMaxShown, c.yMax);
        EXPECT_EQ(block->setNames[0], "Energy");
    }
}

TEST(EsffModule, CriteriaAndEnergyText)
{
    esffmod engine(nullptr, nullptr, nullptr);
    EXPECT_TRUE(engine.nStepsEnabled);
    EXPECT_EQ(engine.maxNStep, 10);
    EXPECT_FALSE(engine.gradEnabled || engine.deltaEEnabled);
    // Text that reads as no number gives 0; an unticked criterion is left as it was.
    kxEsffCriteria c;
    // Only texts are set here: the gradient criterion still comes out enabled and the energy one
    // disabled, so those ticks are the defaults of kxEsffCriteria.
    c.stepsText = "many";
    c.gradientText = "2e-4";
    kxEsffApplyCriteria(engine, c);
    // The unreadable text replaces the starting limit of 10 rather than keeping it.
    EXPECT_EQ(engine.maxNStep, 0);
    EXPECT_TRUE(engine.gradEnabled);
    EXPECT_DOUBLE_EQ(engine.tresholdGrad, 2e-4);
    EXPECT_FALSE(engine.deltaEEnabled);
    EXPECT_DOUBLE_EQ(engine.tresholdDeltaE, 0.001);
    EXPECT_EQ(kxEsffEnergyText(engine.DoEnergy()), "E = -0.00100000 kJ/mol");
}
