// Runs the registered benchmarks as usual and then prints ours beside the
// reference, case by case.
//
// Benchmarks are registered in pairs named "<case>/ours" and "<case>/<ref>"
// and count what they process with SetItemsProcessed, so each has a rate.
// After the normal console report comes one line per case:
//
//   pair	<case>	<ours per second>	<ref name>	<ref per second>	<ours/ref>
//
// (tab separated, for bench/run to pick up), then the same as a readable
// table, cases in the order they were registered.  With repetitions, the
// best repetition is used (the statistic "best" that best() adds: the
// highest rate, the least disturbed by whatever else the machine runs),
// else the median.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include <unistd.h>

namespace bench {

class SideBySide : public benchmark::ConsoleReporter {
public:
    using ConsoleReporter::ConsoleReporter;

    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs) {
            if (r.error_occurred) continue;
            // Rank of a result: a single run 0, the median 1, the best 2.
            int rank = 0;
            if (r.run_type == Run::RT_Aggregate) {
                if (r.aggregate_name == "median")
                    rank = 1;
                else if (r.aggregate_name == "best")
                    rank = 2;
                else
                    continue;
            }
            auto it = r.counters.find("items_per_second");
            if (it == r.counters.end()) continue;
            const std::string& name = r.run_name.function_name;
            auto slash = name.rfind('/');
            if (slash == std::string::npos) continue;
            std::string c = name.substr(0, slash);
            if (cases_.find(c) == cases_.end()) order_.push_back(c);
            Side& s = cases_[c];
            if (s.first < 0 || r.family_index < s.first) s.first = r.family_index;
            std::string who = name.substr(slash + 1);
            if (rank >= s.rank[who]) {
                s.rate[who] = it->second.value;
                s.rank[who] = rank;
            }
        }
    }

    void Finalize() override {
        ConsoleReporter::Finalize();
        // Cases in the order they were registered, whatever order they ran in.
        std::stable_sort(order_.begin(), order_.end(), [this](const std::string& x, const std::string& y) {
            return cases_[x].first < cases_[y].first;
        });
        std::FILE* f = stdout;
        std::fprintf(f, "\n");
        for (const auto& c : order_) {
            const Side& s = cases_[c];
            auto ours = s.rate.find("ours");
            if (ours == s.rate.end()) continue;
            for (const auto& [who, rate] : s.rate) {
                if (who == "ours") continue;
                std::fprintf(f, "pair\t%s\t%.6g\t%s\t%.6g\t%.3f\n", c.c_str(), ours->second, who.c_str(), rate,
                             ours->second / rate);
            }
        }
        std::fprintf(f, "\n%-34s %14s %14s %10s  %s\n", "case", "ours M/s", "ref M/s", "ours/ref", "ref");
        for (const auto& c : order_) {
            const Side& s = cases_[c];
            auto ours = s.rate.find("ours");
            if (ours == s.rate.end()) continue;
            for (const auto& [who, rate] : s.rate) {
                if (who == "ours") continue;
                std::fprintf(f, "%-34s %14.2f %14.2f %9.2fx  %s\n", c.c_str(), ours->second / 1e6, rate / 1e6,
                             ours->second / rate, who.c_str());
            }
        }
        std::fflush(f);
    }

private:
    struct Side {
        std::map<std::string, double> rate;
        std::map<std::string, int> rank;
        std::int64_t first = -1;  // the lowest family index of its benchmarks
    };
    std::map<std::string, Side> cases_;
    std::vector<std::string> order_;
};

// Adds the statistic "best": over repetitions, the highest value of each
// rate (for the times themselves it is the slowest, and is not used).
inline benchmark::internal::Benchmark* best(benchmark::internal::Benchmark* b) {
    return b->ComputeStatistics(
        "best", [](const std::vector<double>& v) { return v.empty() ? 0.0 : *std::max_element(v.begin(), v.end()); });
}

// The main of a benchmark program: flags as Google Benchmark takes them.
inline int run_main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    // Colours only on a terminal.
    SideBySide reporter(isatty(1) ? benchmark::ConsoleReporter::OO_Defaults : benchmark::ConsoleReporter::OO_Tabular);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}

}  // namespace bench
