/*
 * The PLC communication layer: transports (serial port, TCP socket, S7ONLINE), interfaces
 * on a transport, connections to a PLC's CPU, multi-item read and write requests, the
 * PLC's order number and error texts.
 *
 * Built as libnodave.dll (32-bit Windows, stdcall, undecorated export names) and as
 * libnodave.so (Linux). Every function may be called from one thread at a time per
 * interface; none keeps a global error state.
 *
 * Order of use: open a handle (setPort, openSocket or openS7online), daveNewInterface,
 * daveInitAdapter, daveNewConnection, daveConnectPLC, requests, daveDisconnectPLC,
 * daveFree (connection), daveDisconnectAdapter, close the handle, daveFree (interface).
 *
 * Result codes: 0 is success. Every other code has a text (daveStrerror):
 *   - the negative codes daveErr... below are the layer's own (link, protocol, arguments);
 *   - daveItemError(rc), 0x100..0x1FE, carries an item return code the PLC answered;
 *   - daveJobError(class, code), 0x10000..0x1FFFF, carries the error class and code with
 *     which the PLC refused a whole job.
 *
 * Timeouts: connecting (openSocket, and the ISO and S7 set-up of daveConnectPLC) is bounded
 * by NODAVE_CONNECT_TIMEOUT_MS, each S7 job by NODAVE_JOB_TIMEOUT_MS (environment variables,
 * milliseconds from 1 to 600000, read when the socket is opened and when the connection is
 * made). Where one is unset or invalid, NODAVE_TIMEOUT_MS sets it, else 3000. A silent or
 * unreachable PLC therefore ends in daveErrTimeout (or -1 from openSocket) within the bound,
 * never in a hang.
 *
 * Lost connections (ISO over TCP): a job that times out, or a transport that fails (the PLC
 * restarts, the cable is pulled), ends the connection's link. Requests on it then fail at once
 * with daveErrLinkDown, sending nothing, until 500 ms have passed; the next request makes the
 * connection anew (a new TCP connection of the layer's own to the same peer, the ISO
 * connection and the setup with the same rack and slot, within the connect timeout) and then
 * runs. When that fails, or the connection it makes is lost before a job is answered on it,
 * requests fail at once again for twice the wait before, at most 5 s; a job answered brings
 * the wait back to 500 ms. A PLC that does not answer thus costs a caller one job timeout,
 * then nothing until the next attempt, which costs at most one connect timeout (and, where the
 * PLC takes the connection but answers no job, the job timeout of that attempt's request).
 */
#ifndef NODAVE_NODAVE_H
#define NODAVE_NODAVE_H

#include <stdint.h>

#if defined(_WIN32)
#define DAVE_API __stdcall
#else
#define DAVE_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* A transport handle: a Win32 HANDLE or SOCKET on Windows, a file descriptor on POSIX;
 * -1 when not opened. */
typedef intptr_t daveHandle;

/* The read handle and the write handle of a transport, passed by value to daveNewInterface.
 * Both are normally the same handle. */
typedef struct {
  daveHandle rfd;
  daveHandle wfd;
} daveOSserialType;

/* Protocol numbers for daveNewInterface. */
enum {
  daveProtoMPI = 0,       /* MPI adapter, serial */
  daveProtoMPI2 = 1,      /* MPI adapter, second variant, serial */
  daveProtoMPI3 = 2,      /* MPI adapter, third variant (STX), serial */
  daveProtoPPI = 10,      /* PPI, serial */
  daveProtoS7online = 50, /* the S7ONLINE access point of an installed S7 network stack */
  daveProtoISOTCP = 122   /* ISO over TCP (RFC 1006) */
};

/* Bus speed numbers for daveNewInterface (serial protocols only). */
enum {
  daveSpeed9k = 0,
  daveSpeed19k = 1,
  daveSpeed187k = 2,
  daveSpeed500k = 3,
  daveSpeed1500k = 4,
  daveSpeed45k = 5,
  daveSpeed93k = 6
};

/* Area codes for the request items. */
enum {
  daveCounter = 28,   /* counters Z; start = counter number, 2 bytes per counter */
  daveTimer = 29,     /* timers T; start = timer number, 2 bytes per timer */
  daveInputs = 0x81,  /* inputs E; start = byte address */
  daveOutputs = 0x82, /* outputs A */
  daveFlags = 0x83,   /* flags M */
  daveDB = 0x84       /* data blocks; the data block number is given with the item */
};

