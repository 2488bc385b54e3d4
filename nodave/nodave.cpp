// The exported functions: records, object lifetimes and argument checks around the S7
// client core. No exception leaves this file.
#include "nodave/nodave.h"

#include <cstddef>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_set>
#include <vector>

#include "nodave/error_text.h"
#include "nodave/os_io.h"
#include "nodave/s7_client.h"
#include "nodave/settings.h"

struct daveInterfaceImpl;

namespace {

// These mark a record in the caller's storage as set up. One that carries another value is refused
// before its items or results are read.
constexpr uint32_t request_magic = 0x31554450;  // "PDU1"
constexpr uint32_t results_magic = 0x31534552;  // "RES1"

// The full record behind a caller's daveConnection. When the interface is freed first, iface
// becomes null and client is emptied while the record lives on, so client must be tested before
// each use.
struct ConnectionImpl {
  daveConnection pub{};  // first member: a daveConnection* is a ConnectionImpl*
  daveInterfaceImpl* iface = nullptr;
  std::unique_ptr<nodave::S7Client> client;
};

// live_connection and daveFree cast between the two pointer types and rely on this.
static_assert(offsetof(ConnectionImpl, pub) == 0);
// Callers read the fields directly, so their layout is fixed: the pointer sits at offset 4 with
// 4-byte pointers and at 8 with 8-byte ones.
static_assert(offsetof(daveConnection, resultPointer) == alignof(unsigned char*),
              "the result pointer is the record's second field");

// Every live interface and connection, so that daveFree can tell them apart and stale or
// foreign pointers are refused instead of used.
std::mutex registry_mutex;
// Built on first use. Hold registry_mutex for any access, as the set has no lock of its own.
std::unordered_set<const void*>& interfaces() {
  static std::unordered_set<const void*> set;
  return set;
}
std::unordered_set<const void*>& connections() {
  static std::unordered_set<const void*> set;
  return set;
}

// The lookup compares addresses only and never reads through dc, so a stale pointer does no harm
// here. The lock ends on return: the result stays usable only while no other thread frees the
// connection.
ConnectionImpl* live_connection(daveConnection* dc) {
  std::lock_guard lock(registry_mutex);
  return connections().count(dc) ? reinterpret_cast<ConnectionImpl*>(dc) : nullptr;
}

// Turns any exception from f into the fallback value, because C callers cannot catch one.
template <typename R, typename F>
R guarded(R fallback, F&& f) {
  try {
    return f();
  } catch (...) {
    return fallback;
  }
}

}  // namespace

// Owns the transport, but not the connections: that set only lets daveFree and
// daveDisconnectAdapter reach them.
struct daveInterfaceImpl {
  std::string name;
  int protocol = 0;
  int local_address = 0;
  int speed = 0;
  daveOSserialType handles{-1, -1};
  std::unique_ptr<nodave::Transport> transport;
  std::unordered_set<ConnectionImpl*> connections;
};

