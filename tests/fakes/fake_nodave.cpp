/*
 * Imitates the dave communication library with scripted return values, byte vectors as PLC memory
 * and a log of calls, so that no port or socket is opened. A test sets up script() and memory(),
 * the code under test calls the extern "C" functions, and the test then looks at calls(), peek()
 * and the counters. A request is prepared, filled item by item and run by execute(), which moves
 * bytes between the memory and the request or result set; daveUseResult then picks out one item's
 * outcome. Both halves share one global State without locks, so reset() has to separate tests that
 * must not see each other's leftovers.
 */
#include "tests/fakes/fake_nodave.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <type_traits>

struct daveInterfaceImpl {
  int id;
};

namespace fake_nodave {
namespace {

// Written into a PDU by the prepare calls and into a result set by execute(), so that a structure
// which never went through them is refused instead of being read as a request or result.
constexpr std::uint32_t request_magic = 0x46414B45;  // "FAKE"
constexpr std::size_t area_bytes = 65536;

struct State {
  Script script;
  std::vector<std::string> calls;
  bool recording = true;
  std::map<std::pair<int, int>, std::vector<unsigned char>> memory;
  // Keyed by untyped address because daveFree gets a bare pointer and has to find out which of the
  // two maps owns it. The maps own the objects, so erasing an entry destroys the object.
  std::map<const void*, std::unique_ptr<daveInterfaceImpl>> interfaces;
  std::map<const void*, std::pair<int, std::unique_ptr<daveConnection>>> connections;
  int next_interface = 1;
  int next_connection = 1;
  // These count executions and also serve as the index of the next scripted result. They advance
  // even while recording is off.
  std::size_t exec_reads = 0;
  std::size_t exec_writes = 0;
};

State the_state;
State& state() { return the_state; }

// Logs show a number instead of an address, so expected lines are the same in each run. A pointer
// that is unknown or already freed gives "?".
std::string name_of(const daveInterface* di) {
  auto it = state().interfaces.find(di);
  return it == state().interfaces.end() ? "?" : "interface#" + std::to_string(it->second->id);
}

std::string name_of(const daveConnection* dc) {
  auto it = state().connections.find(dc);
  return it == state().connections.end() ? "?" : "connection#" + std::to_string(it->second.first);
}

// Gives two upper-case digits per byte, separated by blanks: the bytes 0x01 0x2C become "[01 2C]",
// and a count of 0 gives "[]".
std::string hex_bytes(const unsigned char* bytes, int count) {
  std::string out = "[";
  char buf[4];
  for (int i = 0; i < count; ++i) {
    std::snprintf(buf, sizeof buf, "%02X", bytes[i]);
    if (i) out += ' ';
    out += buf;
  }
  return out + "]";
}

// Builds one line of the form name(arg, arg) and appends it to the log. Tests compare these lines
// as text, so a change of format here changes what they must expect.
template <class... Args>
void record(const char* name, const Args&... args) {
  State& s = state();
  if (!s.recording) return;
  std::string line = name;
  line += '(';
  bool first = true;
  auto add = [&](const auto& arg) {
    if (!first) line += ", ";
    first = false;
    using T = std::decay_t<decltype(arg)>;
    // The type decides the format: strings go in as they are, a null C string becomes "(null)",
    // and a char is written as its character, since std::to_string would turn 'E' into 69.
    // Whatever is left must be a number, which is why callers cast handles and pointers first.
    if constexpr (std::is_same_v<T, std::string>)
      line += arg;
    else if constexpr (std::is_same_v<T, const char*> || std::is_same_v<T, char*>)
      line += arg ? arg : "(null)";
    else if constexpr (std::is_same_v<T, char>)
      line += arg;
    else
      line += std::to_string(arg);
  };
  (add(args), ...);
  line += ')';
  s.calls.push_back(std::move(line));
}

// Calls beyond the end of the script succeed: with results {0, -1} the second execution returns -1
// and the third returns 0.
int next_scripted(std::vector<int>& results, std::size_t index) { return index < results.size() ? results[index] : 0; }

// The item sizes the driver uses copied inline; a library call costs more than the copy.
void copy_bytes(void* to, const void* from, int n) {
  switch (n) {
    case 1:
      std::memcpy(to, from, 1);
      break;
    case 2:
      std::memcpy(to, from, 2);
      break;
    case 4:
      std::memcpy(to, from, 4);
      break;
    default:
      std::memcpy(to, from, static_cast<std::size_t>(n));
  }
}

bool is_request(const PDU* p, int kind) { return p && p->magic == request_magic && p->kind == kind; }

// Appends an item and reserves its bytes at p->used. Reads pass a null buffer but still use up the
// byte budget, so an oversized read is refused like an oversized write.
void add_item(PDU* p, int kind, int area, int db, int start, int bytes, const void* buffer) {
  if (!is_request(p, kind)) return;
  if (p->count >= DAVE_MAX_ITEMS || bytes < 0 || p->used + bytes > DAVE_MAX_BYTES) {
    // The add functions return nothing, so the failure is kept in the request and execute()
    // reports it. It stays set until the request is prepared again, even if a smaller item still
    // fits afterwards.
    p->error = daveErrRequestFull;
    return;
  }
  daveRequestItem& item = p->items[p->count++];
  item = daveRequestItem{area, db, start, bytes, p->used, 0};
  if (buffer) copy_bytes(p->data + p->used, buffer, bytes);
  p->used += bytes;
}

// Runs a request of kind 1 (read) or 2 (write). The return value concerns the request as a whole;
// failures of single items go into rs->results and leave the return value at 0.
int execute(daveConnection* dc, PDU* p, daveResultSet* rs, int kind) {
  State& s = state();
  // The script is consulted before the request is checked, so an invalid request also uses up one
  // scripted result.
  const int result = kind == 1 ? next_scripted(s.script.exec_read, s.exec_reads++)
                               : next_scripted(s.script.exec_write, s.exec_writes++);
  rs->magic = request_magic;
  // Stays 0 on the early returns below, which makes daveUseResult answer daveErrNoResult after a
  // failed execution.
  rs->count = 0;
  if (result != 0) return result;
  if (!is_request(p, kind)) return daveErrNoRequest;
  if (p->error) return p->error;
  int used = 0;
  std::vector<unsigned char>* bytes = nullptr;
  std::pair<int, int> area_of_bytes;
  for (int i = 0; i < p->count; ++i) {
    const daveRequestItem& item = p->items[i];
    daveResult& r = rs->results[i];
    // A failed item keeps length 0 and does not advance `used`, so the answers lie packed. With
    // three 2-byte reads of which the second fails, the offsets are 0, 2, 2 and the lengths 2, 0,
    // 2.
    r = daveResult{0, 0, used};
    if (!s.script.item_errors.empty()) {
      auto failure = s.script.item_errors.find({item.area, item.db, item.start});
      if (failure != s.script.item_errors.end()) {
        r.error = failure->second;
        continue;
      }
    }
    // Items of one request mostly share their area: looked up once for a run of them.
    if (!bytes || item.area != area_of_bytes.first || item.db != area_of_bytes.second) {
      area_of_bytes = {item.area, item.db};
      // The pointer stays valid while other areas are added, because inserting into a std::map
      // does not move its elements.
      bytes = &memory(item.area, item.db);
    }
    std::vector<unsigned char>& area = *bytes;
    // The negative test comes first because the cast would turn a negative start into a huge
    // number. In an area of 65536 bytes, 2 bytes at 65534 fit, while 2 bytes at 65535 end at 65537
    // and fail.
    if (item.start < 0 || static_cast<std::size_t>(item.start) + item.bytes > area.size()) {
      r.error = daveItemError(5);
      continue;
    }
    if (kind == 1) {
      copy_bytes(rs->data + used, area.data() + item.start, item.bytes);
      r.bytes = item.bytes;
      used += item.bytes;
    } else {
      // Items are written in order and at once: a later item overwrites an overlapping earlier
      // one, and a failing item does not undo those before it.
      copy_bytes(area.data() + item.start, p->data + item.offset, item.bytes);
    }
  }
  // Failed items are counted too, so that daveUseResult can return each one's own error.
  rs->count = p->count;
  return 0;
}

}  // namespace

Script& script() { return state().script; }

// Destroys the interfaces and connections still alive, so pointers to them and references from
// memory() must not be used afterwards. Numbering starts again at 1, which keeps names such as
// "connection#1" predictable in each test.
void reset() {
  State& s = state();
  s.script = Script{};
  s.calls.clear();
  s.recording = true;
  s.memory.clear();
  s.interfaces.clear();
  s.connections.clear();
  s.next_interface = 1;
  s.next_connection = 1;
  s.exec_reads = 0;
  s.exec_writes = 0;
}

const std::vector<std::string>& calls() { return state().calls; }

// Filters by the text before the first parenthesis and keeps the call order. A line from note()
// without a parenthesis is compared whole.
std::vector<std::string> calls_named(std::initializer_list<std::string> names) {
  std::vector<std::string> out;
  for (const std::string& call : state().calls) {
    const std::string name = call.substr(0, call.find('('));
    if (std::find(names.begin(), names.end(), name) != names.end()) out.push_back(call);
  }
  return out;
}

void clear_calls() { state().calls.clear(); }
// Lets a test put its own lines among the recorded calls, to check the order between them.
void note(const std::string& line) {
  if (state().recording) state().calls.push_back(line);
}
void set_recording(bool on) { state().recording = on; }

// Creates the area zero-filled on first use, so reading an untouched block yields zeros rather
// than an error. A vector resized to a smaller, non-zero size keeps it, and execute() then rejects
// items beyond its end.
std::vector<unsigned char>& memory(int area, int db) {
  std::vector<unsigned char>& bytes = state().memory[{area, db}];
  if (bytes.empty()) bytes.assign(area_bytes, 0);
  return bytes;
}

// The range must lie inside the area; unlike execute(), neither this nor peek() checks it.
void poke(int area, int db, int start, std::initializer_list<unsigned char> bytes) {
  std::copy(bytes.begin(), bytes.end(), memory(area, db).begin() + start);
}

std::vector<unsigned char> peek(int area, int db, int start, int count) {
  const std::vector<unsigned char>& bytes = memory(area, db);
  return std::vector<unsigned char>(bytes.begin() + start, bytes.begin() + start + count);
}

int exec_read_count() { return static_cast<int>(state().exec_reads); }
int exec_write_count() { return static_cast<int>(state().exec_writes); }
int live_interfaces() { return static_cast<int>(state().interfaces.size()); }
int live_connections() { return static_cast<int>(state().connections.size()); }

}  // namespace fake_nodave