/* Result codes of the layer itself. */
enum {
  daveResOK = 0,

  /* link and transport */
  daveErrTimeout = -1001,  /* no answer within the time limit */
  daveErrClosed = -1002,   /* the peer closed the connection */
  daveErrReset = -1003,    /* the connection was reset */
  daveErrRefused = -1004,  /* the peer refused the TCP connection */
  daveErrSocket = -1005,   /* any other network failure */
  daveErrNotOpen = -1006,  /* the transport handle is not open (-1 or not a socket) */
  daveErrLinkDown = -1007, /* the connection was lost and is not made anew yet */

  /* ISO transport (COTP) */
  daveErrIsoRefused = -1010,    /* the PLC refused the ISO connection (DR or closed) */
  daveErrIsoBadConfirm = -1011, /* the answer to the ISO connection request is invalid */
  daveErrIsoDisconnect = -1012, /* the PLC ended the ISO connection during a job */

  /* S7 communication */
  daveErrSetupRefused = -1020, /* the PLC refused the setup communication job */
  daveErrSetupPDU = -1021,     /* the PLC granted a PDU size too small to use */
  daveErrMalformed = -1030,    /* an answer whose lengths or fields do not add up */
  daveErrOversized = -1031,    /* an answer larger than the negotiated PDU */
  daveErrItemCount = -1032,    /* an answer with another number of items than the job */
  daveErrUnexpected = -1033,   /* an answer that does not fit the job */
  daveErrItemLength = -1034,   /* item: the PLC answered another length than requested */

  /* caller */
  daveErrNotConnected = -1040, /* no PLC connection (not made, failed or lost) */
  daveErrNoRequest = -1041,    /* the request record was not prepared for this kind */
  daveErrRequestFull = -1042,  /* more items or bytes than a request record holds */
  daveErrBadArea = -1043,      /* item: unknown area code; the item is not sent */
  daveErrBadAddress = -1044,   /* item: invalid DB number, start or byte count; not sent */
  daveErrNoResult = -1045,     /* no result for this item number */
  daveErrBadArgument = -1046,  /* a null pointer, or rack or slot out of range */

  /* interface kinds without an implementation here */
  daveErrAdapterUnavailable = -1050,  /* the MPI/PPI adapter protocol is not available */
  daveErrPortNotOpen = -1051,         /* the serial port of the interface is not open */
  daveErrS7onlineUnavailable = -1052, /* no S7 network stack (S7ONLINE) is installed */
  daveErrUnknownProtocol = -1053      /* a protocol number this layer does not know */
};

/* An item return code rc (0x00..0xFE) answered by the PLC. Known rc: 0x01 hardware fault,
 * 0x03 access not allowed, 0x05 invalid address, 0x06 data type not supported, 0x07 data
 * type inconsistent, 0x0A object does not exist. */
#define daveItemError(rc) (0x100 + ((rc)&0xFF))
/* A whole job refused by the PLC with error class cls and error code code. */
#define daveJobError(cls, code) (0x10000 + (((cls)&0xFF) << 8) + ((code)&0xFF))

/* Capacities of the request and result-set records. */
#define DAVE_MAX_ITEMS 64   /* items per request */
#define DAVE_MAX_BYTES 4096 /* data bytes per request (read or written) */

/* One item of a request (filled by daveAddVarTo...Request). */
typedef struct {
  int area;   /* area code */
  int db;     /* data block number (0 outside data blocks) */
  int start;  /* byte address, or timer or counter number */
  int bytes;  /* bytes asked for or written */
  int offset; /* write requests: where the item's bytes sit in data */
  int error;  /* 0, or the code the item fails with without being sent */
} daveRequestItem;

/* A read or write request, kept in the caller's storage. It holds no allocation: it needs
 * no freeing and may simply go out of scope. */
typedef struct {
  uint32_t magic; /* set by davePrepare...Request */
  int kind;       /* 1 read, 2 write */
  int error;      /* daveErrRequestFull once an item did not fit */
  int count;
  int used; /* bytes of the request counted against DAVE_MAX_BYTES */
  daveRequestItem items[DAVE_MAX_ITEMS];
  unsigned char data[DAVE_MAX_BYTES]; /* write data, in item order */
} PDU;