namespace {

daveInterfaceImpl* live_interface(daveInterface* di) {
  std::lock_guard lock(registry_mutex);
  return interfaces().count(di) ? di : nullptr;
}

// Protocols that cannot work still get a transport, one that answers with their error code. The
// interface's transport is therefore never null, and the error shows up in daveInitAdapter rather
// than in daveNewInterface.
std::unique_ptr<nodave::Transport> transport_for(int protocol, daveOSserialType handles) {
  switch (protocol) {
    case daveProtoISOTCP:
      return nodave::make_iso_tcp_transport(nodave::make_socket_stream(handles.rfd));
    case daveProtoMPI:
    case daveProtoMPI2:
    case daveProtoMPI3:
    case daveProtoPPI:
      return nodave::make_serial_adapter_transport(handles.rfd != -1);
    case daveProtoS7online:
      return nodave::make_failing_transport(daveErrS7onlineUnavailable);
    default:
      return nodave::make_failing_transport(daveErrUnknownProtocol);
  }
}

// Items and data keep their old bytes; with count and used at 0 nothing reads them.
void prepare(PDU* p, int kind) {
  if (p == nullptr) return;
  p->magic = request_magic;
  p->kind = kind;
  p->error = 0;
  p->count = 0;
  p->used = 0;
}

void add_item(PDU* p, int kind, int area, int db, int start, int bytes, const void* buffer) {
  // An error of the whole request sticks: later items are ignored until the record is prepared
  // again.
  if (p == nullptr || p->magic != request_magic || p->kind != kind || p->error != 0) return;
  // Both numbers come from the caller's storage and are used as indexes below, so negative values
  // are refused too.
  if (p->count < 0 || p->count >= DAVE_MAX_ITEMS || p->used < 0 || p->used > DAVE_MAX_BYTES) {
    p->error = daveErrRequestFull;
    return;
  }
  daveRequestItem& it = p->items[p->count];
  it = daveRequestItem{area, db, start, bytes, p->used, 0};
  nodave::Item item;
  it.error = nodave::validate_item(area, db, start, bytes, kind == 2, item);
  if (it.error == 0 && kind == 2 && buffer == nullptr) it.error = daveErrBadArgument;
  if (it.error == 0) {
    // Written as a subtraction so that the sum cannot overflow. With 4000 bytes used, an item of
    // 100 exceeds the 96 left and fails the whole request without being counted.
    if (bytes > DAVE_MAX_BYTES - p->used) {
      p->error = daveErrRequestFull;
      return;
    }
    if (kind == 2) std::memcpy(p->data + p->used, buffer, static_cast<size_t>(bytes));
    p->used += bytes;
  }
  // An item with an error of its own is counted too, though it takes no data bytes, so result
  // numbers keep matching the order of adding.
  ++p->count;
}

// Runs a prepared request through the client and fills rs. Checks go from the records to the
// connection, and nothing is sent until all of them pass.
int exec(daveConnection* dc, PDU* p, daveResultSet* rs, int kind) {
  if (rs == nullptr) return daveErrBadArgument;
  // Set before the other checks, so that after an early return rs is a valid but empty set and
  // daveUseResult answers daveErrNoResult.
  rs->magic = results_magic;
  rs->count = 0;
  if (p == nullptr || p->magic != request_magic || p->kind != kind) return daveErrNoRequest;
  if (p->error != 0) return p->error;
  if (p->count < 0 || p->count > DAVE_MAX_ITEMS) return daveErrRequestFull;
  ConnectionImpl* c = live_connection(dc);
  if (c == nullptr || !c->client) return daveErrNotConnected;

  const bool write = kind == 2;
  std::vector<nodave::ItemIo> ios(static_cast<size_t>(p->count));
  for (int i = 0; i < p->count; ++i) {
    const daveRequestItem& it = p->items[i];
    nodave::ItemIo& io = ios[static_cast<size_t>(i)];
    io.error = it.error;
    if (io.error != 0) continue;
    // The record lives in the caller's storage: check it again before trusting offsets.
    io.error = nodave::validate_item(it.area, it.db, it.start, it.bytes, write, io.item);
    // An item of 10 bytes may start at offset 4086 at most. Without this test a changed record
    // could point outside data.
    if (io.error == 0 && (it.offset < 0 || it.offset > DAVE_MAX_BYTES - it.bytes)) io.error = daveErrBadAddress;
    if (io.error != 0) continue;
    // Request and result set share one layout: an item's bytes have the same offset in both, src
    // serving writes and dst reads.
    io.src = p->data + it.offset;
    io.dst = rs->data + it.offset;
  }
  const int e = c->client->execute(write, ios);
  // Copied before the error return, so the caller sees the current size even when the job failed.
  c->pub.maxPDUlength = c->client->pdu();  // a connection made anew may have another
  if (e != 0) return e;
  for (int i = 0; i < p->count; ++i) {
    const nodave::ItemIo& io = ios[static_cast<size_t>(i)];
    rs->results[i] = daveResult{io.error, io.error == 0 ? p->items[i].bytes : 0, p->items[i].offset};
  }
  // Set last, so results can be chosen only once every entry is filled.
  rs->count = p->count;
  return 0;
}

}  // namespace

