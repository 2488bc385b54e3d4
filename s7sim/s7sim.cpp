// The simulator's threads: one accepts connections, one serves each connection, one job
// at a time, applying the fault trigger that is set when the job arrives.
#include "s7sim/s7sim.h"

#include <atomic>
#include <chrono>
#include <list>
#include <mutex>
#include <iterator>
#include <set>
#include <string>
#include <thread>

#include "s7sim/server_core.h"
#include "s7sim/sim_socket.h"

namespace s7sim {
namespace {

using SteadyClock = std::chrono::steady_clock;

int64_t now_ms() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(SteadyClock::now().time_since_epoch()).count();
}

class SimulatorImpl final : public Simulator {
 public:
  SimulatorImpl(const Config& config, std::unique_ptr<Listener> listener)
      : config_(config), memory_(config), listener_(std::move(listener)), port_(listener_->port()) {
    acceptor_ = std::thread([this] { accept_loop(); });
  }
  ~SimulatorImpl() override { stop(); }

  void stop() override {
    std::lock_guard stop_lock(stop_mutex_);
    if (stopped_) return;
    stopping_ = true;
    listener_->wake();
    if (acceptor_.joinable()) acceptor_.join();
    std::list<Client> clients;
    {
      // Shut down under the lock: a connection ending by itself meanwhile releases its
      // socket under the same lock.
      std::lock_guard lock(clients_mutex_);
      for (Client& c : clients_)
        if (c.connection) c.connection->shutdown();
      clients.swap(clients_);
    }
    for (Client& c : clients)
      if (c.thread.joinable()) c.thread.join();
    listener_.reset();
    stopped_ = true;
  }

  uint16_t port() const override { return port_; }

  bool write_area(Area area, int db, size_t offset, const void* data, size_t n) override {
    return memory_.write(area, db, offset, data, n);
  }
  bool read_area(Area area, int db, size_t offset, void* data, size_t n) const override {
    return memory_.read(area, db, offset, data, n);
  }

  void set_fault(Fault fault, int delay_ms) override {
    std::lock_guard lock(fault_mutex_);
    fault_ = fault;
    delay_ms_ = delay_ms < 0 ? 0 : delay_ms;
  }

  Stats stats() const override {
    Stats s;
    s.connections = connections_.load();
    s.jobs = jobs_.load();
    s.bytes_in = bytes_in_.load();
    s.bytes_out = bytes_out_.load();
    std::lock_guard lock(clients_mutex_);
    for (const Client& c : clients_)
      if (!c.done) ++s.open;
    return s;
  }

 private:
  struct Client {
    std::unique_ptr<Connection> connection;  // released by the serving thread when it ends
    std::thread thread;
    std::atomic<bool> done{false};
    std::atomic<bool> closing{false};     // shut down to make room
    std::atomic<int64_t> quiet_since{0};  // when the client last sent anything
  };

  // One thread waits for connections without polling: stop() wakes it. Each connection has
  // a thread of its own that sleeps in its receive until the client sends, the idle timeout
  // passes or the connection is shut down.
  void accept_loop() {
    while (!stopping_) {
      bool out_of_handles = false;
      std::unique_ptr<Connection> c = listener_->accept(-1, out_of_handles);
      reap();
      if (stopping_) break;
      if (out_of_handles) {
        // A client waits but no socket is left for it: the quietest connection makes room;
        // when there is none of ours to close, wait a little rather than spin.
        if (!close_quietest(true)) std::this_thread::sleep_for(std::chrono::milliseconds(50));
        continue;
      }
      if (!c) continue;
      ++connections_;
      if (open_count() >= config_.max_connections) close_quietest(false);
      std::lock_guard lock(clients_mutex_);
      clients_.emplace_back();
      Client& client = clients_.back();
      client.connection = std::move(c);
      client.quiet_since = now_ms();
      client.thread = std::thread([this, &client] {
        serve(*client.connection, client);
        std::lock_guard end_lock(clients_mutex_);
        client.connection.reset();
        client.done = true;
      });
    }
  }