using fake_nodave::record;
using fake_nodave::state;

// Arguments are formatted only while recording, so that a benchmark run allocates nothing.
#define RECORD(...)                             \
  do {                                          \
    if (state().recording) record(__VA_ARGS__); \
  } while (0)

extern "C" {

daveHandle DAVE_API setPort(const char* name, const char* baud, char parity) {
  RECORD("setPort", name, baud, parity);
  return state().script.set_port;
}

daveHandle DAVE_API openSocket(int port, const char* peer) {
  RECORD("openSocket", port, peer);
  return state().script.open_socket;
}

daveHandle DAVE_API openS7online(const char* access_point, void* owner_window) {
  // The window pointer is logged as an integer, because record() has no format for general
  // pointers.
  RECORD("openS7online", access_point, reinterpret_cast<std::uintptr_t>(owner_window));
  return state().script.open_s7online;
}

int DAVE_API closeS7online(daveHandle handle) {
  RECORD("closeS7online", static_cast<long long>(handle));
  return 0;
}

daveInterface* DAVE_API daveNewInterface(daveOSserialType handles, const char* name, int local_address, int protocol,
                                         int speed) {
  auto& s = state();
  auto di = std::make_unique<daveInterfaceImpl>(daveInterfaceImpl{s.next_interface++});
  daveInterface* p = di.get();
  s.interfaces[p] = std::move(di);
  RECORD("daveNewInterface", static_cast<long long>(handles.rfd), static_cast<long long>(handles.wfd), name,
         local_address, protocol, speed);
  return p;
}

int DAVE_API daveInitAdapter(daveInterface* di) {
  RECORD("daveInitAdapter", fake_nodave::name_of(di));
  return state().script.init_adapter;
}

int DAVE_API daveDisconnectAdapter(daveInterface* di) {
  RECORD("daveDisconnectAdapter", fake_nodave::name_of(di));
  return 0;
}

int DAVE_API daveListReachablePartners(daveInterface* di, char* buffer) {
  RECORD("daveListReachablePartners", fake_nodave::name_of(di));
  const std::string& partners = state().script.partners;
  // Copies at most 126 bytes and adds no terminator, so the caller has to go by the returned
  // count. A scripted partner_count of 0 or more replaces the length of the list, which allows
  // error-free lists and counts to be set independently.
  std::memcpy(buffer, partners.data(), std::min<std::size_t>(partners.size(), 126));
  return state().script.partner_count >= 0 ? state().script.partner_count : static_cast<int>(partners.size());
}

daveConnection* DAVE_API daveNewConnection(daveInterface* di, int mpi, int rack, int slot) {
  auto& s = state();
  auto dc = std::make_unique<daveConnection>();
  *dc = daveConnection{0, nullptr, 480, mpi, rack, slot};
  daveConnection* p = dc.get();
  const int id = s.next_connection++;
  s.connections[p] = {id, std::move(dc)};
  RECORD("daveNewConnection", fake_nodave::name_of(di), mpi, rack, slot);
  return p;
}

int DAVE_API daveConnectPLC(daveConnection* dc) {
  RECORD("daveConnectPLC", fake_nodave::name_of(dc));
  return state().script.connect_plc;
}

int DAVE_API daveDisconnectPLC(daveConnection* dc) {
  RECORD("daveDisconnectPLC", fake_nodave::name_of(dc));
  return 0;
}

void DAVE_API daveFree(void* p) {
  auto& s = state();
  if (auto it = s.interfaces.find(p); it != s.interfaces.end()) {
    // Recorded before the erase, since name_of() could no longer find the object afterwards.
    RECORD("daveFree", fake_nodave::name_of(static_cast<daveInterface*>(p)));
    s.interfaces.erase(it);
  } else if (auto ct = s.connections.find(p); ct != s.connections.end()) {
    RECORD("daveFree", fake_nodave::name_of(static_cast<daveConnection*>(p)));
    s.connections.erase(ct);
  } else {
    RECORD("daveFree", std::string("?"));
  }
}

int DAVE_API daveGetOrderCode(daveConnection* dc, char* buffer) {
  RECORD("daveGetOrderCode", fake_nodave::name_of(dc));
  const auto& s = state().script;
  // A scripted failure leaves the caller's buffer untouched. On success 22 bytes are cleared and
  // at most 20 filled, so the text ends in at least two zeros.
  if (s.order_code_result != 0) return s.order_code_result;
  std::memset(buffer, 0, 22);
  std::memcpy(buffer, s.order_code.data(), std::min<std::size_t>(s.order_code.size(), 20));
  return 0;
}

void DAVE_API davePrepareReadRequest(daveConnection* dc, PDU* p) {
  RECORD("davePrepareReadRequest", fake_nodave::name_of(dc), std::string("request"));
  // Preparing resets the error, item count and byte count, so one PDU can be used again for
  // request after request.
  p->magic = fake_nodave::request_magic;
  p->kind = 1;
  p->error = 0;
  p->count = 0;
  p->used = 0;
}

void DAVE_API daveAddVarToReadRequest(PDU* p, int area, int db, int start, int bytes) {
  RECORD("daveAddVarToReadRequest", std::string("request"), area, db, start, bytes);
  fake_nodave::add_item(p, 1, area, db, start, bytes, nullptr);
}

int DAVE_API daveExecReadRequest(daveConnection* dc, PDU* p, daveResultSet* rs) {
  RECORD("daveExecReadRequest", fake_nodave::name_of(dc), std::string("request"), std::string("results"));
  return fake_nodave::execute(dc, p, rs, 1);
}

int DAVE_API daveUseResult(daveConnection* dc, daveResultSet* rs, int n) {
  RECORD("daveUseResult", fake_nodave::name_of(dc), std::string("results"), n);
  // Cleared first, so that after a failure the connection does not still point at the previous
  // item's data.
  dc->resultPointer = nullptr;
  dc->AnswLen = 0;
  if (rs->magic != fake_nodave::request_magic || n < 0 || n >= rs->count) return daveErrNoResult;
  const daveResult& r = rs->results[n];
  if (r.error) return r.error;
  // Points into the result set itself, so the bytes must be used before that set is executed into
  // again or goes away. A written item succeeds with length 0.
  dc->resultPointer = rs->data + r.offset;
  dc->AnswLen = r.bytes;
  return 0;
}

void DAVE_API daveFreeResults(daveResultSet* rs) {
  RECORD("daveFreeResults", std::string("results"));
  // The result set belongs to the caller and nothing is released; with the count at 0, later
  // daveUseResult calls fail.
  rs->count = 0;
}

void DAVE_API davePrepareWriteRequest(daveConnection* dc, PDU* p) {
  RECORD("davePrepareWriteRequest", fake_nodave::name_of(dc), std::string("request"));
  p->magic = fake_nodave::request_magic;
  p->kind = 2;
  p->error = 0;
  p->count = 0;
  p->used = 0;
}

void DAVE_API daveAddVarToWriteRequest(PDU* p, int area, int db, int start, int bytes, const void* buffer) {
  // The bytes are logged before add_item() decides whether they fit, so a refused item still
  // appears in the log. An accepted one is copied into the request, and the caller may then change
  // its buffer.
  RECORD("daveAddVarToWriteRequest", std::string("request"), area, db, start, bytes,
         fake_nodave::hex_bytes(static_cast<const unsigned char*>(buffer), bytes));
  fake_nodave::add_item(p, 2, area, db, start, bytes, buffer);
}

int DAVE_API daveExecWriteRequest(daveConnection* dc, PDU* p, daveResultSet* rs) {
  RECORD("daveExecWriteRequest", fake_nodave::name_of(dc), std::string("request"), std::string("results"));
  return fake_nodave::execute(dc, p, rs, 2);
}

const char* DAVE_API daveStrerror(int code) {
  RECORD("daveStrerror", code);
  // Static so that the returned pointer outlives the call; the next call overwrites the text.
  static std::string text;
  auto& errors = state().script.errors;
  auto it = errors.find(code);
  text = it != errors.end() ? it->second : "Error " + std::to_string(code) + ": no message defined";
  return text.c_str();
}

}  // extern "C"
