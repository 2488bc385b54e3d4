/*
 * Keeps a process-wide registry in memory: a set of key paths, and a map from key path and value
 * name to value. The public functions hold the store's one mutex for their whole run. The setters
 * add the key before the value, so a stored value's key and its ancestors exist until the store is
 * cleared. Paths and names are compared exactly, including case.
 */
#include "platform/registry.h"
#include "platform/registry_posix.h"

#include <map>
#include <mutex>
#include <set>

namespace platform {
namespace {

struct Value {
  // False for a number or raw bytes: the value exists but reads as nullopt.
  bool is_text;
  std::string text;
};

struct Store {
  std::mutex mutex;
  std::set<std::string> keys;
  std::map<std::pair<std::string, std::string>, Value> values;
  bool fail_create = false;
};

Store& store() {
  static Store s;
  return s;
}

// Every key implies its ancestors, as in a real registry.
void add_key_with_ancestors(Store& s, const std::string& path) {
  // For A\B\C the loop inserts A and A\B; the full path follows after it.
  for (std::size_t pos = path.find('\\'); pos != std::string::npos; pos = path.find('\\', pos + 1)) {
    s.keys.insert(path.substr(0, pos));
  }
  s.keys.insert(path);
}

}  // namespace

bool registry_create_key(const std::string& path) {
  Store& s = store();
  std::lock_guard lock(s.mutex);
  // Refuses even a key that exists already. The setters ignore this flag, so the store can still
  // be filled.
  if (s.fail_create) return false;
  add_key_with_ancestors(s, path);
  return true;
}

std::optional<std::string> registry_read_text(const std::string& path, const std::string& name) {
  Store& s = store();
  std::lock_guard lock(s.mutex);
  if (!s.keys.count(path)) return std::nullopt;
  auto it = s.values.find({path, name});
  if (it == s.values.end() || !it->second.is_text) return std::nullopt;
  return it->second.text;
}

void registry_posix_clear() {
  Store& s = store();
  std::lock_guard lock(s.mutex);
  s.keys.clear();
  s.values.clear();
  // Clearing also lifts a forced failure, so it does not carry over to later use.
  s.fail_create = false;
}

void registry_posix_set_text(const std::string& path, const std::string& name, const std::string& text) {
  Store& s = store();
  std::lock_guard lock(s.mutex);
  add_key_with_ancestors(s, path);
  s.values[{path, name}] = Value{true, text};
}

void registry_posix_set_other(const std::string& path, const std::string& name) {
  Store& s = store();
  std::lock_guard lock(s.mutex);
  add_key_with_ancestors(s, path);
  s.values[{path, name}] = Value{false, {}};
}

bool registry_posix_key_exists(const std::string& path) {
  Store& s = store();
  std::lock_guard lock(s.mutex);
  return s.keys.count(path) != 0;
}

void registry_posix_fail_create(bool fail) {
  Store& s = store();
  std::lock_guard lock(s.mutex);
  s.fail_create = fail;
}

}  // namespace platform
