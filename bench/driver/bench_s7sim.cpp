// Simulation steps against the simulator on loopback through the real communication
// layer: 100 assigned channels (50 read, 50 written) on one block, and the S7 jobs each
// step costs (the chunk count: 3 reads and 3 writes).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "common/Extended.h"
#include "driver/HW_DataTypes.h"
#include "driver/Hw_Card.h"
#include "platform/files.h"
#include "s7sim/s7sim.h"

namespace {

// The simulator is declared before the card, so it is destroyed after it and still answers while
// the card shuts down. Both early returns rely on that order too.
void BM_SimStepAgainstSimulator(benchmark::State& state) {
  s7sim::Config config;
  config.dbs = {{1, 1024}};
  std::unique_ptr<s7sim::Simulator> sim = s7sim::Simulator::start(config);
  if (!sim) {
    state.SkipWithError("the simulator did not start");
    return;
  }
  TCard card(platform::temp_folder() + "zk_bench_s7sim_no_such_model.mdl");
  card.ConfigInfo.Connectiontype = 4;
  card.ConfigInfo.IPAddress = "127.0.0.1";
  card.ConfigInfo.IPPort = sim->port();
  TStringList tree{"SPS", "\tDB", "\t\t1"};
  for (int i = 0; i < 100; ++i) tree.push_back("\t\t\t" + std::to_string(4 * i));
  card.Channels->LoadFromTree(tree);
  // Channels 2p and 2p+1 share position p, one in each direction, so 100 channels fill positions 0
  // to 49. The type changes every two channels, which gives both channels of a position the same
  // one: 0 and 1 are dtDInt, 2 and 3 dtReal.
  for (int i = 0; i < 100; ++i) {
    TChannel& ch = *card.Channels->GetChannel(i);
    ch.Block = 1;
    ch.IsFree = 0;
    ch.IsInput = i % 2;
    ch.Position = i / 2;
    ch.SetOption(1, i % 4 < 2 ? dtDInt : dtReal);
  }
  std::vector<unsigned char> in(500), out(500);
  if (card.CanSim(1) != 1) {
    state.SkipWithError("no connection to the simulator");
    return;
  }
  card.InitSim(1, in.data(), out.data());
  // Taken after CanSim and InitSim, so the jobs of connecting and starting stay out of the count
  // per step.
  const std::uint64_t jobs = sim->stats().jobs;
  long long n = 0;
  for (auto _ : state) {
    // Adding n gives every position a new value in each step.
    for (int k = 0; k < 50; ++k) extended_to_bytes(static_cast<long double>(n + k), in.data() + 10 * k);
    card.Sim(1, in.data(), out.data());
    ++n;
  }
  state.counters["steps_per_s"] = benchmark::Counter(static_cast<double>(n), benchmark::Counter::kIsRate);
  state.counters["requests_per_step"] = static_cast<double>(sim->stats().jobs - jobs) / static_cast<double>(n);
  card.EndSim(1);
}

BENCHMARK(BM_SimStepAgainstSimulator)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