extern "C" {

daveHandle DAVE_API setPort(const char* name, const char* baud, char parity) {
  return guarded<daveHandle>(-1, [&] { return nodave::open_serial(name, baud, parity); });
}

daveHandle DAVE_API openSocket(int port, const char* peer) {
  return guarded<daveHandle>(-1, [&] { return nodave::open_tcp(peer, port, nodave::connect_timeout_ms()); });
}

daveHandle DAVE_API openS7online(const char*, void*) { return -1; }

int DAVE_API closeS7online(daveHandle) { return -1; }

daveInterface* DAVE_API daveNewInterface(daveOSserialType handles, const char* name, int local_address, int protocol,
                                         int speed) {
  return guarded<daveInterface*>(nullptr, [&]() -> daveInterface* {
    auto di = std::make_unique<daveInterfaceImpl>();
    // At most 64 characters are read, so a longer name is cut.
    if (name != nullptr) di->name.assign(name, strnlen(name, 64));
    di->protocol = protocol;
    di->local_address = local_address;
    di->speed = speed;
    di->handles = handles;
    di->transport = transport_for(protocol, handles);
    std::lock_guard lock(registry_mutex);
    interfaces().insert(di.get());
    // Ownership passes to the caller only after the insert: if that throws, the unique_ptr still
    // frees the interface.
    return di.release();
  });
}

int DAVE_API daveInitAdapter(daveInterface* di) {
  daveInterfaceImpl* i = live_interface(di);
  if (i == nullptr) return daveErrBadArgument;
  return guarded<int>(daveErrSocket, [&] { return i->transport->init_adapter(); });
}

int DAVE_API daveDisconnectAdapter(daveInterface* di) {
  daveInterfaceImpl* i = live_interface(di);
  if (i == nullptr) return 0;
  for (ConnectionImpl* c : i->connections)
    if (c->client) c->client->disconnect();
  // Runs after the clients have disconnected, and also when the interface has no connections.
  i->transport->close_link();
  return 0;
}

int DAVE_API daveListReachablePartners(daveInterface* di, char* buffer) {
  daveInterfaceImpl* i = live_interface(di);
  if (i == nullptr || buffer == nullptr) return 0;
  const int n = i->transport->list_partners(buffer);
  return n < 0 ? 0 : n;
}

daveConnection* DAVE_API daveNewConnection(daveInterface* di, int mpi, int rack, int slot) {
  daveInterfaceImpl* i = live_interface(di);
  if (i == nullptr) return nullptr;
  return guarded<daveConnection*>(nullptr, [&]() -> daveConnection* {
    auto c = std::make_unique<ConnectionImpl>();
    // Rack and slot are stored as given, without a range check; daveConnectPLC passes them to the
    // client.
    c->pub.MPIAdr = mpi;
    c->pub.rack = rack;
    c->pub.slot = slot;
    c->iface = i;
    c->client = std::make_unique<nodave::S7Client>(
        *i->transport, nodave::Timeouts{nodave::connect_timeout_ms(), nodave::job_timeout_ms()});
    std::lock_guard lock(registry_mutex);
    i->connections.insert(c.get());
    connections().insert(c.get());
    return &c.release()->pub;
  });
}

int DAVE_API daveConnectPLC(daveConnection* dc) {
  ConnectionImpl* c = live_connection(dc);
  if (c == nullptr) return daveErrBadArgument;
  if (!c->client) return daveErrNotConnected;
  return guarded<int>(daveErrSocket, [&] {
    const int e = c->client->connect(c->pub.MPIAdr, c->pub.rack, c->pub.slot);
    // A failed connect resets the size to 0, so no value from an earlier connection remains.
    c->pub.maxPDUlength = e == 0 ? c->client->pdu() : 0;
    return e;
  });
}

int DAVE_API daveDisconnectPLC(daveConnection* dc) {
  if (ConnectionImpl* c = live_connection(dc); c != nullptr && c->client) c->client->disconnect();
  return 0;
}

// Erasing from the registry is both the test and the removal, so a second free of the same pointer
// finds nothing. The pointer is cast only after its set has shown which type it is.
void DAVE_API daveFree(void* p) {
  if (p == nullptr) return;
  std::unique_lock lock(registry_mutex);
  if (connections().erase(p) != 0) {
    auto* c = static_cast<ConnectionImpl*>(p);
    if (c->iface != nullptr) c->iface->connections.erase(c);
    // The record is already out of both sets, so its destructor can run without holding up lookups
    // by other threads.
    lock.unlock();
    delete c;
    return;
  }
  if (interfaces().erase(p) != 0) {
    auto* i = static_cast<daveInterfaceImpl*>(p);
    for (ConnectionImpl* c : i->connections) {
      c->client.reset();  // it used the interface's transport
      // Keeps a later daveFree of this connection from touching the deleted interface. The
      // connection itself stays registered.
      c->iface = nullptr;
    }
    lock.unlock();
    delete i;
  }
}

int DAVE_API daveGetOrderCode(daveConnection* dc, char* buffer) {
  ConnectionImpl* c = live_connection(dc);
  if (c == nullptr || buffer == nullptr) return daveErrBadArgument;
  if (!c->client) return daveErrNotConnected;
  return guarded<int>(daveErrSocket, [&] {
    // The text is collected here first, so a failed read never touches the caller's buffer.
    char text[21] = {};
    const int e = c->client->order_code(text);
    if (e == 0) std::memcpy(buffer, text, std::strlen(text) + 1);
    return e;
  });
}

void DAVE_API davePrepareReadRequest(daveConnection*, PDU* p) { prepare(p, 1); }

void DAVE_API daveAddVarToReadRequest(PDU* p, int area, int db, int start, int bytes) {
  add_item(p, 1, area, db, start, bytes, nullptr);
}

int DAVE_API daveExecReadRequest(daveConnection* dc, PDU* p, daveResultSet* rs) {
  return guarded<int>(daveErrSocket, [&] { return exec(dc, p, rs, 1); });
}

int DAVE_API daveUseResult(daveConnection* dc, daveResultSet* rs, int n) {
  ConnectionImpl* c = live_connection(dc);
  if (c == nullptr) return daveErrBadArgument;
  // Cleared before the result is checked, so a failure cannot leave the previous item's bytes on
  // show.
  c->pub.resultPointer = nullptr;
  c->pub.AnswLen = 0;
  if (rs == nullptr || rs->magic != results_magic || n < 0 || n >= rs->count || rs->count > DAVE_MAX_ITEMS)
    return daveErrNoResult;
  const daveResult& r = rs->results[n];
  if (r.error != 0) return r.error;
  // The result set is the caller's storage as well, so the range is checked before a pointer is
  // made from it.
  if (r.offset < 0 || r.bytes < 0 || r.offset > DAVE_MAX_BYTES - r.bytes) return daveErrNoResult;
  c->pub.resultPointer = rs->data + r.offset;
  c->pub.AnswLen = r.bytes;
  return 0;
}

void DAVE_API daveFreeResults(daveResultSet* rs) {
  if (rs == nullptr) return;
  // With the magic gone, daveUseResult answers daveErrNoResult until the next execute sets it
  // again.
  rs->magic = 0;
  rs->count = 0;
}

void DAVE_API davePrepareWriteRequest(daveConnection*, PDU* p) { prepare(p, 2); }

void DAVE_API daveAddVarToWriteRequest(PDU* p, int area, int db, int start, int bytes, const void* buffer) {
  add_item(p, 2, area, db, start, bytes, buffer);
}

int DAVE_API daveExecWriteRequest(daveConnection* dc, PDU* p, daveResultSet* rs) {
  // The kind must match: a request prepared for reading holds 1 and answers daveErrNoRequest here.
  return guarded<int>(daveErrSocket, [&] { return exec(dc, p, rs, 2); });
}

const char* DAVE_API daveStrerror(int code) { return nodave::error_text(code); }

}  // extern "C"
