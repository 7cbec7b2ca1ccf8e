// Test helpers for serial ports: a temporary device root (whose registry holds
// the port table) and a pseudo-terminal whose slave side stands for a port.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/base/textconv.h"
#include "platform/fs/files.h"
#include "platform/registry/registry.h"
#include "platform/serial/serial.h"

namespace quen::test {

// Makes a fresh directory under the system temp path with mkdtemp, points the device root at it
// and reloads the registry, so that the port table is read from and written to that directory; if
// mkdtemp fails, m_root stays empty and SetDeviceRoot gets the same empty path the destructor
// passes.
class TempDeviceRoot {
 public:
  TempDeviceRoot() {
    std::string pattern = (std::filesystem::temp_directory_path() / "quen-serial-XXXXXX").string();
    if (mkdtemp(pattern.data())) m_root = pattern;
    quen::fs::SetDeviceRoot(m_root);
    quen::registry::Reload();
  }
  ~TempDeviceRoot() {
    // The root is reset and the registry reloaded before the directory is removed, so that nothing
    // still reads from the directory as it goes.
    quen::fs::SetDeviceRoot(std::filesystem::path());
    quen::registry::Reload();
    std::error_code ignored;
    // The error_code overload keeps remove_all from throwing out of a destructor.
    std::filesystem::remove_all(m_root, ignored);
  }
  const std::filesystem::path& path() const { return m_root; }

 private:
  std::filesystem::path m_root;
};

// Points the port `name` of the port table at `device`.
inline bool MapPort(const std::u16string& name, const std::string& device) {
  // Writes the device path, converted to UTF-16, as the value `name` under the port table key.
  return quen::registry::WriteString(HKEY_LOCAL_MACHINE, quen::serial::kPortTableKey, name,
                                     quen::Utf8ToUtf16(device));
}

class PseudoTerminal {
 public:
  PseudoTerminal() {
    // O_NONBLOCK makes write and read return EAGAIN instead of blocking, so the loops below can
    // wait against a deadline; O_NOCTTY keeps the terminal from becoming the process's controlling
    // terminal.
    m_master = posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    // On any failure m_slave stays empty, so ok() is false; a master opened before grantpt or
    // unlockpt failed is still closed by the destructor.
    if (m_master < 0 || grantpt(m_master) != 0 || unlockpt(m_master) != 0) return;
    if (const char* name = ptsname(m_master)) m_slave = name;
  }
  ~PseudoTerminal() { CloseMaster(); }
  PseudoTerminal(const PseudoTerminal&) = delete;
  PseudoTerminal& operator=(const PseudoTerminal&) = delete;

  bool ok() const { return m_master >= 0 && !m_slave.empty(); }
  const std::string& slavePath() const { return m_slave; }
  int master() const { return m_master; }

  // Writes all bytes into the master side, waiting while the terminal is full.
  bool Write(const void* data, size_t size, int timeoutMs = 10000) {
    auto p = static_cast<const uint8_t*>(data);
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (size > 0) {
      // A partial write advances p and shrinks size, and the loop writes the rest.
      ssize_t n = ::write(m_master, p, size);
      if (n > 0) {
        p += n;
        size -= static_cast<size_t>(n);
        continue;
      }
      // A write of zero bytes, EAGAIN or EINTR falls through to the wait; any other error ends the
      // write at once.
      if (n < 0 && errno != EAGAIN && errno != EINTR) return false;
      int left = static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                      deadline - std::chrono::steady_clock::now())
                                      .count());
      if (left <= 0) return false;
      pollfd fd{m_master, POLLOUT, 0};
      // Waits in slices of at most 50 ms and then tries again, so with the default 10000 ms the
      // loop gives up after about 200 slices.
      poll(&fd, 1, left < 50 ? left : 50);
    }
    return true;
  }
  bool Write(const std::string& text) { return Write(text.data(), text.size()); }
  bool Write(const std::vector<uint8_t>& bytes) { return Write(bytes.data(), bytes.size()); }

  // Reads from the master side until `count` bytes came or `timeoutMs` passed.
  std::vector<uint8_t> Read(size_t count, int timeoutMs = 5000) {
    std::vector<uint8_t> out;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (out.size() < count) {
      uint8_t buffer[4096];
      // Asks for no more than the buffer holds: for a count of 5000 the first read asks for 4096
      // bytes and the next for the 904 left.
      size_t want = count - out.size() < sizeof buffer ? count - out.size() : sizeof buffer;
      // Any read error, like EAGAIN, is treated as no data yet, and the loop keeps waiting until
      // the deadline.
      ssize_t n = ::read(m_master, buffer, want);
      if (n > 0) {
        out.insert(out.end(), buffer, buffer + n);
        continue;
      }
      int left = static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                      deadline - std::chrono::steady_clock::now())
                                      .count());
      // At the deadline the bytes read so far come back, so the vector may be shorter than
      // `count`.
      if (left <= 0) break;
      pollfd fd{m_master, POLLIN, 0};
      poll(&fd, 1, left < 50 ? left : 50);
    }
    return out;
  }

  // Setting m_master to -1 makes a second call, including the one in the destructor, close
  // nothing.
  void CloseMaster() {
    if (m_master >= 0) ::close(m_master);
    m_master = -1;
  }

 private:
  int m_master = -1;
  std::string m_slave;
};

}  // namespace quen::test
