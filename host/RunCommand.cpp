/*
 * Turns the command's words into options and an input signal, then takes one block of an opened
 * card through a simulation and prints a CSV row for each step. Options and signal are parsed
 * before the card is opened, so a bad word throws before the driver is called. The block's stored
 * section is handed back before its pins are asked for. From then on the pin counts set the width
 * of every row, and two byte buffers carry the values to and from the driver.
 */
#include "host/RunCommand.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <sstream>
#include <stdexcept>

#include "common/Extended.h"
#include "common/IntText.h"
#include "host/CardSession.h"

namespace {

// The pins a block has at the most: as many as the host's pin record names.

struct RunOptions {
  std::string host_path;
  std::int32_t block = 0;
  int steps = 0;
  std::string plc;  // HOST:PORT, or empty
  std::string input = "ramp:0:100";
  std::string sysfile;
};

// A word that starts with "--" takes the next word as its value, whatever that looks like; the one
// other word is the host path. An option given twice keeps its last value.
RunOptions parse_options(const std::vector<std::string>& args) {
  RunOptions o;
  bool have_block = false, have_steps = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& word = args[i];
    if (word.rfind("--", 0) != 0) {
      if (!o.host_path.empty()) throw std::runtime_error("run: one host path only");
      o.host_path = DriverModule::host_file_path(word);
      continue;
    }
    if (i + 1 >= args.size()) throw std::runtime_error("run: option " + word + " needs a value");
    const std::string& value = args[++i];
    if (word == "--block" || word == "--steps") {
      const std::optional<std::int32_t> n = parse_int(value);
      // Only the step count must not be negative; a negative block number passes here.
      if (!n || (word == "--steps" && *n < 0)) throw std::runtime_error("run: " + word + " needs an integer");
      (word == "--block" ? o.block : o.steps) = *n;
      (word == "--block" ? have_block : have_steps) = true;
    } else if (word == "--plc") {
      o.plc = value;
    } else if (word == "--input") {
      o.input = value;
    } else if (word == "--sysfile") {
      o.sysfile = value;
    } else {
      throw std::runtime_error("run: unknown option " + word);
    }
  }
  // The flags tell an option given as 0 from one left out, since both fields start at 0.
  if (o.host_path.empty() || !have_block || !have_steps)
    throw std::runtime_error("run HOSTPATH --block K --steps N [--plc HOST:PORT] [--input SIGNAL]");
  return o;
}

// The input signal: the value every input pin gets at step s of steps.
class Signal {
 public:
  // A number that cannot be read and a sine period of 0 both throw inside the try; the empty catch
  // lets them reach the same message as a wrong shape.
  explicit Signal(const std::string& spec) {
    std::vector<std::string> parts;
    std::stringstream in(spec);
    for (std::string part; std::getline(in, part, ':');) parts.push_back(part);
    try {
      if (parts.size() == 2 && parts[0] == "const") {
        kind_ = Kind::constant;
        a_ = std::stold(parts[1]);
        return;
      }
      if (parts.size() == 3 && (parts[0] == "ramp" || parts[0] == "sine")) {
        kind_ = parts[0] == "ramp" ? Kind::ramp : Kind::sine;
        a_ = std::stold(parts[1]);
        b_ = std::stold(parts[2]);
        if (kind_ == Kind::sine && b_ == 0) throw std::invalid_argument("period 0");
        return;
      }
    } catch (const std::exception&) {
    }
    throw std::runtime_error("run: --input const:V, ramp:A:B or sine:AMP:PERIOD, not \"" + spec + "\"");
  }
  long double at(int step, int steps) const {
    switch (kind_) {
      case Kind::constant:
        return a_;
      case Kind::ramp:
        // With ramp:0:100 and 4 steps, step 1 gives 25 and step 4 gives 100. A run of 0 steps
        // stays at the start value instead of dividing by zero.
        return steps == 0 ? a_ : a_ + (b_ - a_) * step / steps;
      case Kind::sine:
        // The period is counted in steps: sine:10:20 reaches 10 at step 5.
        return a_ * std::sin(2 * 3.14159265358979323846L * step / b_);
    }
    return 0;
  }

 private:
  enum class Kind { constant, ramp, sine } kind_ = Kind::constant;
  long double a_ = 0, b_ = 0;
};

// Each pin is a 10-byte extended value, so pin k starts at byte 10 * k.
void print_row(const char* first, int in_count, const unsigned char* in, int out_count, const unsigned char* out) {
  std::printf("%s", first);
  for (int k = 0; k < in_count; ++k) std::printf(",%.10g", static_cast<double>(extended_from_bytes(in + 10 * k)));
  for (int k = 0; k < out_count; ++k) std::printf(",%.10g", static_cast<double>(extended_from_bytes(out + 10 * k)));
  std::printf("\n");
}

}  // namespace

int cmd_run(DriverModule& driver, const std::vector<std::string>& args) {
  const RunOptions o = parse_options(args);
  const Signal signal(o.input);
  // Declared before the card, so it is destroyed after the card.
  const CardForRun setup(o.host_path, o.plc, true);
  OpenCard open(driver, o.host_path);
  const ZKCardHandle card = open.handle();
  hand_back(driver, card, o.block, stored_section(o.host_path, o.sysfile));

  ZKBlockPins pins{};
  driver.DR_GetBlConfig(card, o.block, &pins);
  // The buffers below hold MaxPins values, so the counts the driver reports are capped to fit
  // them.
  const int in_count = std::min<int>(pins.InCount, MaxPins);
  const int out_count = std::min<int>(pins.OutCount, MaxPins);
  std::vector<unsigned char> inputs(10 * MaxPins, 0), outputs(10 * MaxPins, 0);

  int status = 0;
  if (driver.DR_CanSim(card, o.block) == 0) {
    std::fprintf(stderr, "zkhost: DR_CanSim answered 0: the card's PLC link does not work\n");
    status = 1;
  } else {
    std::printf("step");
    for (int k = 1; k <= in_count; ++k) std::printf(",in%d", k);
    for (int k = 1; k <= out_count; ++k) std::printf(",out%d", k);
    std::printf("\n");
    // Step 0 is the DR_InitSim call, so --steps 3 prints four rows, 0 to 3, from one DR_InitSim
    // and three DR_Sim calls.
    for (int step = 0; step <= o.steps; ++step) {
      const long double value = signal.at(step, o.steps);
      for (int k = 0; k < in_count; ++k) extended_to_bytes(value, inputs.data() + 10 * k);
      if (step == 0)
        driver.DR_InitSim(card, o.block, inputs.data(), outputs.data());
      else
        driver.DR_Sim(card, o.block, inputs.data(), outputs.data());
      print_row(std::to_string(step).c_str(), in_count, inputs.data(), out_count, outputs.data());
    }
    driver.DR_EndSim(card, o.block);
  }
  std::fflush(stdout);
  return status;
}
