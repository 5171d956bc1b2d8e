// The closing table of a benchmark binary: each measured figure beside its floor, its peer or its
// goal, with the ratio and "met" or "NOT MET", so one run shows how far the tool is from what the
// platform allows. Figures shown for information only say so in the goal column.
//
// Google Benchmark prints every run as usual; the reporter here also keeps the median (or the
// single) real time of each benchmark, and RunWithSummary prints the comparisons at the end.
#pragma once

#include <string>

namespace bench {

// `name` against `floorName`, both benchmark names; the goal is a ratio not to exceed.
void CompareWithFloor(std::string label, std::string name, std::string floorName, double goalRatio);

// `name` against `otherName` for information: the ratio, no goal.
void ShowRatio(std::string label, std::string name, std::string otherName);

// `name` on its own, with `partName` shown as its share (no goal).
void ShowShare(std::string label, std::string name, std::string partName);

// `name` against an absolute goal in nanoseconds.
void CompareWithGoal(std::string label, std::string name, double goalNs);

// `name` against a time in nanoseconds, for information.
void ShowAgainstTime(std::string label, std::string name, double ns);

// `name` against a peer measured outside this binary in the same run (another program's time in
// nanoseconds, given with SetPeerTime); the goal is a ratio not to exceed, or 0 for information.
// A peer without a time is shown as skipped, never as met.
void CompareWithPeer(std::string label, std::string name, std::string peerName, double goalRatio);
void SetPeerTime(const std::string& peerName, double ns);

// Initialises Google Benchmark (five repetitions, aggregates only, unless the command line says
// otherwise), runs the selected benchmarks and prints the comparisons. Returns the exit code.
int RunWithSummary(int argc, char** argv);

}  // namespace bench
