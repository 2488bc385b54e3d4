/*
 * Turns a result code into an English sentence by searching constant tables. The layer's own codes
 * are tried first; after them, two number ranges are split into a base and the code the PLC sent,
 * which has tables of its own. Each path ends in a general sentence, so the caller always gets a
 * string, never null. The strings are literals: they stay valid for the whole run and must not be
 * freed.
 */
#include "nodave/error_text.h"

#include <cstddef>

#include "nodave/nodave.h"

namespace nodave {
namespace {

struct Text {
  int code;
  const char* text;
};

// Searched before the ranges are looked at, so a code listed here keeps its own text even if its
// number lies in one of them.
constexpr Text own_texts[] = {
    {daveResOK, "ok"},
    {daveErrTimeout, "timeout: the PLC did not answer within the time limit"},
    {daveErrClosed, "the PLC closed the connection"},
    {daveErrReset, "the connection to the PLC was reset"},
    {daveErrRefused, "the PLC refused the TCP connection"},
    {daveErrSocket, "network error on the connection to the PLC"},
    {daveErrNotOpen, "the connection's transport is not open"},
    {daveErrLinkDown, "the connection to the PLC was lost; a later request connects again"},
    {daveErrIsoRefused, "the PLC refused the ISO connection (check rack and slot)"},
    {daveErrIsoBadConfirm, "the PLC's answer to the ISO connection request is invalid"},
    {daveErrIsoDisconnect, "the PLC ended the ISO connection"},
    {daveErrSetupRefused, "the PLC refused to set up S7 communication"},
    {daveErrSetupPDU, "the PLC granted a PDU size too small to use"},
    {daveErrMalformed, "the PLC's answer is malformed"},
    {daveErrOversized, "the PLC's answer is larger than the negotiated PDU size"},
    {daveErrItemCount, "the PLC's answer holds another number of items than the request"},
    {daveErrUnexpected, "the PLC's answer does not fit the request"},
    {daveErrItemLength, "the PLC answered the item with another length than requested"},
    {daveErrNotConnected, "not connected to the PLC"},
    {daveErrNoRequest, "the request was not prepared"},
    {daveErrRequestFull, "the request holds too many items or bytes"},
    {daveErrBadArea, "unknown area code"},
    {daveErrBadAddress, "invalid data block number, start address or length"},
    {daveErrNoResult, "no result for this item"},
    {daveErrBadArgument, "invalid argument (rack, slot or a missing record)"},
    {daveErrAdapterUnavailable, "the MPI/PPI adapter protocol is not available in this build"},
    {daveErrPortNotOpen, "the serial port could not be opened"},
    {daveErrS7onlineUnavailable, "no S7 network stack (S7ONLINE) is installed"},
    {daveErrUnknownProtocol, "unknown protocol number"},
};

// Keyed by the bare return code, without the 0x100 that error_text takes off first.
constexpr Text item_texts[] = {
    {0x01, "the PLC reports a hardware fault for the item"},
    {0x03, "the PLC does not allow access to the item"},
    {0x05, "invalid address: the item lies outside the PLC's area"},
    {0x06, "the PLC does not support the item's data type"},
    {0x07, "the item's data type or length is inconsistent"},
    {0x0A, "the item's object does not exist in the PLC (e.g. a missing data block)"},
};

// Error class and code of a refused job, the whole code first, then the class alone.
constexpr Text job_texts[] = {
    {0x8104, "the PLC refused the job: service not implemented or frame error"},
    {0x8500, "the PLC refused the job: incorrect PDU size"},
    {0xD402, "the PLC refused the job: information function unavailable"},
};
// Keyed by the high byte of the job's error code alone.
constexpr Text class_texts[] = {
    {0x00, "the PLC refused the job"},
    {0x81, "the PLC refused the job: application relationship error"},
    {0x82, "the PLC refused the job: object definition error"},
    {0x83, "the PLC refused the job: no resources available"},
    {0x84, "the PLC refused the job: error on service processing"},
    {0x85, "the PLC refused the job: error on supplies"},
    {0x87, "the PLC refused the job: access error"},
};

// Takes the table's length from its type, so a new row needs no count changed. The first row with
// the code wins; null tells the caller to try the next table.
template <std::size_t N>
const char* find(const Text (&table)[N], int code) {
  for (const Text& t : table)
    if (t.code == code) return t.text;
  return nullptr;
}

}  // namespace

const char* error_text(int code) {
  if (const char* t = find(own_texts, code)) return t;
  if (code >= 0x100 && code < 0x1FF) {
    // Code 0x105 is looked up as 0x05, the invalid address; 0x102 is not in the table and gets the
    // general sentence below.
    if (const char* t = find(item_texts, code - 0x100)) return t;
    return "the PLC refused the item with an unknown return code";
  }
  if (code >= 0x10000 && code <= 0x1FFFF) {
    const int cc = code - 0x10000;
    // The whole code goes first, or its closer text would be hidden by that of its class. 0x18104
    // finds 0x8104 here, while 0x18105 finds nothing and falls to class 0x81. 0x1D401 matches
    // neither table, as class 0xD4 has no row, and ends at the unknown class.
    if (const char* t = find(job_texts, cc)) return t;
    if (const char* t = find(class_texts, cc >> 8)) return t;
    return "the PLC refused the job with an unknown error class";
  }
  return "no message defined for this error code";
}

}  // namespace nodave