typedef struct {
  int error;  /* 0, or the item's result code */
  int bytes;  /* bytes delivered (the bytes asked for when error is 0) */
  int offset; /* where they sit in the result set's data */
} daveResult;

/* The per-item results of one executed request, kept in the caller's storage. It holds no
 * allocation either; daveFreeResults empties it. */
typedef struct {
  uint32_t magic; /* set by daveExec...Request */
  int count;
  daveResult results[DAVE_MAX_ITEMS];
  unsigned char data[DAVE_MAX_BYTES];
} daveResultSet;

/* An interface on a transport; opaque. */
typedef struct daveInterfaceImpl daveInterface;

/* A connection to a PLC's CPU, owned by the layer (daveNewConnection, daveFree). The caller
 * may read the fields; the layer alone writes them. */
typedef struct {
  int AnswLen;                  /* bytes of the item daveUseResult last chose */
  unsigned char* resultPointer; /* that item's bytes, most significant first; NULL when
                                   daveUseResult failed. Valid while the result set lives
                                   and until its next use. */
  int maxPDUlength;             /* the negotiated PDU size after daveConnectPLC */
  int MPIAdr;
  int rack;
  int slot;
} daveConnection;

#if !defined(_WIN32) && defined(NODAVE_BUILDING)
#pragma GCC visibility push(default)
#endif

/* Opens the serial port name ("COMn"; on POSIX "COMn" is the device that the environment
 * variable NODAVE_COMn names, by default /dev/ttyS(n-1), and a name holding "/" is a device
 * path) with 8 data bits, one stop bit, the baud rate given as text ("9600", "19200", ...)
 * and parity 'O' odd, 'E' even or 'N' none. Returns the handle, or -1 when the port cannot
 * be opened or set up. The caller closes it (CloseHandle on Windows, close on POSIX). */
daveHandle DAVE_API setPort(const char* name, const char* baud, char parity);

/* Opens a TCP connection to peer (a dotted IPv4 address; names are not looked up) at port,
 * with TCP_NODELAY, within the connect timeout. Returns the socket handle, or -1 when the
 * connection is refused, times out or the arguments are invalid. The caller closes it
 * (CloseHandle on Windows, close on POSIX). */
daveHandle DAVE_API openSocket(int port, const char* peer);

/* Opens the S7ONLINE access point of an installed S7 network stack. No such stack is
 * supported by this build: always -1. */
daveHandle DAVE_API openS7online(const char* access_point, void* owner_window);
/* Closes a handle of openS7online: -1 (there are none in this build). */
int DAVE_API closeS7online(daveHandle handle);

/* A new interface on the transport handles for protocol (daveProto...). name is copied;
 * local_address and speed matter to the serial protocols only. NULL only when memory runs
 * out. Free it with daveFree after daveDisconnectAdapter. The handles stay the caller's. */
daveInterface* DAVE_API daveNewInterface(daveOSserialType handles, const char* name, int local_address, int protocol,
                                         int speed);

/* Makes the interface ready. ISO over TCP: 0 when the handle is open, else daveErrNotOpen.
 * The serial protocols: daveErrPortNotOpen when the port handle is -1, otherwise
 * daveErrAdapterUnavailable (the adapter protocols are not built). S7ONLINE:
 * daveErrS7onlineUnavailable. Other protocol numbers: daveErrUnknownProtocol. */
int DAVE_API daveInitAdapter(daveInterface* di);
/* Ends the interface's use of its transport (for TCP, shuts the socket down without
 * closing the handle). Connections on it are disconnected. Returns 0. */
int DAVE_API daveDisconnectAdapter(daveInterface* di);

/* Lists the partners that answer on the interface's bus into buffer (126 bytes, one status
 * byte per bus address from 0, '0' marking a reachable partner) and returns the number of
 * status bytes written. ISO over TCP has no bus to scan: 0 and nothing written. The serial
 * and S7ONLINE protocols cannot scan in this build: 0 as well. Never negative. */
int DAVE_API daveListReachablePartners(daveInterface* di, char* buffer);

/* A new connection on the interface to the CPU at PLC address mpi (not used by ISO over
 * TCP), rack (0..7) and slot (0..31). NULL when di is not a live interface (or memory runs
 * out). Free it with daveFree. */
daveConnection* DAVE_API daveNewConnection(daveInterface* di, int mpi, int rack, int slot);

