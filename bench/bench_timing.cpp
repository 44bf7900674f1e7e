/*
 * Times cases in shuffled rounds and reduces a list of times to its median.
 */
#include "bench_timing.h"

#include <algorithm>
#include <chrono>
#include <numeric>
#include <random>

std::map<std::string, std::vector<double>> TimeCases(const std::vector<TCase>& Cases, int Rounds)
{
    std::map<std::string, std::vector<double>> Times;
    std::vector<std::size_t> Order(Cases.size());
    std::iota(Order.begin(), Order.end(), std::size_t{0});
    // The fixed seed makes the orders repeat from run to run with the same standard library.
    std::mt19937 Shuffle(20261220);
    for (int Round = 0; Round < Rounds; ++Round) {
        std::shuffle(Order.begin(), Order.end(), Shuffle);
        for (std::size_t Index : Order) {
            const TCase& Case = Cases[Index];
            // Prepare may be left empty, and calling an empty std::function throws. It runs before
            // Start is taken, so its time is not counted.
            if (Case.Prepare)
                Case.Prepare();
            const auto Start = std::chrono::steady_clock::now();
            Case.Run();
            const auto End = std::chrono::steady_clock::now();
            Times[Case.Name].push_back(Case.Scale * std::chrono::duration<double, std::milli>(End - Start).count());
        }
    }
    return Times;
}

double Median(std::vector<double> Values)
{
    if (Values.empty())
        return 0;
    // Sorts its own copy, so the caller's order stays. For 4, 1, 3, 2 the middle pair is 2 and 3,
    // giving 2.5.
    std::sort(Values.begin(), Values.end());
    const std::size_t Middle = Values.size() / 2;
    return Values.size() % 2 ? Values[Middle] : (Values[Middle - 1] + Values[Middle]) / 2;
}
