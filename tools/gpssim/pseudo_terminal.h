// A pseudo-terminal for the simulated receiver: the simulator writes into its
// master side, a program that reads a serial GPS opens its slave side (the path
// it prints) as it would open the receiver's port.
#pragma once

#include <atomic>
#include <string>

namespace quen::gpssim {

class PseudoTerminal {
 public:
  // Opens the master side, and the slave side once, to set it raw (no line
  // editing, nothing translated) and so that a stream sees when no one reads.
  PseudoTerminal();
  // Closes the master side and removes the link Link made.
  ~PseudoTerminal();
  PseudoTerminal(const PseudoTerminal&) = delete;
  PseudoTerminal& operator=(const PseudoTerminal&) = delete;

  bool ok() const { return master_ >= 0; }
  const std::string& error() const { return error_; }
  int master() const { return master_; }
  const std::string& slavePath() const { return slave_; }

  // Makes `path` a symbolic link to the slave side, for a port table entry that
  // stays the same from run to run. Replaces a symbolic link already there,
  // never anything else.
  bool Link(const std::string& path, std::string& error);

  // Returns once the reader has taken everything written (nothing waiting in
  // the terminal for a second), or no one holds the slave side open, or `stop`
  // is set: closing the master side hangs the slave up, and what it still held
  // would be lost.
  void WaitUntilRead(const std::atomic<bool>* stop = nullptr) const;

 private:
  int master_ = -1;
  std::string slave_;
  std::string link_;
  std::string error_;
};

}  // namespace quen::gpssim
