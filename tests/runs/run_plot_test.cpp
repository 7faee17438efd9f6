// What a run draws when some charts are off screen: the gates of a channel
// of conductance 0 are computed only while a chart shows them, and nothing
// else of the run changes.
#include "runs/run_plot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/object/presets.h"
#include "runs/run_clamp.h"
#include "support/temp_dir.h"
#include "workbench/session_start.h"

namespace hhlab {
namespace {

// An observer that keys its series, hides the gate charts until `showAtPoll`
// polls have passed (never with -1; from the start with 0) and records every
// point by series.
struct ChartsOnScreen : RunObserver {
  explicit ChartsOnScreen(int showAtPoll) : showAt(showAtPoll) {}
  bool WantsPlot() const override { return true; }
  int SeriesKey(std::string_view chart, std::string_view series) override {
    names.emplace_back(std::string(chart), std::string(series));
    return static_cast<int>(names.size() - 1);
  }
  void PointAt(int key, double x, double y) override { points[names[static_cast<size_t>(key)].second].push_back({x, y}); }
  void Point(std::string_view, std::string_view series, double x, double y) override {
    points[std::string(series)].push_back({x, y});
  }
  bool SeriesShown(int key) const override {
    return GatesShown() || names[static_cast<size_t>(key)].first.rfind("gates", 0) != 0;
  }
  unsigned ShownVersion() const override { return GatesShown() ? 1 : 0; }
  bool Poll() override {
    ++polls;
    return true;
  }
  bool GatesShown() const { return showAt >= 0 && polls >= showAt; }

  int showAt;
  int polls = 0;
  std::vector<std::pair<std::string, std::string>> names;
  std::map<std::string, std::vector<std::pair<double, double>>> points;
};

class HiddenCharts : public ::testing::Test {
 protected:
  // A squid-axon neuron firing under a sustained step for 100 ms (2000 steps
  // drawn every 5). Its preset fills the slow Na and the AHP slots with
  // conductance 0, and leaves the M-type K slot empty.
  void SetUp() override {
    StartSession(s, dir.path().string());
    s.NP.HH_type = "Calmar";
    s.NP.HH_order = "1-point";
    SetNrnPars(s.NP);
    ASSERT_EQ(s.NP.gNaR, 0);
    ASSERT_EQ(s.NP.gAHP, 0);
    s.NP.IfBlockNa = s.NP.IfBlockK = s.NP.IfBlockPass = 0;
    s.NP.If_I_V_or_g = 2;
    s.inputs().samples.Smpl = 0;
    s.run.Iind = 546;
    s.run.t_Iind = 1;
    s.run.t_IindShift = 0;
    s.run.n_Draw = 5;
    s.SetTEnd(0.1);
  }
  ChartsOnScreen Run(int showAtPoll) {
    ChartsOnScreen o(showAtPoll);
    s.SetObserver(&o);
    RunClamp(s);
    s.SetObserver(nullptr);
    return o;
  }

  test::TempDir dir;
  Session s;
};

TEST_F(HiddenCharts, SilentGatesAreDrawnOnlyWhileShownAndTheRunStaysTheSame) {
  const ChartsOnScreen shown = Run(0), hidden = Run(-1), later = Run(1000);
  const auto& all = shown.points;
  ASSERT_GT(all.at("mmR").size(), 300u);
  // The run itself, its conducting gates included, does not depend on what is on screen.
  for (const char* series : {" V ", "Model", "Im", "-INa", "mm", "hh", "nn", "nM"}) {
    SCOPED_TRACE(series);
    EXPECT_EQ(hidden.points.at(series), all.at(series));
    EXPECT_EQ(later.points.at(series), all.at(series));
  }
  // Hidden from the start: the silent gates are never computed, and no
  // curve of resting values stands in for them.
  for (const char* series : {"mmR", "hhR", "wAHP"}) EXPECT_EQ(hidden.points.count(series), 0u) << series;
  // Shown half way: the curves start there; the silent gates start from
  // their steady state at that voltage and stay fractions.
  for (const char* series : {"mmR", "hhR", "wAHP"}) {
    SCOPED_TRACE(series);
    const auto& curve = later.points.at(series);
    ASSERT_FALSE(curve.empty());
    EXPECT_GE(curve.front().first, 50.0);
    EXPECT_LE(curve.front().first, 51.0);
    EXPECT_EQ(curve.back().first, all.at(series).back().first);
    for (const auto& [t, y] : curve) EXPECT_TRUE(y >= 0 && y <= 1) << t;
  }
}

TEST_F(HiddenCharts, AFileThatTakesTheSilentGatesKeepsThemAdvancedWhateverIsShown) {
  const ChartsOnScreen shown = Run(0);
  s.run.WriteMode = 3;  // t, mmR, hhR to the save-dialog file
  s.run.DlgFile = "gates.dat";
  const ChartsOnScreen hidden = Run(-1);
  // Computed for the file at every step, so the hidden chart gets its whole
  // curve too, the same as when it is shown.
  EXPECT_EQ(hidden.points.at("mmR"), shown.points.at("mmR"));
  EXPECT_EQ(hidden.points.at("hhR"), shown.points.at("hhR"));
}

// Spike peaks stand still whatever the drawing period: every drawn interval
// keeps its highest and lowest voltage.
TEST_F(HiddenCharts, PeaksOfTheDrawnVoltageDoNotDependOnTheDrawingPeriod) {
  const auto peaks = [&](int n_Draw) {
    s.run.n_Draw = n_Draw;
    const ChartsOnScreen o = Run(0);
    const auto& V = o.points.at(" V ");
    std::vector<double> found;
    for (size_t i = 1; i + 1 < V.size(); ++i)
      if (V[i].second > 0 && V[i].second >= V[i - 1].second && V[i].second > V[i + 1].second) found.push_back(V[i].second);
    return found;
  };
  const std::vector<double> every = peaks(1);
  ASSERT_GE(every.size(), 3u);
  for (int n_Draw : {5, 17}) {
    SCOPED_TRACE(n_Draw);
    const std::vector<double> thinned = peaks(n_Draw);
    ASSERT_EQ(thinned.size(), every.size());
    for (size_t k = 0; k < every.size(); ++k) EXPECT_NEAR(thinned[k], every[k], 0.1);
  }
}

}  // namespace
}  // namespace hhlab
