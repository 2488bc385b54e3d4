// A recording fake of the communication layer: the 22 functions of nodave/nodave.h with
// scripted results and a log of every call with its arguments. Driver unit tests link it
// in place of the real layer.
#pragma once
#include <cstdint>
#include <initializer_list>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "nodave/nodave.h"

namespace fake_nodave {

// What the fake answers. Reset by reset().
struct Script {
  daveHandle set_port = 11;       // setPort's handle
  daveHandle open_socket = 12;    // openSocket's handle
  daveHandle open_s7online = 13;  // openS7online's handle
  int init_adapter = 0;           // daveInitAdapter
  int connect_plc = 0;            // daveConnectPLC
  // Results of the successive daveExecReadRequest / daveExecWriteRequest calls; when the
  // list runs out, 0.
  std::vector<int> exec_read;
  std::vector<int> exec_write;
  // Item results by (area, db, start): an item listed here fails with its code.
  std::map<std::tuple<int, int, int>, int> item_errors;
  // The partner status bytes daveListReachablePartners writes (its result is their count
  // unless partner_count is set to another value).
  std::string partners;
  int partner_count = -1;
  // daveGetOrderCode: result, and text written when the result is 0.
  int order_code_result = 0;
  std::string order_code = "TEST-CPU 0001";
  // daveStrerror texts; unknown codes answer "no message defined".
  std::map<int, std::string> errors;
};

Script& script();
// Clears the script, the log, the memory and every record; recording on.
void reset();

// One line per call: "name(arg, arg, ...)". Texts appear as given, handles and numbers in
// decimal, write data as hex bytes "[7F FF]", interfaces and connections as
// "interface#N" / "connection#N" (numbered from 1 in the order made; a pointer the fake
// did not make, or already freed, as "?"), request and result records as "request" and
// "results".
const std::vector<std::string>& calls();
// Only the calls whose name is in names, in order.
std::vector<std::string> calls_named(std::initializer_list<std::string> names);
void clear_calls();
// Appends a line of the test's own (a close of a handle, a wait, a message box) to the
// log, so that one log shows the whole order.
void note(const std::string& line);
// Recording off makes the fake allocate nothing per call (benchmarks).
void set_recording(bool on);

// The PLC memory the requests read and write: bytes of (area, db) from address 0.
std::vector<unsigned char>& memory(int area, int db);
void poke(int area, int db, int start, std::initializer_list<unsigned char> bytes);
std::vector<unsigned char> peek(int area, int db, int start, int count);

// Counts since the last reset.
int exec_read_count();
int exec_write_count();
// Interfaces and connections made and not yet freed.
int live_interfaces();
int live_connections();

}  // namespace fake_nodave
