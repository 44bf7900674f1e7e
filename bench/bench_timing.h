#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

// One thing to time: Prepare runs untimed before each run, Run is timed. A case that
// runs a sample of the work has its time multiplied by Scale.
struct TCase {
    std::string Name;
    std::function<void()> Prepare;
    std::function<void()> Run;
    double Scale = 1.0;
};

// Milliseconds of each run of each case, by name, over Rounds rounds. Each round runs
// every case once, in an order shuffled per round, so that a slow spell of a shared
// machine falls on all cases alike.
std::map<std::string, std::vector<double>> TimeCases(const std::vector<TCase>& Cases, int Rounds);

double Median(std::vector<double> Values);
