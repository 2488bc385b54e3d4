// The driver's own cost of one simulation step, against the recording fake of the
// communication layer (recording off): DR_Sim's card operation for 10, 100 and 1000
// assigned channels, and the heap allocations a step makes once the run is going.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>

#include "common/Extended.h"
#include "driver/HW_DataTypes.h"
#include "driver/HW_Link.h"
#include "driver/Hw_Card.h"
#include "platform/files.h"
#include "platform/handles.h"
#include "tests/fakes/fake_nodave.h"

namespace {
std::atomic<long long> allocations{0};
}

void* operator new(std::size_t n) {
  ++allocations;
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t n) { return operator new(n); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace {

constexpr int PinsPerBlock = 50;

// A connected card with `channels` flag words assigned over `blocks` blocks, half of each
// block read and half written; the first block reads for all, the last writes for all.
struct Run {
  std::unique_ptr<TCard> card;
  int blocks;
  std::vector<std::vector<unsigned char>> inputs, outputs;

  Run(int channels, int blocks_) : blocks(blocks_) {
    fake_nodave::reset();
    fake_nodave::set_recording(false);
    platform::set_close_handle_backend([](platform::TransportHandle) { return true; });
    set_link_close_wait([](unsigned) {});
    card = std::make_unique<TCard>(platform::temp_folder() + "zk_bench_no_such_model.mdl");
    card->ConfigInfo.Connectiontype = 4;
    TStringList tree{"SPS", "\tM"};
    for (int i = 0; i < channels; ++i) tree.push_back("\t\t" + std::to_string(2 * i));
    card->Channels->LoadFromTree(tree);
    const int per_block = channels / blocks;
    for (int i = 0; i < channels; ++i) {
      TChannel& ch = *card->Channels->GetChannel(i);
      const int block = i / per_block;
      const int index = i % per_block;
      ch.Block = block + 1;
      ch.IsFree = 0;
      ch.IsInput = index % 2;
      ch.Position = index / 2;
      ch.SetOption(1, i % 3 == 0 ? dtReal : dtInt);
    }
    inputs.assign(blocks, std::vector<unsigned char>(10 * PinsPerBlock));
    outputs.assign(blocks, std::vector<unsigned char>(10 * PinsPerBlock));
    for (int b = 1; b <= blocks; ++b) card->CanSim(blocks + 1 - b);  // the last block asked writes
    for (int b = 1; b <= blocks; ++b) card->InitSim(b, inputs[b - 1].data(), outputs[b - 1].data());
  }
  ~Run() {
    for (int b = 1; b <= blocks; ++b) card->EndSim(b);
    card.reset();
    fake_nodave::set_recording(true);
    platform::set_close_handle_backend({});
    set_link_close_wait(nullptr);
  }
  // One simulation step: DR_Sim for every block in order.
  void step(int n) {
    for (int b = 0; b < blocks; ++b) {
      for (int k = 0; k < PinsPerBlock; ++k) extended_to_bytes(n + k * 0.25L, inputs[b].data() + 10 * k);
      card->Sim(b + 1, inputs[b].data(), outputs[b].data());
    }
  }
};

void BM_SimStep(benchmark::State& state) {
  const int channels = static_cast<int>(state.range(0));
  const int blocks = static_cast<int>(state.range(1));
  Run run(channels, blocks);
  run.step(0);  // the first step after the start
  const long long before = allocations.load();
  const int reads_before = fake_nodave::exec_read_count();
  const int writes_before = fake_nodave::exec_write_count();
  int n = 1;
  for (auto _ : state) run.step(n++);
  const double steps = static_cast<double>(state.iterations());
  state.counters["allocs_per_step"] = (allocations.load() - before) / steps;
  state.counters["requests_per_step"] =
      (fake_nodave::exec_read_count() - reads_before + fake_nodave::exec_write_count() - writes_before) / steps;
  state.counters["DR_Sim_calls_per_step"] = blocks;
  state.counters["time_per_DR_Sim"] =
      benchmark::Counter(steps * blocks, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

BENCHMARK(BM_SimStep)->Args({10, 1})->Args({100, 1})->Args({1000, 20})->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
