/*
 * Drives the layer through one request cycle: prepare a record, add items, execute it, then fetch
 * each result by index. Teardown runs from the connection down to the handle beneath it, and the
 * polling helper lets tests wait for the simulator's own threads.
 */
#include "tests/nodave/client_fixture.h"

#include <chrono>
#include <thread>

#include "tests/nodave/close_handle.h"

namespace nodave_test {

// Cleared members make a second call do nothing, so the destructor may follow an explicit close.
void Link::close() {
  if (dc != nullptr) {
    daveDisconnectPLC(dc);
    daveFree(dc);
    dc = nullptr;
  }
  if (di != nullptr) daveDisconnectAdapter(di);
  if (handle != -1) close_handle(handle);
  handle = -1;
  if (di != nullptr) daveFree(di);
  di = nullptr;
}

int Link::read(const std::vector<ReadItem>& items, std::vector<std::vector<uint8_t>>& values,
               std::vector<int>& results) {
  PDU p;
  daveResultSet rs;
  davePrepareReadRequest(dc, &p);
  for (const ReadItem& it : items) daveAddVarToReadRequest(&p, it.area, it.db, it.start, it.bytes);
  const int r = daveExecReadRequest(dc, &p, &rs);
  values.assign(items.size(), {});
  results.assign(items.size(), 0);
  // The zeros in results mean nothing here; callers check the return value first.
  if (r != 0) return r;
  for (size_t k = 0; k < items.size(); ++k) {
    results[k] = daveUseResult(dc, &rs, static_cast<int>(k));
    // Copied at once, because the next daveUseResult moves resultPointer.
    if (results[k] == 0) values[k].assign(dc->resultPointer, dc->resultPointer + dc->AnswLen);
  }
  daveFreeResults(&rs);
  return 0;
}

int Link::write(const std::vector<ReadItem>& items, const std::vector<std::vector<uint8_t>>& values,
                std::vector<int>& results) {
  PDU p;
  daveResultSet rs;
  davePrepareWriteRequest(dc, &p);
  for (size_t k = 0; k < items.size(); ++k) {
    const ReadItem& it = items[k];
    daveAddVarToWriteRequest(&p, it.area, it.db, it.start, it.bytes, values[k].data());
  }
  const int r = daveExecWriteRequest(dc, &p, &rs);
  results.assign(items.size(), 0);
  if (r != 0) return r;
  for (size_t k = 0; k < items.size(); ++k) results[k] = daveUseResult(dc, &rs, static_cast<int>(k));
  daveFreeResults(&rs);
  return 0;
}

std::vector<uint8_t> pattern(size_t n, uint8_t seed) {
  std::vector<uint8_t> v(n);
  // Wraps at 256: seed 250 gives 250, 1, 8.
  for (size_t i = 0; i < n; ++i) v[i] = static_cast<uint8_t>(seed + i * 7);
  return v;
}

bool open_connections_become(s7sim::Simulator& sim, uint64_t n) {
  // 500 polls of 10 ms, about five seconds.
  for (int i = 0; i < 500; ++i) {
    if (sim.stats().open == n) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

}  // namespace nodave_test