  int open_count() {
    std::lock_guard lock(clients_mutex_);
    int n = 0;
    for (const Client& c : clients_)
      if (!c.done && !c.closing) ++n;
    return n;
  }

  // Shuts down the connection that has been quiet longest; with `wait`, also waits until its
  // socket is released. False when there is none to close.
  bool close_quietest(bool wait) {
    Client* victim = nullptr;
    {
      std::lock_guard lock(clients_mutex_);
      for (Client& c : clients_) {
        if (c.done || c.closing) continue;
        if (!victim || c.quiet_since < victim->quiet_since) victim = &c;
      }
      if (!victim) return false;
      victim->closing = true;
      victim->connection->shutdown();
    }
    if (wait && victim->thread.joinable()) victim->thread.join();
    return true;
  }

  // Frees the connections that have ended.
  void reap() {
    std::list<Client> ended;
    {
      std::lock_guard lock(clients_mutex_);
      for (auto it = clients_.begin(); it != clients_.end();) {
        auto next = std::next(it);
        if (it->done) ended.splice(ended.end(), clients_, it);
        it = next;
      }
    }
    for (Client& c : ended)
      if (c.thread.joinable()) c.thread.join();
  }

  std::pair<Fault, int> fault() {
    std::lock_guard lock(fault_mutex_);
    return {fault_, delay_ms_};
  }

  // Sleeps in small steps; false when stop() came meanwhile or the client's connection is
  // being closed to make room.
  bool pause(int ms, const Client& client) {
    const auto until = SteadyClock::now() + std::chrono::milliseconds(ms);
    while (SteadyClock::now() < until) {
      if (stopping_ || client.closing) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(std::min(ms, 5)));
    }
    return !stopping_ && !client.closing;
  }

  bool send(Connection& c, const std::vector<uint8_t>& bytes) {
    bytes_out_ += bytes.size();
    return c.send_all(bytes.data(), bytes.size());
  }

  // Reads the next whole TPKT packet into frame: false when the connection ended, was quiet
  // for the idle timeout, the simulator stops, or the peer sent a packet that cannot be
  // framed.
  bool next_frame(Connection& c, Client& client, std::vector<uint8_t>& rx, std::vector<uint8_t>& frame) {
    for (;;) {
      if (const int taken = take_frame(rx, frame); taken != 0) return taken > 0;
      if (stopping_) return false;
      uint8_t buf[4096];
      const long n = c.recv(buf, sizeof buf, config_.idle_timeout_ms > 0 ? config_.idle_timeout_ms : -1);
      if (n <= 0) return false;  // closed, failed or idle too long
      client.quiet_since = now_ms();
      bytes_in_ += static_cast<uint64_t>(n);
      rx.insert(rx.end(), buf, buf + n);
    }
  }

  void serve(Connection& c, Client& client) {
    std::vector<uint8_t> rx, frame, pdu;
    if (!next_frame(c, client, rx, frame)) return;
    bool accepted = false;
    size_t tpdu = 128;
    const bool refuse = fault().first == Fault::refuse_connection;
    if (!send(c, answer_connection_request(frame.data(), frame.size(), config_, refuse, accepted, tpdu)) || !accepted) {
      c.shutdown();
      return;
    }
    Session session;
    while (next_frame(c, client, rx, frame)) {
      const JobFrame step = take_job_frame(frame, pdu);
      if (step == JobFrame::leave) return;
      if (step != JobFrame::complete) continue;
      std::vector<uint8_t> answer = answer_pdu(pdu.data(), pdu.size(), session, memory_, config_);
      pdu.clear();
      if (answer.empty()) continue;
      ++jobs_;  // counted before the answer leaves, so a client that has it sees the count
      if (!answer_with_fault(c, client, answer, tpdu)) return;
    }
  }

