// dbase::Error: the one exception type of the table engine.
//
// Every failure of the engine (a missing or locked file, a damaged header, a
// memo pointer outside the memo file, a refused change on a read-only table)
// is thrown as an Error whose message names the file and says what is wrong,
// in words a caller can act on. Nothing else is thrown across the engine's API.
#pragma once

#include <stdexcept>
#include <string>

namespace dbase {

class Error : public std::runtime_error {
 public:
  Error(const std::string& file, const std::string& what)
      : std::runtime_error(file.empty() ? what : file + ": " + what), file_(file) {}
  const std::string& file() const noexcept { return file_; }

 private:
  std::string file_;
};

}  // namespace dbase
