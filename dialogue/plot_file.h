// The plot of a run (--svg): the observer that gathers the run's values
// with their printed texts, keeps the drawing a signal would leave ready,
// and writes the file when the run ends.
#pragma once

#include <string>

#include "dialogue/kept_file.h"
#include "dialogue/observer.h"
#include "plot/svg.h"

namespace dialogue {

class PlotFile final : public Observer {
public:
    explicit PlotFile(const std::string& path);

    void waiting() override;
    void tabulation(double start, double step) override;
    void evaluating(double x) override;
    void tabulated(const Point& p, std::string_view printed) override;
    void bisection(double a, double b, std::string_view tol_printed) override;
    void row_begun(const Row& r, std::string_view printed) override;
    void row(const Row& r, std::string_view values_printed, std::string_view product_printed) override;
    void root(double c, std::string_view printed) override;
    void singularity(std::string_view printed) override;
    void quitting(std::string_view message) override;
    void fault(rt::Fault f) override;
    int finish(int status) override;
    void lost() override;

private:
    std::string svg();
    // The run has changed since a signal's copy was last drawn.
    bool changed_ = true;
    bool finished_ = false;
    plot::Run run_;
    plot::Drawing drawing_;
    KeptFile file_;
};

}  // namespace dialogue