  bool answer_with_fault(Connection& c, const Client& client, std::vector<uint8_t>& answer, size_t tpdu) {
    const auto [f, delay] = fault();
    switch (f) {
      case Fault::none:
      case Fault::refuse_connection:
        return send(c, frame_pdu(answer, tpdu));
      case Fault::no_answer:
        return true;
      case Fault::drop_link:
        c.shutdown();
        return false;
      case Fault::late_answer:
        return pause(delay, client) && send(c, frame_pdu(answer, tpdu));
      case Fault::one_byte_at_a_time: {
        const std::vector<uint8_t> bytes = frame_pdu(answer, tpdu);
        for (uint8_t b : bytes) {
          bytes_out_ += 1;
          if (!c.send_all(&b, 1) || !pause(delay, client)) return false;
        }
        return true;
      }
      case Fault::wrong_pdu_reference: {
        std::vector<uint8_t> wrong = answer;
        wrong[4] ^= 0x5A;
        wrong[5] ^= 0xA5;
        const size_t header = wrong[1] == 0x07 ? 10 : 12;
        const size_t param_len = static_cast<size_t>(wrong[6]) << 8 | wrong[7];
        for (size_t i = header + param_len; i < wrong.size(); ++i) wrong[i] ^= 0xFF;
        return send(c, frame_pdu(wrong, tpdu)) && send(c, frame_pdu(answer, tpdu));
      }
      case Fault::malformed_length: {
        const size_t data_len = (static_cast<size_t>(answer[8]) << 8 | answer[9]) + 1;
        answer[8] = static_cast<uint8_t>(data_len >> 8);
        answer[9] = static_cast<uint8_t>(data_len);
        return send(c, frame_pdu(answer, tpdu));
      }
    }
    return false;
  }

  const Config config_;
  PlcMemory memory_;
  std::unique_ptr<Listener> listener_;
  uint16_t port_ = 0;
  std::thread acceptor_;
  std::atomic<bool> stopping_{false};
  std::mutex stop_mutex_;
  bool stopped_ = false;
  mutable std::mutex clients_mutex_;
  std::list<Client> clients_;
  std::mutex fault_mutex_;
  Fault fault_ = Fault::none;
  int delay_ms_ = 0;
  std::atomic<uint64_t> connections_{0}, jobs_{0}, bytes_in_{0}, bytes_out_{0};
};

bool valid(const Config& config, std::string& error) {
  if (config.pdu != 240 && config.pdu != 480 && config.pdu != 960) {
    error = "the PDU size must be 240, 480 or 960";
    return false;
  }
  if (config.max_items < 1 || config.max_items > 255) {
    error = "the item limit must be 1 to 255";
    return false;
  }
  if (config.timers < 0 || config.counters < 0 || config.timers > 65536 || config.counters > 65536) {
    error = "timers and counters must number 0 to 65536";
    return false;
  }
  std::set<int> seen;
  for (const auto& [number, size] : config.dbs) {
    if (number < 0 || number > 0xFFFF || !seen.insert(number).second) {
      error = "data block numbers must be 0 to 65535, each once";
      return false;
    }
    if (size > 65536) {
      error = "a data block holds at most 65536 bytes";
      return false;
    }
  }
  if (config.max_connections < 1 || config.max_connections > max_connections_limit) {
    error = "the connection limit must be 1 to " + std::to_string(max_connections_limit);
    return false;
  }
  if (config.idle_timeout_ms < 0) {
    error = "the idle timeout must not be negative";
    return false;
  }
  if (config.order_code.size() > 20) {
    error = "the order code has at most 20 characters";
    return false;
  }
  return true;
}

}  // namespace

std::unique_ptr<Simulator> Simulator::start(const Config& config, std::string* error) {
  std::string why;
  if (!valid(config, why)) {
    if (error) *error = why;
    return nullptr;
  }
  std::unique_ptr<Listener> listener = Listener::open(config.address, config.port, why);
  if (!listener) {
    if (error) *error = why;
    return nullptr;
  }
  return std::make_unique<SimulatorImpl>(config, std::move(listener));
}

}  // namespace s7sim
