// Reader of the *.expected files that tests/data/vasp/make_fixtures.py writes from what ASE reads.
#pragma once

#include "support/TestSupport.h"

#include <sstream>
#include <string>
#include <vector>

// Turns a text of keyword lines into the values a test compares with. Load splits the file into
// lines and lets the first word choose the field that takes the rest. "step" and "grid" open a new
// record, and the lines after them fill the latest one, so the order of lines matters. Lines with
// an unknown keyword are skipped.
struct Expected {
    struct Step {
        std::vector<double> cell;
        std::vector<std::vector<double>> positions, forces;
        double freeEnergy = 0;
        // Tells a step without this energy from one whose energy is 0.
        bool hasFreeEnergy = false;
        double energyWoEntropy = 0;
        bool hasWoEntropy = false;
        std::vector<double> magmoms;
    };
    struct Sample {
        int i, j, k;
        double value;
    };
    struct Grid {
        int n[3] = {0, 0, 0};
        double min = 0, max = 0, sum = 0;
        std::vector<Sample> samples;
    };

    int natoms = 0;
    std::vector<std::string> symbols;
    std::vector<Step> steps;
    // One inner list for each "movable" line, kept outside the steps.
    std::vector<std::vector<bool>> movable;
    std::vector<double> temperatures;
    std::vector<Grid> grids;
    int augLines = 0;
    std::string augFirst;

    // Reads on from where the stream stands, after the keyword, and stops at the first word that
    // is not a number: "1 2 x 3" gives {1, 2}. An empty rest gives an empty list.
    static std::vector<double> Numbers(std::istringstream& in)
    {
        // The stream's own (classic) locale reads "1.5" whatever the C locale says.
        std::vector<double> v;
        double x;
        while (in >> x) v.push_back(x);
        return v;
    }

    static Expected Load(const std::string& path)
    {
        Expected e;
        std::istringstream all(ReadFile(path));
        std::string line;
        while (std::getline(all, line)) {
            // A fresh stream per line confines a failed read to that line; the next one starts
            // with clean state.
            std::istringstream in(line);
            std::string key;
            in >> key;
            if (key == "natoms") {
                in >> e.natoms;
            } else if (key == "symbols") {
                std::string s;
                while (in >> s) e.symbols.push_back(s);
            } else if (key == "step") {
                // Must come before any cell, position, force, energy or magmoms line, since those
                // write to steps.back(), which needs a non-empty list.
                e.steps.emplace_back();
            } else if (key == "cell") {
                e.steps.back().cell = Numbers(in);
            } else if (key == "position") {
                e.steps.back().positions.push_back(Numbers(in));
            } else if (key == "force") {
                // Each line adds one row, so the n-th "force" line after a "step" is the n-th
                // force of that step.
                e.steps.back().forces.push_back(Numbers(in));
            } else if (key == "free_energy") {
                in >> e.steps.back().freeEnergy;
                e.steps.back().hasFreeEnergy = true;
            } else if (key == "energy_wo_entropy") {
                in >> e.steps.back().energyWoEntropy;
                e.steps.back().hasWoEntropy = true;
            } else if (key == "magmoms") {
                e.steps.back().magmoms = Numbers(in);
            } else if (key == "movable") {
                std::vector<bool> m;
                int b;
                while (in >> b) m.push_back(b != 0);
                e.movable.push_back(m);
            } else if (key == "temperatures") {
                e.temperatures = Numbers(in);
            } else if (key == "grid") {
                // The min, max, sum and value lines that follow belong to this grid until another
                // "grid" line appears.
                e.grids.emplace_back();
                in >> e.grids.back().n[0] >> e.grids.back().n[1] >> e.grids.back().n[2];
            } else if (key == "min") {
                in >> e.grids.back().min;
            } else if (key == "max") {
                in >> e.grids.back().max;
            } else if (key == "sum") {
                in >> e.grids.back().sum;
            } else if (key == "value") {
                // The members have no defaults of their own; the braces zero them, so a short line
                // leaves no indeterminate values.
                Sample s{};
                in >> s.i >> s.j >> s.k >> s.value;
                e.grids.back().samples.push_back(s);
            } else if (key == "aug_lines") {
                in >> e.augLines;
            } else if (key == "aug_first") {
                // Takes the whole rest of the line, inner blanks included, where >> would stop at
                // the first word; std::ws drops the blank after the keyword.
                std::getline(in >> std::ws, e.augFirst);
            }
        }
        return e;
    }
};
