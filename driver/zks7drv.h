// The driver's exported host interface: twenty functions, stdcall on 32-bit Windows,
// undecorated names at fixed ordinals (ZKS7DRV.def). Hosts load the module at run time
// and look the functions up by name; the pointer types below are for them.
#pragma once
#include <cstdint>

#if defined(_WIN32)
#define ZK_DRCALL __stdcall
#else
#define ZK_DRCALL
#endif

extern "C" {

// The opaque card handle that DR_OpenHw hands out.
typedef void* ZKCardHandle;
// A window handle of the host.
typedef std::uintptr_t ZKWindowHandle;
// Arrays of 80-bit extended values, ten bytes each, packed; pin k at index k-1.
typedef unsigned char ZKPinValues;

#pragma pack(push, 1)
// The pin record DR_GetBlConfig fills (4102 bytes, no padding): the number of the block's
// input and output pins, then 50 input and 50 output pin names of 41 bytes each, each name
// at most 40 characters and a zero byte.
struct ZKBlockPins {
  std::uint8_t InCount;
  std::uint8_t OutCount;
  char InNames[50][41];
  char OutNames[50][41];
};
static_assert(sizeof(ZKBlockPins) == 4102, "the host's pin record layout");
#pragma pack(pop)

#define ZK_DR_FUNCTIONS(X)                                                                                            \
  X(20, void, DR_DLL, (ZKWindowHandle AppHandle, char* Name))                                                         \
  X(19, void, DR_OpenHw, (ZKCardHandle * Card, const char* Path))                                                     \
  X(18, void, DR_ConfigHw, (ZKCardHandle Card))                                                                       \
  X(17, void, DR_ConfigBl, (ZKCardHandle Card, std::int32_t Block))                                                   \
  X(16, void, DR_TestHw, (ZKCardHandle Card, std::int32_t Block))                                                     \
  X(15, void, DR_CloseHw, (ZKCardHandle Card))                                                                        \
  X(14, void, DR_BlockClosed, (ZKCardHandle Card, std::int32_t Block))                                                \
  X(13, void, DR_GetBlConfig, (ZKCardHandle Card, std::int32_t Block, ZKBlockPins * Pins))                            \
  X(12, void, DR_GetHintStr,                                                                                          \
    (ZKCardHandle Card, std::int32_t Block, std::int32_t IsInput, std::int32_t Pin, std::int32_t Unused, char* Text)) \
  X(11, void, DR_SetSimStepSize, (ZKCardHandle Card, long double Step))                                               \
  X(10, void, DR_SetDigLevels, (ZKCardHandle Card, long double First, long double Second, long double Third))         \
  X(5, void, DR_SetCCodeParams, (ZKCardHandle Card, std::int32_t Unused))                                             \
  X(9, std::int32_t, DR_ReadFromSysFile,                                                                              \
    (ZKCardHandle Card, std::int32_t Block, std::int32_t LineNo, const char* Line, std::int32_t Unused))              \
  X(8, std::int32_t, DR_WriteToSysFile,                                                                               \
    (ZKCardHandle Card, std::int32_t Block, std::int32_t LineNo, char* Buf, std::int32_t BufLen))                     \
  X(7, std::int32_t, DR_WriteToDocFile,                                                                               \
    (ZKCardHandle Card, std::int32_t Block, std::int32_t LineNo, char* Buf, std::int32_t BufLen))                     \
  X(6, std::int32_t, DR_WriteCFct,                                                                                    \
    (ZKCardHandle Card, std::int32_t Block, std::int32_t LineNo, char* Buf, std::int32_t BufLen))                     \
  X(4, std::int32_t, DR_CanSim, (ZKCardHandle Card, std::int32_t Block))                                              \
  X(3, void, DR_InitSim, (ZKCardHandle Card, std::int32_t Block, ZKPinValues * Inputs, ZKPinValues * Outputs))        \
  X(2, void, DR_Sim, (ZKCardHandle Card, std::int32_t Block, ZKPinValues * Inputs, ZKPinValues * Outputs))            \
  X(1, void, DR_EndSim, (ZKCardHandle Card, std::int32_t Block))

#define ZK_DECLARE_DR(ordinal, result, name, args) \
  result ZK_DRCALL name args;                      \
  typedef result(ZK_DRCALL* name##_fn) args;
ZK_DR_FUNCTIONS(ZK_DECLARE_DR)
#undef ZK_DECLARE_DR

}  // extern "C"
