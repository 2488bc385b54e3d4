// The read and write requests of a connected card: the channels sorted into groups when
// the link opens (TLstChannels::BuildGroups), each group cut into chunks of at most 20
// items and fewer than 200 data bytes, one multi-item request per chunk
// (TLstChannels::ReadGroup, WriteGroup). The member functions are declared in
// HW_Channels.h and defined in HW_Requests.cpp.
//
// A channel whose data-type code lies outside the data-type table has no size: it is
// left out of every request (it keeps its values and is never reported), and the chunks
// go on with the next channel.
#pragma once
#include "nodave/nodave.h"

inline constexpr int ChunkItems = 20;   // items per request, at most
inline constexpr int ChunkBytes = 200;  // data bytes per request stay below this

// The communication layer's request and result-set records of one request. They hold no
// allocation of their own; the card keeps one pair for all its requests, so a step
// allocates nothing.
struct TRequestRecords {
  PDU Request;
  daveResultSet Results;
};

// The conversion messages of the requests: a read channel whose bytes do not convert, and
// a written channel whose value does not. Filled by fill_format (HW_ErrorLog.h); the "\n"
// in both is a backslash and an "n", as it stands. The read message is the system's own
// German text and is shown as it stands, in every language: it is not in the catalogue. The
// write message is written in English and goes through the catalogue (translate) before it is
// filled, so the user reads it in the session's language.
inline constexpr const char* ReadConversionFormat =
    "Kanal %s Konvertierungsfehler beim Versuch \\n %s als %s darzustellen.";
inline constexpr const char* WriteConversionFormat = "Channel %s: error trying to convert \\n %f as %s.";
