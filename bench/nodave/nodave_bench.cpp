// A 20-item read and a 20-item write, as the driver sends them each step, against the
// simulator on loopback: requests per second, microseconds per request, S7 jobs per
// request and TCP payload bytes on the wire per item (both directions).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <unistd.h>

#include "nodave/nodave.h"
#include "s7sim/s7sim.h"

namespace {

constexpr int items = 20;

// Holds one connection to a simulator of its own. Members keep -1 or null until their step is
// reached, and the destructor tests them, so a Setup that stopped early can still be destroyed.
struct Setup {
  std::unique_ptr<s7sim::Simulator> sim;
  daveHandle handle = -1;
  daveInterface* di = nullptr;
  daveConnection* dc = nullptr;

  explicit Setup(int pdu) {
    s7sim::Config c;
    c.pdu = pdu;
    c.dbs = {{1, 1024}};
    sim = s7sim::Simulator::start(c);
    if (!sim) return;
    handle = openSocket(sim->port(), "127.0.0.1");
    // One socket serves as both the reading and the writing handle.
    di = daveNewInterface(daveOSserialType{handle, handle}, "IF1", 0, daveProtoISOTCP, 1);
    daveInitAdapter(di);
    dc = daveNewConnection(di, 2, 0, 2);
  }
  // This makes the connection rather than asking about it, so each benchmark calls it once, before
  // its first snapshot of the counters.
  bool connected() { return dc != nullptr && daveConnectPLC(dc) == 0; }
  // The PLC and adapter are disconnected while the socket is still open, and di is freed last
  // because the adapter disconnect uses it. The simulator, a member, goes after this body and so
  // is there for the whole teardown.
  ~Setup() {
    if (dc) {
      daveDisconnectPLC(dc);
      daveFree(dc);
    }
    if (di) daveDisconnectAdapter(di);
    if (handle != -1) close(static_cast<int>(handle));
    if (di) daveFree(di);
  }
};

// Works on the difference of two snapshots, so the traffic of connecting, which came before the
// first one, is not counted.
void report(benchmark::State& state, s7sim::Simulator& sim, const s7sim::Stats& before) {
  const s7sim::Stats after = sim.stats();
  const double requests = static_cast<double>(state.iterations());
  state.SetItemsProcessed(state.iterations());  // items_per_second = requests per second
  state.counters["s7_jobs_per_request"] = static_cast<double>(after.jobs - before.jobs) / requests;
  state.counters["wire_bytes_per_item"] =
      static_cast<double>(after.bytes_in - before.bytes_in + after.bytes_out - before.bytes_out) / (requests * items);
}

void BM_Read20(benchmark::State& state) {
  Setup s(static_cast<int>(state.range(0)));
  const int size = static_cast<int>(state.range(1));
  if (!s.sim || !s.connected()) {
    state.SkipWithError("no connection to the simulator");
    return;
  }
  const s7sim::Stats before = s.sim->stats();
  for (auto _ : state) {
    PDU p;
    daveResultSet rs;
    davePrepareReadRequest(s.dc, &p);
    // Items start four bytes apart whatever their size: at 4 bytes they adjoin, at 2 bytes each
    // leaves a gap of two. The last one starts at byte 76.
    for (int k = 0; k < items; ++k) daveAddVarToReadRequest(&p, daveDB, 1, k * 4, size);
    if (daveExecReadRequest(s.dc, &p, &rs) != 0) {
      state.SkipWithError("read failed");
      break;
    }
    for (int k = 0; k < items; ++k) benchmark::DoNotOptimize(daveUseResult(s.dc, &rs, k));
    // Each request fills a new result set, so it is released within the iteration.
    daveFreeResults(&rs);
  }
  report(state, *s.sim, before);
}

void BM_Write20(benchmark::State& state) {
  Setup s(static_cast<int>(state.range(0)));
  const int size = static_cast<int>(state.range(1));
  if (!s.sim || !s.connected()) {
    state.SkipWithError("no connection to the simulator");
    return;
  }
  // Every item sends these same bytes; at a size of 2 just the first two are used.
  const unsigned char bytes[4] = {0x12, 0x34, 0x56, 0x78};
  const s7sim::Stats before = s.sim->stats();
  for (auto _ : state) {
    PDU p;
    daveResultSet rs;
    davePrepareWriteRequest(s.dc, &p);
    for (int k = 0; k < items; ++k) daveAddVarToWriteRequest(&p, daveDB, 1, k * 4, size, bytes);
    if (daveExecWriteRequest(s.dc, &p, &rs) != 0) {
      state.SkipWithError("write failed");
      break;
    }
    daveFreeResults(&rs);
  }
  report(state, *s.sim, before);
}

// Arguments: the PLC's PDU size, the bytes per item.
BENCHMARK(BM_Read20)
    ->ArgsProduct({{240, 480, 960}, {2, 4}})
    ->ArgNames({"pdu", "bytes"})
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond);
// As for the read, six combinations run. An S7 item address takes 12 bytes, so twenty of them fill
// 240 bytes before any header or data, and the smallest PDU cannot carry the request as one job.
BENCHMARK(BM_Write20)
    ->ArgsProduct({{240, 480, 960}, {2, 4}})
    ->ArgNames({"pdu", "bytes"})
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