/* Connects (at once 0 when already connected): for ISO over TCP the ISO connection (remote
 * TSAP of a PG connection from rack and slot, TPDU size 1024) and setup communication (asks a
 * PDU of 960 and uses what the PLC grants, at most 960). Returns 0, or daveErrIsoRefused,
 * daveErrIsoBadConfirm, daveErrSetupRefused, daveErrSetupPDU, daveErrTimeout, daveErrClosed,
 * daveErrBadArgument, daveErrNotConnected (the interface is gone or not TCP) and the transport
 * codes. A connection lost later is made anew by the requests (see above). */
int DAVE_API daveConnectPLC(daveConnection* dc);
/* Ends the connection: later requests answer daveErrNotConnected, and the ISO connection
 * is ended (for TCP the socket is shut down; the handle stays the caller's). A second
 * daveConnectPLC connects anew over a new TCP connection of the layer's own. Returns 0. */
int DAVE_API daveDisconnectPLC(daveConnection* dc);

/* Frees an interface or a connection made by this layer; any other pointer, NULL and a
 * second free are ignored. Connections still open on a freed interface stay valid records
 * and answer daveErrNotConnected. */
void DAVE_API daveFree(void* p);

/* Reads the PLC's order number (SZL 0x0011, record 0x0001) into buffer, which must hold
 * 22 bytes: at most 20 characters, trailing blanks cut, then a zero. Returns 0; on failure
 * a code, and buffer is left as it was. */
int DAVE_API daveGetOrderCode(daveConnection* dc, char* buffer);

/* Starts a read request in p (any previous content is dropped). */
void DAVE_API davePrepareReadRequest(daveConnection* dc, PDU* p);
/* Adds an item: bytes (1..DAVE_MAX_BYTES) from start of area (daveDB: data block db,
 * 0..65535). Timers and counters are asked as ceil(bytes/2) elements of 2 bytes and the
 * first bytes of them are delivered. An item with an unknown area or an invalid address
 * keeps daveErrBadArea or daveErrBadAddress as its result and is not sent. More than
 * DAVE_MAX_ITEMS items or DAVE_MAX_BYTES bytes make the whole request fail with
 * daveErrRequestFull. An unprepared p is left alone. */
void DAVE_API daveAddVarToReadRequest(PDU* p, int area, int db, int start, int bytes);
/* Executes the read request: as many S7 jobs as the negotiated PDU needs (at most 20 items
 * each, request and answer within the PDU, fill bytes counted), one at a time, each answer
 * matched by PDU reference and function. Returns 0 when every job was answered (each item
 * then has its own result in rs), else the code of the first failed job (daveErrLinkDown
 * while a lost connection waits to be made anew), and rs holds no results. rs is
 * overwritten either way. */
int DAVE_API daveExecReadRequest(daveConnection* dc, PDU* p, daveResultSet* rs);
/* Chooses item n (from 0) of rs: 0 and dc->resultPointer, dc->AnswLen set to its bytes;
 * else the item's code (daveItemError, daveErrItemLength, daveErrBadArea, ...) or
 * daveErrNoResult, with dc->resultPointer NULL and dc->AnswLen 0. */
int DAVE_API daveUseResult(daveConnection* dc, daveResultSet* rs, int n);
/* Empties rs. */
void DAVE_API daveFreeResults(daveResultSet* rs);

/* Starts a write request in p. */
void DAVE_API davePrepareWriteRequest(daveConnection* dc, PDU* p);
/* Adds an item as daveAddVarToReadRequest does and copies its bytes (most significant
 * first) at once. Timers and counters need an even byte count (2 per element). */
void DAVE_API daveAddVarToWriteRequest(PDU* p, int area, int db, int start, int bytes, const void* buffer);
/* Executes the write request as daveExecReadRequest does; the per-item write results (0 or
 * the item's code) are in rs. A failed job after an earlier one leaves the earlier items
 * written. */
int DAVE_API daveExecWriteRequest(daveConnection* dc, PDU* p, daveResultSet* rs);

/* The text for a result code: a static, zero-terminated English text. For a code this layer
 * does not know, a text containing "no message defined". */
const char* DAVE_API daveStrerror(int code);

#if !defined(_WIN32) && defined(NODAVE_BUILDING)
#pragma GCC visibility pop
#endif

#ifdef __cplusplus
}
#endif

#endif
