// The card's link to the PLC (TCard::Connect, Disconnect, OpenInterface, CloseInterface,
// ListReachablePartners, GetOrderCode; declared in Hw_Card.h, implemented in HW_Link.cpp).
#pragma once

// Every close of the link waits this long before the call returns, so that a port or
// socket is free again for the next open.
inline constexpr unsigned LinkCloseWaitMs = 100;

// Test seam for unit tests only: what the wait after a close does (given the milliseconds
// to wait). nullptr restores the real wait (platform::sleep_ms).
using LinkCloseWait = void (*)(unsigned milliseconds);
void set_link_close_wait(LinkCloseWait wait);
